/*
 * Keeps the notification and sound settings page in step with the stored settings, the ringtone
 * folder and the main window's audio devices. Page calls become events; the handlers that change a
 * setting store it first and emit the new state only afterwards, so a failed store leaves the
 * shown value as it was. Device lists live outside the state: coreChanged() records them in seen_,
 * and its event's handler moves them to devices_, which the page's properties read. One preview
 * player exists at a time, ended by a timer, a new preview or close().
 */
#include "bloc/settings/notifications_and_sounds_settings_bloc.h"

#include "base/app_logs.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"
#include "services/audio/general_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tvy {

namespace {

// Matches the initial ringtoneFileName of the state in the header; keep the two equal.
// _onUseDefault() deletes no file of this name.
constexpr const char* kDefaultRingtone = "ringtone.mp3";

// An unknown list and an empty one compare as different, because nullopt is not equal to an
// optional holding 0.
std::optional<std::size_t> sizeOf(const std::optional<std::vector<AudioDevice>>& list)
{
    return list ? std::optional(list->size()) : std::nullopt;
}

} // namespace

// The voice agent flag comes from the caller, as it belongs to the user and not to these settings.
// errorMessage and coreStateHash keep their defaults. A new setting needs a line here or the page
// starts with its default.
NotificationsAndSoundsSettingsState NotificationsAndSoundsSettingsState::fromSettings(
    const NotificationsAndSoundsSettings& s, bool aiAgent)
{
    NotificationsAndSoundsSettingsState st;
    st.ringtoneVolumeLevel = s.ringtoneVolumeLevel;
    st.isMessengerPushNotificationEnabled = s.isMessengerPushNotificationEnabled;
    st.ringtoneFileName = s.ringtoneFileName;
    st.isMessengerSoundNotificationOnMessageEnabled = s.isMessengerSoundNotificationOnMessageEnabled;
    st.isMessengerSoundNotificationOnDialogueEnabled = s.isMessengerSoundNotificationOnDialogueEnabled;
    st.isCallSoundNotificationEnabled = s.isCallSoundNotificationEnabled;
    st.isAiVoiceAgentPushNotificationEnabled = s.isAiVoiceAgentPushNotificationEnabled;
    st.isAiVoiceAgentEnabled = aiAgent;
    return st;
}

// The base class is built first and reads `deps` before it is moved into deps_. An unset
// aiVoiceAgentEnabled counts as false.
NotificationsAndSoundsSettingsBloc::NotificationsAndSoundsSettingsBloc(Deps deps, QObject* parent)
    : Bloc(NotificationsAndSoundsSettingsState::fromSettings(
               deps.settings.getSettings().notificationsAndSoundsSettings,
               deps.aiVoiceAgentEnabled ? deps.aiVoiceAgentEnabled() : false),
           parent),
      deps_(std::move(deps)), previewStop_(addTimer())
{
    log.d(this, "constructor");
    // Only devices_ is filled, while seen_ stays empty, so the first coreChanged() with a device
    // source always queues an event.
    if (deps_.devices)
        devices_ = deps_.devices();
    on<ChangeRingtoneVolumeLevelEvent>(&NotificationsAndSoundsSettingsBloc::_onVolume);
    on<ChangeFlagEvent>(&NotificationsAndSoundsSettingsBloc::_onFlag);
    on<UploadRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_onUpload);
    // One preview at a time: a new request replaces the one being started.
    on<PlayRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_onPlay, EventTransformer::Restartable);
    on<UseDefaultRingtoneEvent>(&NotificationsAndSoundsSettingsBloc::_onUseDefault);
    on<NotificationsAndSoundsSettingsCoreChangedEvent>(&NotificationsAndSoundsSettingsBloc::_onCoreChanged);
}

// Defined here because the header only declares GeneralPlayer, and destroying the unique_ptr to it
// needs the full type.
NotificationsAndSoundsSettingsBloc::~NotificationsAndSoundsSettingsBloc() = default;

int NotificationsAndSoundsSettingsBloc::selectedIndex(const std::optional<std::vector<AudioDevice>>& list,
                                                      const std::optional<AudioDevice>& selected)
{
    if (!list || !selected)
        return -1;
    // The loop runs on after a match to notice a second one: for {A, B, A}, selecting B gives 1
    // and selecting A gives -1.
    int found = -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == *selected) {
            if (found >= 0)
                return -1; // listed twice: no choice is shown
            found = int(i);
        }
    return found;
}

