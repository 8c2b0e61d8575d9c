#pragma once

// The controller of the main window ("/core"). It keeps the window's own
// state (the tab, the close flow, the page and call view the navigator shows,
// the size, the language, the signed-in user) and composes the parts that
// own the rest, each with its slice, its events and its change signal: the
// presence (statuses, do-not-disturb and their reports, the wrap-up time,
// the sync with the backend), the settings (their cloud copy and the managed
// rules), updates, audio devices and the real-time side (the relay and the
// event channel); the call hotkeys are a part of their own. It keeps which
// event goes to which part, hands the parts' prompts to the views, its start
// and close, and its QML face. The views read the window's own state here
// and each part's slice through its face (core_state_views.h). Made after the
// call engine, closed before it.

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/core/audio_handlers.h"
#include "bloc/core/call_hotkeys.h"
#include "bloc/core/core_ports.h"
#include "bloc/core/core_realtime_events.h"
#include "bloc/core/core_realtime_ports.h"
#include "bloc/core/core_state.h"
#include "bloc/core/presence_handlers.h"
#include "bloc/core/realtime_handlers.h"
#include "bloc/core/settings_handlers.h"
#include "bloc/core/update_handlers.h"
#include "bloc/core/window_tracker.h"
#endif

Q_MOC_INCLUDE("bloc/core/core_state_views.h")

namespace tvy {

struct VoIPState;
class CoreUpdateView;
class CoreStatusView;
class CoreUserView;
class CoreAudioView;
class CoreRealtimeView;

class CoreBloc : public AbstractEventsBloc<CoreState, CorePresentationEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreScope")
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY stateChanged)
    Q_PROPERTY(int navigationIndex READ navigationIndex NOTIFY stateChanged)
    Q_PROPERTY(bool closeWindows READ closeWindows NOTIFY stateChanged)
    Q_PROPERTY(bool confirmedCloseWindows READ confirmedCloseWindows NOTIFY stateChanged)
    Q_PROPERTY(QString lang READ lang NOTIFY stateChanged)
    Q_PROPERTY(QString currentPageName READ currentPageName NOTIFY stateChanged)
    Q_PROPERTY(QString callViewRoute READ callViewRoute NOTIFY stateChanged)
    Q_PROPERTY(QSize screenSize READ screenSize NOTIFY stateChanged)
    // The rest of the state by topic (core_state_views.h).
    Q_PROPERTY(tvy::CoreUpdateView* update READ update CONSTANT)
    Q_PROPERTY(tvy::CoreStatusView* status READ status CONSTANT)
    Q_PROPERTY(tvy::CoreUserView* user READ user CONSTANT)
    Q_PROPERTY(tvy::CoreAudioView* audio READ audioView CONSTANT)
    Q_PROPERTY(tvy::CoreRealtimeView* realtime READ realtimeView CONSTANT)

