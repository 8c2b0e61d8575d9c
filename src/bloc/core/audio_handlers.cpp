/*
 * Puts the audio device choice behind the controller's events and turns its answers into the shown
 * slice. A device report from the system is only queued as an event; the handler then awaits the
 * choice and passes the result to `apply`, the one place here that writes the slice. The choice
 * reads that same slice back through `shown`, so each pick starts from what the views show. A
 * failed selection goes round the queue once more as an error event that prompts the agent.
 */
#include "bloc/core/audio_handlers.h"

namespace tvy {

namespace {

// The devices stored in the settings, until the first choice.
AudioState stored(CoreSettings& settings)
{
    const auto s = settings.getSettings().notificationsAndSoundsSettings;
    AudioState state;
    state.selectedAudioInput = s.audioInput;
    state.selectedAudioOutput = s.audioOutput;
    return state;
}

} // namespace

// `add_` is declared before `audio_`, so it is already filled when `changed` copies it. That
// callback holds its own copy and not `this`, because the system may call it after this part is
// gone; `shown` does use `this`.
AudioHandlers::AudioHandlers(Ports ports)
    : CoreSlicePart(stored(ports.settings)),
      add_(std::move(ports.add)),
      tag_(ports.tag),
      audio_({
          .audio = ports.audio,
          .settings = ports.settings,
          .desktop = ports.desktop,
          .shown = [this] { return shown(); },
          .changed = [add = add_] { add(CoreChangeAudioDeviceEvent{true}); },
      })
{
}

void AudioHandlers::start()
{
    if (!audio_.enabled())
        return;
    // Listening begins before the first pick is queued, so a change reported during that pick
    // still queues its own event.
    audio_.start();
    add_(CoreInitAudioDeviceEvent{});
}

Task<void> AudioHandlers::handle(const CoreInitAudioDeviceEvent&)
{
    log.d(tag_, "_coreInitAudioDeviceEvent");
    apply(co_await audio_.pickAtStart());
}

Task<void> AudioHandlers::handle(const CoreChangeAudioDeviceEvent&)
{
    log.d(tag_, "_coreChangeAudioDeviceEvent");
    apply(co_await audio_.follow());
}

Task<void> AudioHandlers::handle(const CoreUpdateAudioInputEvent& event)
{
    log.d(tag_, "_coreUpdateAudioInputEvent: " + event.device.toString());
    apply(co_await audio_.select(event.device, true));
}

Task<void> AudioHandlers::handle(const CoreUpdateAudioOutputEvent& event)
{
    log.d(tag_, "_coreUpdateAudioOutputEvent: " + event.device.toString());
    apply(co_await audio_.select(event.device, false));
}

void AudioHandlers::handle(const CoreSelectAudioDeviceErrorEvent&)
{
    log.d(tag_, "_coreSelectAudioDeviceErrorEvent");
    prompt(CorePresentationEvent{CorePrompt::selectAudioDeviceError, {}, false, {}});
}

AudioDevicesShown AudioHandlers::shown() const
{
    // The result is filled by position: inputs come first there, while `AudioState` declares its
    // output list first.
    const AudioState& s = state();
    return {s.listAudioInputDevices, s.listAudioOutputDevices, s.selectedAudioInput, s.selectedAudioOutput,
            s.mediaDeviceAccessError};
}

void AudioHandlers::apply(const std::optional<AudioDevicesUpdate>& update)
{
    if (!update)
        return;
    // A failed update ends here: its other fields are dropped and the shown devices stay as they
    // were.
    if (update->failed) {
        add_(CoreSelectAudioDeviceErrorEvent{});
        return;
    }
    // Without usable audio no call can be taken: the agent goes to
    // do-not-disturb, reported like any status.
    if (update->missing)
        add_(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
    // Copied after the await has finished, so slice changes made during the wait are kept.
    auto next = state();
    if (update->accessError)
        next.mediaDeviceAccessError = *update->accessError;
    // Only raised here: an update without a list change leaves an earlier true standing.
    if (update->listChanged)
        next.isAudioDevicesListChanged = true;
    // Unset means no change, while a set but empty list replaces the old one.
    if (update->inputs)
        next.listAudioInputDevices = update->inputs;
    if (update->outputs)
        next.listAudioOutputDevices = update->outputs;
    if (update->input)
        next.selectedAudioInput = update->input;
    if (update->output)
        next.selectedAudioOutput = update->output;
    show(std::move(next));
}

} // namespace tvy
