#pragma once

// Base of the event providers: the ordered list of registered events records.

#include "base/listener_registry.h"
#include "models/events/events_listener.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tvy {

class BaseEventsDataProvider : public EventsListenerRegistrar {
public:
    ~BaseEventsDataProvider() override = default;

    // Appends the record unless it is none; a record added twice is held twice.
    void addListener(std::shared_ptr<EventsListener> listener) override;
    // Removes the first entry that is this very record, unless none.
    void removeListener(const std::shared_ptr<EventsListener>& listener) override;
    void removeAllListeners();

    // The dialog id of a "frozen dialog returned" message: "dialog_id" of its
    // "data" object, or else of its "text" object, in text form; none when
    // absent, null or blank.
    static std::optional<std::string> frozenDialogReturnedDialogId(const nlohmann::ordered_json& message);

    ListenerRegistry<EventsListener>& listeners() { return listeners_; }

private:
    ListenerRegistry<EventsListener> listeners_;
};

} // namespace tvy
