#pragma once

// The visitors on the project's website, held for a few seconds: a screen
// reopened meanwhile shows the held list at once while a fresh one comes.

#include "data_providers/backend/clients_on_site_data_provider.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tvy {

template <class T>
class CallbackCache;
class UserDataProvider;

class ClientsOnSiteRepository {
public:
    static constexpr std::chrono::seconds kCacheLifetime{5};
    using Visitors = std::vector<ClientOnSite>;
    using OnDeferredDone = std::function<void(const Visitors&)>;

    ClientsOnSiteRepository(UserDataProvider& users, ClientsOnSiteDataProvider& provider);
    ~ClientsOnSiteRepository();

    // Always from the service; fails without a stored user.
    Task<Visitors> getClientsOnSiteList();
    // The held list while it is young (the fresh one then comes through
    // `onDeferredDone`), else the list of a running or new fetch.
    Task<Visitors> getCachedClientsOnSite(OnDeferredDone onDeferredDone = {});
    // Drops the held list and cancels a running fetch.
    Task<void> dispose();

private:
    UserDataProvider& users_;
    ClientsOnSiteDataProvider& provider_;
    std::unique_ptr<CallbackCache<Visitors>> cache_;
};

} // namespace tvy