// Labels keep the list's order, so a position in the page's box is also the index for
// chooseInput() or chooseOutput(). An unknown list gives no labels, just like an empty one;
// inputsKnown() and outputsKnown() tell them apart.
QStringList NotificationsAndSoundsSettingsBloc::labels(const std::optional<std::vector<AudioDevice>>& list)
{
    QStringList out;
    if (list)
        for (const AudioDevice& d : *list)
            out << QString::fromStdString(d.label);
    return out;
}

QString NotificationsAndSoundsSettingsBloc::sanitizedName(const QString& pickedPath)
{
    QString name = QFileInfo(pickedPath).fileName();
    // A backslash is an ordinary character in file names on some platforms, so it can still be
    // here after fileName().
    name.remove(QChar('\\'));
    name.remove(QChar('/'));
    name.remove(QChar(0));
    // Takes off all leading dots: "..bell.mp3" becomes "bell.mp3", and a name made only of dots
    // ends up empty.
    while (name.startsWith(QChar('.')))
        name.remove(0, 1);
    // Cuts from the front so that the extension at the end survives: a name of 204 UTF-16 units
    // loses its first 4.
    if (name.size() > 200)
        name = name.right(200);
    return GeneralPlayer::isPlainFileName(name.toStdString()) ? name : QString();
}

void NotificationsAndSoundsSettingsBloc::uploadRingtone(const QString& picked)
{
    // An empty pick becomes an event without a path, which _onUpload() ends without a new state or
    // an error.
    if (picked.isEmpty()) {
        add(UploadRingtoneEvent{});
        return;
    }
    // A file URL is turned into a path. A plain path such as "/music/bell.mp3" has no scheme, is
    // no local-file URL, and passes unchanged.
    const QUrl url(picked);
    add(UploadRingtoneEvent{url.isLocalFile() ? url.toLocalFile() : picked});
}

void NotificationsAndSoundsSettingsBloc::chooseInput(int index)
{
    // The index refers to devices_, the list the page's labels were made from, and not to the
    // newer seen_. An index outside the list, such as -1 for no selection, is ignored. The shown
    // selection does not change here; it follows once coreChanged() reports the new choice.
    if (devices_.inputs && index >= 0 && index < int(devices_.inputs->size()) && deps_.chooseInput)
        deps_.chooseInput((*devices_.inputs)[std::size_t(index)]);
}

void NotificationsAndSoundsSettingsBloc::chooseOutput(int index)
{
    if (devices_.outputs && index >= 0 && index < int(devices_.outputs->size()) && deps_.chooseOutput)
        deps_.chooseOutput((*devices_.outputs)[std::size_t(index)]);
}

void NotificationsAndSoundsSettingsBloc::coreChanged(int hash)
{
    if (isClosed() || !deps_.devices)
        return;
    const SoundDevices now = deps_.devices();
    // Lists are compared by length alone, selections by value. Going from 2 inputs to 3 queues an
    // event; the first call does so too, as seen_ is still empty.
    const bool same = seen_ && sizeOf(seen_->inputs) == sizeOf(now.inputs) &&
                      sizeOf(seen_->outputs) == sizeOf(now.outputs) && seen_->selectedInput == now.selectedInput &&
                      seen_->selectedOutput == now.selectedOutput;
    // Replaced on each call and before the event is added, so the handler finds the latest lists.
    seen_ = now;
    if (!same)
        add(NotificationsAndSoundsSettingsCoreChangedEvent{hash});
}

void NotificationsAndSoundsSettingsBloc::_onCoreChanged(const NotificationsAndSoundsSettingsCoreChangedEvent& event,
                                                        Emitter<NotificationsAndSoundsSettingsState>& emitter)
{
    log.d(this, "_notificationsAndSoundsSettingsCoreChangedEvent");
    // Must come before the emit: the device properties announce themselves through stateChanged
    // and read devices_, so the page would otherwise fetch the old lists.
    if (seen_)
        devices_ = *seen_;
    NotificationsAndSoundsSettingsState next = state();
    next.errorMessage.clear();
    // The state holds no device data, so the hash is what marks a change that concerns devices
    // alone.
    next.coreStateHash = event.hash;
    next.isAiVoiceAgentEnabled = deps_.aiVoiceAgentEnabled ? deps_.aiVoiceAgentEnabled() : false;
    emitter(std::move(next));
}

