#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"

#include "base/api_exception.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "models/messenger/messenger_texts.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/user/user_repository.h"

#include <QCoreApplication>

namespace tvy {

namespace {

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// Whether the service took what was handed to it; a failure counts as a
// refusal (logged).
Task<bool> accepted(Task<bool> handover, const char* handler)
{
    try {
        co_return co_await std::move(handover);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e("MessengerDialogChatBloc", handler, std::current_exception());
    }
    co_return false;
}

// The dialog as the CRM files it.
MessengerDialog crmRecordOf(const MessengerDialogChatArgs& args)
{
    MessengerDialog dialog;
    dialog.id = args.dialogId;
    dialog.userName = args.userName;
    dialog.integrationName = args.channelName;
    dialog.googleClientId = args.googleClientId;
    dialog.fio = args.fio;
    return dialog;
}

} // namespace

MessengerDialogChatBloc::MessengerDialogChatBloc(MessengerDialogChatArgs args, UserRepository& users,
                                                 MessengerAPIRepository& messenger, ChatMediaSource& media,
                                                 ChatMessageSender& sender, EventsListenerRegistrar& events,
                                                 VisitorInsightLookup& visitorInsight, QObject* parent)
    : AbstractChatBloc(events, MessengerDialogLoadingState{}, kDraftDelayMs, parent), args_(std::move(args)),
      messenger_(messenger), media_(media), sender_(sender), user_(users.getUser()),
      draftStore_([this](std::string id, std::optional<std::string> draft) {
          const auto restore = MessengerAPIRepository::draftRestoreOf(loaded() ? &loaded()->dialog : nullptr);
          return messenger_.saveDraftAndDropStale(std::move(id), std::move(draft), restore);
      }),
      pager_([this](std::string beforeMessageId) { return messenger_.getMessages(args_.dialogId, beforeMessageId); }),
      history_(DialogHistory::Service::of(messenger),
               [this, guard = guard()](const MessengerDialogChat& fresh) {
                   if (guard.isOpen())
                       add(MessengerDialogOnDeferredDoneEvent{{}, fresh});
               }),
      attachments_(args_.channel, args_.dialogId, media,
                   [this] { return messenger_.getMediaUploadUrl(args_.dialogId); }),
      echoes_(media), client_(messenger, user_ && user_->crmIntegrationExists),
      templates_([this] { return messenger_.getTemplates(user_ ? user_->id : 0); }),
      feed_(args_.dialogId, manager(), media, sender),
      headerFace_([this] { return loaded(); }, [this] { return client(); }, args_.phone, this),
      crmFace_([this] { return loaded(); }, [this] { return client(); }, this, user_, crmRecordOf(args_), headerFace_,
               this),
      composerFace_([this] { return loaded(); }, this, this),
      attachmentsFace_([this] { return loaded(); }, this, args_.channel,
                       [this] { return !isClosed() && args_.canSendMessages && loaded(); },
                       [this](const QString& alert) { present(MessengerDialogSnackBarEvent{alert}); }, this),
      historyFace_([this] { return loaded(); }, this, args_.isClosed, this),
      clientData_({.tag = this,
                   .loaded = [this] { return loaded(); },
                   .add = [this](ChatClientHandlers::Event e) { add(std::get<MessengerDialogCrmDataEvent>(e)); },
                   .messenger = messenger,
                   .client = client_,
                   .visitorInsight = visitorInsight,
                   .dialogId = args_.dialogId,
                   .phone = args_.phone,
                   .googleClientId = args_.googleClientId})
{
    drafts_.setWritable(args_.canSendMessages);
    on<MessengerDialogStartEvent>(&MessengerDialogChatBloc::onStart);
    on<MessengerDialogLoadEvent>(&MessengerDialogChatBloc::onLoad);
    on<MessengerDialogUpdate>(&MessengerDialogChatBloc::onUpdate);
    on<MessengerDialogLoadMoreEvent>(&MessengerDialogChatBloc::onLoadMore);
    on<MessengerDialogSendTextMessageEvent>(&MessengerDialogChatBloc::onSendText);
    on<MessengerDialogSaveDraftEvent>(&MessengerDialogChatBloc::onSaveDraft);
    // The composer's text and seeded draft go to the draft keeper.
    on<MessengerDialogSeedDraftEvent>(
        [this](const auto& e, Emitter<State>&) { drafts_.seed(e.text.value_or(std::string())); });
    on<MessengerDialogTextChangedEvent>([this](const auto& e, Emitter<State>&) {
        if (args_.canSendMessages)
            drafts_.textChanged(e.text);
    });
    on<MessengerDialogUseTemplatesEvent>(&MessengerDialogChatBloc::onUseTemplates);
    on<MessengerDialogOnDeferredDoneEvent>(&MessengerDialogChatBloc::onDeferredDone);
    on<MessengerDialogChatServiceEvent>(&MessengerDialogChatBloc::onChatService);
    on<MessengerDialogNewMessageEvent>(&MessengerDialogChatBloc::onNewMessage);
    on<MessengerDialogRequestPhoneNumberEvent>(&MessengerDialogChatBloc::onRequestPhoneNumber);
    on<MessengerDialogLoadTemplatesEvent>(&MessengerDialogChatBloc::onLoadTemplates);
    on<MessengerDialogSendMediaMessageEvent>(&MessengerDialogChatBloc::onSendMedia);
    on<MessengerDialogDownloadFileEvent>([this](const auto& e, Emitter<State>&) {
        log.d(this, "_onMessengerDialogChatOnTapMediaEvent. Download media " + e.media.id);
        attachments_.download(e.media);
    });
    on<MessengerDialogCancelDownloadEvent>([this](const auto& e, Emitter<State>&) {
        log.d(this, "_onMessengerDialogChatOnTapMediaEvent. Cancel download media " + e.media.id);
        return attachments_.cancel(e.media);
    });
    on<MessengerDialogMediaUploadedEvent>(&MessengerDialogChatBloc::onMediaUploaded);
    composeClient();
    // A client saved from this chat may be the chat's client: the history
    // and the header's CRM data load again.
    opener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::MessengerChat, [this, guard = guard()] {
        if (guard.isOpen())
            add(MessengerDialogLoadEvent{{}, true, std::nullopt});
    });
    for (ChatFace* face : std::initializer_list<ChatFace*>{&headerFace_, &crmFace_, &composerFace_, &attachmentsFace_,
                                                     &historyFace_})
        connect(this, &BlocBase::stateChanged, face, &ChatFace::changed);
    for (ChatFace* face : std::initializer_list<ChatFace*>{&headerFace_, &crmFace_})
        connect(&clientData_, &BlocPart::changed, face, &ChatFace::changed);
    connect(this, &BlocBase::stateChanged, this, [this] {
        if (!loaded())
            attachmentsFace_.reset();
        // With how many files are still on their way, for whoever follows
        // an upload in the log.
        if (const LoadedState* l = loaded(); l && feed_.show(l->chatMessages))
            log.d(this, "items shown: " + std::to_string(l->chatMessages->size()) + ", running " +
                            std::to_string(ChatFeed::running(*l->chatMessages)));
    });
}

