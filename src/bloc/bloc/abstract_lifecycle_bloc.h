/*
 * Registers a record with the application lifecycle source and gives it virtual handlers, which
 * here only log. start() in the base runs addListeners() of the most derived class, and each level
 * calls its base before adding its own record, so the lifecycle record goes in ahead of those of
 * derived classes.
 */
#pragma once

#include "app/app_lifecycle_listeners.h"
#include "bloc/bloc/abstract_listeners_bloc.h"
#include "bloc/bloc/listener_handlers.h"

namespace tvy {

// A controller that hears the application lifecycle: it overrides the
// on...Lifecycle handlers it needs.
template <class State, class Presentation = NoPresentation>
class AbstractLifecycleBloc : public AbstractListenersBloc<State, Presentation>, public LifecycleHandlers {
protected:
    using AbstractListenersBloc<State, Presentation>::AbstractListenersBloc;

    ~AbstractLifecycleBloc() override
    {
        // Needed when the controller is destroyed without close(), which otherwise clears this
        // flag and removes the record.
        if (this->listenersAdded())
            appLifecycleListeners().removeListener(lifecycleListener_);
    }

    void addListeners() override
    {
        AbstractListenersBloc<State, Presentation>::addListeners();
        // A repeated call reuses the existing record, so the pointer added is also the one removed
        // later.
        if (!lifecycleListener_)
            lifecycleListener_ = makeLifecycleListener(*this, this->guard());
        appLifecycleListeners().addListener(lifecycleListener_);
    }

    void removeListeners() override
    {
        AbstractListenersBloc<State, Presentation>::removeListeners();
        appLifecycleListeners().removeListener(lifecycleListener_);
    }

    void onDetachedLifecycle() override { log.d(this, "onDetachedLifecycle"); }
    void onResumedLifecycle() override { log.d(this, "onResumedLifecycle"); }
    void onInactiveLifecycle() override { log.d(this, "onInactiveLifecycle"); }
    void onHiddenLifecycle() override { log.d(this, "onHiddenLifecycle"); }
    void onPausedLifecycle() override { log.d(this, "onPausedLifecycle"); }

public:
    const std::shared_ptr<AppLifecycleListener>& lifecycleListener() const { return lifecycleListener_; }

private:
    std::shared_ptr<AppLifecycleListener> lifecycleListener_;
};

} // namespace tvy
