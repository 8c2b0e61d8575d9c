#pragma once

// What the main window needs of the audio devices and where their choice is
// kept.

#include "models/settings/audio_device.h"
#include "models/settings/settings.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <vector>

namespace tvy {

class CoreAudioDevices {
public:
    using Devices = std::optional<std::vector<AudioDevice>>;
    virtual ~CoreAudioDevices() = default;
    // One listener at a time: `onChange` runs each time the system's devices
    // change, until removeListener().
    virtual void addListener(std::function<void()> onChange) = 0;
    virtual void removeListener() = 0;
    // None on error.
    virtual Task<Devices> getInputDevices() = 0;
    virtual Task<Devices> getOutputDevices() = 0;
    virtual Task<std::optional<AudioDevice>> getDefaultInputDevice() = 0;
    virtual Task<std::optional<AudioDevice>> getDefaultOutputDevice() = 0;
    // Never fail: false for every failure.
    virtual Task<bool> checkAudioDevicesAreAvailable() = 0;
    virtual Task<bool> hasSystemAudioDevices() = 0;
    // Selects the device for this application's calls and sounds; false when
    // the media engine refused it (the selection is then unchanged).
    virtual Task<bool> setInputDevice(AudioDevice device) = 0;
    virtual Task<bool> setOutputDevice(AudioDevice device) = 0;
    // Stores the settings document.
    virtual Task<void> setSettings(const Settings& settings) = 0;
};

} // namespace tvy
