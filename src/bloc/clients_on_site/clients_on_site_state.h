#pragma once

// The visitors-on-site screen's states: a load under way, the visitors with
// the signed-in agent, or a failure.

#include "bloc/bloc/abstract_event.h"
#include "models/account/user.h"
#include "models/vistrel_info/client_on_site.h"

#include <QMetaType>

#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct ClientsOnSiteLoadingState : AbstractState {
    bool operator==(const ClientsOnSiteLoadingState&) const = default;
};

struct ClientsOnSiteLoadedState : AbstractState {
    std::vector<ClientOnSite> clientsOnSite;
    User user;
    ClientsOnSiteLoadedState copyWith(std::vector<ClientOnSite> list, User u) const
    {
        return ClientsOnSiteLoadedState{{}, std::move(list), std::move(u)};
    }
    bool operator==(const ClientsOnSiteLoadedState&) const = default;
};

struct ClientsOnSiteErrorState : AbstractState {
    std::string message;
    bool operator==(const ClientsOnSiteErrorState&) const = default;
};

using ClientsOnSiteState = std::variant<ClientsOnSiteLoadingState, ClientsOnSiteLoadedState, ClientsOnSiteErrorState>;

struct ClientsOnSiteAlert {
    std::string message;
    bool operator==(const ClientsOnSiteAlert&) const = default;
};

struct ClientsOnSiteEvent : AbstractEvent {};
struct ClientsOnSiteLoadEvent : ClientsOnSiteEvent {
    bool operator==(const ClientsOnSiteLoadEvent&) const = default;
};
// A fresher list from the background refresh of the held one.
struct ClientsOnSiteDeferredUpdateEvent : ClientsOnSiteEvent {
    std::vector<ClientOnSite> clientsOnSite;
    bool operator==(const ClientsOnSiteDeferredUpdateEvent&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::ClientsOnSiteAlert)
