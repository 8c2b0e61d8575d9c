#pragma once

// Audio endpoints for calls: lists, defaults, selection for this application
// (the system's default devices are never changed), the microphone mute of
// our own pipelines, and change notices.

#include "base/listener_registry.h"
#include "models/settings/audio_device.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvy {

namespace webrtc {
struct AudioEndpoint;
}

// An endpoint of the media stack as a settings device.
AudioDevice audioDeviceFromEndpoint(const webrtc::AudioEndpoint& e);
// From a device entry of the media library (kind "audioinput"/"audiooutput").
AudioDevice audioDeviceFromMediaDeviceInfo(const std::string& id, const std::string& label, const std::string& kind);

// One callback, called when the set of devices changes.
struct AudioDevicesChangeListener {
    std::function<void()> onChange;
};

// What the provider needs of the media stack (a fake in tests).
class AudioDevicesBackend {
public:
    virtual ~AudioDevicesBackend() = default;
    virtual std::vector<webrtc::AudioEndpoint> endpoints(bool inputs) = 0;
    virtual std::optional<webrtc::AudioEndpoint> defaultEndpoint(bool inputs) = 0;
    virtual Task<bool> canOpenInput() = 0;
    virtual void selectInput(const std::string& id) = 0;
    virtual void selectOutput(const std::string& id) = 0;
    virtual void setMicrophoneMuted(bool muted) = 0;
    virtual bool isMicrophoneMuted() = 0;
    // Registers the one change handler of the provider.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

// The media stack itself: GStreamer's device monitor and the media engine.
std::unique_ptr<AudioDevicesBackend> makeGstAudioDevicesBackend();

class BaseAudioDevicesDataProvider {
public:
    explicit BaseAudioDevicesDataProvider(std::unique_ptr<AudioDevicesBackend> backend);
    virtual ~BaseAudioDevicesDataProvider();

    void addListener(std::shared_ptr<AudioDevicesChangeListener> listener);
    void removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener);

    Task<std::optional<std::vector<AudioDevice>>> getOutputDevices();
    Task<std::optional<std::vector<AudioDevice>>> getInputDevices();
    Task<std::optional<AudioDevice>> getDefaultOutputDevice();
    Task<std::optional<AudioDevice>> getDefaultInputDevice();
    Task<bool> checkAudioDevicesAreAvailable();
    // False when the media engine refused the device (logged); the selection
    // is then unchanged.
    Task<bool> setOutputDevice(AudioDevice device);
    Task<bool> setInputDevice(AudioDevice device);
    Task<bool> hasSystemAudioDevices();
    Task<std::optional<AudioDevice>> getConnectedOutputDevice() { co_return std::nullopt; }
    Task<std::optional<AudioDevice>> getConnectedInputDevice() { co_return std::nullopt; }
    Task<bool> setMicrophoneMuted(bool muted);

    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::optional<std::vector<AudioDevice>> list(bool inputs);
    std::optional<AudioDevice> defaultDevice(bool inputs);
    void setListenerOnWebRTC();
    void onDevicesChanged();

    std::unique_ptr<AudioDevicesBackend> backend_;
    ListenerRegistry<AudioDevicesChangeListener> listeners_;
};

// The provider of this platform.
class LinuxAudioDevicesDataProvider final : public BaseAudioDevicesDataProvider {
public:
    LinuxAudioDevicesDataProvider() : BaseAudioDevicesDataProvider(makeGstAudioDevicesBackend()) {}
};

// The factory the repository uses.
std::unique_ptr<BaseAudioDevicesDataProvider> AudioDevicesDataProvider();

} // namespace tvy
