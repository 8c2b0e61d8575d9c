#pragma once

// The controller of one SMS conversation with one phone number: checks that
// the project can send SMS at all, loads the numbers the manager may send
// from, finds the manager's open SMS dialog with the phone (or leaves the
// chat empty, so that the first message starts a dialog), loads, pages and
// refreshes its history, sends with this chat's dialog session id, keeps the
// composer's text as the dialog's draft on the service (1500 ms after the
// last change, at once when the window is hidden, and at close), and hears
// its dialog's real-time events. Made by the SMS chat screen, closed when the
// screen leaves.
//
// Its parts: those the chats share (the draft keeper of AbstractChatBloc,
// the draft store, the history pager, the dialog's history on the service),
// the numbers it sends from (SmsSenderNumbers) and the chat view's items
// (SmsChatItems).
// The controller maps each event to its state.

#include "ui/chat/chat_items_model.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/bloc/abstract_chat_bloc.h"
#include "bloc/bloc/dialog_history.h"
#include "bloc/bloc/draft_store.h"
#include "bloc/bloc/history_pager.h"
#include "bloc/sms_messenger_dialog_chat/sms_chat_items.h"
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_state.h"
#include "bloc/sms_messenger_dialog_chat/sms_sender_numbers.h"
#include "models/account/user.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#endif

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

namespace tvy {

class ContactFormOpener;
class MessengerAPIRepository;
class UserRepository;

// The mini-CRM client filed under a phone number, if any.
class SmsChatClients {
public:
    virtual ~SmsChatClients() = default;
    virtual Task<std::optional<Client>> firstClient(std::string phone) = 0;
};

// The call engine as the chat's call action uses it.
struct SmsChatCalls {
    std::function<int()> callCount;
    std::function<void(const std::string& number)> dial;
};

class SMSMessengerDialogChatBloc : public AbstractChatBloc<SMSMessengerDialogChatState, SMSMessengerSnackBar> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SmsChatScreens")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool errorHasSupportLink READ errorHasSupportLink NOTIFY stateChanged)
    Q_PROPERTY(tvy::ChatItemsModel* items READ items CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    // The phone as shown, and its digits (with a leading "+") as copied and sent to.
    Q_PROPERTY(QString displayPhone READ displayPhone CONSTANT)
    Q_PROPERTY(QString digitsPhone READ digitsPhone CONSTANT)
    Q_PROPERTY(QString googleClientId READ googleClientId NOTIFY stateChanged)
    // The manager the dialog is assigned to ("" when none was given).
    Q_PROPERTY(QString assignedManagerName READ assignedManagerName CONSTANT)
    // Whom a transfer hands the dialog from: the assigned manager, else the
    // signed-in manager when he writes in it, else "".
    Q_PROPERTY(QString transferManagerId READ transferManagerId CONSTANT)
    Q_PROPERTY(bool canSendMessages READ canSendMessages CONSTANT)
    // Tells the contact forms opened from this chat that a chat opened them
    // (the page itself reloads on the form's result).
    Q_PROPERTY(tvy::ContactFormOpener* opener READ opener CONSTANT)
    Q_PROPERTY(bool isClosedDialog READ isClosedDialog CONSTANT)
    Q_PROPERTY(bool hasDialog READ hasDialog NOTIFY stateChanged)
    Q_PROPERTY(QString dialogId READ dialogId NOTIFY stateChanged)
    // The loaded dialog's own phone ("" without a dialog).
    Q_PROPERTY(QString dialogPhone READ dialogPhone NOTIFY stateChanged)
    // The number the loaded dialog's messages go out from ("" when none).
    Q_PROPERTY(QString smsNumber READ smsNumber NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft NOTIFY stateChanged)
    // The mini-CRM client's name and id ("" when none was found).
    Q_PROPERTY(QString clientName READ clientName NOTIFY stateChanged)
    Q_PROPERTY(QString clientId READ clientId NOTIFY stateChanged)
    Q_PROPERTY(bool isLazyLoading READ isLazyLoading NOTIFY stateChanged)
    Q_PROPERTY(bool canLoadEarlier READ canLoadEarlier NOTIFY stateChanged)
    // The numbers a new dialog may start from: [{alias, integration}].
    Q_PROPERTY(QVariantList availableNumbers READ availableNumbers NOTIFY stateChanged)
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY stateChanged)
    // The project has numbers the manager may send SMS from.
    Q_PROPERTY(bool hasSmsNumbers READ hasSmsNumbers NOTIFY stateChanged)

public:
    enum class Status { Loading, Disabled, Loaded, Error, NoKetuId };
    Q_ENUM(Status)
    // What the composer's send led to.
    enum class Sending { Sent, Started, ChooseNumber, NoNumbers, Refused };
    Q_ENUM(Sending)

