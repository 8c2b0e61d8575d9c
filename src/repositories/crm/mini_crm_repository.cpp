#include "repositories/crm/mini_crm_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/user_data_provider.h"

#include <QDateTime>

namespace tvy {

namespace {

// Every mini-CRM repository alive: those over the same user store share one
// login, since they share the token it stores.
std::vector<MiniCrmRepository*>& liveRepositories()
{
    static std::vector<MiniCrmRepository*> all;
    return all;
}

} // namespace

MiniCrmRepository::MiniCrmRepository(UserDataProvider& users, MiniCrmAPIDataProvider& miniCrm)
    : users_(users), miniCrm_(miniCrm)
{
    liveRepositories().push_back(this);
}

MiniCrmRepository::~MiniCrmRepository()
{
    std::erase(liveRepositories(), this);
    if (login_ && ownsLogin_)
        login_->cancel();
}

std::optional<std::int64_t> MiniCrmRepository::minutesLeft(const std::string& expired, SystemTime now)
{
    const QDateTime expiry =
        QDateTime::fromString(QString::fromStdString(expired), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!expiry.isValid())
        return std::nullopt;
    const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const qint64 seconds = (expiry.toMSecsSinceEpoch() - nowMs) / 1000;
    return seconds / 60;
}

User MiniCrmRepository::storedUser() const
{
    auto user = users_.getUser();
    if (!user)
        throw UnauthorizedRequest();
    return std::move(*user);
}

Task<User> MiniCrmRepository::refreshUser()
{
    log.d(this, "refreshUser");
    User user = storedUser();
    if (!user.miniCrmAccess) {
        log.d(this, "refreshUser: request a new token");
        co_return co_await refreshAccess();
    }
    // An expiry that does not read counts as passed: a new login costs less
    // than a lookup failing on a dead token.
    const auto minutes = minutesLeft(user.miniCrmAccess->expired, clock().systemNow());
    if (minutes && *minutes >= 1)
        co_return user;
    log.d(this, "refreshUser: refresh old token");
    co_return co_await refreshAccess();
}

Task<User> MiniCrmRepository::refreshAccess()
{
    log.d(this, "refreshAccess");
    co_await getAccess();
    co_return storedUser();
}

Task<MiniCrmAccess> MiniCrmRepository::getAccess()
{
    log.d(this, "getAccess");
    if (!login_ || !login_->isInFlight()) {
        login_.reset();
        for (MiniCrmRepository* other : liveRepositories()) {
            if (other != this && &other->users_ == &users_ && other->login_ && other->login_->isInFlight()) {
                login_ = *other->login_; // a login under way elsewhere stores the same token
                ownsLogin_ = false;
                break;
            }
        }
        if (!login_) {
            login_ = CancelableOperation<MiniCrmAccess>::start([this] { return login(); });
            ownsLogin_ = true;
        }
    }
    const auto running = *login_;
    auto access = co_await running.valueOrCancellation();
    if (!access)
        throw RequestCancelled();
    co_return std::move(*access);
}

Task<MiniCrmAccess> MiniCrmRepository::login()
{
    const User user = storedUser();
    if (!user.apiToken || user.apiToken->empty())
        throw UnauthorizedRequest(); // no API token: nothing to log in with
    MiniCrmAccess access = co_await miniCrm_.getAccess(std::to_string(user.userId), *user.apiToken);
    // The record as it is now takes the access: what changed in it during
    // the login stays, and an agent who signed out meanwhile is not stored
    // again.
    if (auto current = users_.getUser(); current && current->id == user.id && current->userId == user.userId) {
        current->miniCrmAccess = access;
        (void)users_.setUser(*current);
    } else {
        log.d(this, "getAccess: the signed-in user changed during the login; the access is not stored");
    }
    co_return access;
}

Task<Client> MiniCrmRepository::getClientById(std::string clientId)
{
    log.d(this, "getClientById: clientId:" + clientId);
    User user = co_await refreshUser();
    co_return co_await miniCrm_.getClientById(std::move(clientId), std::move(user));
}

Task<Client> MiniCrmRepository::saveClient(std::vector<nlohmann::ordered_json> directions,
                                           std::optional<std::int64_t> clientId, std::string fullName)
{
    log.d(this, "saveClient: clientId:" + (clientId ? std::to_string(*clientId) : std::string("null")));
    User user = co_await refreshUser();
    co_return co_await miniCrm_.saveClient(std::move(user), std::move(directions), clientId, std::move(fullName));
}

Task<ClientsData> MiniCrmRepository::getClientsList(std::string search)
{
    log.d(this, "getClientsList: search:" + search);
    User user = co_await refreshUser();
    co_return co_await miniCrm_.getClientsList(1, std::move(search), std::move(user));
}

} // namespace tvy
