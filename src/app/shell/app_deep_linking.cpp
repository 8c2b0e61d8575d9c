#include "app/shell/app_deep_linking.h"

#include "base/app_logs.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace tvy {

namespace {
constexpr const char* kAppDeepLinkingTag = "AppDeepLinking";
// Longer links are refused whole: no number, code or address is that long.
constexpr qsizetype kMaxLinkLength = 2048;
constexpr std::array<const char*, 7> kSchemes = {"tel", "callto", "kvtel", "kvmsg", "kelvora-oauth", "kvspy", "kvdialog"};

// A link cut into its parts by hand: QUrl rewrites a numeric host ("123"
// becomes "0.0.0.123"), which would change the number to dial.
struct LinkParts {
    QString scheme, host, path, query;
    bool hasAuthority = false;
};

LinkParts split(const QString& uri)
{
    LinkParts p;
    const int colon = uri.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return p;
    const QString scheme = uri.left(colon);
    for (QChar c : scheme)
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return p;
    p.scheme = scheme.toLower();
    QString rest = uri.mid(colon + 1);
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const int q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        p.query = rest.mid(q + 1);
        rest.truncate(q);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        p.hasAuthority = true;
        rest = rest.mid(2);
        const int slash = rest.indexOf(QLatin1Char('/'));
        QString authority = slash >= 0 ? rest.left(slash) : rest;
        p.path = slash >= 0 ? rest.mid(slash) : QString();
        const int at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            authority = authority.mid(at + 1);
        const int port = authority.lastIndexOf(QLatin1Char(':'));
        if (port >= 0 && !authority.startsWith(QLatin1Char('[')))
            authority.truncate(port);
        p.host = authority;
    } else {
        p.path = rest;
    }
    return p;
}

// A link as the log shows it: its scheme, the rest masked.
std::string loggableLink(const QString& link)
{
    return split(link).scheme.toStdString() + ":***";
}

std::optional<std::string> queryValue(const LinkParts& p, const char* key)
{
    const QUrlQuery q(p.query);
    if (!q.hasQueryItem(QLatin1String(key)))
        return std::nullopt;
    const QString v = q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    if (v.isEmpty())
        return std::nullopt;
    return v.toStdString();
}

