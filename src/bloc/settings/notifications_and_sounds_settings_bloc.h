#pragma once

// The notifications and sounds section: the ringtone's volume and file with
// a short preview, the call sound cues and the push switches. The device
// choice belongs to the main window's controller (this section shows its
// lists and asks it to choose); the microphone test runs the process-wide
// test service directly from the page.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "models/settings/audio_device.h"
#include "models/settings/settings_parts.h"
#endif

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class SettingsRepository;
class GeneralPlayer;

struct NotificationsAndSoundsSettingsState {
    double ringtoneVolumeLevel = 100;
    bool isMessengerPushNotificationEnabled = true;
    std::string ringtoneFileName = "ringtone.mp3";
    std::string errorMessage; // for one state only
    bool isMessengerSoundNotificationOnMessageEnabled = true;
    bool isMessengerSoundNotificationOnDialogueEnabled = true;
    bool isCallSoundNotificationEnabled = true;
    bool isAiVoiceAgentPushNotificationEnabled = true;
    bool isAiVoiceAgentEnabled = false;
    int coreStateHash = 0;

    static NotificationsAndSoundsSettingsState fromSettings(const NotificationsAndSoundsSettings& s, bool aiAgent);
    bool operator==(const NotificationsAndSoundsSettingsState&) const = default;
};

// The main window's device lists and choice, as far as this section shows them.
struct SoundDevices {
    std::optional<std::vector<AudioDevice>> inputs;
    std::optional<std::vector<AudioDevice>> outputs;
    std::optional<AudioDevice> selectedInput;
    std::optional<AudioDevice> selectedOutput;
    bool operator==(const SoundDevices&) const = default;
};

struct ChangeRingtoneVolumeLevelEvent {
    double value = 0;
};
struct ChangeFlagEvent {
    enum class Which { callSound, aiVoiceAgentPush, messengerPush, messengerSoundOnMessage, messengerSoundOnDialogue };
    Which which;
    bool value;
};
struct UploadRingtoneEvent {
    // None: the agent cancelled the picker.
    std::optional<QString> path;
};
struct PlayRingtoneEvent {};
struct UseDefaultRingtoneEvent {};
struct NotificationsAndSoundsSettingsCoreChangedEvent {
    int hash = 0;
};

class NotificationsAndSoundsSettingsBloc : public Bloc<NotificationsAndSoundsSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the notifications and sounds page")
    Q_PROPERTY(double ringtoneVolumeLevel READ ringtoneVolumeLevel NOTIFY stateChanged)
    Q_PROPERTY(QString ringtoneFileName READ ringtoneFileName NOTIFY stateChanged)
    Q_PROPERTY(bool isCallSoundNotificationEnabled READ callSound NOTIFY stateChanged)
    Q_PROPERTY(bool isMessengerPushNotificationEnabled READ messengerPush NOTIFY stateChanged)
    Q_PROPERTY(bool isAiVoiceAgentPushNotificationEnabled READ aiPush NOTIFY stateChanged)
    Q_PROPERTY(bool isAiVoiceAgentEnabled READ aiAgent NOTIFY stateChanged)
    // The device lists' labels; inputsKnown false: no list (the box shows
    // "Unknown"). The selected index is -1 unless exactly one device of the
    // list equals the main window's choice.
    Q_PROPERTY(QStringList inputLabels READ inputLabels NOTIFY stateChanged)
    Q_PROPERTY(QStringList outputLabels READ outputLabels NOTIFY stateChanged)
    Q_PROPERTY(bool inputsKnown READ inputsKnown NOTIFY stateChanged)
    Q_PROPERTY(bool outputsKnown READ outputsKnown NOTIFY stateChanged)
    Q_PROPERTY(int selectedInput READ selectedInput NOTIFY stateChanged)
    Q_PROPERTY(int selectedOutput READ selectedOutput NOTIFY stateChanged)

