#include "repositories/clients_on_site/clients_on_site_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/user_data_provider.h"
#include "services/caches/callback_cache.h"

namespace tvy {

ClientsOnSiteRepository::ClientsOnSiteRepository(UserDataProvider& users, ClientsOnSiteDataProvider& provider)
    : users_(users), provider_(provider), cache_(std::make_unique<CallbackCache<Visitors>>(kCacheLifetime))
{
}

ClientsOnSiteRepository::~ClientsOnSiteRepository() = default;

Task<ClientsOnSiteRepository::Visitors> ClientsOnSiteRepository::getClientsOnSiteList()
{
    log.d(this, "getClientsOnSiteList");
    const auto user = users_.getUser();
    if (!user)
        throw UnauthorizedRequest();
    co_return co_await provider_.getClientOnSiteList(user->id);
}

Task<ClientsOnSiteRepository::Visitors> ClientsOnSiteRepository::getCachedClientsOnSite(OnDeferredDone onDeferredDone)
{
    log.d(this, "getCachedClientsOnSite");
    auto onUpdate = [done = std::move(onDeferredDone)](const Visitors& visitors) {
        if (done)
            done(visitors);
    };
    co_return co_await cache_->get([this] { return getClientsOnSiteList(); }, std::move(onUpdate));
}

Task<void> ClientsOnSiteRepository::dispose()
{
    log.d(this, "dispose");
    co_await cache_->dispose();
}

} // namespace tvy