// A SIP address as the dial pad takes it: "sip:" or "sips:" and a user at a
// host, or a user at a host alone, without parameters. Only the characters of
// such an address pass: nothing that could end a header or a URI in the
// call's request, or give the URI parameters or headers of its own.
std::optional<QString> dialledSipAddress(const QString& s)
{
    static const QRegularExpression address(
        QStringLiteral("^(?:(sips?):)?([A-Za-z0-9\\-_.!~*'+]+@)?([A-Za-z0-9\\-.]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = address.match(s);
    // A scheme or a user part makes it an address; a bare word stays a name.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    QString out = s;
    if (!m.captured(1).isEmpty())
        out.replace(0, m.captured(1).size(), m.captured(1).toLower());
    return out;
}

// A service code ("*21*123#"): digits, stars and hashes with at least one of
// the two signs, dashes and dots between them dropped.
std::optional<QString> dialledServiceCode(const QString& s)
{
    static const QRegularExpression code(QStringLiteral("^[0-9*#.\\-]*[*#][0-9*#.\\-]*$"));
    if (!code.match(s).hasMatch())
        return std::nullopt;
    QString out;
    for (QChar c : s)
        if (c != u'.' && c != u'-')
            out += c;
    return out;
}
} // namespace

std::optional<std::string> tryGetDeepLinkParamFromUri(const QString& uri)
{
    if (uri.size() > kMaxLinkLength) {
        log.d(kAppDeepLinkingTag, "tryGetDeepLinkParamFromUri: Link too long");
        return std::nullopt;
    }
    const LinkParts p = split(uri);
    if (p.scheme.isEmpty()) {
        log.d(kAppDeepLinkingTag, "tryGetDeepLinkParamFromUri: Empty uri");
        return std::nullopt;
    }
    if (std::find(kSchemes.begin(), kSchemes.end(), p.scheme.toStdString()) == kSchemes.end()) {
        log.d(kAppDeepLinkingTag, "tryGetDeepLinkParamFromUri: Unsupported scheme " + p.scheme.toStdString());
        return std::nullopt;
    }
    QString raw = !p.path.isEmpty() ? p.path : (p.hasAuthority && !p.host.isEmpty() ? p.host : QString());
    if (raw.isEmpty()) {
        log.d(kAppDeepLinkingTag, "tryGetDeepLinkParamFromUri: Empty dial segment");
        return std::nullopt;
    }
    QString s = QUrl::fromPercentEncoding(raw.toUtf8());
    s.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QString noSpace;
    for (QChar c : s)
        if (!c.isSpace())
            noSpace += c;
    s = noSpace.trimmed();
    // Parameters are no part of what is dialled: a number's would add their
    // digits to it, and an address's could send the call elsewhere (maddr)
    // or over another transport. Those of an address's user part go too
    // ("sip:+380441234567;phone-context=x@pbx").
    static const QRegularExpression userParameters(QStringLiteral(";[^@]*(?=@)"));
    s.remove(userParameters);
    if (const qsizetype semicolon = s.indexOf(QLatin1Char(';')); semicolon >= 0)
        s.truncate(semicolon);
    // An address or a code is dialled as it is: the number rule below would
    // make "sip:ann@pbx.example" a name and drop a code's stars and hashes.
    if (const auto address = dialledSipAddress(s))
        return address->toStdString();
    if (const auto code = dialledServiceCode(s); code && code->size() >= 2)
        return code->toStdString();
    QString out;
    if (s.startsWith(QLatin1Char('+'))) {
        for (QChar c : s)
            if (c == u'+' || (c >= u'0' && c <= u'9'))
                out += c;
    } else {
        for (QChar c : s)
            if (c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                out += c;
    }
    const bool ok = out.startsWith(QLatin1Char('+')) ? out.size() >= 4 : out.size() >= 2;
    if (!ok) {
        log.d(kAppDeepLinkingTag, "tryGetDeepLinkParamFromUri: Empty value");
        return std::nullopt;
    }
    return out.toStdString();
}

AppDeepLinking& AppDeepLinking::instance()
{
    static AppDeepLinking* links = new AppDeepLinking(); // lives for the process
    return *links;
}

void AppDeepLinking::reset()
{
    oauth_.clear();
    dialog_.clear();
    listenIn_.clear();
    pending_.reset();
    initialLinkSource_.reset();
    initialLink_.reset();
    pendingListenIn_.reset();
    dispose();
}

Task<bool> AppDeepLinking::initialization()
{
    log.d(this, "initialization");
    try {
        const std::optional<QString> initial = std::exchange(initialLinkSource_, std::nullopt);
        // Links carry numbers and sign-in codes: only the scheme is logged.
        log.d(this, "getInitialLink: uri:" + (initial ? loggableLink(*initial) : std::string("null")));
        if (initial && !initial->isEmpty()) {
            initialLink_ = *initial;
            handleLink(*initial);
        }
    } catch (const std::exception& e) {
        log.e(this, "initialization", e);
        co_return false;
    }
    co_return true;
}

AppDeepLinking::HandlerId AppDeepLinking::addOauthHandler(OauthHandler handler)
{
    log.d(this, "addOauthHandler");
    oauth_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void AppDeepLinking::removeOauthHandler(HandlerId id)
{
    log.d(this, "removeOauthHandler");
    std::erase_if(oauth_, [id](const auto& e) { return e.id == id; });
}

AppDeepLinking::HandlerId AppDeepLinking::addDialogHandler(DialogHandler handler)
{
    log.d(this, "addDialogHandler");
    dialog_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void AppDeepLinking::removeDialogHandler(HandlerId id)
{
    log.d(this, "removeDialogHandler");
    std::erase_if(dialog_, [id](const auto& e) { return e.id == id; });
}

AppDeepLinking::HandlerId AppDeepLinking::addVoIPSpyCallHandler(ListenInHandler handler)
{
    log.d(this, "addVoIPSpyCallHandler");
    listenIn_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void AppDeepLinking::removeVoIPSpyCallHandler(HandlerId id)
{
    log.d(this, "removeVoIPSpyCallHandler");
    std::erase_if(listenIn_, [id](const auto& e) { return e.id == id; });
}

std::optional<std::string> AppDeepLinking::consumePendingDialerNumber()
{
    log.d(this, std::string("consumePendingDialerNumber: ") + (pending_ ? "<set>" : "<none>"));
    return std::exchange(pending_, std::nullopt);
}

Task<void> AppDeepLinking::clearPendingDialRequest()
{
    log.d(this, "clearPendingDialRequest");
    pending_.reset();
    initialLink_.reset();
    co_return;
}

int AppDeepLinking::dialListenerCount() const
{
    return receivers(SIGNAL(dialerNumber(QString)));
}

void AppDeepLinking::onLink(const QString& link)
{
    if (initialLink_ && *initialLink_ == link) {
        log.d(this, "_onAppLinkStreamUri: skip duplicate of getInitialLink");
        initialLink_.reset();
        return;
    }
    initialLink_.reset();
    handleLink(link);
}

void AppDeepLinking::onNativeMethodCall(const QString& method, const QVariant& arguments)
{
    log.d(this, "_onNativeMethodCall: method:" + method.toStdString());
    if (method != QLatin1String("dial"))
        return;
    const QString number = arguments.toMap().value(QStringLiteral("number")).toString();
    if (arguments.typeId() != QMetaType::QVariantMap || number.isEmpty()) {
        log.w(this, "_onNativeMethodCall: dial without number");
        return;
    }
    handleLink(QStringLiteral("tel:") + number);
}

void AppDeepLinking::handleLink(const QString& link)
{
    if (link.size() > kMaxLinkLength) {
        log.w(this, "AppDeepLinking:_onAppLinkUri: refused a link of " + std::to_string(link.size()) + " characters");
        return;
    }
    const LinkParts p = split(link);
    log.d(this, "AppDeepLinking:_onAppLinkUri: uri:" + loggableLink(link));
    if (p.scheme == QLatin1String("kvdialog")) {
        log.d(this, "_dialogHandlerRunProcess");
        const auto projectId = queryValue(p, "projectId");
        const auto dialogId = queryValue(p, "dialogId");
        if (!projectId || !dialogId)
            return;
        // A link of another project goes on too: the dialog list tells the
        // agent that it belongs to another account.
        for (const auto& h : std::vector(dialog_)) {
            try {
                h.fn(*projectId, *dialogId);
            } catch (const std::exception& e) {
                log.e(this, "_dialogHandlerRunProcess", e);
            }
        }
    } else if (p.scheme == QLatin1String("kelvora-oauth")) {
        log.d(this, "_oauthHandlerRunProcess");
        const auto code = queryValue(p, "code");
        if (!code)
            return;
        const std::string state = queryValue(p, "state").value_or(std::string());
        for (const auto& h : std::vector(oauth_)) {
            try {
                h.fn(*code, state);
            } catch (const std::exception& e) {
                log.e(this, "_oauthHandlerRunProcess", e);
            }
        }
    } else if (p.scheme == QLatin1String("kvspy")) {
        log.d(this, "_voipSpyCallHandlerRunProcess");
        auto number = queryValue(p, "number");
        auto spyId = queryValue(p, "spyId");
        if (!number || !spyId)
            return;
        // Only a signed-in main window can listen in; before it, asking the
        // agent would offer a "Yes" that leads nowhere.
        if (listenIn_.empty()) {
            log.w(this, "_voipSpyCallHandlerRunProcess: no main window to listen in from, the link is dropped");
            return;
        }
        // A link alone never starts listening in: the agent confirms it first.
        pendingListenIn_ = ListenIn{*number, *spyId, queryValue(p, "clientId")};
        emit listenInConfirmationRequested(QString::fromStdString(*number));
    } else {
        dial(link);
    }
}

QString AppDeepLinking::pendingListenInNumber() const
{
    return pendingListenIn_ ? QString::fromStdString(pendingListenIn_->number) : QString();
}

void AppDeepLinking::answerListenIn(bool confirmed)
{
    auto request = std::exchange(pendingListenIn_, std::nullopt);
    if (!request)
        return;
    log.d(this, std::string("answerListenIn: ") + (confirmed ? "confirmed" : "declined"));
    if (!confirmed)
        return;
    for (const auto& h : std::vector(listenIn_)) {
        try {
            h.fn(request->number, request->spyId, request->clientId);
        } catch (const std::exception& e) {
            log.e(this, "_voipSpyCallHandlerRunProcess", e);
        }
    }
}

void AppDeepLinking::dial(const QString& link)
{
    log.d(this, "_voipHandlerRunProcess");
    const auto number = tryGetDeepLinkParamFromUri(link);
    if (!number)
        return;
    pending_ = *number;
    if (dialListenerCount() == 0)
        log.d(this, "_voipHandlerRunProcess: no listeners yet, buffered for next subscribe");
    else
        log.d(this, "_voipHandlerRunProcess: dispatched");
    emit dialerNumber(QString::fromStdString(*number));
}

} // namespace tvy

#include "moc_app_deep_linking.cpp"