MessengerDialogChatBloc::~MessengerDialogChatBloc() = default;

// ---- QML face ---------------------------------------------------------------

void MessengerDialogChatBloc::openFailed(const QString& fileName)
{
    log.w(this, "_onTapMedia: the file did not open");
    present(MessengerDialogSnackBarEvent{messenger_texts::withArgs(
        messenger_texts::translate("MessengerDialogChatBloc", "Failed to open file {name}"), {{"name", fileName}})});
    add(MessengerDialogLoadEvent{});
}

void MessengerDialogChatBloc::deleteDraft()
{
    // The text typed so far goes with the draft: closing must not store it
    // again.
    drafts_.discard();
    add(MessengerDialogSaveDraftEvent{});
}

// ---- Who the client is ----------------------------------------------------------

void MessengerDialogChatBloc::composeClient()
{
    on<MessengerDialogCrmDataEvent>([this](const auto& event, Emitter<State>& emitter) {
        showClient(emitter, clientData_.handle(event));
    });
    // The cached and the fresh history both ask for a lookup, and the later
    // one wins.
    on<MessengerDialogUpdateCrmDataEvent>(&MessengerDialogChatBloc::onUpdateCrmData, restartable());
    on<MessengerDialogCreateEntityInCRMEvent>(
        &MessengerDialogChatBloc::askOfClient<MessengerDialogCreateEntityInCRMEvent>);
    on<MessengerDialogRequestContactDetailsEvent>(
        &MessengerDialogChatBloc::askOfClient<MessengerDialogRequestContactDetailsEvent>);
    on<MessengerDialogLoadVisitorWebsiteEvent>(
        [this](const auto& event, Emitter<State>&) { return clientData_.handle(event); });
    connect(&clientData_, &ChatClientHandlers::presented, this,
            [this](const MessengerDialogSnackBarEvent& e) { present(e); });
}

