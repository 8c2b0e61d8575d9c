// The main window's audio devices as its state shows them; the choice itself
// is the AudioDeviceChoice's.

#include "bloc/core/core_bloc.h"

namespace tvy {

std::optional<std::string> CoreBloc::audioDeviceName(const AudioDevice& device)
{
    return AudioDeviceChoice::displayName(device);
}

void CoreBloc::registerAudioHandlers()
{
    on<CoreInitAudioDeviceEvent>([this](const CoreInitAudioDeviceEvent&, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_coreInitAudioDeviceEvent");
        applyAudio(co_await audio_.pickAtStart(), emitter);
    });
    on<CoreChangeAudioDeviceEvent>([this](const CoreChangeAudioDeviceEvent&, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_coreChangeAudioDeviceEvent");
        applyAudio(co_await audio_.follow(), emitter);
    });
    on<CoreUpdateAudioInputEvent>([this](const CoreUpdateAudioInputEvent& event, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_coreUpdateAudioInputEvent: " + event.device.toString());
        // The flag tells select() which side is meant: true for the input, false for the output in
        // the handler below.
        applyAudio(co_await audio_.select(event.device, true), emitter);
    });
    on<CoreUpdateAudioOutputEvent>([this](const CoreUpdateAudioOutputEvent& event, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_coreUpdateAudioOutputEvent: " + event.device.toString());
        applyAudio(co_await audio_.select(event.device, false), emitter);
    });
    on<CoreSelectAudioDeviceErrorEvent>([this](const CoreSelectAudioDeviceErrorEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_coreSelectAudioDeviceErrorEvent");
        present(emitter, CorePresentationEvent{CorePrompt::selectAudioDeviceError, {}, false, {}});
    });
}

// The values are matched by position, so their order must follow the fields of AudioDevicesShown.
AudioDevicesShown CoreBloc::audioShown() const
{
    const CoreState& s = state();
    return {s.listAudioInputDevices, s.listAudioOutputDevices, s.selectedAudioInput, s.selectedAudioOutput,
            s.mediaDeviceAccessError};
}

// No update leaves the state alone. A failed one only queues the error event, and whatever else it
// holds is ignored. Otherwise only the fields that are set are taken over: an update with just an
// input changes selectedAudioInput and keeps both lists and the output.
void CoreBloc::applyAudio(const std::optional<AudioDevicesUpdate>& update, Emitter<CoreState>& emitter)
{
    if (!update)
        return;
    if (update->failed) {
        add(CoreSelectAudioDeviceErrorEvent{});
        return;
    }
    // Without usable audio no call can be taken: the agent goes to
    // do-not-disturb, reported like any status.
    if (update->missing)
        setStatusFromApp(AppStatus::dnd());
    // The state is copied only now, after the device work was awaited and the status was set, so
    // that what was emitted in the meantime is not overwritten by an older copy.
    auto next = state();
    // This tests whether a value is present, not what it is: a false that is set clears an earlier
    // access error.
    if (update->accessError)
        next.mediaDeviceAccessError = *update->accessError;
    // The flag is only raised here; an update without a list change does not lower it.
    if (update->listChanged)
        next.isAudioDevicesListChanged = true;
    if (update->inputs)
        next.listAudioInputDevices = update->inputs;
    if (update->outputs)
        next.listAudioOutputDevices = update->outputs;
    if (update->input)
        next.selectedAudioInput = update->input;
    if (update->output)
        next.selectedAudioOutput = update->output;
    emitter(next);
}

} // namespace tvy