Task<void> NotificationsAndSoundsSettingsBloc::_onVolume(const ChangeRingtoneVolumeLevelEvent& event,
                                                         Emitter<NotificationsAndSoundsSettingsState>& emitter)
{
    log.d(this, "_changeCallVolumeLevelEvent");
    const double v = event.value;
    co_await storeSettingsChange(deps_.settings,
                                 [v](Settings& s) { s.notificationsAndSoundsSettings.ringtoneVolumeLevel = v; });
    // The state is read after the await, so whatever other handlers emitted in the meantime is
    // kept.
    NotificationsAndSoundsSettingsState next = state();
    next.errorMessage.clear();
    next.ringtoneVolumeLevel = v;
    emitter(std::move(next));
}

Task<void> NotificationsAndSoundsSettingsBloc::_onFlag(const ChangeFlagEvent& event,
                                                       Emitter<NotificationsAndSoundsSettingsState>& emitter)
{
    using W = ChangeFlagEvent::Which;
    // Indexed by the numeric value of Which, so the names must stay in the order of that enum.
    static const char* names[] = {"_changeCallSoundNotificationEvent", "_changeAiVoiceAgentPushNotificationEvent",
                                  "_changeMessengerPushNotificationEvent",
                                  "_changeMessengerSoundNotificationOnMessageEvent",
                                  "_changeMessengerSoundNotificationOnDialogueEvent"};
    log.d(this, names[int(event.which)]);
    const bool v = event.value;
    // Takes a copy of the section as it was changed. One switch can alter several flags, so the
    // new state copies all five from here instead of setting just the one asked for.
    NotificationsAndSoundsSettings stored;
    co_await storeSettingsChange(deps_.settings, [&](Settings& s) {
        auto& n = s.notificationsAndSoundsSettings;
        switch (event.which) {
        case W::callSound: n.isCallSoundNotificationEnabled = v; break;
        case W::aiVoiceAgentPush: n.isAiVoiceAgentPushNotificationEnabled = v; break;
        case W::messengerPush:
            // The push switch carries both messenger sounds with it.
            n.isMessengerPushNotificationEnabled = v;
            n.isMessengerSoundNotificationOnMessageEnabled = v;
            n.isMessengerSoundNotificationOnDialogueEnabled = v;
            break;
        // One sound changes alone, but the push switch has to be on with it. With push and both
        // sounds off, turning on the message sound gives push on, message on, dialogue still off.
        case W::messengerSoundOnMessage:
        case W::messengerSoundOnDialogue:
            (event.which == W::messengerSoundOnMessage ? n.isMessengerSoundNotificationOnMessageEnabled
                                                       : n.isMessengerSoundNotificationOnDialogueEnabled) = v;
            if (!n.isMessengerPushNotificationEnabled)
                n.isMessengerPushNotificationEnabled = true;
            break;
        }
        stored = n;
    });
    NotificationsAndSoundsSettingsState next = state();
    next.errorMessage.clear();
    next.isCallSoundNotificationEnabled = stored.isCallSoundNotificationEnabled;
    next.isAiVoiceAgentPushNotificationEnabled = stored.isAiVoiceAgentPushNotificationEnabled;
    next.isMessengerPushNotificationEnabled = stored.isMessengerPushNotificationEnabled;
    next.isMessengerSoundNotificationOnMessageEnabled = stored.isMessengerSoundNotificationOnMessageEnabled;
    next.isMessengerSoundNotificationOnDialogueEnabled = stored.isMessengerSoundNotificationOnDialogueEnabled;
    emitter(std::move(next));
}

Task<void> NotificationsAndSoundsSettingsBloc::_onUpload(const UploadRingtoneEvent& event,
                                                         Emitter<NotificationsAndSoundsSettingsState>& emitter)
{
    log.d(this, "_uploadRingtoneEvent");
    if (!event.path)
        co_return;
    try {
        // The file goes into the application's own ringtone folder under a
        // plain base name, and only a copy that arrived there is named in
        // the settings: a failed copy keeps the ringtone that worked.
        const QString name = sanitizedName(*event.path);
        if (name.isEmpty())
            throw std::runtime_error("The file name cannot be used for a ringtone");
        // mkpath() also succeeds when the folder is already there, so only a missing setting or a
        // real failure stops the upload.
        if (deps_.ringtonesDir.isEmpty() || !QDir().mkpath(deps_.ringtonesDir))
            throw std::runtime_error("The ringtone folder cannot be created");
        const QString target = QDir(deps_.ringtonesDir).filePath(name);
        const QString temporary = target + QStringLiteral(".part");
        // QFile::copy() refuses to overwrite, so a part file left by an interrupted upload would
        // block each later one of that name.
        QFile::remove(temporary);
        QFile source(*event.path);
        if (!source.copy(temporary))
            throw std::runtime_error(source.errorString().toStdString());
        // QFile::rename() does not replace an existing file either. The complete copy exists by
        // now, so picking the very file that is already in place works too.
        QFile::remove(target);
        if (!QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            throw std::runtime_error("The ringtone could not be put in place");
        }
        // Only the base name is stored, without the folder.
        const std::string stored = name.toStdString();
        co_await storeSettingsChange(deps_.settings,
                                     [&](Settings& s) { s.notificationsAndSoundsSettings.ringtoneFileName = stored; });
        NotificationsAndSoundsSettingsState next = state();
        next.errorMessage.clear();
        next.ringtoneFileName = stored;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        // A cancelled upload is not a failure to show, so it skips the error state and the signal.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_uploadRingtoneEvent", e);
        // Everything but the message is carried over, including the current ringtone name. The
        // next handler that succeeds in changing a setting clears the message again.
        NotificationsAndSoundsSettingsState next = state();
        next.errorMessage = e.what();
        emitter(std::move(next));
        emit failed(QString::fromUtf8(e.what()));
    }
}