void MessengerDialogChatBloc::showClient(Emitter<State>& emitter, const ChatClientHandlers::ChatChanges& changes)
{
    if (changes)
        emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.dialog = l.dialog.copyWith(*changes); });
}

Task<void> MessengerDialogChatBloc::onUpdateCrmData(const MessengerDialogUpdateCrmDataEvent& event,
                                                    Emitter<State>& emitter)
{
    showClient(emitter, co_await clientData_.handle(event));
}

template <class E>
Task<void> MessengerDialogChatBloc::askOfClient(const E& event, Emitter<State>& emitter)
{
    if (auto failure = co_await clientData_.handle(event))
        failed(failure->handler, failure->error, emitter, true);
}

// CRM data the real-time channel pushed: the client part takes what is this
// chat's client's.
void MessengerDialogChatBloc::onCrmData(const Text& phone, const Json& data) { clientData_.pushed(phone, data); }

// ---- Helpers ----------------------------------------------------------------

void MessengerDialogChatBloc::failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter,
                                     bool alert)
{
    log.e(this, handler, error);
    const std::string message = ApiException::getUserMessage(error);
    if (alert)
        present(emitter, MessengerDialogErrorState{{}, message}, MessengerDialogSnackBarEvent{q(message)});
    else
        emitter(MessengerDialogErrorState{{}, message});
}

void MessengerDialogChatBloc::handleMessageError()
{
    const QString text = QCoreApplication::translate("MessengerDialogChatBloc", "Failed to send message");
    log.w(this, "_onMessengerDialogChatSendMessageEvent. " + text.toStdString());
    present(MessengerDialogSnackBarEvent{text});
    add(MessengerDialogLoadEvent{});
}

// ---- Loading ----------------------------------------------------------------

Task<void> MessengerDialogChatBloc::onStart(const MessengerDialogStartEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogStartEvent");
    try {
        MessengerDialogChat chat = co_await history_.open(args_.dialogId, args_.isClosed);
        showFresh(emitter, chat);
        feed_.start(clientOf(chat)).requestChat(chat.messages);
        add(MessengerDialogUpdateCrmDataEvent{{}, chat, std::nullopt});
        add(MessengerDialogChatServiceEvent{});
        add(MessengerDialogLoadVisitorWebsiteEvent{});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onMessengerDialogStartEvent", std::current_exception(), emitter, true);
    }
}

Task<void> MessengerDialogChatBloc::onLoad(const MessengerDialogLoadEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogLoadEvent");
    if (args_.isClosed)
        co_return;
    try {
        if (event.showLoading)
            emitter(MessengerDialogLoadingState{});
        MessengerDialogChat chat = co_await history_.cached(args_.dialogId);
        showChat(emitter, chat);
        feed_.started().requestChat(chat.messages);
        add(MessengerDialogUpdateCrmDataEvent{{}, chat, event.phoneNumber});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onMessengerDialogLoadEvent", std::current_exception(), emitter, true);
    }
}

