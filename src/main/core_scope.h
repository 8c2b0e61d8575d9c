#pragma once

// The controllers of the main window ("/core"): made when the route is
// entered, closed when it leaves (logout, a registration conflict). Closing
// stops the SIP user agent and withdraws the call notifications.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "bloc/core/core_page_scope.h"

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <memory>

Q_MOC_INCLUDE("bloc/call/audio_stats_overlay.h")
Q_MOC_INCLUDE("bloc/call/call_screen.h")

namespace tvy {

class AudioStatsOverlayModel;
class CallScreen;
class ContactBookScope;
class RepositoryScope;
class VoIPBloc;
class VoIPCallerLookup;

// The main page is made with this scope (see CorePageScope); the call
// screen's route takes it whole.
class CoreScope : public CorePageScope {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell when the main route is entered")
    // The call screen's faces: the active call and its actions, and the
    // audio statistics.
    Q_PROPERTY(tvy::CallScreen* callScreen READ callScreenObject CONSTANT)
    Q_PROPERTY(tvy::AudioStatsOverlayModel* audioStats READ audioStatsObject CONSTANT)
public:
    explicit CoreScope(RepositoryScope& repositories, QObject* parent = nullptr);
    ~CoreScope() override;

    VoIPBloc& voip();
    QObject* voipObject();
    // The engine's state as the views read it.
    VoIPStateView* voipState() override;
    CoreBloc& core();
    CoreBloc* coreObject() override;
    DialerBloc& dialer();
    DialerBloc* dialerObject() override;
    // Reloaded by the main window once the event channel has reconnected.
    PowerDialerBloc& powerDialer();
    PowerDialerBloc* powerDialerObject() override;
    SettingsScreens* settingsObject() override;
    AutoAnswerSwitch* autoAnswerObject() override;
    CoreCallControls* callBarsObject() override;
    CoreDialLinks* dialLinksObject() override;
    ContactPages* contactPagesObject() override;
    ui::MainNavigation* navigationObject() override;
    CallScreen* callScreenObject();
    AudioStatsOverlayModel* audioStatsObject();
    CallCardFactory* callCardsObject() override;
    AiVoiceAgentCallInfoScreens* aiCallInfoObject() override;
    ContactBookBloc* contactBookBlocObject() override;
    ContactBookCalls* contactBookCallsObject() override;
    MessengerBloc* messengerObject() override;
    CallHistoryScreens* callHistoryObject() override;
    VistrelInfoTVYBlocFactory* vistrelInfoObject() override;
    ClientsOnSiteScreens* clientsOnSiteObject() override;
    MessengerDialogScreens* messengerDialogsObject() override;
    SmsChatScreens* smsChatsObject() override;
    // The caller lookup the engine names its calls with.
    VoIPCallerLookup& callerLookup();
    // The contact book of the main window and its pickers.
    ContactBookScope& contactBook();

    // Closes the controllers; the scope may be deleted once it completed.
    Task<void> close();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace tvy
