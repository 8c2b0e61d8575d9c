#include "main/core/core_audio_adapters.h"

#include "repositories/audio/audio_device_repository.h"

namespace tvy {

RepositoryCoreAudioDevices::~RepositoryCoreAudioDevices() { removeListener(); }

void RepositoryCoreAudioDevices::addListener(std::function<void()> onChange)
{
    removeListener();
    listener_ = std::make_shared<AudioDevicesChangeListener>(AudioDevicesChangeListener{std::move(onChange)});
    devices_.addListener(listener_);
}

void RepositoryCoreAudioDevices::removeListener()
{
    if (listener_)
        devices_.removeListener(std::exchange(listener_, nullptr));
}

Task<CoreAudioDevices::Devices> RepositoryCoreAudioDevices::getInputDevices() { return devices_.getInputDevices(); }
Task<CoreAudioDevices::Devices> RepositoryCoreAudioDevices::getOutputDevices() { return devices_.getOutputDevices(); }
Task<std::optional<AudioDevice>> RepositoryCoreAudioDevices::getDefaultInputDevice()
{
    return devices_.getDefaultInputDevice();
}
Task<std::optional<AudioDevice>> RepositoryCoreAudioDevices::getDefaultOutputDevice()
{
    return devices_.getDefaultOutputDevice();
}
Task<bool> RepositoryCoreAudioDevices::checkAudioDevicesAreAvailable()
{
    return devices_.checkAudioDevicesAreAvailable();
}
Task<bool> RepositoryCoreAudioDevices::hasSystemAudioDevices() { return devices_.hasSystemAudioDevices(); }
Task<bool> RepositoryCoreAudioDevices::setInputDevice(AudioDevice device)
{
    return devices_.setInputDevice(std::move(device));
}
Task<bool> RepositoryCoreAudioDevices::setOutputDevice(AudioDevice device)
{
    return devices_.setOutputDevice(std::move(device));
}
Task<void> RepositoryCoreAudioDevices::setSettings(const Settings& settings) { return storeSettings_(settings); }

} // namespace tvy
