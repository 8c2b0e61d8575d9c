#pragma once

// Signing in and out, the refresh of the signed-in user, TURN credentials and
// regions, and the authentication status that drives the whole application.
// What is signed in is what is stored: a stored "_user" means signed in.

#include <QObject>

#ifndef Q_MOC_RUN
#include "data_providers/auth/authentication_api_data_provider.h"
#include "data_providers/auth/google_sign_in.h"
#include "data_providers/auth/zqw_api_data_provider.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "models/auth/authentication_status.h"
#include "platform/async/cancelable_operation.h"
#include "platform/async/lifetime.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>
#endif

namespace tvy {

class AuthenticationRepository : public QObject {
    Q_OBJECT
public:
    using StatusListener = std::function<void(AuthenticationStatus)>;

    AuthenticationRepository(AuthenticationAPIDataProvider& provider, SettingsDataProvider& settings,
                             UserDataProvider& user, GoogleSignInDataProvider& google, ZQWAPIDataProvider* zqw,
                             QObject* parent = nullptr);
    ~AuthenticationRepository() override;

    // The person's accounts; the stored settings become the defaults. Fails
    // with an ApiException, leaving the stored settings untouched.
    Task<std::vector<Account>> login(std::string username, std::string password, LoginType loginType);
    // The SIP password of the chosen SIP name.
    Task<std::string> authSips(std::string login, std::string password, std::vector<std::string> sips,
                               LoginType loginType, std::int64_t projectId, std::optional<std::string> ketuId);
    // Completes a sign-in: stores the chosen account's settings, every account
    // and the user, then publishes `authenticated`. Returns at once.
    void authorization(const User& user, const std::vector<Account>& accounts);

    // Refreshes the signed-in user against the backend. True when a stored
    // user was refreshed; false when none was stored (a logout for
    // userNotFound is then on its way). Concurrent calls share one backend
    // call; with `reuseInFlight` false, a running refresh is waited for first
    // and a new one made.
    Task<bool> refreshUser(bool reuseInFlight = true);

    // Signs out for `initiator`. The local sign-out always happens, also when
    // the backend cannot be told.
    Task<void> logout(LogoutInitiator initiator);

    // The status stream (one listener): checks the stored user at once
    // (publishing `authenticated`, or starting a logout for userNotFound),
    // then delivers every published status, asynchronously, until
    // cancelCheckUser().
    void checkUser(StatusListener listener);
    void cancelCheckUser();

    Task<nlohmann::ordered_json> getTurnCredentials(std::string login, std::string password, LoginType loginType);
    Task<std::vector<TurnCountry>> getTurnRegions();
    bool requestToGoogleSignIn(const GoogleSignInArgs& args);

    bool hasStoredUser();
    Task<void> dispose();

    AuthenticationAPIDataProvider& provider() const { return provider_; }
    ZQWAPIDataProvider* zqwProvider() const { return zqw_; }

signals:
    // A refresh brought VoIP settings whose STUN server or TURN region differ
    // from the local ones.
    void remoteVoIPSettingsChanged();

private:
    void publish(AuthenticationStatus status);
    void scheduleDelivery();
    void startLogout(LogoutInitiator initiator);
    Task<bool> doRefresh();
    std::optional<std::int64_t> storedTurnRegionId();
    Task<void> replaceAccounts(const std::vector<Account>& accounts);

    AuthenticationAPIDataProvider& provider_;
    SettingsDataProvider& settings_;
    UserDataProvider& user_;
    GoogleSignInDataProvider& google_;
    ZQWAPIDataProvider* zqw_;

    std::deque<AuthenticationStatus> pending_;
    StatusListener listener_;
    bool listened_ = false;
    bool disposed_ = false;
    // Counts sign-outs, so a refresh that was under way when one happened
    // neither stores the old user's data again nor signs out a second time.
    std::uint64_t logouts_ = 0;
    // Counts sign-ins, so a sign-out that was under way when one completed
    // leaves the new agent signed in.
    std::uint64_t signIns_ = 0;
    bool deliveryPosted_ = false;
    std::optional<CancelableOperation<bool>> inFlight_;
    // What runs on for it (a sign-in, the shared refresh, a sign-out) ends
    // with the repository (the last member).
    Lifetime lifetime_;
};

} // namespace tvy
