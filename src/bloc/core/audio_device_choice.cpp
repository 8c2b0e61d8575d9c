/*
 * Keeps the microphone and the audio output in step with the devices present, the stored settings
 * and the agent's choice. start() registers for device changes, pickAtStart() makes the first
 * choice, follow() handles a later change and select() applies a choice made by hand. Each of
 * these three returns an update for its caller: no value means nothing to change, and a set
 * `failed` flag means the attempt did not succeed. The methods share a generation counter and a
 * listening flag, and do nothing while enabled() is false.
 */
#include "bloc/core/audio_device_choice.h"

#include "base/app_logs.h"
#include "platform/async/awaitables.h"

#include <QCoreApplication>

#include <algorithm>
#include <regex>

namespace tvy {

namespace {

constexpr const char* kAudioTag = "CoreBloc";

// Runs detached, with nobody to receive an exception, so a failed notice is logged here and the
// device change goes on. The task is taken by value so that it lives as long as this coroutine.
Task<void> sendAudioNotice(Task<int> notice)
{
    try {
        (void)co_await std::move(notice);
    } catch (const std::exception& e) {
        log.e(kAudioTag, "notify", e);
    }
}

// An engine selection that nobody waits for: a refusal is logged below.
Task<void> selectQuietly(Task<bool> selection) { (void)co_await std::move(selection); }

// An empty device is never held, so callers need no check of their own before they fall back to
// the system default.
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

// The reads run one after another, so devices may change between them; follow() compares
// generations afterwards for that reason. A listing that gives no value is treated as an empty
// one.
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
    // A failed probe decides alone, even with both lists filled.
    if (!s.probe)
        co_return true;
    if (!s.inputs.empty() && !s.outputs.empty())
        co_return false;
    // Reached only when a list is empty. With no inputs, two outputs and devices known to the
    // system, audio does not count as missing.
    co_return !(co_await audio.hasSystemAudioDevices());
}

// Without usable audio the lists are shown as read, and the system defaults
// as the devices in use.
AudioDevicesUpdate missingAudio(const char* where, const DeviceSnapshot& s)
{
    log.w(kAudioTag, std::string(where) + ": audio missing: inputs:" + std::to_string(s.inputs.size()) +
                    " outputs:" + std::to_string(s.outputs.size()) + " probe:" + (s.probe ? "true" : "false"));
    AudioDevicesUpdate update;
    update.missing = true;
    update.accessError = true;
    update.inputs = s.inputs;
    update.outputs = s.outputs;
    update.input = s.defaultInput;
    update.output = s.defaultOutput;
    return update;
}

// Sets only the flag, so the caller gets no lists or devices with it. It stands for exceptions as
// well as for a device the engine refused.
AudioDevicesUpdate failure()
{
    AudioDevicesUpdate update;
    update.failed = true;
    return update;
}

} // namespace

// Strips the wrapper from a default device's label: "default (USB Headset)" gives "USB Headset",
// and a label of another form is kept whole. "default ()" leaves nothing, so there is no name to
// show.
std::optional<std::string> AudioDeviceChoice::displayName(const AudioDevice& device)
{
    static const std::regex defaultLabel("^default \\((.*)\\)$");
    std::smatch m;
    std::string name = std::regex_match(device.label, m, defaultLabel) ? m[1].str() : device.label;
    if (name.empty())
        return std::nullopt;
    return name;
}

// The callers mark their title with QT_TRANSLATE_NOOP under the same "CoreBloc" context; with
// another context the lookup would not find the translation. A device without a name to show gives
// no notice.
void AudioDeviceChoice::notifyChanged(const char* titlePrefix, const AudioDevice& device)
{
    const auto name = displayName(device);
    if (!name)
        return;
    const std::string title = QCoreApplication::translate("CoreBloc", titlePrefix).toStdString() + ": ";
    detach(sendAudioNotice(ports_.desktop.notify(title, *name, false)));
}

