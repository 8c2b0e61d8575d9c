#include "bloc/core/audio_handlers.h"

namespace tvy {

AudioHandlers::AudioHandlers(Ports ports)
    : control_(std::move(ports.control)),
      audio_({
          .audio = ports.audio,
          .settings = ports.settings,
          .desktop = ports.desktop,
          .shown = [this] { return shown(); },
          .changed = [add = control_.add] { add(CoreChangeAudioDeviceEvent{true}); },
      })
{
}

void AudioHandlers::start()
{
    if (!audio_.enabled())
        return;
    audio_.start();
    control_.add(CoreInitAudioDeviceEvent{});
}

Task<void> AudioHandlers::handle(const CoreInitAudioDeviceEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreInitAudioDeviceEvent");
    apply(co_await audio_.pickAtStart(), emitter);
}

Task<void> AudioHandlers::handle(const CoreChangeAudioDeviceEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreChangeAudioDeviceEvent");
    apply(co_await audio_.follow(), emitter);
}

Task<void> AudioHandlers::handle(const CoreUpdateAudioInputEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreUpdateAudioInputEvent: " + event.device.toString());
    apply(co_await audio_.select(event.device, true), emitter);
}

Task<void> AudioHandlers::handle(const CoreUpdateAudioOutputEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreUpdateAudioOutputEvent: " + event.device.toString());
    apply(co_await audio_.select(event.device, false), emitter);
}

void AudioHandlers::handle(const CoreSelectAudioDeviceErrorEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreSelectAudioDeviceErrorEvent");
    control_.present(emitter, std::nullopt, CorePresentationEvent{CorePrompt::selectAudioDeviceError, {}, false, {}});
}

AudioDevicesShown AudioHandlers::shown() const
{
    const CoreState& s = control_.state();
    return {s.listAudioInputDevices, s.listAudioOutputDevices, s.selectedAudioInput, s.selectedAudioOutput,
            s.mediaDeviceAccessError};
}

void AudioHandlers::apply(const std::optional<AudioDevicesUpdate>& update, Emitter<CoreState>& emitter)
{
    if (!update)
        return;
    if (update->failed) {
        control_.add(CoreSelectAudioDeviceErrorEvent{});
        return;
    }
    // Without usable audio no call can be taken: the agent goes to
    // do-not-disturb, reported like any status.
    if (update->missing)
        control_.add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
    auto next = control_.state();
    if (update->accessError)
        next.mediaDeviceAccessError = *update->accessError;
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
