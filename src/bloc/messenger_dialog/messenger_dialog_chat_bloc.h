#pragma once

// The controller of one open messenger dialog: loads its history (the cached
// one at once, the service's when it answers), keeps it current from the
// real-time channel, sends the agent's text with this chat's dialog session
// id and skips the echo of it, keeps the agent's unsent text as a draft on
// the service (saved 1500 ms after the last change, at once when the window
// is hidden, and at close), and feeds the chat view through the chat list
// service. Made by the chat screen, closed when it leaves.
//
// Its parts: those the chats share (the draft keeper of AbstractChatBloc,
// the draft store, the history pager, the dialog's history on the service),
// the chat view's feed (ChatFeed), the attachments of its channel
// (ChatAttachments), the echoes of what it sent (ChatEchoes), the lookups of
// its client (ChatClientLookup) and the answer templates (ChatTemplates).
// Who the client is (CRM, visitor insight, contact details) is a part that
// owns that slice (ChatClientHandlers); the header and CRM faces read it.
// QML reads the loaded chat and asks things of it by topic through its faces
// (chat_faces.h); the files waiting in the media popup are the attachments
// face's own. The controller maps each event to its state.

#include "bloc/messenger_dialog/chat_faces.h"
#include "ui/chat/chat_items_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "base/helpers/string_extension.h"
#include "bloc/bloc/abstract_chat_bloc.h"
#include "bloc/bloc/dialog_history.h"
#include "bloc/bloc/draft_store.h"
#include "bloc/bloc/history_pager.h"
#include "bloc/messenger_dialog/chat_attachments.h"
#include "bloc/messenger_dialog/chat_client_lookup.h"
#include "bloc/messenger_dialog/chat_client_handlers.h"
#include "bloc/messenger_dialog/chat_echoes.h"
#include "bloc/messenger_dialog/chat_feed.h"
#include "bloc/messenger_dialog/chat_templates.h"
#include "bloc/messenger_dialog/messenger_dialog_state.h"
#include "bloc/messenger_dialog/visitor_insight.h"
#include "models/account/user.h"
#include "models/messenger/messenger_integrations.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#endif

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

namespace tvy {

class ContactFormOpener;
class MessengerAPIRepository;
class UserRepository;
class VistrelInfoRepository;

struct MessengerDialogChatArgs {
    std::string dialogId;
    std::string phone;
    MessengerIntegrations channel = MessengerIntegrations::unknown;
    bool canSendMessages = false;
    std::string googleClientId;
    bool isClosed = false;
    // The service's channel name, the client's messenger user name and the
    // name the dialog list knows him by (for the CRM record).
    std::string channelName;
    std::string userName;
    std::string fio;
};

class MessengerDialogChatBloc : public AbstractChatBloc<MessengerDialogState, MessengerDialogSnackBarEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat screen")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(tvy::ChatItemsModel* items READ items CONSTANT)
    Q_PROPERTY(bool canSendMessages READ canSendMessages CONSTANT)
    // What the contact forms opened from this chat report a saved client to.
    Q_PROPERTY(tvy::ContactFormOpener* opener READ opener CONSTANT)
    // The loaded chat by topic (see chat_faces.h).
    Q_PROPERTY(tvy::ChatHeaderFace* header READ header CONSTANT)
    Q_PROPERTY(tvy::ChatCrmFace* crm READ crm CONSTANT)
    Q_PROPERTY(tvy::ChatComposerFace* composer READ composer CONSTANT)
    Q_PROPERTY(tvy::ChatAttachmentsFace* attachments READ attachments CONSTANT)
    Q_PROPERTY(tvy::ChatHistoryFace* history READ history CONSTANT)

public:
    enum class Status { Loading, Loaded, Error };
    Q_ENUM(Status)

    static constexpr int kDraftDelayMs = 1500;

    MessengerDialogChatBloc(MessengerDialogChatArgs args, UserRepository& users, MessengerAPIRepository& messenger,
                            ChatMediaSource& media, ChatMessageSender& sender, EventsListenerRegistrar& events,
                            VisitorInsightLookup& visitorInsight, QObject* parent = nullptr);
    ~MessengerDialogChatBloc() override;

    Status status() const { return loaded() ? Status::Loaded : error() ? Status::Error : Status::Loading; }
    QString errorMessage() const { return error() ? q(error()->message) : QString(); }
    ChatItemsModel* items() { return feed_.model(); }
    bool canSendMessages() const { return args_.canSendMessages; }
    ContactFormOpener* opener() const { return opener_.get(); }
    ChatHeaderFace* header() { return &headerFace_; }
    ChatCrmFace* crm() { return &crmFace_; }
    ChatComposerFace* composer() { return &composerFace_; }
    ChatAttachmentsFace* attachments() { return &attachmentsFace_; }
    ChatHistoryFace* history() { return &historyFace_; }
    // Where the client is looked up in the CRM integration; without it only
    // the mini-CRM is asked.
    void useCrm(VistrelInfoRepository& crm) { client_.useCrm(crm); }
    const std::string& dialogSessionId() const { return echoes_.sessionId(); }
    const std::string& currentText() const { return drafts_.text(); }
    ChatListService* chatListService() const { return feed_.service(); }
    // Who the client is (inspection).
    const ChatClientState& clientState() const { return clientData_.state(); }

