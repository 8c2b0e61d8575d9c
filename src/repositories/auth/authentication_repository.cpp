/*
 * Signs the agent in and out and refreshes the stored user by working the backend provider, the
 * settings store and the user store together. login fetches accounts, authorization stores them
 * with the given user, refreshUser renews them later, and logout clears both stores. The resulting
 * statuses go through a queue to the one listener that checkUser installs. Since the coroutines
 * overlap at their waits, the counters signIns_ and logouts_ tell a waiting one that a sign-in or
 * sign-out came in between; a step that stores or clears data after a wait has to compare them
 * first.
 */
#include "repositories/auth/authentication_repository.h"

#include "base/app_debug.h"
#include "base/app_logs.h"
#include "models/settings/settings.h"
#include "repositories/auth/authentication_hooks.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace tvy {

using json = nlohmann::ordered_json;

AuthenticationHooks& authenticationHooks()
{
    static AuthenticationHooks hooks;
    return hooks;
}

namespace {

std::optional<Account> accountById(const std::vector<Account>& accounts, std::int64_t id)
{
    auto it = std::find_if(accounts.begin(), accounts.end(), [id](const Account& a) { return a.id == id; });
    if (it == accounts.end())
        return std::nullopt;
    return *it;
}

// The ApiException of any failure, an ApiException kept as it is.
[[noreturn]] void rethrowAsApi(std::exception_ptr error)
{
    std::rethrow_exception(ApiException::toApiException(std::move(error)));
}

// The logout a failed refresh leads to, by the class of its failure.
std::optional<LogoutInitiator> logoutCauseOf(const std::exception_ptr& error)
{
    // Rethrown to sort it by type. Handlers are tried from the top, so ErrorResponse gets what the
    // ones above let through. Anything else gives nullopt, and doRefresh then leaves the agent
    // signed in.
    try {
        std::rethrow_exception(error);
    } catch (const TooManyRequests&) {
        return LogoutInitiator::tooManyRequests;
    } catch (const Conflict&) {
        return LogoutInitiator::httpConflict;
    } catch (const NotFound&) {
        return LogoutInitiator::notFound;
    } catch (const UnauthorizedRequest&) {
        return LogoutInitiator::unauthorized;
    } catch (const ErrorResponse&) {
        return LogoutInitiator::authError;
    } catch (...) {
        return std::nullopt;
    }
}

// user is a copy because some callers detach this task: a reference could outlive the object it
// names while the hook waits.
Task<void> supportChatLogin(User user)
{
    if (auto& hook = authenticationHooks().supportChatLogin)
        co_await hook(user);
}

} // namespace

AuthenticationRepository::AuthenticationRepository(AuthenticationAPIDataProvider& provider,
                                                   SettingsDataProvider& settings, UserDataProvider& user,
                                                   GoogleSignInDataProvider& google, ZQWAPIDataProvider* zqw,
                                                   QObject* parent)
    : QObject(parent), provider_(provider), settings_(settings), user_(user), google_(google), zqw_(zqw)
{
}

AuthenticationRepository::~AuthenticationRepository() = default;

std::optional<std::int64_t> AuthenticationRepository::storedTurnRegionId()
{
    const auto settings = settings_.getSettings();
    if (!settings)
        return std::nullopt;
    return settings->voIPSettings.turnRegionId;
}

Task<std::vector<Account>> AuthenticationRepository::login(std::string username, std::string password,
                                                           LoginType loginType)
{
    co_await bindTo(lifetime_);
    log.d(this, "login: username:" + (loginType == LoginType::credentials ? username : std::string("***")) +
                    " loginType:" + std::string(loginTypeName(loginType)));
    std::exception_ptr failure;
    try {
        auto accounts = co_await provider_.login(username, password, loginType, storedTurnRegionId());
        co_await settings_.setDefaultSettings();
        co_return accounts;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "login", failure);
    rethrowAsApi(failure);
}

Task<std::string> AuthenticationRepository::authSips(std::string login, std::string password,
                                                     std::vector<std::string> sips, LoginType loginType,
                                                     std::int64_t projectId, std::optional<std::string> ketuId)
{
    log.d(this, "authSips");
    co_return co_await provider_.authSips(std::move(login), std::move(password), std::move(sips), loginType,
                                          projectId, std::move(ketuId));
}

