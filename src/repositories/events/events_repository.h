#pragma once

// The controllers' entry to the real-time event channel: connect for the
// signed-in user, listener records, dispose and destroy.

#include "data_providers/events/desktop_events_data_provider.h"

#include <memory>

namespace tvy {

class UserDataProvider;

class EventsRepository : public EventsListenerRegistrar {
public:
    EventsRepository(UserDataProvider& users, std::unique_ptr<DesktopEventsDataProvider> provider);
    ~EventsRepository() override;

    // Connects both connections for the stored signed-in user; fails when
    // none is stored.
    void connect();
    void addListener(std::shared_ptr<EventsListener> listener) override;
    void removeListener(const std::shared_ptr<EventsListener>& listener) override;
    // Closes the connections and keeps their ids (a later connect is a
    // reconnection).
    void dispose();
    // At logout: forgets every record and the connections' ids.
    void destroy();

    DesktopEventsDataProvider& provider() { return *provider_; }

private:
    UserDataProvider& users_;
    std::unique_ptr<DesktopEventsDataProvider> provider_;
};

} // namespace tvy
