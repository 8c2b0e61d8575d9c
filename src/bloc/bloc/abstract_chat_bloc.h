#pragma once

#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/bloc/draft_keeper.h"

#include <optional>
#include <string>

namespace tvy {

// A chat controller: it hears the real-time channel and keeps the composer's
// unsent text as its dialog's draft. The draft keeper decides when a draft is
// saved (the quiet time after the last change, at once when the window is
// hidden, inactive or paused); the controller stores it through an event of
// its own, so that its state shows the new draft.
template <class State, class Presentation = NoPresentation>
class AbstractChatBloc : public AbstractEventsBloc<State, Presentation> {
    using Base = AbstractEventsBloc<State, Presentation>;

public:
    void onHiddenLifecycle() override
    {
        Base::onHiddenLifecycle();
        drafts_.flush();
    }
    void onInactiveLifecycle() override
    {
        Base::onInactiveLifecycle();
        drafts_.flush();
    }
    void onPausedLifecycle() override
    {
        Base::onPausedLifecycle();
        drafts_.flush();
    }

protected:
    AbstractChatBloc(EventsListenerRegistrar& events, State initial, int draftQuietMs, QObject* parent = nullptr)
        : Base(events, std::move(initial), parent),
          drafts_(draftQuietMs, [this, guard = this->guard()](std::optional<std::string> draft) {
              if (guard.isOpen())
                  saveDraft(std::move(draft));
          })
    {
    }

    // Adds the controller's event that stores `draft` (none deletes it).
    virtual void saveDraft(std::optional<std::string> draft) = 0;

    DraftKeeper drafts_;
};

} // namespace tvy
