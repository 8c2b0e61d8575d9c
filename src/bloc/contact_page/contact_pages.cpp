/*
 * Turns contact book records into the values the employee and client pages show, and carries those
 * pages' actions out through the functions in `port_`. Showing a client files a copy of it in
 * `shown_` under a fresh key; callClient and removeClient look it up by that key, so they do
 * nothing before show or after release. A messenger or e-mail value becomes a QUrl first, and one
 * that fails its check does not reach the link handler shared by all instances.
 */
#include "bloc/contact_page/contact_pages.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"
#include "repositories/telephony/telephony_data_store_repository.h"

#include <QDesktopServices>
#include <QVariantList>

namespace tvy {

namespace {


QVariant optionalText(const std::optional<std::string>& s) { return s ? QVariant(q(*s)) : QVariant(); }

// Returned by reference so that setLinkHandler can assign over it. The static is made on first use
// and serves every ContactPages object.
std::function<bool(const QUrl&)>& linkHandler()
{
    static std::function<bool(const QUrl&)> h = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return h;
}

bool openUrl(const std::optional<QUrl>& url)
{
    if (!url) {
        log.w("ContactPages", "refused a value that is no link of its kind");
        return false;
    }
    // A handler that throws counts as a link that did not open, so the page gets false instead of
    // an exception.
    try {
        return linkHandler()(*url);
    } catch (...) {
        return false;
    }
}

QString formatted(const ClientContact& c)
{
    return c.type == ClientContactType::phone ? TransformerHelper::prettyDirectionTransformer(q(c.value)) : q(c.value);
}

QVariantList directions(const std::vector<ClientContact>& list)
{
    QVariantList out;
    // "type" crosses to the page as a plain number, so DirectionType has to keep the order of
    // ClientContactType.
    for (const auto& c : list)
        out.push_back(QVariantMap{{"type", int(c.type)},
                                  {"name", q(c.name)},
                                  {"value", q(c.value)},
                                  {"formatted", formatted(c)},
                                  {"copyText", q(c.copyText())}});
    return out;
}

} // namespace

ContactPages::ContactPages(Port port, QObject* parent) : QObject(parent), port_(std::move(port)) {}

ContactPages::~ContactPages() = default;

// With no count bound the answer is 0, which lets the kMaxCalls checks pass.
int ContactPages::callCount() const { return port_.callCount ? port_.callCount() : 0; }

QVariant ContactPages::employee(const QString& staffId) const
{
    // An unbound port reads the same as an employee the book does not hold.
    const auto e = port_.employee ? port_.employee(staffId.toStdString()) : std::nullopt;
    log.d(this, "employee: staffId:" + staffId.toStdString() + (e ? " shown" : " not in the book"));
    if (!e)
        return {};
    ContactPageEmployee shown;
    for (const auto* list : {&e->directions.main, &e->directions.additional})
        for (const auto& d : *list)
            shown.directions.push_back(QVariantMap{{"type", int(d.type)},
                                                   {"label", q(employeeContactTypeText(d.type))},
                                                   {"value", q(d.direction)},
                                                   {"formatted", q(d.formattedDirection())}});
    shown.staffId = q(e->staffId);
    shown.fio = q(e->fio);
    shown.photoUrl = q(e->photoUrl.value_or(std::string()));
    // An employee without status data is shown as not offline.
    shown.isOffline = e->statusData && e->statusData->type == StatusDataType::offline;
    shown.extension = q(e->extensionNumber);
    shown.email = q(e->email);
    return QVariant::fromValue(shown);
}

// Leaves `key` at 0 for show to fill in. Keys start at 1, so a view made here directly names no
// shown client.
ContactPageClient ContactPages::clientView(const Client& c)
{
    ContactPageClient shown;
    for (const auto& entity : c.crmEntities())
        shown.crmEntities.push_back(QVariantMap{{"kind", int(entity.kind)}, {"link", q(entity.link)}});
    const auto main = c.mainContact();
    shown.id = c.id ? QVariant(qint64(*c.id)) : QVariant();
    shown.fullName = q(c.fullName);
    shown.photo = c.photo ? QVariant(*c.photo) : QVariant();
    shown.isImportedFromPhone = c.isImportedFromPhone;
    shown.organizations = q(c.organizations.getNames());
    shown.googleClientId = optionalText(c.googleClientId);
    shown.leadId = optionalText(c.leadId);
    shown.externalId = optionalText(c.externalId);
    shown.hasPhones = c.hasPhone();
    shown.mainContact = main ? QVariant(q(main->value)) : QVariant();
    shown.phones = directions(c.contactDirections.phones);
    shown.emails = directions(c.contactDirections.emails);
    shown.messengers = directions(c.contactDirections.messengers);
    return shown;
}

ContactPageClient ContactPages::show(const Client& client)
{
    // Each showing takes a new key, even for the same client: shown twice in a fresh object, it is
    // filed under 1 and 2. Each copy stays as it was when shown, until its own key is released.
    const int key = nextKey_++;
    shown_[key] = client;
    ContactPageClient shown = clientView(client);
    shown.key = key;
    return shown;
}

QVariant ContactPages::client(const QVariant& clientId)
{
    bool ok = false;
    const qint64 id = clientId.toLongLong(&ok);
    // A value that is no integer gives `ok` false and id 0; testing `ok` keeps that from looking
    // up client 0.
    const auto c = ok && port_.client ? port_.client(id) : std::nullopt;
    log.d(this, "client: id:" + std::to_string(id) + (c ? " shown" : " not in the book"));
    return c ? QVariant::fromValue(show(*c)) : QVariant();
}

void ContactPages::fetchClient(const QVariant& clientId)
{
    bool ok = false;
    const qint64 id = clientId.toLongLong(&ok);
    if (!ok || !port_.fetchClient) {
        // Emitted inside the call itself, so a listener has to be connected before it asks.
        Q_EMIT clientFetched(clientId, QVariant());
        return;
    }
    log.d(this, "fetchClient: id:" + std::to_string(id));
    // The lambda captures nothing and takes its data as parameters: those are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The QPointer turns null if this object is destroyed during the read.
    [](QPointer<ContactPages> self, QVariant asked, Task<std::optional<Client>> read) -> Task<void> {
        std::optional<Client> client;
        try {
            client = co_await std::move(read);
        } catch (const Cancelled&) {
            // Cancellation has to travel on; any other standard exception is logged and answered
            // as undefined.
            throw;
        } catch (const std::exception& e) {
            log.e("ContactPages", "fetchClient", e);
        }
        // `asked` is the id as the page gave it, so a listener can match the answer to its
        // request.
        if (self)
            Q_EMIT self->clientFetched(asked, client ? QVariant::fromValue(self->show(*client)) : QVariant());
    }(QPointer<ContactPages>(this), clientId, port_.fetchClient(id));
}

const Client* ContactPages::shown(int key) const
{
    // The pointer stays valid while other clients are shown, since std::map does not move its
    // nodes, but ends when this key is released.
    const auto it = shown_.find(key);
    return it == shown_.end() ? nullptr : &it->second;
}

void ContactPages::release(int key) { shown_.erase(key); }

QString ContactPages::dialTarget(const QString& number) const
{
    return check_helper::checkNumberIsSip(number) ? number : TransformerHelper::clearedPhoneNumber(number);
}

bool ContactPages::call(const QString& number)
{
    // With kMaxCalls at 5, a count of 4 lets the call through and a count of 5 refuses it.
    if (callCount() >= kMaxCalls)
        return false;
    if (port_.call)
        port_.call(dialTarget(number).toStdString());
    return true;
}

bool ContactPages::callClient(int key, const QString& number)
{
    const Client* c = shown(key);
    if (!c || callCount() >= kMaxCalls)
        return false;
    // The number goes out as given, without dialTarget, so an empty one reaches the port empty.
    if (port_.callClient)
        port_.callClient(*c, number.toStdString());
    return true;
}

void ContactPages::transfer(const QString& number)
{
    if (port_.blindTransfer)
        port_.blindTransfer(number.toStdString());
}

void ContactPages::removeClient(int key)
{
    const Client* c = shown(key);
    if (!c || !c->id)
        return;
    log.d(this, "removeClient");
    if (port_.removeClient)
        port_.removeClient(*c->id);
    if (port_.telephony)
        for (const auto& phone : c->contactDirections.phones)
            port_.telephony->remove(q(phone.value));
}

QString ContactPages::copyValue(DirectionType type, const QString& value) const
{
    return type == DirectionType::Phone ? TransformerHelper::clearedPhoneNumber(value) : value;
}

std::optional<QUrl> ContactPages::messengerUrl(const QString& value)
{
    // StrictMode refuses malformed text instead of repairing it. A bare word such as "name" still
    // parses, as a relative URL without a scheme, and the next check turns it away.
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // A web link also needs a host, while tg and viber links are accepted by scheme alone.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? std::nullopt : std::optional(url);
    if (scheme == QLatin1String("tg") || scheme == QLatin1String("viber"))
        return url;
    return std::nullopt;
}

std::optional<QUrl> ContactPages::emailUrl(const QString& address)
{
    const QString a = address.trimmed();
    // In a mailto link "?" starts extra fields such as a subject and "&" separates them, so an
    // address holding either is refused.
    if (!check_helper::checkIsEmail(a) || a.contains(u'?') || a.contains(u'&') || a.contains(u' '))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(a);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

bool ContactPages::openMessenger(const QString& value) const { return openUrl(messengerUrl(value)); }
bool ContactPages::openEmail(const QString& address) const { return openUrl(emailUrl(address)); }

void ContactPages::setLinkHandler(std::function<bool(const QUrl&)> handler)
{
    // An empty handler puts the default back, so the shared function is never left empty. The
    // change reaches every ContactPages object.
    linkHandler() = handler ? std::move(handler) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace tvy

#include "moc_contact_pages.cpp"
