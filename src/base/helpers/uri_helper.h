#pragma once

// Opens links with the system handler, for the schemes this product uses
// only: web pages, mail, phone links and the product's own schemes. Anything
// else (file:, javascript:, custom handlers of other programs) is refused.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tvy {

class UriHelper {
public:
    UriHelper() = delete;

    // Shows "Could not launch <url>" to the user (the caller's alert bar; a
    // caller whose view is gone passes nothing).
    using FailureNotice = std::function<void(const QString& text)>;

    static bool isAllowedScheme(const QString& scheme);
    // Opens the URL; on refusal or failure calls `onFailure` with the text.
    static bool launch(const QString& url, const FailureNotice& onFailure = {});
    static bool mailTo(const QString& address, const FailureNotice& onFailure = {});
    // The entry for addresses that come from outside (CRM links, pushed
    // data): web pages only, http or https with a host. Anything else is
    // refused like a link that cannot be opened.
    static bool launchWeb(const QString& url, const FailureNotice& onFailure = {});
    // Whether an address handed over from outside may carry the user's data
    // or files: https with a host, or plain http to this computer only (the
    // local stack).
    static bool isSecureOrLoopback(const QUrl& url);
    // "" for none; the percent-decoded text; the text unchanged when it does
    // not decode.
    static QString safeDecodeUri(const std::optional<QString>& text);

    // The system handler (QDesktopServices by default); tests replace it.
    static void setOpener(std::function<bool(const QUrl&)> opener);
};

} // namespace tvy
