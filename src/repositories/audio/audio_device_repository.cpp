/*
 * Logs a request about audio devices and hands it to the provider, whose answer goes back
 * unchanged, an empty optional or an exception included. Queries and changes are coroutines that
 * wait for the provider; adding and removing listeners are direct calls. The one state held is the
 * provider itself, which has to be there from construction on, since the methods use it without a
 * check.
 */
#include "repositories/audio/audio_device_repository.h"

#include "base/app_logs.h"

namespace tvy {

AudioDeviceRepository::AudioDeviceRepository(std::unique_ptr<BaseAudioDevicesDataProvider> provider)
    : provider_(std::move(provider))
{
}

void AudioDeviceRepository::addListener(std::shared_ptr<AudioDevicesChangeListener> listener)
{
    log.d(this, "addListener");
    provider_->addListener(std::move(listener));
}

void AudioDeviceRepository::removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener)
{
    log.d(this, "removeListener");
    provider_->removeListener(listener);
}

Task<std::optional<std::vector<AudioDevice>>> AudioDeviceRepository::getOutputDevices()
{
    log.d(this, "getOutputDevices");
    co_return co_await provider_->getOutputDevices();
}

Task<std::optional<std::vector<AudioDevice>>> AudioDeviceRepository::getInputDevices()
{
    log.d(this, "getInputDevices");
    co_return co_await provider_->getInputDevices();
}

Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultOutputDevice()
{
    log.d(this, "getDefaultOutputDevice");
    co_return co_await provider_->getDefaultOutputDevice();
}

Task<std::optional<AudioDevice>> AudioDeviceRepository::getDefaultInputDevice()
{
    log.d(this, "getDefaultInputDevice");
    co_return co_await provider_->getDefaultInputDevice();
}

Task<bool> AudioDeviceRepository::checkAudioDevicesAreAvailable()
{
    log.d(this, "checkAudioDevicesAreAvailable");
    co_return co_await provider_->checkAudioDevicesAreAvailable();
}

// device is taken by value, so it lives in the coroutine and does not depend on the caller's
// object while the provider works.
Task<bool> AudioDeviceRepository::setOutputDevice(AudioDevice device)
{
    // Logged first, as the move below leaves device in an unspecified state.
    log.d(this, "setOutputDevice: device:" + device.toString());
    auto task = provider_->setOutputDevice(std::move(device));
    co_return co_await task;
}

// Keeps the order of setOutputDevice: the text of device is read before the move.
Task<bool> AudioDeviceRepository::setInputDevice(AudioDevice device)
{
    log.d(this, "setInputDevice device:" + device.toString());
    auto task = provider_->setInputDevice(std::move(device));
    co_return co_await task;
}

Task<bool> AudioDeviceRepository::hasSystemAudioDevices()
{
    log.d(this, "hasSystemAudioDevices");
    co_return co_await provider_->hasSystemAudioDevices();
}

Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedOutputDevice()
{
    log.d(this, "getConnectedOutputDevice");
    co_return co_await provider_->getConnectedOutputDevice();
}

Task<std::optional<AudioDevice>> AudioDeviceRepository::getConnectedInputDevice()
{
    log.d(this, "getConnectedInputDevice");
    co_return co_await provider_->getConnectedInputDevice();
}

Task<bool> AudioDeviceRepository::setMicrophoneMuted(bool muted)
{
    // The std::string is needed for the concatenation, as two character pointers cannot be added.
    log.d(this, std::string("setMicrophoneMuted: isMuted:") + (muted ? "true" : "false"));
    auto task = provider_->setMicrophoneMuted(muted);
    co_return co_await task;
}

} // namespace tvy