void MessengerDialogChatBloc::onDeferredDone(const MessengerDialogOnDeferredDoneEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogOnDefferedDoneEvent");
    showChat(emitter, event.chat);
    if (feed_.service())
        feed_.service()->requestChat(event.chat.messages);
    add(MessengerDialogUpdateCrmDataEvent{{}, event.chat, std::nullopt});
}

Task<void> MessengerDialogChatBloc::onUpdate(const MessengerDialogUpdate&, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogUpdate");
    if (args_.isClosed || !loaded())
        co_return;
    try {
        const std::optional<MessengerDialogChat> fetched =
            co_await history_.newer(args_.dialogId, loaded()->dialog.messages, true);
        if (!fetched) {
            log.d(this, "_onMessengerDialogUpdate: No new messages");
            co_return;
        }
        log.d(this, "_onMessengerDialogUpdate: New messages");
        if (emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.dialog = *fetched; }) && feed_.service())
            feed_.service()->requestChat(fetched->messages);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onMessengerDialogUpdate", std::current_exception(), emitter, false);
    }
}

Task<void> MessengerDialogChatBloc::onLoadMore(const MessengerDialogLoadMoreEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogChatLoadMoreEvent");
    const HistoryPager::Ending ending{event.completer};
    if (args_.isClosed || !loaded())
        co_return;
    try {
        // One page at a time: a second request while one is on its way
        // only completes.
        const std::optional<MessengerDialogChat> page = co_await pager_.load(event.messageId);
        if (!page || !emitChanged<LoadedState>(emitter, [&](LoadedState& l) {
                l.dialog = page->copyWith({.messages = HistoryPager::withOlder(l.dialog.messages, page->messages)});
            }))
            co_return;
        if (feed_.service())
            feed_.service()->addHistoryChatMessages(page->messages);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onMessengerDialogChatLoadMoreEvent", std::current_exception(), emitter, true);
    }
}

Task<void> MessengerDialogChatBloc::onChatService(const MessengerDialogChatServiceEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogChatServiceEvent");
    // Follows the item lists for the controller's whole life: this handler
    // waits until close() cancels it.
    if (!feed_.listen([this, &emitter](const ChatItems& items) {
            if (!emitter.isDone())
                emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.chatMessages = items; });
        })) {
        log.w(this, "!!! _onMessengerDialogStartEvent: Unexpected second call");
        co_return;
    }
    Completer<void> never;
    co_await never;
}

// ---- Real time ----------------------------------------------------------------

void MessengerDialogChatBloc::onChatMessage(const MessengerWSSDialogChat& message)
{
    log.d(this, "onChatMessage");
    if (message.dialogId != args_.dialogId)
        return;
    // Template mode ends with the next message of this dialog (the sent
    // template's echo or the client's answer), not with other dialogs' traffic.
    if (const LoadedState* l = loaded(); l && l->isUsingTemplates)
        add(MessengerDialogUseTemplatesEvent{{}, false});
    add(MessengerDialogNewMessageEvent{{}, message});
}

void MessengerDialogChatBloc::onDialogTransferKetu(const Text&)
{
    log.d(this, "onDialogTransferKetu");
    (void)history_.forget(args_.dialogId);
    add(MessengerDialogUpdate{});
}

void MessengerDialogChatBloc::onDialogClosedEvent(const Text& dialogId, bool)
{
    log.d(this, "onDialogClosedEvent");
    if (dialogId != args_.dialogId)
        return;
    (void)history_.forget(args_.dialogId);
    add(MessengerDialogUpdate{});
}

// The client gave his number (asked for it, or with his contact data): the
// chat reloads, with the number for the header where it may show it.
void MessengerDialogChatBloc::onReceivedPhoneNumber(const Text& dialogId, const Text& phone)
{
    log.d(this, "onReceivedPhoneNumber");
    if (dialogId == args_.dialogId)
        add(MessengerDialogLoadEvent{{}, false, client_.givenNumber(loaded(), phone, false)});
}

