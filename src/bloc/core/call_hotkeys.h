#pragma once

// The call hotkeys of the main window: registered once the hotkey service is
// ready, registered again when a key changes in the settings, unregistered
// at close. A press answers the first ringing incoming call, or declines it,
// or else ends the call in progress.

#include "bloc/core/core_hotkey_ports.h"

#include <QString>

#include <functional>
#include <memory>

namespace tvy {

class CallHotkeys {
public:
    struct Ports {
        // None: no hotkeys.
        CoreHotkeyDeps* hotkeys = nullptr;
        // A press did something; `text` tells the agent what.
        std::function<void(const QString& text)> acted;
    };

    explicit CallHotkeys(Ports ports) : ports_(std::move(ports)) {}
    ~CallHotkeys();
    CallHotkeys(const CallHotkeys&) = delete;
    CallHotkeys& operator=(const CallHotkeys&) = delete;

    // Registers both keys once the service is ready.
    void start();
    // The accept or the decline key changed.
    void reRegister();
    // Unregisters the keys; no press reaches the calls afterwards.
    void close();

    // The presses (the service calls them; tests too).
    void pickup();
    void declineOrEnd();

private:
    void registerKeys();
    bool open() const { return *alive_; }

    Ports ports_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