public:
    enum class StatusKind { Online, Dnd1h, Dnd1d, Dnd, Custom };
    Q_ENUM(StatusKind)
    static StatusKind kindOf(const AppStatus& status)
    {
        return status.isCustom() ? StatusKind::Custom : StatusKind(int(status.id));
    }
    enum class NewVersion { None, Minor, Major, Critical, Block };
    Q_ENUM(NewVersion)
    // The one-shot events of `presented`, each after the state it goes with:
    //   StatusChanged          a new status: the DND bar for Dnd and Custom;
    //   CustomStatusError      the custom status is gone: switched to DND;
    //   StatusReportFailed     the status could not be reported; it is tried
    //                          again until it goes through or is replaced;
    //   HotkeyAction           an information bar with `text`;
    //   SelectAudioDeviceError an audio device could not be used;
    //   SettingsSaved          the settings went to the cloud;
    //   SettingsSaveFailed     they did not.
    enum class Prompt {
        StatusChanged,
        CustomStatusError,
        StatusReportFailed,
        HotkeyAction,
        SelectAudioDeviceError,
        SettingsSaved,
        SettingsSaveFailed
    };
    Q_ENUM(Prompt)

    // The first wait before a failed status report is tried again; it doubles
    // up to kStatusRetryMax.
    static constexpr std::chrono::seconds kStatusRetryFirst = StatusReport::kRetryFirst;
    static constexpr std::chrono::seconds kResizeSaveDelay = WindowTracker::kSaveDelay;

    // Needs a signed-in user.
    explicit CoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events, QObject* parent = nullptr);
    ~CoreBloc() override;

    void start() override;
    Task<void> close() override;

    QString pageTitle() const { return QString::fromStdString(state().pageTitle); }
    int navigationIndex() const { return state().navigationIndex; }
    bool closeWindows() const { return state().closeWindows; }
    bool confirmedCloseWindows() const { return state().confirmedCloseWindows; }
    QString lang() const { return QString::fromStdString(state().lang); }
    QString currentPageName() const { return QString::fromStdString(state().currentPageName.value_or("")); }
    QString callViewRoute() const { return QString::fromStdString(state().callViewRoute.value_or("")); }
    QSize screenSize() const { return state().screenSize; }
    CoreUpdateView* update() const { return update_; }
    CoreStatusView* status() const { return status_; }
    CoreUserView* user() const { return user_; }
    CoreAudioView* audioView() const { return audioView_; }
    CoreRealtimeView* realtimeView() const { return realtimeView_; }

    // Views' verbs.
    Q_INVOKABLE void navigate(int index) { add(NavigatePageCoreEvent{index}); }
    Q_INVOKABLE void cancelClose() { add(CancelCloseAppEvent{}); }
    Q_INVOKABLE void confirmClose() { add(ConfirmCloseAppEvent{}); }
    Q_INVOKABLE void saveSettingsToCloud(bool showResult) { add(CoreSaveSettingsToCloudEvent{showResult}); }
    // The application section stored a new language: read the settings again.
    Q_INVOKABLE void applyAppSettings() { add(ApplyAppSettingsEvent{}); }
    // The hotkeys section: the accept or the decline key changed.
    Q_INVOKABLE void reRegisterHotkeys() { add(CoreReRegisterHotkeysEvent{}); }

    // The shell's callbacks: the window, the system's terminate request and
    // the navigator's history (the route names, root first).
    void onWindowResized();
    void onWindowClose();
    void onTerminateApp();
    void onRoutesChanged(const QStringList& routes);
    // Every new state of the call engine.
    void onCallEngineState(const VoIPState& voip);

    // EventsHandlers
    void onAutoDndNotification() override;
    void onStatusChanged(const Text& sipName, const Text& status, ChangeStatusInitiator initiator,
                         std::optional<std::int64_t> customStatusId) override;
    void onWrapUpTimeSettingsUpdated(const Json& message) override;
    void onAutoAnswerSettingsUpdated(const Json& message) override;
    void onAppSettingsUpdated() override;

    // The messenger's controllers hear the republished real-time events
    // here; events published while nobody listens are lost. The returned
    // function stops the delivery.
    std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener);
    // The dialog whose chat is open ("" when none); the messenger writes it.
    std::string currentChatDialogId;
    bool eventsConnected() const { return realtime_.connected(); }
    // The system woke up from sleep.
    void onWokeUp();

    void onInternetOnline() override;
    void onInternetOffline() override;
    void onInactiveLifecycle() override;
    void onResumedLifecycle() override;

    // The name the agent sees for a device: "default (X)" gives "X"; none
    // for an empty label.
    static std::optional<std::string> audioDeviceName(const AudioDevice& device)
    {
        return AudioDeviceChoice::displayName(device);
    }

    // The parts that own what the views show.
    const PresenceHandlers& presence() const { return presence_; }
    PresenceHandlers& presence() { return presence_; }
    const UpdateHandlers& updates() const { return updates_; }
    UpdateHandlers& updates() { return updates_; }
    const AudioHandlers& audio() const { return audio_; }
    AudioHandlers& audio() { return audio_; }
    const RealtimeHandlers& realtime() const { return realtime_; }
    RealtimeHandlers& realtime() { return realtime_; }

    // Inspection (tests).
    bool dndTimerActive() const { return presence_.presence().dndTimerActive(); }
    bool statusRetryPending() const { return presence_.presence().retryPending(); }

Q_SIGNALS:
    void presented(tvy::CoreBloc::Prompt prompt, const QString& text);
    // With every StatusChanged prompt: the kind of the status now in force.
    void statusPresented(tvy::CoreBloc::StatusKind kind);

protected:
    void presentToViews(const CorePresentationEvent& event) override;
    // The relay hears its events on the same listener record.
    void addListeners() override;

private:
    // A part's way into the controller's queue: nothing once it is closed.
    template <class Event>
    std::function<void(Event)> adder()
    {
        return [this, g = guard()](Event event) {
            if (g.isOpen())
                std::visit([this](auto& e) { this->add(std::move(e)); }, event);
        };
    }
    // Hands the events of the types Es to the owning part's handle().
    template <class... Es, class Part>
    void route(Part& part, EventTransformer transformer = concurrent())
    {
        (on<Es>([&part](const Es& event, Emitter<CoreState>&) { return part.handle(event); }, transformer), ...);
    }
    // The same, and the part's prompts go to the views.
    template <class... Es, class Part>
    void compose(Part& part, EventTransformer transformer = concurrent())
    {
        route<Es...>(part, transformer);
        connect(&part, &CorePart::presented, this, [this](const CorePresentationEvent& e) { present(e); });
    }
    // Emits the state as `edit` changes it.
    template <class Edit>
    void change(Emitter<CoreState>& emitter, Edit edit) const
    {
        CoreState next = state();
        edit(next);
        emitter(std::move(next));
    }
    void mapWindowEvents();
    // Stores the user and hands it to the call engine.
    Task<void> storeUser(const User& user);

    CoreBlocDeps deps_;
    PresenceHandlers presence_;
    WindowTracker window_;
    SettingsHandlers settings_;
    UpdateHandlers updates_;
    AudioHandlers audio_;
    RealtimeHandlers realtime_;
    CallHotkeys hotkeys_;
    CoreUpdateView* update_;
    CoreStatusView* status_;
    CoreUserView* user_;
    CoreAudioView* audioView_;
    CoreRealtimeView* realtimeView_;
};

} // namespace tvy