    // Drops the stored draft (the conversation is being ended).
    Q_INVOKABLE void deleteDraft();
    Q_INVOKABLE void reload() { add(MessengerDialogLoadEvent{}); }
    // Opening a tapped file failed (it vanished or nothing took it): the
    // alert with its name, then the chat reloads.
    Q_INVOKABLE void openFailed(const QString& fileName);

    Task<void> close() override;

    void onInternetOnline() override;
    void onChatMessage(const MessengerWSSDialogChat& message) override;
    void onDialogTransferKetu(const Text& fromManagerName) override;
    void onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout) override;
    void onReceivedPhoneNumber(const Text& dialogId, const Text& phone) override;
    void onReceivedClientData(const Text& dialogId, const std::optional<Text>& clientPhoneNumber) override;
    void onChatMediaMessageError(const MessengerWSSMediaError& error) override;
    void onChatMessageDeliveryError(const Text& dialogId, std::optional<std::int64_t> errorCode) override;
    void onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) override;
    void onCrmData(const Text& phone, const Json& data) override;

Q_SIGNALS:
    void presented(const QString& text, tvy::ui::SnackBarType type);

protected:
    void presentToViews(const MessengerDialogSnackBarEvent& e) override { Q_EMIT presented(e.text, e.type); }
    void saveDraft(std::optional<std::string> draft) override
    {
        add(MessengerDialogSaveDraftEvent{{}, std::move(draft)});
    }

private:
    using State = MessengerDialogState;
    using LoadedState = MessengerDialogLoadedState;

    Task<void> onStart(const MessengerDialogStartEvent&, Emitter<State>& emitter);
    Task<void> onLoad(const MessengerDialogLoadEvent& event, Emitter<State>& emitter);
    Task<void> onUpdate(const MessengerDialogUpdate&, Emitter<State>& emitter);
    Task<void> onLoadMore(const MessengerDialogLoadMoreEvent& event, Emitter<State>& emitter);
    Task<void> onSendText(const MessengerDialogSendTextMessageEvent& event, Emitter<State>& emitter);
    Task<void> onSaveDraft(const MessengerDialogSaveDraftEvent& event, Emitter<State>& emitter);
    void onUseTemplates(const MessengerDialogUseTemplatesEvent& event, Emitter<State>& emitter);
    void onDeferredDone(const MessengerDialogOnDeferredDoneEvent& event, Emitter<State>& emitter);
    Task<void> onChatService(const MessengerDialogChatServiceEvent&, Emitter<State>& emitter);
    Task<void> onNewMessage(const MessengerDialogNewMessageEvent& event, Emitter<State>& emitter);
    Task<void> onRequestPhoneNumber(const MessengerDialogRequestPhoneNumberEvent& event, Emitter<State>& emitter);
    Task<void> onLoadTemplates(const MessengerDialogLoadTemplatesEvent&, Emitter<State>& emitter);
    Task<void> onSendMedia(const MessengerDialogSendMediaMessageEvent& event, Emitter<State>& emitter);
    void onMediaUploaded(const MessengerDialogMediaUploadedEvent& event, Emitter<State>& emitter);

    // The client part's events: what it finds of the chat goes into the
    // chat as it is then; a request of it that failed fails the chat.
    void composeClient();
    void showClient(Emitter<State>& emitter, const ChatClientHandlers::ChatChanges& changes);
    Task<void> onUpdateCrmData(const MessengerDialogUpdateCrmDataEvent& event, Emitter<State>& emitter);
    template <class E>
    Task<void> askOfClient(const E& event, Emitter<State>& emitter);
    void failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter, bool alert);
    void handleMessageError();
    const LoadedState* loaded() const { return std::get_if<LoadedState>(&state()); }
    const MessengerDialogErrorState* error() const { return std::get_if<MessengerDialogErrorState>(&state()); }
    // The client part's slice while the chat is loaded; none else.
    const ChatClientState* client() const { return loaded() ? &clientData_.state() : nullptr; }
    ChatUser manager() const { return ChatUser{user_ && user_->ketuId ? q(*user_->ketuId) : QString(), QString()}; }
    ChatUser clientOf(const MessengerDialogChat& chat) const { return {q(args_.dialogId), q(chat.clientName())}; }
    LoadedState freshState(const MessengerDialogChat& chat) const
    {
        LoadedState state;
        state.dialog = chat;
        state.manager = manager();
        return state;
    }
    // A fresh loaded state of the chat: its client is asked of the CRM anew.
    void showFresh(Emitter<State>& emitter, const MessengerDialogChat& chat)
    {
        clientData_.forget();
        emitter(freshState(chat));
    }
    // The chat into the loaded state, or a fresh loaded state of it.
    void showChat(Emitter<State>& emitter, const MessengerDialogChat& chat)
    {
        if (!emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.dialog = chat; }))
            showFresh(emitter, chat);
    }

    MessengerDialogChatArgs args_;
    MessengerAPIRepository& messenger_;
    ChatMediaSource& media_;
    ChatMessageSender& sender_;
    std::optional<User> user_;
    DraftStore draftStore_;
    HistoryPager pager_;
    DialogHistory history_;
    ChatAttachments attachments_;
    ChatEchoes echoes_;
    ChatClientLookup client_;
    ChatTemplates templates_;
    ChatFeed feed_;
    std::unique_ptr<ContactFormOpener> opener_;
    ChatHeaderFace headerFace_;
    ChatCrmFace crmFace_;
    ChatComposerFace composerFace_;
    ChatAttachmentsFace attachmentsFace_;
    ChatHistoryFace historyFace_;
    ChatClientHandlers clientData_;
};

} // namespace tvy