// Changes the account list alone, so the other settings survive; with nothing stored it starts
// from the defaults. The read comes before the wait, so a write started earlier is included.
Task<void> AuthenticationRepository::replaceAccounts(const std::vector<Account>& accounts)
{
    Settings settings = settings_.getSettings().value_or(Settings::defaultState());
    settings.accountsSettings.accounts = accounts;
    co_await settings_.setSettings(settings);
}

void AuthenticationRepository::authorization(const User& user, const std::vector<Account>& accounts)
{
    log.d(this, "authorization");
    // Counted before the writes: a logout that is waiting sees the new number and leaves the new
    // agent's data alone.
    ++signIns_;
    const auto account = accountById(accounts, user.id);
    // The store updates its copy before a write returns: the writes below are
    // started in order and the later reads see the earlier ones.
    (void)settings_.setSettings(account ? account->settings() : Settings::defaultState());
    (void)replaceAccounts(accounts);
    (void)user_.setUser(user);
    withStopToken({}, [&] { detach(supportChatLogin(user)); });
    publish(AuthenticationStatus::authenticated);
}

// Callers share one run of doRefresh. With reuseInFlight a running one is joined; without it the
// caller waits for that run to end and then wants a newer one. If two such callers wait for run A,
// the first to resume starts B and the second, finding B in flight, joins it, so there is no
// third.
Task<bool> AuthenticationRepository::refreshUser(bool reuseInFlight)
{
    co_await bindTo(lifetime_);
    if (!reuseInFlight && inFlight_ && inFlight_->isInFlight()) {
        // A copy, since another caller may reset or replace inFlight_ during the wait.
        const auto running = *inFlight_;
        try {
            (void)co_await running.valueOrCancellation();
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            // Its failure belongs to its own callers.
        }
    }
    if (!inFlight_ || !inFlight_->isInFlight())
        inFlight_ = CancelableOperation<bool>::start([this] { return doRefresh(); });
    const auto operation = *inFlight_;
    std::exception_ptr failure;
    std::optional<bool> result;
    try {
        result = co_await operation.valueOrCancellation();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared by the first caller to get here after the end. The comparison keeps a later caller
    // from dropping a newer run that has taken its place.
    if (inFlight_ && *inFlight_ == operation && !operation.isInFlight())
        inFlight_.reset();
    if (failure)
        std::rethrow_exception(failure);
    co_return result.value_or(false);
}

Task<bool> AuthenticationRepository::doRefresh()
{
    // Runs on its own (shared by every caller), so it is tied to this
    // repository: once it is gone, the refresh ends at its next wait instead
    // of storing, or signing out, through the providers that went with it.
    co_await bindTo(lifetime_);
    log.d(this, "refreshUser");
    const auto user = user_.getUser();
    if (!user) {
        log.d(this, "refreshUser: status logout user:null");
        startLogout(LogoutInitiator::userNotFound);
        co_return false;
    }
    log.d(this, "refreshUser: set user");
    // A sign-out while this waits ends it: the old user's data is not
    // stored again and nobody is signed out twice.
    auto logoutsBefore = logouts_;
    auto signedOutMeanwhile = [&] {
        if (logouts_ == logoutsBefore)
            return false;
        log.d(this, "refreshUser: signed out meanwhile");
        return true;
    };
    // Kept outside the handler because C++ allows no co_await inside a catch block, and the
    // sign-out below needs one.
    std::exception_ptr failure;
    try {
        const auto accounts =
            co_await provider_.login(user->getUserNameForLogin(), user->password, user->loginType, storedTurnRegionId());
        if (signedOutMeanwhile())
            co_return false;
        const auto account = accountById(accounts, user->id);
        // A std::runtime_error matches none of the classes in logoutCauseOf, so the caller gets
        // the error and the agent stays signed in.
        if (!account)
            throw std::runtime_error("refreshUser: the signed-in account is not in the answer");

        if (account->debugLevel() == DebugLevel::none) {
            appDebug().setDebugMode(DebugLevel::none);
            AppLogs::instance().deleteLogsIfExists();
        } else {
            appDebug().setDebugMode(account->debugLevel());
            AppLogs::instance().enableDebugLogging();
        }

        const auto stored = settings_.getSettings();
        const Settings& remote = account->settings();
        // An account that carries no settings document has no cloud copy
        // yet: the local document stays as it is, rather than its cloud
        // fields (the power dialer's pauses, the STUN server, ...) going
        // back to their defaults.
        const bool hasCloudCopy = account->cloudSettings.value != nullptr || !stored;
        // The local values from before the write below, to compare with the remote ones. With
        // nothing stored localStun is nullopt, which differs from any string, so voipChanged
        // becomes true on a first store.
        const std::optional<std::string> localStun =
            stored ? std::optional<std::string>(stored->voIPSettings.userSTUNServer) : std::nullopt;
        const std::optional<std::int64_t> localRegion = stored ? stored->voIPSettings.turnRegionId : std::nullopt;
        bool voipChanged = hasCloudCopy && localStun != std::optional<std::string>(remote.voIPSettings.userSTUNServer);
        if (hasCloudCopy && !voipChanged)
            voipChanged = localRegion != remote.voIPSettings.turnRegionId;
        // The agent's local choices (auto answer, registration server, media
        // and sound settings) stay; the fields the cloud carries come from it.
        if (hasCloudCopy)
            co_await settings_.setSettings(stored ? stored->withCloudFieldsOf(remote) : remote);
        else
            log.d(this, "refreshUser: the account carries no settings, the local ones stay");
        if (signedOutMeanwhile())
            co_return false;
        // Comes after the settings write, which stores a whole document and would otherwise
        // replace the new account list.
        co_await replaceAccounts(accounts);
        if (signedOutMeanwhile())
            co_return false;

        // Read again, since the stored user may have changed during the waits; status, passwords
        // and dndUntil come from this newer copy rather than from user.
        const auto actual = user_.getUser();
        if (!actual) {
            log.d(this, "status logout actualUser is null");
            co_await logout(LogoutInitiator::userNotFound);
            logoutsBefore = logouts_; // our own: the error below is still the caller's
            throw UserDataNotFoundException();
        }
        const User refreshed = User::fromAccount(*account, actual->appStatus, actual->username, actual->password,
                                                 actual->tvyPassword, actual->tvySip, actual->dndUntil, std::nullopt,
                                                 actual->loginType);
        co_await user_.setUser(refreshed);
        // Emitted after the settings, accounts and user are stored, so a slot that reads them
        // finds the new values.
        if (voipChanged) {
            log.d(this, "refreshUser: remote VoIP settings changed");
            emit remoteVoIPSettingsChanged();
        }
        co_await supportChatLogin(refreshed);
        co_return true;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "refreshUser", failure);
    if (logouts_ != logoutsBefore)
        co_return false;
    // With a cause the agent is signed out first and the caller gets an ApiException: a Conflict,
    // for example, signs out with httpConflict. A failure without a cause goes on unchanged.
    if (const auto cause = logoutCauseOf(failure)) {
        co_await logout(*cause);
        rethrowAsApi(failure);
    }
    std::rethrow_exception(failure);
}

// For callers that do not wait: the sign-out runs detached and under an empty stop token, so a
// cancelled caller does not take it down.
void AuthenticationRepository::startLogout(LogoutInitiator initiator)
{
    withStopToken({}, [&] { detach(logout(initiator)); });
}

// Tells the backend and the support chat first, while the user is still stored, then clears the
// user, the settings and the debug mode, and publishes the status after that. Ordinary failures of
// the two remote steps are logged and passed over; a cancellation ends the sign-out.
Task<void> AuthenticationRepository::logout(LogoutInitiator initiator)
{
    co_await bindTo(lifetime_);
    log.i(this, "logout: initiator:" + std::string(logoutInitiatorName(initiator)) +
                    " at:" + QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString());
    ++logouts_;
    // A sign-in that completes while this sign-out waits (e.g. the sign-out
    // of "nobody stored" at start still writing when the agent signs in)
    // stays: the rest of the sign-out would clear the new agent's settings
    // and report them signed out.
    const auto signInsBefore = signIns_;
    auto superseded = [&] {
        if (signIns_ == signInsBefore)
            return false;
        log.i(this, "logout: a sign-in completed meanwhile; it stays");
        return true;
    };
    if (const auto user = user_.getUser()) {
        try {
            co_await provider_.logout({user->tvySip}, user->id, initiator, isForcedLogout(initiator));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            // The agent asked to leave (or must): the local sign-out goes on
            // even when the backend cannot be told.
            log.e(this, "logout: remote logout failed", e);
        }
    }
    if (auto& hook = authenticationHooks().supportChatLogout) {
        try {
            co_await hook();
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e(this, "logout: support chat", e);
        }
    }
    if (superseded())
        co_return;
    co_await user_.clear();
    if (superseded())
        co_return;
    co_await settings_.clear();
    if (superseded())
        co_return;
    appDebug().setDebugMode(DebugLevel::none);
    AuthenticationAPIDataProvider::clearUserHeadersOfAllClients();
    publish(statusAfterLogout(initiator));
    if (auto& hook = authenticationHooks().setPreventClose)
        hook(false);
}

// Statuses are queued even with no listener yet, and checkUser has them delivered; after dispose
// they are dropped.
void AuthenticationRepository::publish(AuthenticationStatus status)
{
    if (disposed_)
        return;
    pending_.push_back(status);
    scheduleDelivery();
}

// Has the listener called from the event loop, not from inside publish, with at most one call
// posted at a time. With this as the context object, a posted call is discarded when the
// repository is destroyed.
void AuthenticationRepository::scheduleDelivery()
{
    if (!listener_ || deliveryPosted_ || pending_.empty())
        return;
    deliveryPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the loop: a status published while the listener runs can then post a
            // new delivery, which finds the queue empty if this loop took it.
            deliveryPosted_ = false;
            while (listener_ && !pending_.empty()) {
                // Taken off before the call, so that a delivery nested in the listener cannot hand
                // out the same status twice.
                const auto status = pending_.front();
                pending_.pop_front();
                auto listener = listener_; // a listener may cancel itself
                listener(status);
            }
        },
        Qt::QueuedConnection);
}