// Can be called with no preview running. The timer is stopped along with the player, or an old
// single shot could cut off the next preview early.
void NotificationsAndSoundsSettingsBloc::stopPreview()
{
    previewStop_.stop();
    if (preview_) {
        preview_->stop();
        preview_->dispose();
        preview_.reset();
    }
}

Task<void> NotificationsAndSoundsSettingsBloc::_onPlay(const PlayRingtoneEvent&,
                                                       Emitter<NotificationsAndSoundsSettingsState>&)
{
    log.d(this, "_playRingtoneEvent");
    try {
        // Volume and file come from the stored settings, not from the state. The volume loses its
        // fraction on the way to the player: 72.9 plays at 72.
        const NotificationsAndSoundsSettings n = deps_.settings.getSettings().notificationsAndSoundsSettings;
        stopPreview();
        // Without a player factory the request ends quietly, though a running preview has already
        // been stopped.
        if (!deps_.makePlayer)
            co_return;
        preview_ = deps_.makePlayer(int(n.ringtoneVolumeLevel));
        preview_->play(n.ringtoneFileName, false);
        auto g = guard();
        // Ends the preview after 5 seconds; the guard keeps a late timer call from touching a
        // closed bloc.
        previewStop_.startSingleShot(kPreviewLength, [this, g] {
            if (g.isOpen())
                stopPreview();
        });
    } catch (const std::exception& e) {
        log.e(this, "_playRingtoneEvent", e);
    }
    co_return;
}

Task<void> NotificationsAndSoundsSettingsBloc::_onUseDefault(const UseDefaultRingtoneEvent&,
                                                             Emitter<NotificationsAndSoundsSettingsState>& emitter)
{
    log.d(this, "_useDefaultRingtoneEvent");
    try {
        // Remembered before the await, because the stored name is about to be replaced and the
        // file is deleted only after that. If storing fails, the settings still name a file that
        // exists.
        const std::string previous = state().ringtoneFileName;
        co_await storeSettingsChange(deps_.settings, [](Settings& s) {
            s.notificationsAndSoundsSettings.ringtoneFileName = kDefaultRingtone;
        });
        // Only a file the app put in its own folder goes; a name stored
        // earlier that points elsewhere removes nothing.
        const QString name = QString::fromStdString(previous);
        if (previous != kDefaultRingtone && GeneralPlayer::isPlainFileName(previous) &&
            !deps_.ringtonesDir.isEmpty()) {
            const QString file = QDir(deps_.ringtonesDir).filePath(name);
            // A missing file is no problem, and a folder of that name is left alone. If the
            // deletion fails, a warning is logged and the default ringtone still takes effect.
            if (QFileInfo(file).isFile() && !QFile::remove(file))
                log.w(this, "_useDefaultRingtoneEvent: the old ringtone stays: " + previous);
        }
        NotificationsAndSoundsSettingsState next = state();
        next.errorMessage.clear();
        next.ringtoneFileName = kDefaultRingtone;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        // A failure is only logged here: unlike an upload, it sets no errorMessage and sends no
        // failed() signal.
        log.e(this, "_useDefaultRingtoneEvent", e);
    }
}

Task<void> NotificationsAndSoundsSettingsBloc::close()
{
    // Comes before the base class closes, since the timer that would end a running preview is
    // stopped with the bloc.
    stopPreview();
    co_await Bloc::close();
}

} // namespace tvy

#include "moc_notifications_and_sounds_settings_bloc.cpp"