public:
    static constexpr Millis kPreviewLength{5000};

    struct Deps {
        SettingsRepository& settings;
        // The signed-in user's voice agent flag (false without a user or on a failure).
        std::function<bool()> aiVoiceAgentEnabled;
        std::function<SoundDevices()> devices;
        std::function<void(const AudioDevice&)> chooseInput;
        std::function<void(const AudioDevice&)> chooseOutput;
        // A new preview player at a volume in percent.
        std::function<std::unique_ptr<GeneralPlayer>(int)> makePlayer;
        // Where uploads go.
        QString ringtonesDir;
    };

    explicit NotificationsAndSoundsSettingsBloc(Deps deps, QObject* parent = nullptr);
    ~NotificationsAndSoundsSettingsBloc() override;

    double ringtoneVolumeLevel() const { return state().ringtoneVolumeLevel; }
    QString ringtoneFileName() const { return QString::fromStdString(state().ringtoneFileName); }
    bool callSound() const { return state().isCallSoundNotificationEnabled; }
    bool messengerPush() const { return state().isMessengerPushNotificationEnabled; }
    bool aiPush() const { return state().isAiVoiceAgentPushNotificationEnabled; }
    bool aiAgent() const { return state().isAiVoiceAgentEnabled; }
    QStringList inputLabels() const { return labels(devices_.inputs); }
    QStringList outputLabels() const { return labels(devices_.outputs); }
    bool inputsKnown() const { return devices_.inputs.has_value(); }
    bool outputsKnown() const { return devices_.outputs.has_value(); }
    int selectedInput() const { return selectedIndex(devices_.inputs, devices_.selectedInput); }
    int selectedOutput() const { return selectedIndex(devices_.outputs, devices_.selectedOutput); }

    // The one index of `list` equal to `selected`; -1 for none or several.
    static int selectedIndex(const std::optional<std::vector<AudioDevice>>& list,
                             const std::optional<AudioDevice>& selected);
    // A picked file's name as a plain base name of the ringtone folder
    // ("" when nothing usable is left).
    static QString sanitizedName(const QString& pickedPath);

    Q_INVOKABLE void setVolume(double value) { add(ChangeRingtoneVolumeLevelEvent{value}); }
    Q_INVOKABLE void playRingtone() { add(PlayRingtoneEvent{}); }
    Q_INVOKABLE void useDefaultRingtone() { add(UseDefaultRingtoneEvent{}); }
    // A local file's URL or path; "" when the picker was cancelled.
    Q_INVOKABLE void uploadRingtone(const QString& picked);
    Q_INVOKABLE void setCallSound(bool v) { add(ChangeFlagEvent{ChangeFlagEvent::Which::callSound, v}); }
    Q_INVOKABLE void setMessengerPush(bool v) { add(ChangeFlagEvent{ChangeFlagEvent::Which::messengerPush, v}); }
    Q_INVOKABLE void setAiVoiceAgentPush(bool v) { add(ChangeFlagEvent{ChangeFlagEvent::Which::aiVoiceAgentPush, v}); }
    void setMessengerSound(bool onMessage, bool v)
    {
        add(ChangeFlagEvent{onMessage ? ChangeFlagEvent::Which::messengerSoundOnMessage
                                      : ChangeFlagEvent::Which::messengerSoundOnDialogue,
                            v});
    }
    Q_INVOKABLE void chooseInput(int index);
    Q_INVOKABLE void chooseOutput(int index);

    // Each new state of the main window: the lists and choice are read again
    // when their sizes or the choice changed.
    void coreChanged(int hash);

    Task<void> close() override;

signals:
    // A failure to show in the alert bar.
    void failed(const QString& message);

private:
    static QStringList labels(const std::optional<std::vector<AudioDevice>>& list);
    Task<void> _onVolume(const ChangeRingtoneVolumeLevelEvent&, Emitter<NotificationsAndSoundsSettingsState>&);
    Task<void> _onFlag(const ChangeFlagEvent&, Emitter<NotificationsAndSoundsSettingsState>&);
    Task<void> _onUpload(const UploadRingtoneEvent&, Emitter<NotificationsAndSoundsSettingsState>&);
    Task<void> _onPlay(const PlayRingtoneEvent&, Emitter<NotificationsAndSoundsSettingsState>&);
    Task<void> _onUseDefault(const UseDefaultRingtoneEvent&, Emitter<NotificationsAndSoundsSettingsState>&);
    void _onCoreChanged(const NotificationsAndSoundsSettingsCoreChangedEvent&,
                        Emitter<NotificationsAndSoundsSettingsState>&);
    void stopPreview();

    Deps deps_;
    std::optional<SoundDevices> seen_;
    SoundDevices devices_;
    std::unique_ptr<GeneralPlayer> preview_;
    Timer& previewStop_;
};

} // namespace tvy
