/*
 * Refreshes the stored TURN credentials before they run out. start arms a periodic timer, each
 * tick runs refreshNowIfNeeded, and that decides from the stored expiry whether
 * refreshTurnCredentials asks the backend and writes the answer into the stored user. A
 * function-local static owns the process-wide instance, which getTurnCredentialsDispatcher makes
 * and dispose destroys, so references to it end with dispose.
 */
#include "repositories/turn/turn_credentials_dispatcher.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/user/user_repository.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>

namespace tvy {

namespace {
std::unique_ptr<TurnCredentialsDispatcher>& instance()
{
    static std::unique_ptr<TurnCredentialsDispatcher> d;
    return d;
}
constexpr const char* kTurnCredentialsDispatcherTag = "TurnCredentialsDispatcher";
} // namespace

TurnCredentialsDispatcher& getTurnCredentialsDispatcher(UserRepository& users,
                                                        AuthenticationRepository& authentication)
{
    auto& d = instance();
    if (!d)
        d = std::make_unique<TurnCredentialsDispatcher>(users, authentication);
    return *d;
}

TurnFields readTurnFields(const nlohmann::ordered_json& c)
{
    TurnFields f;
    if (auto it = c.find("turnTtl"); it != c.end())
        f.ttl = json_input::wholeNumberOrText<std::int64_t>(*it);
    // A value that is not text is kept as its JSON text: the number 1234 becomes "1234". Null
    // counts as absent.
    if (auto it = c.find("turnPassword"); it != c.end() && !it->is_null())
        f.password = it->is_string() ? it->get<std::string>() : it->dump();
    // A list without entries still sets servers, to an empty list; only a missing or non-list
    // value leaves it unset.
    if (auto it = c.find("turnServers"); it != c.end() && it->is_array()) {
        std::vector<std::string> servers;
        for (const auto& s : *it)
            servers.push_back(s.is_string() ? s.get<std::string>() : s.dump());
        f.servers = std::move(servers);
    }
    return f;
}

void TurnCredentialsDispatcher::start()
{
    log.i(kTurnCredentialsDispatcherTag, "start: Starting TURN credentials refresh");
    timer_.startPeriodic(kPeriod, [this] { auto t = refreshNowIfNeeded(false); });
}

void TurnCredentialsDispatcher::stop()
{
    log.i(kTurnCredentialsDispatcherTag, "stop: Stopping TURN credentials refresh");
    timer_.stop();
}

void TurnCredentialsDispatcher::dispose()
{
    stop();
    auto& d = instance();
    // An instance made elsewhere is only stopped: a reset would destroy the shared one instead of
    // it.
    if (d.get() == this)
        d.reset(); // destroys this: nothing may follow
}

Task<void> TurnCredentialsDispatcher::refreshNowIfNeeded(bool force)
{
    log.d(kTurnCredentialsDispatcherTag, std::string("refreshNowIfNeeded: Checking if TURN credentials need refresh (force=") +
                    (force ? "true" : "false") + ")");
    auto user = users_.getUser();
    if (!user) {
        log.w(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: User is null, skipping refresh");
        co_return;
    }
    if (force) {
        log.d(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: Forced refresh requested");
        co_await refreshTurnCredentials();
        co_return;
    }
    if (!user->turnTtl) {
        log.d(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: turnTtl is null, fetching credentials");
        co_await refreshTurnCredentials();
        co_return;
    }
    // turnTtl is compared with the wall clock, so it is treated as an absolute time in seconds
    // since the epoch and not as a duration.
    std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(clock().systemNow().time_since_epoch()).count();
    // The expiry came from the server: the difference saturates rather than
    // overflows for an expiry near the ends of the range.
    std::int64_t left = 0;
    // For an expiry of the smallest 64-bit value and a now of 1000 the difference does not fit;
    // left becomes that smallest value, which falls under the limit and leads to a refresh.
    if (__builtin_sub_overflow(*user->turnTtl, now, &left))
        left = *user->turnTtl < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    log.d(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: turnTtl=" + std::to_string(*user->turnTtl) + ", currentTime=" +
                    std::to_string(now) + ", timeUntilExpiry=" + std::to_string(left) + "s");
    // With now 1000000, an expiry of 1003600 leaves 3600 and is skipped, while 1003599 leaves 3599
    // and is refreshed. At a 600 s period this gives about six checks before the expiry.
    if (left >= kRefreshAheadSeconds) {
        log.d(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: TURN credentials are still valid for " + std::to_string(left) +
                        "s, skipping refresh");
        co_return;
    }
    log.d(kTurnCredentialsDispatcherTag, "refreshNowIfNeeded: TURN credentials expire in less than 1 hour (" + std::to_string(left) +
                    "s), refreshing");
    co_await refreshTurnCredentials();
}

Task<void> TurnCredentialsDispatcher::refreshTurnCredentials()
{
    auto user = users_.getUser();
    if (!user) {
        log.w(kTurnCredentialsDispatcherTag, "_refreshTurnCredentials: User is null, skipping refresh");
        co_return;
    }
    log.d(kTurnCredentialsDispatcherTag, "_refreshTurnCredentials: Refreshing TURN credentials for user " + user->username);
    try {
        auto creds =
            co_await authentication_.getTurnCredentials(user->getUserNameForLogin(), user->password, user->loginType);
        TurnFields f = readTurnFields(creds);
        // The user as stored now: a change made while the request ran stays.
        auto stored = users_.getUser();
        // The stored user may be gone by the time the request ends; the answer is then dropped
        // rather than bringing the user back.
        if (!stored)
            co_return;
        // All three are replaced together, so a field missing from the answer clears the stored
        // one; without turnTtl the next check fetches again.
        stored->turnTtl = f.ttl;
        stored->turnPassword = std::move(f.password);
        stored->turnServers = std::move(f.servers);
        detach(users_.setUser(*stored));
        log.d(kTurnCredentialsDispatcherTag, "_refreshTurnCredentials: TURN credentials updated successfully");
    } catch (const Cancelled&) {
        // Cancellation has to reach the awaiting caller, so it is passed on ahead of the handler
        // that only logs.
        throw;
    } catch (const std::exception& e) {
        log.e(kTurnCredentialsDispatcherTag, "_refreshTurnCredentials: Failed to refresh TURN credentials", e);
    }
}

} // namespace tvy
