/*
 * Answers questions about audio devices and applies device and mute choices through a backend
 * interface, whose implementation here forwards to the shared device monitor and media engine.
 * Queries run from the public coroutines into list or defaultDevice, which turn endpoints into
 * AudioDevice values. Choices go straight to the backend, which throws for a device that is not
 * listed. Standard exceptions are logged and become an empty optional or false, so callers must
 * test the answer. Change notices run the other way: the handler registered during construction
 * passes them on to the listeners.
 */
#include "data_providers/audio/audio_devices_data_provider.h"

#include "base/app_logs.h"
#include "platform/webrtc/device_monitor.h"
#include "platform/webrtc/engine.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tvy {

namespace {

// Keeps nothing but its listener id. The device set is read afresh from the monitor on each query,
// so two calls in a row may see different devices.
class GstBackend final : public AudioDevicesBackend {
public:
    ~GstBackend() override
    {
        // Zero means that no handler was registered. Otherwise the registration must end here,
        // because the monitor is a shared instance and the handler points into the provider that
        // owns this backend.
        if (listenerId_)
            webrtc::DeviceMonitor::instance().removeChangeListener(listenerId_);
    }
    std::vector<webrtc::AudioEndpoint> endpoints(bool inputs) override
    {
        return webrtc::DeviceMonitor::instance().endpoints(inputs);
    }
    std::optional<webrtc::AudioEndpoint> defaultEndpoint(bool inputs) override
    {
        return webrtc::DeviceMonitor::instance().defaultEndpoint(inputs);
    }
    Task<bool> canOpenInput() override
    {
        // A microphone unplugged a moment ago is still the engine's until
        // the change is followed; the next call opens the system's default
        // then, so that is the one to try.
        std::string id = webrtc::Engine::instance().inputDevice();
        // With "usb-1" still selected in the engine but gone from the list, the id becomes "" and
        // the default is tried; with "usb-1" listed, that very device is tried.
        if (!isListed(id, true))
            id.clear();
        auto task = webrtc::DeviceMonitor::instance().canOpenInput(std::move(id));
        co_return co_await task;
    }
    // The engine takes only a device the sound server has (or "", its
    // default): anything else is refused and the selection stays.
    void selectInput(const std::string& id) override
    {
        // The check comes before the engine call, so a refused id throws while the previous choice
        // is still in force.
        requireListed(id, true);
        webrtc::Engine::instance().setInputDevice(id);
    }
    void selectOutput(const std::string& id) override
    {
        requireListed(id, false);
        webrtc::Engine::instance().setOutputDevice(id);
    }
    void setMicrophoneMuted(bool muted) override { webrtc::Engine::instance().setMicrophoneMuted(muted); }
    bool isMicrophoneMuted() override { return webrtc::Engine::instance().isMicrophoneMuted(); }
    void setChangeHandler(std::function<void()> handler) override
    {
        // The old registration goes first: its id is about to be overwritten, and after that it
        // could no longer be removed and both handlers would be called.
        if (listenerId_)
            webrtc::DeviceMonitor::instance().removeChangeListener(listenerId_);
        listenerId_ = webrtc::DeviceMonitor::instance().addChangeListener(std::move(handler));
    }

private:
    // "" (the default) counts as listed.
    static bool isListed(const std::string& id, bool input)
    {
        // Answered without asking the monitor, so choosing the default passes this check even when
        // no device is listed.
        if (id.empty())
            return true;
        const auto all = webrtc::DeviceMonitor::instance().endpoints(input);
        return std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.id == id; });
    }
    // Throws rather than returning a flag; setInputDevice and setOutputDevice turn the exception
    // into a logged false.
    static void requireListed(const std::string& id, bool input)
    {
        if (!isListed(id, input))
            throw std::runtime_error("no such device: " + id);
    }
    // Zero while nothing is registered; both the destructor and setChangeHandler test it.
    int listenerId_ = 0;
};

