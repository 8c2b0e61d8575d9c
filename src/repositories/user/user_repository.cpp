/*
 * Forwards reads and writes of the signed-in user to the user store and logs each call by name.
 * The custom status and SIP calls take the person's id and keys from the stored user at call time,
 * so a user has to be stored before they can succeed. Custom statuses can be fetched directly or
 * through the cache, whose loader is the direct fetch. The two SIP calls turn ordinary errors into
 * a log entry and a plain result, while the custom status calls let errors through to the caller.
 */
#include "repositories/user/user_repository.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "models/auth/authentication_status.h"

namespace tvy {

using json = nlohmann::ordered_json;

UserRepository::UserRepository(UserDataProvider& user, ZQWAPIDataProvider* zqw,
                               std::unique_ptr<CustomStatusDataProvider> statuses,
                               std::unique_ptr<CallbackCache<CustomStatuses>> cache)
    : user_(user), zqw_(zqw), statuses_(std::move(statuses)), cache_(std::move(cache))
{
}

UserRepository::~UserRepository() = default;

std::optional<User> UserRepository::getUser()
{
    log.d(this, "getUser");
    return user_.getUser();
}

// The coroutine keeps the reference and not a copy, so the caller's User has to stay alive until
// the task is done.
Task<void> UserRepository::setUser(const User& user)
{
    log.d(this, "setUser");
    co_await user_.setUser(user);
}

void UserRepository::clearTurnCredentials()
{
    log.d(this, "clearTurnCredentials");
    auto user = user_.getUser();
    if (!user)
        return;
    user->turnServers.reset();
    user->turnPassword.reset();
    user->turnTtl.reset();
    (void)user_.setUser(*user);
}

// Throws before any request when there is no stored user or no status provider. The result keeps
// the order of the provider's list.
Task<UserRepository::CustomStatuses> UserRepository::getCustomStatuses()
{
    log.d(this, "getCustomStatuses");
    const auto user = user_.getUser();
    if (!user)
        throw UserDataNotFoundException();
    if (!statuses_)
        throw UnexpectedError();
    const auto list = co_await statuses_->getCustomStatusesList(user->id, user->kongAuthKey);
    CustomStatuses result;
    result.reserve(list.size());
    // The timer name is optional: without one the status gets no timer, and the name lookup is not
    // called.
    for (const auto& s : list)
        result.push_back(AppStatus::custom(s.dndTimerValue ? dndTimerValueFromName(*s.dndTimerValue) : std::nullopt,
                                           s.id, s.title));
    co_return result;
}

// The loader captures this, so the repository has to outlive a fetch the cache still runs.
Task<UserRepository::CustomStatuses>
UserRepository::getCustomStatusesCached(std::function<void(const CustomStatuses&)> onDeferredDone)
{
    log.d(this, "getCustomStatusesCached");
    co_return co_await cache_->get([this] { return getCustomStatuses(); },
                                   [done = std::move(onDeferredDone)](const CustomStatuses& list) {
                                       // The callback defaults to an empty std::function, and
                                       // calling an empty one throws, hence the test.
                                       if (done)
                                           done(list);
                                   });
}

Task<bool> UserRepository::sendZqwSipStatus(std::optional<int> customStatusId)
{
    log.d(this, "sendZqwSipStatus: changeStatusInitiator:app");
    try {
        const auto user = user_.getUser();
        if (!user)
            throw UserDataNotFoundException();
        if (!zqw_)
            throw UnexpectedError();
        // The await stays inside the try because a failure of the request surfaces there; it is
        // then logged and becomes false.
        co_return co_await zqw_->setZqwSipStatus(std::to_string(user->id), user->tvySip,
                                                 user->appStatus == AppStatus::online(), customStatusId);
    } catch (const Cancelled&) {
        // Cancellation is passed on, so a cancelled caller does not mistake it for a false answer.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "sendZqwSipStatus", e);
    }
    co_return false;
}

Task<std::optional<ActualSipStatus>> UserRepository::getActualSipStatus()
{
    log.d(this, "getActualSipStatus");
    try {
        const auto user = user_.getUser();
        if (!user)
            throw UserDataNotFoundException();
        if (!zqw_)
            throw UnexpectedError();
        const auto answer = co_await zqw_->getActualSipStatus(user->id, user->tvySip);
        log.d(this, "getActualSipStatus result: " + (answer ? answer->dump() : std::string("null")));
        if (!answer)
            co_return std::nullopt;
        // An absent or null type means there is no status, which is not logged as an error. A type
        // that is not text throws, is logged below and also ends as none.
        const auto type = answer->find("statusType");
        if (type == answer->end() || type->is_null())
            co_return std::nullopt;
        if (!type->is_string())
            throw UnableToProcess();
        ActualSipStatus status;
        status.statusType = type->get<std::string>();
        if (auto id = answer->find("customStatusId"); id != answer->end())
            status.customStatusId = json_input::wholeNumberOrText<std::int64_t>(*id);
        // The initiator may be absent or null and then stays unset; any other value that is not
        // text rejects the whole answer.
        if (auto who = answer->find("changeStatusInitiator"); who != answer->end() && !who->is_null()) {
            if (!who->is_string())
                throw UnableToProcess();
            status.changeStatusInitiator = changeStatusInitiatorFromName(who->get<std::string>());
        }
        co_return status;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "getActualSipStatus", e);
    }
    co_return std::nullopt;
}

Task<void> UserRepository::dispose()
{
    log.d(this, "dispose");
    if (cache_)
        co_await cache_->dispose();
}

} // namespace tvy
