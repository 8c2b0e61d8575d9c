#pragma once

#include "bloc/bloc/abstract_internet_bloc.h"
#include "models/events/events_listener.h"

namespace tvy {

// A controller that also hears the real-time event channel: it overrides the
// event handlers it needs. The registrar (the events repository) is given at
// construction and must outlive the controller.
template <class State, class Presentation = NoPresentation>
class AbstractEventsBloc : public AbstractInternetBloc<State, Presentation>, public EventsHandlers {
public:
    const std::shared_ptr<EventsListener>& eventsListener() const { return eventsListener_; }

protected:
    AbstractEventsBloc(EventsListenerRegistrar& events, State initial, QObject* parent = nullptr)
        : AbstractInternetBloc<State, Presentation>(std::move(initial), parent), events_(events)
    {
    }

    ~AbstractEventsBloc() override
    {
        if (this->listenersAdded())
            events_.removeListener(eventsListener_);
    }

    void addListeners() override
    {
        AbstractInternetBloc<State, Presentation>::addListeners();
        if (!eventsListener_)
            eventsListener_ = makeEventsListener(*this, this->guard());
        events_.addListener(eventsListener_);
    }

    void removeListeners() override
    {
        AbstractInternetBloc<State, Presentation>::removeListeners();
        events_.removeListener(eventsListener_);
    }

    EventsListenerRegistrar& events() const { return events_; }

private:
    EventsListenerRegistrar& events_;
    std::shared_ptr<EventsListener> eventsListener_;
};

} // namespace tvy