void AuthenticationRepository::checkUser(StatusListener listener)
{
    // cancelCheckUser does not reset listened_, so a second call throws even after a cancel.
    if (listened_)
        throw std::logic_error("checkUser may be listened to once");
    listened_ = true;
    log.d(this, "checkUser");
    listener_ = std::move(listener);
    // With a user stored, authenticated is queued at once; with none the logout path runs, and its
    // status follows when that sign-out is done.
    if (const auto user = user_.getUser()) {
        withStopToken({}, [&] { detach(supportChatLogin(*user)); });
        publish(AuthenticationStatus::authenticated);
    } else {
        log.d(this, "checkUser: status logout user:null");
        startLogout(LogoutInitiator::userNotFound);
    }
    // For statuses published before the listener came. If publish above has already posted the
    // delivery, this does nothing.
    scheduleDelivery();
}

void AuthenticationRepository::cancelCheckUser()
{
    listener_ = nullptr;
}

Task<json> AuthenticationRepository::getTurnCredentials(std::string login, std::string password, LoginType loginType)
{
    log.d(this, "getTurnCredentials");
    co_return co_await provider_.getTurnCredentials(std::move(login), std::move(password), loginType,
                                                    storedTurnRegionId());
}

Task<std::vector<TurnCountry>> AuthenticationRepository::getTurnRegions()
{
    log.d(this, "getTurnRegions");
    co_return co_await provider_.getTurnRegions();
}

bool AuthenticationRepository::requestToGoogleSignIn(const GoogleSignInArgs& args)
{
    log.d(this, "requestToGoogleSignIn");
    return google_.requestToGoogleSignIn(args);
}

bool AuthenticationRepository::hasStoredUser()
{
    return user_.getUser().has_value();
}

// Does not stop running coroutines; they may go on, but publish drops their statuses from here on.
Task<void> AuthenticationRepository::dispose()
{
    log.d(this, "dispose");
    listener_ = nullptr;
    pending_.clear();
    disposed_ = true;
    co_return;
}

} // namespace tvy

#include "moc_authentication_repository.cpp"