void MessengerDialogChatBloc::onReceivedClientData(const Text& dialogId, const std::optional<Text>& phone)
{
    log.d(this, "onReceivedClientData");
    if (dialogId == args_.dialogId)
        add(MessengerDialogLoadEvent{{}, false, client_.givenNumber(loaded(), phone, true)});
}

void MessengerDialogChatBloc::onChatMediaMessageError(const MessengerWSSMediaError& error)
{
    log.d(this, "onChatMediaMessageError");
    if (error.dialogId == args_.dialogId)
        add(MessengerDialogLoadEvent{});
}

void MessengerDialogChatBloc::onChatMessageDeliveryError(const Text& dialogId, std::optional<std::int64_t> errorCode)
{
    log.w(this, "onChatMessageDeliveryError: dialogId=" + dialogId +
                    " errorCode=" + (errorCode ? std::to_string(*errorCode) : std::string("null")));
    if (dialogId != args_.dialogId)
        return;
    present(MessengerDialogSnackBarEvent{whatsapp_delivery_error::message(whatsapp_delivery_error::fromCode(errorCode))});
}

void MessengerDialogChatBloc::onInternetOnline()
{
    AbstractChatBloc::onInternetOnline();
    add(MessengerDialogUpdate{});
}

Task<void> MessengerDialogChatBloc::onNewMessage(const MessengerDialogNewMessageEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogNewMessageEvent");
    if (!loaded() || event.payload.lastMessages.empty())
        co_return;
    const MessengerDialogChatMessage message = event.payload.lastMessages.back();
    // Sent or uploaded from this chat, or an event it has: shown already.
    if (echoes_.isEcho(message, loaded()->dialog.messages) || co_await echoes_.isUploadedHere(message))
        co_return;
    // The next state is a copy already: the message goes into it in place
    // rather than through two more copies of the whole history.
    if (!emitChanged<LoadedState>(emitter, [&](LoadedState& l) {
            l.dialog.messages.insert(l.dialog.messages.begin(), message);
        }))
        co_return;
    if (feed_.service())
        feed_.service()->onRecieveNewMessage(message);
}

// ---- Sending and drafts ---------------------------------------------------------

void MessengerDialogChatBloc::onUseTemplates(const MessengerDialogUseTemplatesEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogUseTemplatesEvent");
    // A template answer goes out without a local message: the history is
    // fetched again so that it shows what the service holds.
    if (emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.isUsingTemplates = event.use; }))
        add(MessengerDialogLoadEvent{});
}

Task<void> MessengerDialogChatBloc::onSendText(const MessengerDialogSendTextMessageEvent& event,
                                               Emitter<State>& emitter)
{
    const char* const handler = "_onMessengerDialogChatSendMessageEvent";
    log.d(this, handler);
    const std::string text = trimmed(event.text);
    if (!args_.canSendMessages || !loaded() || text.empty())
        co_return;
    if (loaded()->isUsingTemplates) {
        // A template goes out as it is; the agent sees it when the service
        // echoes it. A refusal still reaches the agent.
        if (!co_await accepted(sender_.sendMessage(args_.dialogId, text, echoes_.sessionId()), handler))
            handleMessageError();
        co_return;
    }
    drafts_.sent();
    MessengerDialogChatMessage local = MessengerDialogChatMessage::template_();
    local.text = event.text;
    LoadedState next = *loaded();
    std::vector<MessengerDialogChatMessage> messages = next.dialog.messages;
    messages.insert(messages.begin(), local);
    next.dialog = next.dialog.copyWith({.messages = messages, .draftMessage = [] { return std::nullopt; }});
    emitter(std::move(next));
    if (!feed_.service())
        failed(handler, std::make_exception_ptr(std::logic_error("the chat list service is not started")), emitter,
               false);
    if (!feed_.service() ||
        !co_await accepted(feed_.service()->onSendTextMessage(std::move(messages), echoes_.sessionId(), text), handler))
        handleMessageError();
}