    static constexpr int kDraftDelayMs = 1500;
    static constexpr int kMaxCalls = 5;

    SMSMessengerDialogChatBloc(SMSMessengerDialogChatArgs args, UserRepository& users,
                               MessengerAPIRepository& messenger, EventsListenerRegistrar& events,
                               SmsChatClients& clients, SmsChatCalls calls = {}, QObject* parent = nullptr);
    ~SMSMessengerDialogChatBloc() override;

    Status status() const;
    QString errorMessage() const;
    bool errorHasSupportLink() const { return error() && error()->error.withSupportLink; }
    ChatItemsModel* items() { return items_.model(); }
    QString phone() const { return QString::fromStdString(args_.phone); }
    QString displayPhone() const { return displayNumber(phone()); }
    QString digitsPhone() const { return TransformerHelper::clearedPhoneNumber(phone()); }
    QString googleClientId() const
    {
        const LoadedState* l = loaded();
        return l && l->googleClientId ? q(*l->googleClientId) : q(args_.googleClientId);
    }
    QString assignedManagerName() const { return args_.assignedManager ? q(args_.assignedManager->name) : QString(); }
    QString transferManagerId() const;
    QString dialogPhone() const { return loadedDialog() ? q(loadedDialog()->phone) : QString(); }
    bool hasSmsNumbers() const { return read<bool>([](const auto& l) { return !l.smsNumbers.empty(); }); }
    // A number in its display form.
    Q_INVOKABLE QString displayNumber(const QString& number) const
    {
        return TransformerHelper::prettyDirectionTransformer(number);
    }
    bool canSendMessages() const { return args_.canSendMessages; }
    ContactFormOpener* opener() const { return opener_.get(); }
    bool isClosedDialog() const { return args_.isClosed; }
    bool hasDialog() const { return loadedDialog() != nullptr; }
    QString dialogId() const { return read<QString>([](const auto& l) { return q(l.dialogId); }); }
    QString smsNumber() const { return fromDialog(&MessengerDialogChat::smsNumber); }
    QString draft() const { return fromDialog(&MessengerDialogChat::draftMessage); }
    // The mini-CRM client's.
    QString clientName() const
    {
        return read<QString>([](const auto& l) { return l.client ? q(l.client->fullName) : QString(); });
    }
    QString clientId() const
    {
        return read<QString>(
            [](const auto& l) { return l.client && l.client->id ? QString::number(*l.client->id) : QString(); });
    }
    bool isLazyLoading() const { return read<bool>(&LoadedState::isLazyLoading); }
    bool canLoadEarlier() const;
    QVariantList availableNumbers() const
    {
        return read<QVariantList>([](const auto& l) { return SmsSenderNumbers::list(l.availableSmsNumbers); });
    }
    bool crmIntegrationExists() const { return read<bool>(&LoadedState::crmIntegrationExists); }
    const std::string& dialogSessionId() const { return dialogSessionId_; }
    const std::optional<std::string>& currentDialogId() const { return dialogId_; }

