#pragma once

#include "data_providers/audio/audio_devices_data_provider.h"

namespace tvy {

// The face of the audio-device layer; it keeps nothing and asks the
// provider every time.
class AudioDeviceRepository {
public:
    explicit AudioDeviceRepository(std::unique_ptr<BaseAudioDevicesDataProvider> provider = AudioDevicesDataProvider());

    void addListener(std::shared_ptr<AudioDevicesChangeListener> listener);
    void removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener);
    Task<std::optional<std::vector<AudioDevice>>> getOutputDevices();
    Task<std::optional<std::vector<AudioDevice>>> getInputDevices();
    Task<std::optional<AudioDevice>> getDefaultOutputDevice();
    Task<std::optional<AudioDevice>> getDefaultInputDevice();
    Task<bool> checkAudioDevicesAreAvailable();
    // False when the media engine refused the device.
    Task<bool> setOutputDevice(AudioDevice device);
    Task<bool> setInputDevice(AudioDevice device);
    Task<bool> hasSystemAudioDevices();
    Task<std::optional<AudioDevice>> getConnectedOutputDevice();
    Task<std::optional<AudioDevice>> getConnectedInputDevice();
    Task<bool> setMicrophoneMuted(bool muted);

    BaseAudioDevicesDataProvider& provider() { return *provider_; }

private:
    std::unique_ptr<BaseAudioDevicesDataProvider> provider_;
};

} // namespace tvy
