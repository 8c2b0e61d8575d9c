#pragma once

// The controllers of the main window ("/core"): made when the route is
// entered, closed when it leaves (logout, a registration conflict). Closing
// stops the SIP user agent and withdraws the call notifications.

#include <QObject>

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <memory>

namespace tvy {

class DialerBloc;
class PowerDialerBloc;
class ContactBookScope;
class RepositoryScope;
class CoreBloc;
class VoIPBloc;
class VoIPCallerLookup;
class VoIPStateView;

class CoreScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* voip READ voipObject CONSTANT)
    // The main window's controller (a CoreBloc).
    Q_PROPERTY(QObject* core READ coreObject CONSTANT)
    // The number of every dial pad (a DialerBloc) and the power dialer (a
    // PowerDialerBloc) of the main window.
    Q_PROPERTY(QObject* dialer READ dialerObject CONSTANT)
    Q_PROPERTY(QObject* powerDialer READ powerDialerObject CONSTANT)
    // The controllers of the call settings pages (a SettingsScreens).
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    // The drawer's auto-answer switch (an AutoAnswerSwitch).
    Q_PROPERTY(QObject* autoAnswer READ autoAnswerObject CONSTANT)
    // What the call bars act on (a CoreCallControls).
    Q_PROPERTY(QObject* callBars READ callBarsObject CONSTANT)
    // The numbers of dial links for the notification strip (a CoreDialLinks).
    Q_PROPERTY(QObject* dialLinks READ dialLinksObject CONSTANT)
    // The employee and client pages and the contact form (a ContactPages).
    Q_PROPERTY(QObject* contactPages READ contactPagesObject CONSTANT)
    // The call screen's faces: the active call and its actions (a
    // CallScreen), the audio statistics (an AudioStatsOverlayModel), the
    // in-call card source (a CallCardFactory; null: none), and the contact
    // book its sheets pick from.
    Q_PROPERTY(QObject* callScreen READ callScreenObject CONSTANT)
    Q_PROPERTY(QObject* audioStats READ audioStatsObject CONSTANT)
    Q_PROPERTY(QObject* callCards READ callCardsObject CONSTANT)
    Q_PROPERTY(QObject* contactBookBloc READ contactBookBlocObject CONSTANT)
    Q_PROPERTY(QObject* contactBookCalls READ contactBookCallsObject CONSTANT)
    // The dialog list of the messenger page (a MessengerBloc).
    Q_PROPERTY(QObject* messenger READ messengerObject CONSTANT)
    // The SMS chats: the opener and the chat pages' controllers (an SmsChatScreens).
    Q_PROPERTY(QObject* smsChats READ smsChatsObject CONSTANT)
    // The history screen's controller factory (a CallHistoryScreens).
    Q_PROPERTY(QObject* callHistory READ callHistoryObject CONSTANT)
    // The visitor-insight page's panels (a VistrelInfoTVYBlocFactory).
    Q_PROPERTY(QObject* vistrelInfo READ vistrelInfoObject CONSTANT)
    // The "Clients on site" tab's controller factory (a ClientsOnSiteScreens).
    Q_PROPERTY(QObject* clientsOnSite READ clientsOnSiteObject CONSTANT)
    // The AI voice agent call pages' controllers (an AiVoiceAgentCallInfoScreens).
    Q_PROPERTY(QObject* aiCallInfo READ aiCallInfoObject CONSTANT)
    // The dialog chats' controller factory (a MessengerDialogScreens).
    Q_PROPERTY(QObject* messengerDialogs READ messengerDialogsObject CONSTANT)
public:
    explicit CoreScope(RepositoryScope& repositories, QObject* parent = nullptr);
    ~CoreScope() override;

    VoIPBloc& voip();
    QObject* voipObject();
    // The engine's state as the views read it.
    VoIPStateView* voipState();
    CoreBloc& core();
    QObject* coreObject();
    DialerBloc& dialer();
    QObject* dialerObject();
    // Reloaded by the main window once the event channel has reconnected.
    PowerDialerBloc& powerDialer();
    QObject* powerDialerObject();
    QObject* settingsObject();
    QObject* autoAnswerObject();
    QObject* callBarsObject();
    QObject* dialLinksObject();
    QObject* contactPagesObject();
    QObject* callScreenObject();
    QObject* audioStatsObject();
    QObject* callCardsObject();
    QObject* aiCallInfoObject();
    QObject* contactBookBlocObject();
    QObject* contactBookCallsObject();
    QObject* messengerObject();
    QObject* callHistoryObject();
    QObject* vistrelInfoObject();
    QObject* clientsOnSiteObject();
    QObject* messengerDialogsObject();
    QObject* smsChatsObject();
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
