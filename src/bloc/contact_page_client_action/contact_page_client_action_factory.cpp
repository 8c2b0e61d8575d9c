/*
 * Turns what a screen knows about a client into a running contact form. A screen first builds a
 * plain request with one of the three request methods; create() then has argsFrom() turn it into
 * the controller's arguments and gives the new controller to its owner. Phones are made in
 * argsFrom(), not in the request methods, so building a request uses up no id.
 */
#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"

#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_bloc.h"
#include "repositories/user/user_repository.h"

namespace tvy {

namespace {

// Undefined and null reach here as invalid or null variants, and text that is no number fails the
// conversion; each gives no id. "42" gives 42, "abc" gives nothing, and 0 is kept as an id.
std::optional<std::int64_t> idFrom(const QVariant& value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return id;
}

// An invalid or null variant means no text, while an empty string from QML stays a present, empty
// value.
std::optional<QString> textFrom(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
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
    // The first two phones get -1000000000 and -1000000001. The form's own new directions start at
    // -1 and stored ids are positive, so the three ranges stay apart within one client.
    contact.id = nextId_--;
    contact.type = ClientContactType::phone;
    // The macro only marks the word for translators; the contact keeps the untranslated "work".
    contact.name = QT_TRANSLATE_NOOP("ContactPageField", "work");
    contact.value = number.toStdString();
    contact.isNew = true;
    return contact;
}

ContactFormRequest ContactPageClientActionFactory::createRequest(const QString& googleClientId, const QString& name,
                                                                 const QString& number, bool crmIntegrationExists,
                                                                 bool closesSheetBelow, bool isDisabledSaveBtn) const
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new one has to be set at its own place.
    return {.kind = ContactFormKind::create,
            .crmIntegrationExists = crmIntegrationExists,
            .isDisabledSaveBtn = isDisabledSaveBtn,
            .closesSheetBelow = closesSheetBelow,
            .name = name,
            .googleClientId = googleClientId,
            .number = number.isEmpty() ? std::nullopt : std::optional(number)};
}

ContactFormRequest ContactPageClientActionFactory::editRequest(const QVariant& clientId, const QVariant& number) const
{
    return {.kind = ContactFormKind::edit, .clientId = idFrom(clientId), .number = textFrom(number)};
}

ContactFormRequest ContactPageClientActionFactory::addRequest(const QVariant& clientId, const QString& number,
                                                              bool crmIntegrationExists) const
{
    return {.kind = ContactFormKind::add,
            .crmIntegrationExists = crmIntegrationExists,
            .clientId = idFrom(clientId),
            .number = number};
}

ContactPageClientActionArgs ContactPageClientActionFactory::argsFrom(const ContactFormRequest& request,
                                                                     ContactFormOpener* opener)
{
    ContactPageClientActionArgs args;
    args.kind = request.kind;
    args.crmIntegrationExists = request.crmIntegrationExists;
    args.isDisabledSaveBtn = request.isDisabledSaveBtn;
    args.callerBloc = opener;
    const QString number = request.number.value_or(QString());
    switch (args.kind) {
    case ContactFormKind::create: {
        const auto user = users_.getUser();
        const std::string googleClientId = request.googleClientId.toStdString();
        // The template gets a phone even for an empty number, then with an empty value, and
        // args.number stays unset. When getUser() gives no user, 0 is passed as the id.
        args.client = Client::newClientFromTemplate(
            newPhone(number), request.name.toStdString(),
            googleClientId.empty() ? std::nullopt : std::optional(googleClientId), user ? user->id : 0);
        args.closesSheetBelow = request.closesSheetBelow;
        if (!number.isEmpty())
            args.number = number.toStdString();
        break;
    }
    case ContactFormKind::edit:
        args.clientId = request.clientId;
        if (request.number)
            args.number = request.number->toStdString();
        break;
    case ContactFormKind::add:
        args.clientId = request.clientId;
        // Unlike the edit kind, the number travels as a new phone to add, and args.number stays
        // unset.
        args.contact = newPhone(number);
        break;
    }
    return args;
}

ContactPageClientActionBloc* ContactPageClientActionFactory::create(const ContactFormRequest& request,
                                                                    ContactFormOpener* opener, QObject* owner)
{
    auto bloc = makeBloc<ContactPageClientActionBloc>(argsFrom(request, opener), miniCrm_, events_, services_);
    // The owner becomes the parent before release() gives up the smart pointer's claim, so the
    // controller is deleted with its owner and not at the end of this method.
    bloc->setParent(owner);
    return bloc.release();
}

} // namespace tvy

#include "moc_contact_page_client_action_factory.cpp"
