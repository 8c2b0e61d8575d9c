#pragma once

// The main window's events of the real-time side: the dialog counters, the
// messenger's readiness, connectivity and the event channel, and the events
// it republishes to the messenger's controllers on its core event stream
// (models/events/core_stream_events.h).

#include "models/events/core_stream_events.h"

#include <cstdint>
#include <optional>

namespace tvy {

// Without a count the controller refreshes the counters itself.
struct DialogsWSSCoreEvent {
    std::optional<std::int64_t> count;
};
// The messenger finished a load.
struct MessengerReadyCoreEvent {};
struct InternetAvailableEvent {};
struct InternetNotAvailableEvent {};
// The offline debounce ran out.
struct CoreCommitInternetOfflineEvent {};
struct CoreCheckInternetConnectionEvent {};
struct CheckAppPermissionsCoreEvent {};

} // namespace tvy
