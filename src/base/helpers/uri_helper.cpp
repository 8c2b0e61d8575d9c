/*
 * Hands links to the system handler once their scheme has been checked, and decodes
 * percent-encoded text. The mail and web entries both end in launch, which applies the scheme list
 * and then calls one process-wide opener; launchWeb first narrows its input to http or https with
 * a host. A refusal, an opener that returns false and an opener that throws a std::exception all
 * end alike: the result is false and the notice, if there is one, gets the text.
 */
#include "base/helpers/uri_helper.h"

#include "base/app_logs.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tvy {

namespace {
std::function<bool(const QUrl&)>& opener()
{
    // Built on first use, so setOpener and launch work in whichever order they are first called.
    static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}
} // namespace

void UriHelper::setOpener(std::function<bool(const QUrl&)> open)
{
    // An empty function puts the default back; stored as it is, it would throw on the next launch.
    opener() = open ? std::move(open) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool UriHelper::isAllowedScheme(const QString& scheme)
{
    static const QStringList allowed = {"http",   "https", "mailto",   "tel",           "kvtel",
                                        "kvmsg",  "kvspy", "kvdialog", "kelvora-oauth", "callto"};
    return allowed.contains(scheme.toLower());
}

bool UriHelper::launch(const QString& url, const FailureNotice& onFailure)
{
    // Strict parsing makes a malformed link invalid instead of letting Qt correct it, so what is
    // checked is what was passed in.
    const QUrl parsed(url, QUrl::StrictMode);
    bool opened = false;
    if (!parsed.isValid() || !isAllowedScheme(parsed.scheme())) {
        // The log gets the scheme alone, not the address, which may hold personal data.
        log.w("UriHelper", "launch: refused a link outside the allowed schemes: " + parsed.scheme().toStdString());
    } else {
        try {
            opened = opener()(parsed);
        } catch (const std::exception& e) {
            log.e("UriHelper", "launch", e);
        }
    }
    if (!opened && onFailure)
        onFailure(QStringLiteral("Could not launch ") + url);
    return opened;
}

bool UriHelper::launchWeb(const QString& url, const FailureNotice& onFailure)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !parsed.host().isEmpty())
        return launch(url, onFailure);
    log.w("UriHelper", "launchWeb: refused a link that is no web address: " + scheme.left(32).toStdString());
    if (onFailure)
        onFailure(QStringLiteral("Could not launch ") + url);
    return false;
}

bool UriHelper::isSecureOrLoopback(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (!url.isValid() || host.isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    // QUrl gives an IPv6 host without its brackets, hence "::1". The pattern is anchored at both
    // ends, so "127.0.0.1.example.com" does not match.
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || ipv4Loopback.match(host).hasMatch();
}

bool UriHelper::mailTo(const QString& address, const FailureNotice& onFailure)
{
    return launch(QStringLiteral("mailto:") + address, onFailure);
}

QString UriHelper::safeDecodeUri(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const QByteArray utf8 = text->toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes += utf8[i];
            continue;
        }
        // A "%" needs two more bytes: in "50%" it is at index 2 of 3, so the whole text comes back
        // undecoded.
        if (i + 2 >= utf8.size())
            return *text;
        const int hi = hexValue(QChar(utf8[i + 1])), lo = hexValue(QChar(utf8[i + 2]));
        if (hi < 0 || lo < 0)
            return *text;
        // "%41" gives 4 * 16 + 1 = 65, "A". Multi-byte characters are collected byte by byte and
        // become text below.
        bytes += char(hi * 16 + lo);
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error, so "%D0" alone comes back unchanged.
    // The decoding happens on conversion to QString, so hasError must be asked after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return *text;
    return decoded;
}

} // namespace tvy
