#pragma once

// The program's choice of microphone and audio output: picked at start,
// followed when devices come and go, and set by the agent. The choice is this
// application's own; the system's default devices are never changed. It
// answers what to show; its owner keeps it in its state.

#include "bloc/core/core_audio_ports.h"
#include "bloc/core/core_ports.h"
#include "platform/async/task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// The devices as the views show them.
struct AudioDevicesShown {
    std::optional<std::vector<AudioDevice>> inputs;
    std::optional<std::vector<AudioDevice>> outputs;
    std::optional<AudioDevice> input;
    std::optional<AudioDevice> output;
    bool accessError = false;
};

// What changes in the shown devices: each field that is set replaces its
// own.
struct AudioDevicesUpdate {
    std::optional<std::vector<AudioDevice>> inputs;
    std::optional<std::vector<AudioDevice>> outputs;
    std::optional<AudioDevice> input;
    std::optional<AudioDevice> output;
    std::optional<bool> accessError;
    bool listChanged = false;
    // No usable audio: the agent cannot take calls.
    bool missing = false;
    // A device could not be used: the agent is told.
    bool failed = false;
};

class AudioDeviceChoice {
public:
    struct Ports {
        // None: no device handling.
        CoreAudioDevices* audio = nullptr;
        CoreSettings& settings;
        CoreDesktop& desktop;
        // What the views show now.
        std::function<AudioDevicesShown()> shown;
        // The system's devices changed; the system may call it after this
        // part is gone, so it must guard what it reaches.
        std::function<void()> changed;
    };
    // A change is read this long after it was reported: devices come in
    // bursts.
    static constexpr std::chrono::seconds kSettle{2};

    explicit AudioDeviceChoice(Ports ports) : ports_(std::move(ports)) {}
    AudioDeviceChoice(const AudioDeviceChoice&) = delete;
    AudioDeviceChoice& operator=(const AudioDeviceChoice&) = delete;

    bool enabled() const { return ports_.audio != nullptr; }
    // Listens to the system's device changes.
    void start();
    void close();

    // The choice at start: the stored devices still listed, else the system
    // defaults. None without devices to handle.
    Task<std::optional<AudioDevicesUpdate>> pickAtStart();
    // After a change: the device in use stays while it is listed, a device
    // plugged in wins over it. None when nothing changed or a newer change
    // overtook this one.
    Task<std::optional<AudioDevicesUpdate>> follow();
    // The agent's choice; it stands only when the media engine takes it.
    Task<std::optional<AudioDevicesUpdate>> select(AudioDevice device, bool input);

    // The name the agent sees for a device: "default (X)" gives "X"; none
    // for an empty label.
    static std::optional<std::string> displayName(const AudioDevice& device);

private:
    void notifyChanged(const char* titlePrefix, const AudioDevice& device);

    Ports ports_;
    bool listening_ = false;
    // Raised by each device-list change: a reading that a newer change has
    // overtaken is dropped instead of replacing the newer one's choice.
    std::uint64_t generation_ = 0;
};

} // namespace tvy
