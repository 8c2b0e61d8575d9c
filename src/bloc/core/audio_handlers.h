#pragma once

// The main window's audio-device events: the choice at start, the system's
// device changes, the agent's choice and a device that could not be used.
// Without usable audio the agent goes to do-not-disturb. It owns the audio
// device choice and shows the devices it answers in the controller's state.

#include "bloc/core/audio_device_choice.h"
#include "bloc/core/core_control.h"
#include "platform/async/task.h"

#include <optional>
#include <variant>

namespace tvy {

class AudioHandlers {
public:
    // The controller's events it adds.
    using Event = std::variant<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreSelectAudioDeviceErrorEvent,
                               UserSetAppStatusCoreEvent>;
    struct Ports {
        // None: no device handling.
        CoreAudioDevices* audio = nullptr;
        CoreSettings& settings;
        CoreDesktop& desktop;
        CoreControl<Event> control;
    };

    explicit AudioHandlers(Ports ports);
    AudioHandlers(const AudioHandlers&) = delete;
    AudioHandlers& operator=(const AudioHandlers&) = delete;

    Task<void> handle(const CoreInitAudioDeviceEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreChangeAudioDeviceEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreUpdateAudioInputEvent& event, Emitter<CoreState>& emitter);
    Task<void> handle(const CoreUpdateAudioOutputEvent& event, Emitter<CoreState>& emitter);
    void handle(const CoreSelectAudioDeviceErrorEvent& event, Emitter<CoreState>& emitter);

    // Listens to the system's devices and makes the first choice; nothing
    // without devices to handle.
    void start();
    void close() { audio_.close(); }

private:
    // What the views show now.
    AudioDevicesShown shown() const;
    void apply(const std::optional<AudioDevicesUpdate>& update, Emitter<CoreState>& emitter);

    CoreControl<Event> control_;
    AudioDeviceChoice audio_;
};

} // namespace tvy
