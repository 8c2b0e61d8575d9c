#pragma once

// The contact book of the main window: its controller with the first load
// queued, its face of the call engine (calls and transfers from the rows and
// pickers), and the engine's news of every loaded state (it names the calls
// still without a name). Made and closed with the core scope.

#include "bloc/voip/voip_ports.h"

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <functional>
#include <list>
#include <memory>

namespace tvy {

class ContactBookBloc;
class ContactBookCalls;
class ContactBookRepository;
class UserRepository;
class VoIPBloc;

class ContactBookScope : public VoIPContactBookEvents {
public:
    ContactBookScope(UserRepository& users, ContactBookRepository& contactBook);
    ~ContactBookScope() override;

    // The engine the rows call through; its changes reach the views.
    void attach(VoIPBloc& voip);

    ContactBookBloc& bloc() { return *bloc_; }
    ContactBookCalls& calls() { return *calls_; }

    std::function<void()> subscribeLoaded(std::function<void()> onLoaded) override;

    // Closes the controller and drops the cached contact book (it belongs to
    // this sign-in).
    Task<void> close();

private:
    ContactBookRepository& repository_;
    VoIPBloc* voip_ = nullptr;
    std::unique_ptr<ContactBookBloc> bloc_;
    std::unique_ptr<ContactBookCalls> calls_;
    std::list<std::function<void()>> loadedListeners_;
};

} // namespace tvy
