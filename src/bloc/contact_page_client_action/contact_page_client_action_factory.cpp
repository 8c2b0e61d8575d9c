#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"

#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "repositories/user/user_repository.h"

namespace tvy {

namespace {

std::optional<std::int64_t> idFrom(const QVariant& value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return id;
}

std::optional<std::string> textFrom(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

ContactPageClientActionFactory::ContactPageClientActionFactory(MiniCrmRepository& miniCrm,
                                                               EventsListenerRegistrar& events, UserRepository& users,
                                                               ContactFormServices services, QObject* parent)
    : QObject(parent), miniCrm_(miniCrm), events_(events), users_(users), services_(std::move(services))
{
}

ClientContact ContactPageClientActionFactory::newPhone(const QString& number)
{
    ClientContact contact;
    contact.id = nextId_--;
    contact.type = ClientContactType::phone;
    contact.name = QT_TRANSLATE_NOOP("ContactPageField", "work");
    contact.value = number.toStdString();
    contact.isNew = true;
    return contact;
}

ContactPageClientActionArgs ContactPageClientActionFactory::argsFrom(const QVariantMap& map, ContactFormOpener* opener)
{
    ContactPageClientActionArgs args;
    const QString kind = map.value("kind").toString();
    args.kind = kind == "create" ? ContactFormKind::create : kind == "add" ? ContactFormKind::add : ContactFormKind::edit;
    args.crmIntegrationExists = map.value("crmIntegrationExists").toBool();
    args.isDisabledSaveBtn = map.value("isDisabledSaveBtn").toBool();
    args.callerBloc = opener;
    switch (args.kind) {
    case ContactFormKind::create: {
        const auto user = users_.getUser();
        const auto googleClientId = textFrom(map.value("googleClientId"));
        args.client = Client::newClientFromTemplate(
            newPhone(map.value("number").toString()), map.value("name").toString().toStdString(),
            googleClientId && !googleClientId->empty() ? googleClientId : std::nullopt, user ? user->id : 0);
        args.closesSheetBelow = map.value("closesSheetBelow", true).toBool();
        if (const auto number = textFrom(map.value("number")); number && !number->empty())
            args.number = number;
        break;
    }
    case ContactFormKind::edit:
        args.clientId = idFrom(map.value("clientId"));
        args.number = textFrom(map.value("number"));
        break;
    case ContactFormKind::add:
        args.clientId = idFrom(map.value("clientId"));
        args.contact = newPhone(map.value("number").toString());
        break;
    }
    return args;
}

ContactPageClientActionBloc* ContactPageClientActionFactory::create(const QVariantMap& map, ContactFormOpener* opener,
                                                                    QObject* owner)
{
    auto bloc = makeBloc<ContactPageClientActionBloc>(argsFrom(map, opener), miniCrm_, events_, services_);
    bloc->setParent(owner);
    return bloc.release();
}

} // namespace tvy

#include "moc_contact_page_client_action_factory.cpp"
