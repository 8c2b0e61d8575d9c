#pragma once

// The main window's audio devices: the choice at start, the system's device
// changes, the agent's choice and a device that could not be used. Without
// usable audio the agent goes to do-not-disturb. It owns the audio device
// choice and the slice the sounds page and the notification strip show.

#include "base/app_logs.h"
#include "bloc/core/audio_device_choice.h"
#include "bloc/core/core_part.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tvy {

struct AudioState {
    bool mediaDeviceAccessError = false;
    std::optional<std::vector<AudioDevice>> listAudioOutputDevices;
    std::optional<std::vector<AudioDevice>> listAudioInputDevices;
    std::optional<AudioDevice> selectedAudioInput;
    std::optional<AudioDevice> selectedAudioOutput;
    bool isAudioDevicesListChanged = false;

    bool operator==(const AudioState&) const = default;
};

class AudioHandlers : public CoreSlicePart<AudioState> {
public:
    // The controller's events it adds.
    using Event = std::variant<CoreInitAudioDeviceEvent, CoreChangeAudioDeviceEvent, CoreSelectAudioDeviceErrorEvent,
                               UserSetAppStatusCoreEvent>;
    struct Ports {
        // None: no device handling.
        CoreAudioDevices* audio = nullptr;
        CoreSettings& settings;
        CoreDesktop& desktop;
        // The controller's queue and its log tag.
        std::function<void(Event)> add;
        LogTag tag = "CoreBloc";
    };

    explicit AudioHandlers(Ports ports);
    AudioHandlers(const AudioHandlers&) = delete;
    AudioHandlers& operator=(const AudioHandlers&) = delete;

    Task<void> handle(const CoreInitAudioDeviceEvent& event);
    Task<void> handle(const CoreChangeAudioDeviceEvent& event);
    Task<void> handle(const CoreUpdateAudioInputEvent& event);
    Task<void> handle(const CoreUpdateAudioOutputEvent& event);
    void handle(const CoreSelectAudioDeviceErrorEvent& event);

    // Listens to the system's devices and makes the first choice; nothing
    // without devices to handle.
    void start();
    void close()
    {
        CorePart::close();
        audio_.close();
    }

private:
    // What the views show now.
    AudioDevicesShown shown() const;
    void apply(const std::optional<AudioDevicesUpdate>& update);

    std::function<void(Event)> add_;
    LogTag tag_;
    AudioDeviceChoice audio_;
};

} // namespace tvy
