#pragma once

// The support chat's identity: the signed-in user's id and support-chat hash,
// held for the process from sign-in to logout. Choosing "Contact support"
// asks it whether the chat opens in the program (identity known and the web
// view available) or the support page opens in the browser.

#include "models/account/user.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <functional>
#include <string>

namespace tvy {

struct IntercomSupportAction {
    enum class Kind { webView, externalUrl };
    Kind kind = Kind::externalUrl;
    // webView: both present.
    std::string userId;
    std::string userHash;
    // externalUrl: the support page.
    std::string url;
};

// The messenger's settings and the page it is injected into.
struct IntercomConfig {
    std::string apiBase;
    std::string appId;
    std::string widgetUrl;
};

class IntercomService {
public:
    IntercomService() = delete;

    static constexpr Millis kIdentityWait{5000};

    // After each sign-in and user refresh: a user without a hash counts as
    // no identity. Anyone waiting for the identity goes on once it is known.
    static void loginUser(const User& user);
    // At logout: the identity goes, and anyone waiting goes on at once.
    static void logoutUser();
    static bool hasIdentity();

    // Waits up to `wait` for the identity; without one, or without the web
    // view (`webViewAvailable` false), the browser gets `supportUrl`.
    static Task<IntercomSupportAction> resolveSupportAction(std::string supportUrl,
                                                            std::function<bool()> webViewAvailable,
                                                            Millis wait = kIdentityWait);

    // The script that, run in the loaded page, empties it and starts the
    // messenger for the user; `bridgeLibrary` (the web channel's client
    // script) lets the messenger report itself visible through the
    // "onIntercomVisible" handler. Every value goes in JSON-encoded.
    static std::string bootstrapScript(const IntercomConfig& config, const std::string& userId,
                                       const std::string& userHash, const std::string& bridgeLibrary);
};

} // namespace tvy