void AudioDeviceChoice::start()
{
    // The flag makes a second start() harmless: the listener is added once until close() clears
    // it.
    if (!enabled() || listening_)
        return;
    listening_ = true;
    ports_.audio->addListener(ports_.changed);
}

void AudioDeviceChoice::close()
{
    if (enabled() && listening_) {
        listening_ = false;
        ports_.audio->removeListener();
    }
}

Task<std::optional<AudioDevicesUpdate>> AudioDeviceChoice::pickAtStart()
{
    if (!enabled())
        co_return std::nullopt;
    auto& audio = *ports_.audio;
    try {
        const DeviceSnapshot s = co_await readDevices(audio);
        if (co_await isAudioMissing(audio, s))
            co_return missingAudio("_coreInitAudioDeviceEvent", s);
        const Settings settings = ports_.settings.getSettings();
        const auto& stored = settings.notificationsAndSoundsSettings;
        // A stored device still listed is selected again; otherwise the
        // system default stands in for it (and the stored one is kept).
        auto pick = [&](const std::vector<AudioDevice>& list, const std::optional<AudioDevice>& storedDevice,
                        const std::optional<AudioDevice>& systemDefault, bool input) -> std::optional<AudioDevice> {
            if (!holds(list, storedDevice))
                return systemDefault;
            // Nothing is asked of the engine when the stored device is the system default already.
            // With A as the default and both listed, a stored B is selected, a stored A is not.
            if (storedDevice != systemDefault)
                detach(selectQuietly(input ? audio.setInputDevice(*storedDevice) : audio.setOutputDevice(*storedDevice)));
            return storedDevice;
        };
        AudioDevicesUpdate update;
        update.inputs = s.inputs;
        update.outputs = s.outputs;
        update.input = pick(s.inputs, stored.audioInput, s.defaultInput, true);
        update.output = pick(s.outputs, stored.audioOutput, s.defaultOutput, false);
        update.accessError = false;
        const AudioDevicesShown current = ports_.shown();
        // Needs a device shown before as well as a new one, so the first choice after launch, with
        // nothing shown yet, raises no notice.
        if (update.input && current.input && *update.input != *current.input)
            notifyChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your microphone changed to"), *update.input);
        if (update.output && current.output && *update.output != *current.output)
            notifyChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your audio output device changed to"), *update.output);
        co_return update;
    } catch (const Cancelled&) {
        // Cancellation is passed on, so that a task stopped on purpose is not logged and reported
        // as a failure.
        throw;
    } catch (const std::exception& e) {
        log.e(kAudioTag, "_coreInitAudioDeviceEvent", e);
    }
    co_return failure();
}

