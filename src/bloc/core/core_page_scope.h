#pragma once

// What the main page is made with: the main window's controllers and the
// factories of the screens it opens, each a typed read-only property. The
// page takes this one object and hands each tab, bar and sheet only the
// objects that one is about.
//
// The composition root's scope of the main route answers every one. As it
// stands this type answers none: a main route whose call engine could not be
// made shows its page over it (every screen then shows empty), and a test
// overrides the few its page needs.

#include <QObject>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h")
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
class AutoAnswerSwitch;
class CallCardFactory;
class CallHistoryScreens;
class ClientsOnSiteScreens;
class ContactBookBloc;
class ContactBookCalls;
class ContactPages;
class CoreBloc;
class CoreCallControls;
class CoreDialLinks;
class DialerBloc;
class MessengerBloc;
class MessengerDialogScreens;
class PowerDialerBloc;
class SettingsScreens;
class SmsChatScreens;
class VistrelInfoTVYBlocFactory;
class VoIPStateView;
namespace ui {
class MainNavigation;
}

class CorePageScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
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
    // The card source of the history's rows and of the call screen.
    Q_PROPERTY(tvy::CallCardFactory* callCards READ callCardsObject CONSTANT)
    // The contact book of the Contact book tab, its pickers and their calls.
    Q_PROPERTY(tvy::ContactBookBloc* contactBook READ contactBookBlocObject CONSTANT)
    Q_PROPERTY(tvy::ContactBookCalls* contactBookCalls READ contactBookCallsObject CONSTANT)
    // The dialog list of the messenger page.
    Q_PROPERTY(tvy::MessengerBloc* messenger READ messengerObject CONSTANT)
    // The dialog chats' controller factory.
    Q_PROPERTY(tvy::MessengerDialogScreens* messengerDialogs READ messengerDialogsObject CONSTANT)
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
public:
    using QObject::QObject;

    virtual CoreBloc* coreObject() { return nullptr; }
    virtual VoIPStateView* voipState() { return nullptr; }
    virtual DialerBloc* dialerObject() { return nullptr; }
    virtual PowerDialerBloc* powerDialerObject() { return nullptr; }
    virtual SettingsScreens* settingsObject() { return nullptr; }
    virtual AutoAnswerSwitch* autoAnswerObject() { return nullptr; }
    virtual CoreCallControls* callBarsObject() { return nullptr; }
    virtual CoreDialLinks* dialLinksObject() { return nullptr; }
    virtual ContactPages* contactPagesObject() { return nullptr; }
    virtual ui::MainNavigation* navigationObject() { return nullptr; }
    virtual CallCardFactory* callCardsObject() { return nullptr; }
    virtual ContactBookBloc* contactBookBlocObject() { return nullptr; }
    virtual ContactBookCalls* contactBookCallsObject() { return nullptr; }
    virtual MessengerBloc* messengerObject() { return nullptr; }
    virtual MessengerDialogScreens* messengerDialogsObject() { return nullptr; }
    virtual SmsChatScreens* smsChatsObject() { return nullptr; }
    virtual CallHistoryScreens* callHistoryObject() { return nullptr; }
    virtual VistrelInfoTVYBlocFactory* vistrelInfoObject() { return nullptr; }
    virtual ClientsOnSiteScreens* clientsOnSiteObject() { return nullptr; }
    virtual AiVoiceAgentCallInfoScreens* aiCallInfoObject() { return nullptr; }
};

} // namespace tvy