// For the log only: labels "Mic" and "Headset" give "[Mic, Headset]", and an empty list gives
// "[]".
std::string labels(const std::vector<AudioDevice>& ds)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ds.size(); ++i)
        out += (i ? ", " : "") + ds[i].label;
    return out + "]";
}

} // namespace

AudioDevice audioDeviceFromEndpoint(const webrtc::AudioEndpoint& e)
{
    return {e.id, e.label, e.isInput ? AudioDeviceType::input : AudioDeviceType::output};
}

AudioDevice audioDeviceFromMediaDeviceInfo(const std::string& id, const std::string& label, const std::string& kind)
{
    // The match is exact and case-sensitive, so a kind such as "videoinput" yields unknown instead
    // of failing.
    AudioDeviceType t = kind == "audioinput"    ? AudioDeviceType::input
                        : kind == "audiooutput" ? AudioDeviceType::output
                                                : AudioDeviceType::unknown;
    return {id, label, t};
}

std::unique_ptr<AudioDevicesBackend> makeGstAudioDevicesBackend() { return std::make_unique<GstBackend>(); }

std::unique_ptr<BaseAudioDevicesDataProvider> AudioDevicesDataProvider()
{
    return std::make_unique<LinuxAudioDevicesDataProvider>();
}

BaseAudioDevicesDataProvider::BaseAudioDevicesDataProvider(std::unique_ptr<AudioDevicesBackend> backend)
    : backend_(std::move(backend))
{
    log.d(this, "constructor");
    setListenerOnWebRTC();
}

BaseAudioDevicesDataProvider::~BaseAudioDevicesDataProvider() = default;

void BaseAudioDevicesDataProvider::setListenerOnWebRTC()
{
    log.d(this, "setListenerOnWebRTC");
    // The handler captures a bare this, so the registration must not outlive the provider. The
    // provider owns the backend, and GstBackend drops the registration in its destructor.
    backend_->setChangeHandler([this] { onDevicesChanged(); });
}

void BaseAudioDevicesDataProvider::onDevicesChanged()
{
    listeners_.dispatch(this, "onDevicesChanged", [](AudioDevicesChangeListener& l) {
        // A listener may come without a callback; calling an empty std::function would throw.
        if (l.onChange)
            l.onChange();
    });
}

void BaseAudioDevicesDataProvider::addListener(std::shared_ptr<AudioDevicesChangeListener> listener)
{
    listeners_.add(std::move(listener));
}

void BaseAudioDevicesDataProvider::removeListener(const std::shared_ptr<AudioDevicesChangeListener>& listener)
{
    listeners_.remove(listener);
}

// An empty optional means that the backend failed, while an empty vector means that it answered
// and has no devices. Callers that care must keep the two apart.
std::optional<std::vector<AudioDevice>> BaseAudioDevicesDataProvider::list(bool inputs)
{
    const char* op = inputs ? "getInputDevices" : "getOutputDevices";
    log.d(this, op);
    try {
        std::vector<AudioDevice> all;
        for (const auto& e : backend_->endpoints(inputs))
            all.push_back(audioDeviceFromEndpoint(e));
        // Logged before duplicates are dropped, so the count can exceed the size of the returned
        // list. It must also stay ahead of the loop below, which moves the devices out of this
        // vector.
        log.d(this, std::string(op) + ": count:" + std::to_string(all.size()) + " labels:" + labels(all));
        std::vector<AudioDevice> unique;
        std::set<std::string> seen;
        // The first entry with a given id wins and the order is kept: ids a, b, a come back as a,
        // b, though the log line says count:3.
        for (auto& d : all)
            if (seen.insert(d.id).second)
                unique.push_back(std::move(d));
        return unique;
    } catch (const std::exception& e) {
        log.e(this, op, e);
        return std::nullopt;
    }
}