Task<std::optional<AudioDevicesUpdate>> AudioDeviceChoice::follow()
{
    if (!enabled())
        co_return std::nullopt;
    auto& audio = *ports_.audio;
    // Each change takes its own number before it waits. If change 5 arrives while change 4 is
    // still waiting or reading, 4 then finds generation_ at 5 and returns nothing. The counter is
    // a member, so this object must outlive the task.
    const std::uint64_t generation = ++generation_;
    co_await delay(kSettle);
    try {
        const DeviceSnapshot s = co_await readDevices(audio);
        // Devices changed again while these were read: the newer change
        // reads them afresh, and this stale listing must not undo its choice.
        if (generation != generation_) {
            log.d(kAudioTag, "_coreChangeAudioDeviceEvent: overtaken by a newer change");
            co_return std::nullopt;
        }
        if (co_await isAudioMissing(audio, s))
            co_return missingAudio("_coreChangeAudioDeviceEvent", s);
        const AudioDevicesShown before = ports_.shown();
        const auto oldInputs = before.inputs.value_or(std::vector<AudioDevice>{});
        const auto oldOutputs = before.outputs.value_or(std::vector<AudioDevice>{});
        // Lists that were never shown count as changed, even when the new ones are empty. The
        // comparison includes the order. When nothing changed, an earlier access error is still
        // cleared, by an update that carries no lists or devices.
        if (before.inputs && before.outputs && s.inputs == oldInputs && s.outputs == oldOutputs) {
            if (!before.accessError)
                co_return std::nullopt;
            AudioDevicesUpdate update;
            update.accessError = false;
            co_return update;
        }
        // The device in use stays while it is listed; a device plugged in
        // wins over it.
        auto candidate = [](const std::vector<AudioDevice>& now, const std::vector<AudioDevice>& old,
                            const std::optional<AudioDevice>& selected, const std::optional<AudioDevice>& systemDefault) {
            std::optional<AudioDevice> c = holds(now, selected) ? selected : systemDefault;
            // Only a longer list counts as a device plugged in. From [A] to [A, B] with A in use,
            // B wins; from [A, B] to [A] with B in use, the default is taken; from [A, B] to [A,
            // C] with B in use, it is the default too, not C.
            if (now.size() > old.size())
                c = firstNew(now, old);
            return c;
        };
        AudioDevicesUpdate update;
        update.input = candidate(s.inputs, oldInputs, before.input, s.defaultInput);
        update.output = candidate(s.outputs, oldOutputs, before.output, s.defaultOutput);
        // One copy of the settings collects both choices and is stored once, after both blocks. A
        // side without a device keeps its stored value.
        Settings settings = ports_.settings.getSettings();
        if (update.input) {
            // The engine is given the device again even if it is the same one, while the notice
            // below goes out only on a change, which includes going from no device to one.
            detach(selectQuietly(audio.setInputDevice(*update.input)));
            settings.notificationsAndSoundsSettings.audioInput = update.input;
            if (update.input != before.input)
                notifyChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your microphone changed to"), *update.input);
        }
        if (update.output) {
            detach(selectQuietly(audio.setOutputDevice(*update.output)));
            settings.notificationsAndSoundsSettings.audioOutput = update.output;
            if (update.output != before.output)
                notifyChanged(QT_TRANSLATE_NOOP("CoreBloc", "Your audio output device changed to"), *update.output);
        }
        // Awaited before the update is returned: if storing throws, the caller gets failure(),
        // though the engine calls above were already made.
        co_await audio.setSettings(settings);
        update.accessError = false;
        update.listChanged = true;
        update.inputs = s.inputs;
        update.outputs = s.outputs;
        co_return update;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kAudioTag, "_coreChangeAudioDeviceEvent", e);
    }
    co_return failure();
}

// Takes the device by value, since a reference could dangle while the coroutine is suspended. The
// order matters: the engine accepts first, then the settings are stored, then the update is
// returned, so a refusal leaves the settings as they were.
Task<std::optional<AudioDevicesUpdate>> AudioDeviceChoice::select(AudioDevice device, bool input)
{
    if (!enabled())
        co_return std::nullopt;
    const char* name = input ? "_coreUpdateAudioInputEvent" : "_coreUpdateAudioOutputEvent";
    try {
        // A device the engine refuses is neither kept nor shown: the one in
        // use stays, and the agent is told.
        const bool accepted =
            co_await (input ? ports_.audio->setInputDevice(device) : ports_.audio->setOutputDevice(device));
        if (!accepted) {
            log.e(kAudioTag, name, "the media engine refused " + device.toString());
            co_return failure();
        }
        Settings settings = ports_.settings.getSettings();
        (input ? settings.notificationsAndSoundsSettings.audioInput
               : settings.notificationsAndSoundsSettings.audioOutput) = device;
        co_await ports_.audio->setSettings(settings);
        // Fills only the side that was chosen; the other side and the lists stay at their
        // defaults.
        AudioDevicesUpdate update;
        (input ? update.input : update.output) = device;
        co_return update;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kAudioTag, name, e);
    }
    co_return failure();
}

} // namespace tvy