    // Starts over from the phone number (the error page's reload, a changed contact).
    Q_INVOKABLE void reload();
    Q_INVOKABLE void changeText(const QString& text);
    Q_INVOKABLE void seedDraft(const QString& text);
    // Clears the dialog's draft on the service (a confirmed close with a draft).
    Q_INVOKABLE void clearDraft();
    // The composer's send: into the loaded dialog when its number is still
    // one to send from; else a new dialog from the only available number;
    // else the screen asks for the number (ChooseNumber) or has none.
    Q_INVOKABLE tvy::SMSMessengerDialogChatBloc::Sending submit(const QString& text);
    // Starts a dialog from the chosen number with the first message.
    Q_INVOKABLE void startFrom(const QString& alias, const QString& integration, const QString& text);
    // Loads the page before the oldest loaded message, when there is one.
    Q_INVOKABLE void loadEarlier();
    // Calls the phone unless the call table is full (then alerts); whether
    // a call was placed.
    Q_INVOKABLE bool call();

    Task<void> close() override;

    void onInternetOnline() override;
    void onChatMessage(const MessengerWSSDialogChat& message) override;
    void onDialogTransferKetu(const Text& fromManagerName) override;
    void onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout) override;

Q_SIGNALS:
    // `type`: a ui::SnackBarType.
    void presented(const QString& text, int type, bool withSupportLink);

protected:
    void presentToViews(const SMSMessengerSnackBar& event) override;
    void saveDraft(std::optional<std::string> draft) override
    {
        add(SMSMessengerDialogChatSaveDraftEvent{{}, std::move(draft)});
    }

private:
    using State = SMSMessengerDialogChatState;
    using LoadedState = SMSMessengerDialogChatLoadedState;

    Task<void> onLoad(const SMSMessengerDialogChatLoadEvent& event, Emitter<State>& emitter);
    Task<void> onLoadOpened(const SMSMessengerDialogChatLoadOpenedDialogEvent& event, Emitter<State>& emitter);
    void onNoKetuId(const SMSMessengerNoKetuIdEvent& event, Emitter<State>& emitter);
    Task<void> onInitiate(const SMSMessengerInitiateDialogEvent& event, Emitter<State>& emitter);
    Task<void> onSend(const SMSMessengerDialogChatSendMessageEvent& event, Emitter<State>& emitter);
    void onDeferredDone(const SMSMessengerDialogChatOnDeferredDoneEvent& event, Emitter<State>& emitter);
    void onChatMessageEvent(const SMSMessengerChatMessageWSSEvent& event, Emitter<State>& emitter);
    Task<void> onUpdate(const SMSMessengerDialogChatUpdateEvent&, Emitter<State>& emitter);
    Task<void> onSaveDraft(const SMSMessengerDialogChatSaveDraftEvent& event, Emitter<State>& emitter);
    void onSeedDraft(const SMSMessengerDialogChatSeedDraftEvent& event, Emitter<State>& emitter);
    void onTextChanged(const SMSMessengerDialogChatTextChangedEvent& event, Emitter<State>& emitter);

    Task<void> loadPage(Emitter<State>& emitter);
    void failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter);
    const LoadedState* loaded() const { return std::get_if<LoadedState>(&state()); }
    const SMSMessengerDialogChatErrorState* error() const
    {
        return std::get_if<SMSMessengerDialogChatErrorState>(&state());
    }
    const MessengerDialogChat* loadedDialog() const
    {
        return loaded() && loaded()->dialog ? &*loaded()->dialog : nullptr;
    }
    // A value of the loaded state; the empty value without one.
    template <class T, class F>
    T read(F f) const
    {
        const LoadedState* l = loaded();
        return l ? T(std::invoke(f, *l)) : T();
    }
    // A text of the loaded dialog; "" without one.
    QString fromDialog(std::optional<std::string> MessengerDialogChat::*field) const
    {
        const MessengerDialogChat* d = loadedDialog();
        return d && std::invoke(field, *d) ? q(*std::invoke(field, *d)) : QString();
    }
    void showItems();

    SMSMessengerDialogChatArgs args_;
    UserRepository& users_;
    MessengerAPIRepository& messenger_;
    SmsChatClients& clients_;
    SmsChatCalls calls_;
    bool hadKetuId_ = false;
    std::optional<std::string> dialogId_;
    std::string dialogSessionId_;
    DraftStore draftStore_;
    HistoryPager pager_;
    DialogHistory history_;
    SmsSenderNumbers numbers_;
    SmsChatItems items_;
    std::unique_ptr<ContactFormOpener> opener_;
};

} // namespace tvy
