#pragma once

// The controllers of the main window ("/core"): made when the route is
// entered, closed when it leaves (logout, a registration conflict). Closing
// stops the SIP user agent and withdraws the call notifications.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <memory>

Q_MOC_INCLUDE("bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h")
Q_MOC_INCLUDE("bloc/call/audio_stats_overlay.h")
Q_MOC_INCLUDE("bloc/call/call_screen.h")
Q_MOC_INCLUDE("bloc/call_card/call_card_bloc.h")
Q_MOC_INCLUDE("bloc/call_history/call_history_screens.h")
Q_MOC_INCLUDE("bloc/clients_on_site/clients_on_site_screens.h")
Q_MOC_INCLUDE("bloc/contact_book/contact_book_bloc.h")
Q_MOC_INCLUDE("bloc/contact_book/contact_book_calls.h")
Q_MOC_INCLUDE("bloc/contact_page/contact_pages.h")
Q_MOC_INCLUDE("bloc/core/auto_answer_switch.h")
Q_MOC_INCLUDE("bloc/core/call_bars.h")
Q_MOC_INCLUDE("bloc/core/core_bloc.h")
Q_MOC_INCLUDE("bloc/core/core_dial_links.h")
Q_MOC_INCLUDE("bloc/core/voip_state_view.h")
Q_MOC_INCLUDE("bloc/dialer/dialer_bloc.h")
Q_MOC_INCLUDE("bloc/messenger/messenger_bloc.h")
Q_MOC_INCLUDE("bloc/messenger_dialog/messenger_dialog_screens.h")
Q_MOC_INCLUDE("bloc/power_dialer/power_dialer_bloc.h")
Q_MOC_INCLUDE("bloc/settings/settings_screens.h")
Q_MOC_INCLUDE("bloc/sms_messenger_dialog_chat/sms_chat_screens.h")
Q_MOC_INCLUDE("bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h")
Q_MOC_INCLUDE("ui/navigation/main_navigation.h")

namespace tvy {

class AiVoiceAgentCallInfoScreens;
class AudioStatsOverlayModel;
class AutoAnswerSwitch;
class CallCardFactory;
class CallHistoryScreens;
class CallScreen;
class ClientsOnSiteScreens;
class ContactBookBloc;
class ContactBookCalls;
class ContactBookScope;
class ContactPages;
class CoreBloc;
class CoreCallControls;
class CoreDialLinks;
class DialerBloc;
class MessengerBloc;
class MessengerDialogScreens;
class PowerDialerBloc;
class RepositoryScope;
class SettingsScreens;
class SmsChatScreens;
class VistrelInfoTVYBlocFactory;
class VoIPBloc;
class VoIPCallerLookup;
class VoIPStateView;
namespace ui {
class MainNavigation;
}

// The main page takes each of these as a typed required property (see
// Shell.qml): a page that misses one does not load.
class CoreScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell when the main route is entered")
    // The main window's controller and the engine's state as the views read it.
    Q_PROPERTY(tvy::CoreBloc* core READ coreObject CONSTANT)
    Q_PROPERTY(tvy::VoIPStateView* voipState READ voipState CONSTANT)
    // The number of every dial pad and the power dialer of the main window.
    Q_PROPERTY(tvy::DialerBloc* dialer READ dialerObject CONSTANT)
    Q_PROPERTY(tvy::PowerDialerBloc* powerDialer READ powerDialerObject CONSTANT)
    // The controllers of the call settings pages.
    Q_PROPERTY(tvy::SettingsScreens* settings READ settingsObject CONSTANT)
    // The drawer's auto-answer switch.
    Q_PROPERTY(tvy::AutoAnswerSwitch* autoAnswer READ autoAnswerObject CONSTANT)
    // What the call bars act on.
    Q_PROPERTY(tvy::CoreCallControls* callBars READ callBarsObject CONSTANT)
    // The numbers of dial links for the notification strip.
    Q_PROPERTY(tvy::CoreDialLinks* dialLinks READ dialLinksObject CONSTANT)
    // The employee and client pages and the contact form.
    Q_PROPERTY(tvy::ContactPages* contactPages READ contactPagesObject CONSTANT)
    // Where the screens of the main window ask to go.
    Q_PROPERTY(tvy::ui::MainNavigation* navigation READ navigationObject CONSTANT)
    // The call screen's faces: the active call and its actions, the audio
    // statistics, the in-call card source, and the contact book its sheets
    // pick from.
    Q_PROPERTY(tvy::CallScreen* callScreen READ callScreenObject CONSTANT)
    Q_PROPERTY(tvy::AudioStatsOverlayModel* audioStats READ audioStatsObject CONSTANT)
    Q_PROPERTY(tvy::CallCardFactory* callCards READ callCardsObject CONSTANT)
    Q_PROPERTY(tvy::ContactBookBloc* contactBookBloc READ contactBookBlocObject CONSTANT)
    Q_PROPERTY(tvy::ContactBookCalls* contactBookCalls READ contactBookCallsObject CONSTANT)
    // The dialog list of the messenger page.
    Q_PROPERTY(tvy::MessengerBloc* messenger READ messengerObject CONSTANT)
    // The SMS chats: the opener and the chat pages' controllers.
    Q_PROPERTY(tvy::SmsChatScreens* smsChats READ smsChatsObject CONSTANT)
    // The history screen's controller factory.
    Q_PROPERTY(tvy::CallHistoryScreens* callHistory READ callHistoryObject CONSTANT)
    // The visitor-insight page's panels.
    Q_PROPERTY(tvy::VistrelInfoTVYBlocFactory* vistrelInfo READ vistrelInfoObject CONSTANT)
    // The "Clients on site" tab's controller factory.
    Q_PROPERTY(tvy::ClientsOnSiteScreens* clientsOnSite READ clientsOnSiteObject CONSTANT)
    // The AI voice agent call pages' controllers.
    Q_PROPERTY(tvy::AiVoiceAgentCallInfoScreens* aiCallInfo READ aiCallInfoObject CONSTANT)
    // The dialog chats' controller factory.
    Q_PROPERTY(tvy::MessengerDialogScreens* messengerDialogs READ messengerDialogsObject CONSTANT)
public:
    explicit CoreScope(RepositoryScope& repositories, QObject* parent = nullptr);
    ~CoreScope() override;

    VoIPBloc& voip();
    QObject* voipObject();
    // The engine's state as the views read it.
    VoIPStateView* voipState();
    CoreBloc& core();
    CoreBloc* coreObject();
    DialerBloc& dialer();
    DialerBloc* dialerObject();
    // Reloaded by the main window once the event channel has reconnected.
    PowerDialerBloc& powerDialer();
    PowerDialerBloc* powerDialerObject();
    SettingsScreens* settingsObject();
    AutoAnswerSwitch* autoAnswerObject();
    CoreCallControls* callBarsObject();
    CoreDialLinks* dialLinksObject();
    ContactPages* contactPagesObject();
    ui::MainNavigation* navigationObject();
    CallScreen* callScreenObject();
    AudioStatsOverlayModel* audioStatsObject();
    CallCardFactory* callCardsObject();
    AiVoiceAgentCallInfoScreens* aiCallInfoObject();
    ContactBookBloc* contactBookBlocObject();
    ContactBookCalls* contactBookCallsObject();
    MessengerBloc* messengerObject();
    CallHistoryScreens* callHistoryObject();
    VistrelInfoTVYBlocFactory* vistrelInfoObject();
    ClientsOnSiteScreens* clientsOnSiteObject();
    MessengerDialogScreens* messengerDialogsObject();
    SmsChatScreens* smsChatsObject();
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
