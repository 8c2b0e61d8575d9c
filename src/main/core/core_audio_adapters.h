#pragma once

// The main window's audio-device port over the audio-device repository and
// the store of the settings document.

#include "bloc/core/core_audio_ports.h"

#include <memory>

namespace tvy {

class AudioDeviceRepository;
struct AudioDevicesChangeListener;

class RepositoryCoreAudioDevices final : public CoreAudioDevices {
public:
    using StoreSettings = std::function<Task<void>(Settings)>;
    RepositoryCoreAudioDevices(AudioDeviceRepository& devices, StoreSettings storeSettings)
        : devices_(devices), storeSettings_(std::move(storeSettings))
    {
    }
    ~RepositoryCoreAudioDevices() override;
    void addListener(std::function<void()> onChange) override;
    void removeListener() override;
    Task<Devices> getInputDevices() override;
    Task<Devices> getOutputDevices() override;
    Task<std::optional<AudioDevice>> getDefaultInputDevice() override;
    Task<std::optional<AudioDevice>> getDefaultOutputDevice() override;
    Task<bool> checkAudioDevicesAreAvailable() override;
    Task<bool> hasSystemAudioDevices() override;
    Task<bool> setInputDevice(AudioDevice device) override;
    Task<bool> setOutputDevice(AudioDevice device) override;
    Task<void> setSettings(const Settings& settings) override;

private:
    AudioDeviceRepository& devices_;
    StoreSettings storeSettings_;
    std::shared_ptr<AudioDevicesChangeListener> listener_;
};

} // namespace tvy
