#pragma once

// The main-window controller as its handler parts see it. A handler part
// runs a few of the controller's events for one of its jobs: it reads the
// state as it is now, emits through the run's emitter (nothing once the run
// is over), adds the controller's events (nothing once it is closed) and
// presents its one-shot events. The controller keeps which event goes to
// which part.

#include "base/app_logs.h"
#include "bloc/bloc/bloc.h"
#include "bloc/core/core_state.h"

#include <functional>
#include <optional>
#include <utility>

namespace tvy {

template <class Event>
struct CoreControl {
    // The controller's own log tag.
    LogTag tag;
    std::function<const CoreState&()> state;
    std::function<void(Event)> add;
    // From a handler: emits `next` (none: the state stays), then presents
    // `event`.
    std::function<void(Emitter<CoreState>& emitter, std::optional<CoreState> next, const CorePresentationEvent& event)>
        present;
    // Outside any handler (a timer, a report that failed on its own).
    std::function<void(const CorePresentationEvent& event)> announce;

    // Emits the state as `edit` changes it.
    template <class Edit>
    void change(Emitter<CoreState>& emitter, Edit edit) const
    {
        CoreState next = state();
        edit(next);
        emitter(std::move(next));
    }
};

} // namespace tvy