Task<void> MessengerDialogChatBloc::onSaveDraft(const MessengerDialogSaveDraftEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogSaveDraftEvent");
    if (!args_.canSendMessages)
        co_return;
    const std::optional<std::string> draft = drafts_.saving(event.text);
    if (!isClosed())
        emitChanged<LoadedState>(emitter, [&](LoadedState& l) {
            l.dialog = l.dialog.copyWith({.draftMessage = [draft] { return draft; }});
        });
    co_await draftStore_.store(args_.dialogId, draft);
}

// ---- Requests to the client ---------------------------------------------------

Task<void> MessengerDialogChatBloc::onRequestPhoneNumber(const MessengerDialogRequestPhoneNumberEvent& event,
                                                         Emitter<State>&)
{
    const char* const handler = "_requestPhoneNumberMessengerDialogChatEvent";
    log.d(this, handler);
    if (!loaded() || trimmed(event.text).empty() || !feed_.service())
        co_return;
    if (!co_await accepted(feed_.service()->onRequestPhoneNumber(event.text), handler))
        handleMessageError();
}

Task<void> MessengerDialogChatBloc::onLoadTemplates(const MessengerDialogLoadTemplatesEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogLoadTemplatesEvent");
    if (!emitChanged<LoadedState>(emitter, [](LoadedState& l) { l.isLoadingTemplates = true; }))
        co_return;
    const std::optional<DialogTemplateResponse> answer = co_await templates_.load();
    emitChanged<LoadedState>(emitter, [&](LoadedState& l) {
        l.isLoadingTemplates = false;
        if (answer)
            l.templates = *answer;
    });
    if (!answer)
        present(MessengerDialogSnackBarEvent{
            QCoreApplication::translate("MessengerDialogChatBloc", "Failed to load templates")});
}

// ---- Files and media ----------------------------------------------------------

Task<void> MessengerDialogChatBloc::onSendMedia(const MessengerDialogSendMediaMessageEvent& event,
                                                Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogSendMediaMessageEvent");
    if (!args_.canSendMessages || !loaded() || event.files.empty() || !feed_.service())
        co_return;
    try {
        ChatAttachments::Outgoing out = co_await attachments_.prepare(event.files);
        const LoadedState* l = loaded();
        if (!l)
            co_return;
        std::vector<MessengerDialogChatMessage> messages = std::move(out.messages);
        messages.insert(messages.end(), l->dialog.messages.begin(), l->dialog.messages.end());
        co_await feed_.service()->onSendMediaMessages(event.files, out.localPaths, messages, out.uploadUrls);
        emitChanged<LoadedState>(emitter, [&](LoadedState& next) {
            next.dialog = next.dialog.copyWith({.messages = std::move(messages)});
        });
        attachmentsFace_.clear();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onMessengerDialogSendMediaMessageEvent", std::current_exception(), emitter, false);
        handleMessageError();
    }
}

void MessengerDialogChatBloc::onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded)
{
    log.d(this, "onChatMediaUploaded");
    if (uploaded.dialogId == args_.dialogId)
        add(MessengerDialogMediaUploadedEvent{{}, uploaded});
}

void MessengerDialogChatBloc::onMediaUploaded(const MessengerDialogMediaUploadedEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerDialogMediaUploadedEvent");
    const LoadedState* l = loaded();
    if (!l || event.payload.dialogId != args_.dialogId)
        return;
    DialogUpdateResult result = l->dialog.updateMessageMediaIfNeeded(MessengerDialogMedia::fromMediaEvent(event.payload));
    emitChanged<LoadedState>(emitter, [&](LoadedState& next) { next.dialog = result.chat; });
    if (result.updatedMessage && feed_.service())
        feed_.service()->onMediaUploaded(result);
}

Task<void> MessengerDialogChatBloc::close()
{
    log.d(this, "close");
    const std::optional<std::string> draft = drafts_.closing();
    if (args_.canSendMessages)
        (void)draftStore_.store(args_.dialogId, draft);
    feed_.close();
    clientData_.close();
    media_.clearMediaCache();
    co_await AbstractChatBloc::close();
}

} // namespace tvy

#include "moc_messenger_dialog_chat_bloc.cpp"
