#pragma once

// What the main window's call hotkeys need: the hotkey service and the call
// engine they answer, decline and end calls through.

namespace tvy {

class HotkeyService;
struct VoIPState;
struct AcceptCallControlVoIPEvent;
struct DeclineCallControlVoIPEvent;
struct EndCallControlVoIPEvent;

class CoreHotkeyCalls {
public:
    virtual ~CoreHotkeyCalls() = default;
    virtual bool isClosed() const = 0;
    virtual const VoIPState& state() const = 0;
    virtual void add(const AcceptCallControlVoIPEvent& event) = 0;
    virtual void add(const DeclineCallControlVoIPEvent& event) = 0;
    virtual void add(const EndCallControlVoIPEvent& event) = 0;
};

struct CoreHotkeyDeps {
    HotkeyService& service;
    CoreHotkeyCalls& calls;
};

} // namespace tvy
