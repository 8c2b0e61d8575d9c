/*
 * Adds one internet listener record to the registration chain of its base. Both addListeners() and
 * removeListeners() call the base first, then handle the record made here; the handlers only log
 * until a derived controller overrides them.
 */
#pragma once

#include "app/internet_connection_listeners.h"
#include "bloc/bloc/abstract_lifecycle_bloc.h"

namespace tvy {

// A controller that also hears internet reachability: it overrides the
// onInternet... and network handlers it needs.
template <class State, class Presentation = NoPresentation>
class AbstractInternetBloc : public AbstractLifecycleBloc<State, Presentation>, public InternetHandlers {
protected:
    using AbstractLifecycleBloc<State, Presentation>::AbstractLifecycleBloc;

    ~AbstractInternetBloc() override
    {
        // True only if start() ran and close() did not. Overrides in derived classes are out of
        // reach during destruction, so this class removes just its own record.
        if (this->listenersAdded())
            internetConnectionListeners().removeListener(internetListener_);
    }

    void addListeners() override
    {
        AbstractLifecycleBloc<State, Presentation>::addListeners();
        // Made once and kept, because removal has to pass the same pointer that was added.
        if (!internetListener_)
            internetListener_ = makeInternetListener(*this, this->guard());
        internetConnectionListeners().addListener(internetListener_);
    }

    void removeListeners() override
    {
        AbstractLifecycleBloc<State, Presentation>::removeListeners();
        internetConnectionListeners().removeListener(internetListener_);
    }

    void onInternetOnline() override { log.d(this, "onInternetOnline"); }
    void onInternetOffline() override { log.d(this, "onInternetOffline"); }
    void onIPAddressChanged() override { log.d(this, "onIPAddressChanged"); }
    void onNetworkChanged() override { log.d(this, "onNetworkChanged"); }

public:
    const std::shared_ptr<InternetConnectionListener>& internetListener() const { return internetListener_; }

private:
    std::shared_ptr<InternetConnectionListener> internetListener_;
};

} // namespace tvy
