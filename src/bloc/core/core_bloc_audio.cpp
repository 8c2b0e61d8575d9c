// The main window's choice of microphone and audio output: picked at start,
// followed when devices come and go, and set by the agent. The choice is this
// application's own; the system's default devices are never changed.

#include "bloc/core/core_audio_ports.h"
#include "bloc/core/core_bloc.h"

#include "platform/async/awaitables.h"

#include <QCoreApplication>

#include <algorithm>
#include <regex>

namespace tvy {

namespace {

constexpr std::chrono::seconds kDeviceChangeSettle{2};

Task<void> sendAudioNotice(Task<int> notice)
{
    try {
        (void)co_await std::move(notice);
    } catch (const std::exception& e) {
        log.e("CoreBloc", "notify", e);
    }
}

// An engine selection that nobody waits for: a refusal is logged below.
Task<void> selectQuietly(Task<bool> selection) { (void)co_await std::move(selection); }

bool holds(const std::vector<AudioDevice>& list, const std::optional<AudioDevice>& device)
{
    return device && std::find(list.begin(), list.end(), *device) != list.end();
}

// The first device of `now` that `before` does not hold.
std::optional<AudioDevice> firstNew(const std::vector<AudioDevice>& now, const std::vector<AudioDevice>& before)
{
    for (const auto& d : now)
        if (std::find(before.begin(), before.end(), d) == before.end())
            return d;
    return std::nullopt;
}

struct DeviceSnapshot {
    std::vector<AudioDevice> inputs;
    std::vector<AudioDevice> outputs;
    bool probe = false;
    std::optional<AudioDevice> defaultInput;
    std::optional<AudioDevice> defaultOutput;
};

Task<DeviceSnapshot> readDevices(CoreAudioDevices& audio)
{
    DeviceSnapshot s;
    s.inputs = (co_await audio.getInputDevices()).value_or(std::vector<AudioDevice>{});
    s.outputs = (co_await audio.getOutputDevices()).value_or(std::vector<AudioDevice>{});
    s.probe = co_await audio.checkAudioDevicesAreAvailable();
    s.defaultInput = co_await audio.getDefaultInputDevice();
    s.defaultOutput = co_await audio.getDefaultOutputDevice();
    co_return s;
}

// Audio is missing when the microphone cannot be opened, or when a listing
// is empty and the system knows no devices either.
Task<bool> isAudioMissing(CoreAudioDevices& audio, const DeviceSnapshot& s)
{
    if (!s.probe)
        co_return true;
    if (!s.inputs.empty() && !s.outputs.empty())
        co_return false;
    co_return !(co_await audio.hasSystemAudioDevices());
}

} // namespace

std::optional<std::string> CoreBloc::audioDeviceName(const AudioDevice& device)
{
    static const std::regex defaultLabel("^default \\((.*)\\)$");
    std::smatch m;
    std::string name = std::regex_match(device.label, m, defaultLabel) ? m[1].str() : device.label;
    if (name.empty())
        return std::nullopt;
    return name;
}

void CoreBloc::notifyAudioDeviceChanged(const char* titlePrefix, const AudioDevice& device)
{
    const auto name = audioDeviceName(device);
    if (!name)
        return;
    const std::string title = QCoreApplication::translate("CoreBloc", titlePrefix).toStdString() + ": ";
    detach(sendAudioNotice(deps_.desktop.notify(title, *name, false)));
}

void CoreBloc::registerAudioHandlers()
{
    on<CoreInitAudioDeviceEvent>(&CoreBloc::_coreInitAudioDeviceEvent);
    on<CoreChangeAudioDeviceEvent>(&CoreBloc::_coreChangeAudioDeviceEvent);
    on<CoreUpdateAudioInputEvent>(&CoreBloc::_coreUpdateAudioInputEvent);
    on<CoreUpdateAudioOutputEvent>(&CoreBloc::_coreUpdateAudioOutputEvent);
    on<CoreSelectAudioDeviceErrorEvent>([this](const CoreSelectAudioDeviceErrorEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_coreSelectAudioDeviceErrorEvent");
        present(emitter, CorePresentationEvent{CorePrompt::selectAudioDeviceError, {}, false, {}});
    });
}

void CoreBloc::startAudioDevices()
{
    if (!deps_.audio)
        return;
    if (!audioListenerAdded_) {
        audioListenerAdded_ = true;
        auto g = guard();
        deps_.audio->addListener([this, g] {
            if (g.isOpen() && !isClosed())
                add(CoreChangeAudioDeviceEvent{true});
        });
    }
    add(CoreInitAudioDeviceEvent{});
}

void CoreBloc::closeAudioDevices()
{
    if (deps_.audio && audioListenerAdded_) {
        audioListenerAdded_ = false;
        deps_.audio->removeListener();
    }
}

Task<void> CoreBloc::_coreInitAudioDeviceEvent(const CoreInitAudioDeviceEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreInitAudioDeviceEvent");
    if (!deps_.audio)
        co_return;
    auto& audio = *deps_.audio;
    try {
        const DeviceSnapshot s = co_await readDevices(audio);
        auto next = state();
        next.listAudioInputDevices = s.inputs;
        next.listAudioOutputDevices = s.outputs;
        if (co_await isAudioMissing(audio, s)) {
            log.w(this, "_coreInitAudioDeviceEvent: audio missing: inputs:" + std::to_string(s.inputs.size()) +
                            " outputs:" + std::to_string(s.outputs.size()) + " probe:" + (s.probe ? "true" : "false"));
            add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
            next.mediaDeviceAccessError = true;
            if (s.defaultInput)
                next.selectedAudioInput = s.defaultInput;
            if (s.defaultOutput)
                next.selectedAudioOutput = s.defaultOutput;
            emitter(next);
            co_return;
        }
        const Settings settings = deps_.settings.getSettings();
        const auto& stored = settings.notificationsAndSoundsSettings;
        // A stored device still listed is selected again; otherwise the
        // system default stands in for it (and the stored one is kept).
        auto pick = [&](const std::vector<AudioDevice>& list, const std::optional<AudioDevice>& storedDevice,
                        const std::optional<AudioDevice>& systemDefault, bool input) -> std::optional<AudioDevice> {
            if (!holds(list, storedDevice))
                return systemDefault;
            if (storedDevice != systemDefault)
                detach(selectQuietly(input ? audio.setInputDevice(*storedDevice) : audio.setOutputDevice(*storedDevice)));
            return storedDevice;
        };
        const auto input = pick(s.inputs, stored.audioInput, s.defaultInput, true);
        const auto output = pick(s.outputs, stored.audioOutput, s.defaultOutput, false);
        const CoreState& current = state();
        if (input && current.selectedAudioInput && *input != *current.selectedAudioInput)
            notifyAudioDeviceChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your microphone changed to"), *input);
        if (output && current.selectedAudioOutput && *output != *current.selectedAudioOutput)
            notifyAudioDeviceChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your audio output device changed to"), *output);
        next.mediaDeviceAccessError = false;
        if (input)
            next.selectedAudioInput = input;
        if (output)
            next.selectedAudioOutput = output;
        emitter(next);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreInitAudioDeviceEvent", e);
        add(CoreSelectAudioDeviceErrorEvent{});
    }
}

Task<void> CoreBloc::_coreChangeAudioDeviceEvent(const CoreChangeAudioDeviceEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreChangeAudioDeviceEvent");
    if (!deps_.audio)
        co_return;
    auto& audio = *deps_.audio;
    const std::uint64_t generation = ++deviceChangeGeneration_;
    co_await delay(kDeviceChangeSettle);
    try {
        const DeviceSnapshot s = co_await readDevices(audio);
        // Devices changed again while these were read: the newer change
        // reads them afresh, and this stale listing must not undo its choice.
        if (generation != deviceChangeGeneration_) {
            log.d(this, "_coreChangeAudioDeviceEvent: overtaken by a newer change");
            co_return;
        }
        if (co_await isAudioMissing(audio, s)) {
            log.w(this, "_coreChangeAudioDeviceEvent: audio missing: inputs:" + std::to_string(s.inputs.size()) +
                            " outputs:" + std::to_string(s.outputs.size()) + " probe:" + (s.probe ? "true" : "false"));
            add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
            auto next = state();
            next.mediaDeviceAccessError = true;
            next.listAudioInputDevices = s.inputs;
            next.listAudioOutputDevices = s.outputs;
            if (s.defaultInput)
                next.selectedAudioInput = s.defaultInput;
            if (s.defaultOutput)
                next.selectedAudioOutput = s.defaultOutput;
            emitter(next);
            co_return;
        }
        const CoreState before = state();
        const auto oldInputs = before.listAudioInputDevices.value_or(std::vector<AudioDevice>{});
        const auto oldOutputs = before.listAudioOutputDevices.value_or(std::vector<AudioDevice>{});
        if (before.listAudioInputDevices && before.listAudioOutputDevices && s.inputs == oldInputs &&
            s.outputs == oldOutputs) {
            if (before.mediaDeviceAccessError) {
                auto next = before;
                next.mediaDeviceAccessError = false;
                emitter(next);
            }
            co_return;
        }
        // The device in use stays while it is listed; a device plugged in
        // wins over it.
        auto candidate = [](const std::vector<AudioDevice>& now, const std::vector<AudioDevice>& old,
                            const std::optional<AudioDevice>& selected, const std::optional<AudioDevice>& systemDefault) {
            std::optional<AudioDevice> c = holds(now, selected) ? selected : systemDefault;
            if (now.size() > old.size())
                c = firstNew(now, old);
            return c;
        };
        const auto input = candidate(s.inputs, oldInputs, before.selectedAudioInput, s.defaultInput);
        const auto output = candidate(s.outputs, oldOutputs, before.selectedAudioOutput, s.defaultOutput);
        Settings settings = deps_.settings.getSettings();
        if (input) {
            detach(selectQuietly(audio.setInputDevice(*input)));
            settings.notificationsAndSoundsSettings.audioInput = input;
            if (input != before.selectedAudioInput)
                notifyAudioDeviceChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your microphone changed to"), *input);
        }
        if (output) {
            detach(selectQuietly(audio.setOutputDevice(*output)));
            settings.notificationsAndSoundsSettings.audioOutput = output;
            if (output != before.selectedAudioOutput)
                notifyAudioDeviceChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your audio output device changed to"), *output);
        }
        co_await audio.setSettings(settings);
        auto next = state();
        next.mediaDeviceAccessError = false;
        next.isAudioDevicesListChanged = true;
        next.listAudioInputDevices = s.inputs;
        next.listAudioOutputDevices = s.outputs;
        if (input)
            next.selectedAudioInput = input;
        if (output)
            next.selectedAudioOutput = output;
        emitter(next);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreChangeAudioDeviceEvent", e);
        add(CoreSelectAudioDeviceErrorEvent{});
    }
}

Task<void> CoreBloc::_coreUpdateAudioInputEvent(const CoreUpdateAudioInputEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreUpdateAudioInputEvent: " + event.device.toString());
    co_await updateAudioDevice(event.device, true, emitter);
}

Task<void> CoreBloc::_coreUpdateAudioOutputEvent(const CoreUpdateAudioOutputEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreUpdateAudioOutputEvent: " + event.device.toString());
    co_await updateAudioDevice(event.device, false, emitter);
}

Task<void> CoreBloc::updateAudioDevice(const AudioDevice& device, bool input, Emitter<CoreState>& emitter)
{
    if (!deps_.audio)
        co_return;
    const char* name = input ? "_coreUpdateAudioInputEvent" : "_coreUpdateAudioOutputEvent";
    try {
        // A device the engine refuses is neither kept nor shown: the one in
        // use stays, and the agent is told.
        const bool accepted =
            co_await (input ? deps_.audio->setInputDevice(device) : deps_.audio->setOutputDevice(device));
        if (!accepted) {
            log.e(this, name, "the media engine refused " + device.toString());
            add(CoreSelectAudioDeviceErrorEvent{});
            co_return;
        }
        Settings settings = deps_.settings.getSettings();
        (input ? settings.notificationsAndSoundsSettings.audioInput
               : settings.notificationsAndSoundsSettings.audioOutput) = device;
        co_await deps_.audio->setSettings(settings);
        auto next = state();
        (input ? next.selectedAudioInput : next.selectedAudioOutput) = device;
        emitter(next);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, name, e);
        add(CoreSelectAudioDeviceErrorEvent{});
    }
}

} // namespace tvy
