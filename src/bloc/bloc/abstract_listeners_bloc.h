#pragma once

// Controller bases that register listener records with process-wide sources.
//
// Construction has two phases because a base cannot reach the overrides of a
// class still under construction: the constructors set every field (a
// derived controller passes what its records need, such as the events
// registrar, to its base), then start() logs "constructor" and runs
// addListeners() of the most derived class. makeBloc<T>(...) does both.
// close() removes the records again before closing the controller.

#include "base/app_logs.h"
#include "bloc/bloc/base_bloc.h"

namespace tvy {

template <class State, class Presentation = NoPresentation>
class AbstractListenersBloc : public BaseBloc<State, Presentation> {
public:
    void start() override
    {
        if (this->isStarted())
            return;
        BlocBase::start();
        log.d(this, "constructor");
        addListeners();
        listenersAdded_ = true;
    }

    Task<void> close() override
    {
        log.d(this, "close");
        if (listenersAdded_) {
            listenersAdded_ = false;
            removeListeners();
        }
        co_await BaseBloc<State, Presentation>::close();
    }

protected:
    using BaseBloc<State, Presentation>::BaseBloc;

    // Overrides call the base's first, then register their own record.
    virtual void addListeners() { log.d(this, "addListeners"); }
    // Overrides call the base's first, then remove their own record.
    virtual void removeListeners() { log.d(this, "removeListeners"); }

    // Whether the records are registered now (between start and close); the
    // destructors of the bases remove them when close() never ran.
    bool listenersAdded() const { return listenersAdded_; }

private:
    bool listenersAdded_ = false;
};

} // namespace tvy