std::optional<AudioDevice> BaseAudioDevicesDataProvider::defaultDevice(bool inputs)
{
    const char* op = inputs ? "getDefaultInputDevice" : "getDefaultOutputDevice";
    auto devices = list(inputs);
    // A failed listing and an empty one end the same way here, and the backend is not asked for a
    // default in either case.
    if (!devices || devices->empty()) {
        log.w(this, std::string(op) + ": devices list is empty");
        return std::nullopt;
    }
    try {
        // The default comes from a separate backend query, not from the list above, so it is not
        // checked against that list.
        auto e = backend_->defaultEndpoint(inputs);
        if (!e) {
            log.e(this, op, "the sound server names no default device");
            return std::nullopt;
        }
        return audioDeviceFromEndpoint(*e);
    } catch (const std::exception& ex) {
        log.e(this, op, ex);
        return std::nullopt;
    }
}

// These four contain no co_await: the backend is queried in one go when the coroutine body runs.
Task<std::optional<std::vector<AudioDevice>>> BaseAudioDevicesDataProvider::getOutputDevices() { co_return list(false); }
Task<std::optional<std::vector<AudioDevice>>> BaseAudioDevicesDataProvider::getInputDevices() { co_return list(true); }
Task<std::optional<AudioDevice>> BaseAudioDevicesDataProvider::getDefaultOutputDevice() { co_return defaultDevice(false); }
Task<std::optional<AudioDevice>> BaseAudioDevicesDataProvider::getDefaultInputDevice() { co_return defaultDevice(true); }

Task<bool> BaseAudioDevicesDataProvider::checkAudioDevicesAreAvailable()
{
    log.d(this, "checkAudioDevicesAreAvailable");
    try {
        bool ok = co_await backend_->canOpenInput();
        if (!ok)
            log.e(this, "checkAudioDevicesAreAvailable", "the microphone could not be opened");
        co_return ok;
    } catch (const Cancelled&) {
        // Cancellation is passed on to the awaiting code, so that it is not mistaken for a
        // microphone that cannot be opened.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "checkAudioDevicesAreAvailable", e);
        co_return false;
    }
}

Task<bool> BaseAudioDevicesDataProvider::setOutputDevice(AudioDevice device)
{
    // Only this application's output changes; the system default stays as the
    // user set it.
    try {
        // Only the id matters for the choice; the label and type serve the log. An empty id
        // selects the default.
        backend_->selectOutput(device.id);
        co_return true;
    } catch (const std::exception& e) {
        log.e(this, "setOutputDevice: device:" + device.toString(), e);
    }
    co_return false;
}

Task<bool> BaseAudioDevicesDataProvider::setInputDevice(AudioDevice device)
{
    try {
        // The id is looked up among the inputs only, so the id of an output device is refused
        // unless an input shares it.
        backend_->selectInput(device.id);
        co_return true;
    } catch (const std::exception& e) {
        log.e(this, "setInputDevice: device:" + device.toString(), e);
    }
    co_return false;
}

Task<bool> BaseAudioDevicesDataProvider::hasSystemAudioDevices()
{
    try {
        auto inputs = backend_->endpoints(true).size();
        auto outputs = backend_->endpoints(false).size();
        log.w(this, "hasSystemAudioDevices: capture:" + std::to_string(inputs) + " render:" + std::to_string(outputs));
        // Both directions are needed: two inputs and no output give false. The sizes are raw
        // endpoint counts, without the duplicate removal that list does.
        co_return inputs > 0 && outputs > 0;
    } catch (const std::exception& e) {
        log.e(this, "hasSystemAudioDevices", e);
        co_return false;
    }
}

Task<bool> BaseAudioDevicesDataProvider::setMicrophoneMuted(bool muted)
{
    try {
        backend_->setMicrophoneMuted(muted);
        // The state is read back, so true means that the engine now reports the requested value,
        // not merely that the call did not throw. This holds for unmuting as well.
        co_return backend_->isMicrophoneMuted() == muted;
    } catch (const std::exception& e) {
        log.e(this, std::string("setMicrophoneMuted: isMuted:") + (muted ? "true" : "false"), e);
        co_return false;
    }
}

} // namespace tvy
