/*
 * Runs one SMS chat page, from finding its dialog to sending, real-time updates and drafts. onLoad
 * checks that an SMS integration is active and queues onLoadOpened, which picks the dialog by id
 * or by phone, opens its history and emits the loaded state; starting a dialog and sending both
 * end by queuing that same event. dialogId_ is set on the way and is what drafts, real-time
 * messages and refreshes depend on. Calls from the page and from outside become events, and
 * handlers read the state again after a wait, since it may have changed.
 */
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"

#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/user/user_repository.h"

#include <QCoreApplication>
#include <QUuid>

namespace tvy {

namespace {

// The text arrives as a variable, which the translation tools cannot read, so each caller marks
// its literal with QT_TRANSLATE_NOOP under this same context.
QString trText(const char* text)
{
    return QCoreApplication::translate("SMSMessengerDialogChatBloc", text);
}

// The search by phone found no open SMS dialog: not an error of the chat.
struct NoSmsDialog : std::runtime_error {
    // Thrown and caught within onLoadOpened, where its own handler stands before the catch-all and
    // shows an empty chat instead of an error.
    NoSmsDialog() : std::runtime_error("No matching SMS dialog found for phone number") {}
};

} // namespace

SMSMessengerDialogChatBloc::SMSMessengerDialogChatBloc(SMSMessengerDialogChatArgs args, UserRepository& users,
                                                       MessengerAPIRepository& messenger,
                                                       EventsListenerRegistrar& events, SmsChatClients& clients,
                                                       SmsChatCalls calls, QObject* parent)
    : AbstractChatBloc(events, SMSMessengerDialogChatLoadingState{}, kDraftDelayMs, parent), args_(std::move(args)),
      users_(users), messenger_(messenger), clients_(clients), calls_(std::move(calls)),
      dialogSessionId_(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()),
      draftStore_([this](std::string id, std::optional<std::string> draft) {
          const auto restore = MessengerAPIRepository::draftRestoreOf(loadedDialog());
          return messenger_.saveDraftAndDropStale(std::move(id), std::move(draft), restore);
      }),
      pager_([this](std::string beforeMessageId) { return messenger_.getMessages(*dialogId_, beforeMessageId); }),
      history_(DialogHistory::Service::of(messenger),
               [this, guard = guard()](const MessengerDialogChat& fresh) {
                   // The history may deliver a fresh copy after the chat has closed; the guard
                   // drops it then. While open, the copy goes through an event, so its handler
                   // decides whether it still fits the state.
                   if (guard.isOpen())
                       add(SMSMessengerDialogChatOnDeferredDoneEvent{{}, fresh});
               }),
      numbers_([&messenger](std::int64_t projectId) { return messenger.getNumbersForSms(projectId); })
{
    // Drafts are writable once the chat has a dialog.
    drafts_.setWritable(false);
    opener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::SmsChat);
    const std::optional<User> user = users_.getUser();
    // Taken once, at construction, together with the user id given to the message model below.
    // onLoadOpened asks for this flag as well as the user's current id, so an id gained later does
    // not open the chat in this controller.
    hadKetuId_ = user && user->ketuId && !user->ketuId->empty();
    on<SMSMessengerDialogChatLoadEvent>(&SMSMessengerDialogChatBloc::onLoad);
    on<SMSMessengerDialogChatLoadOpenedDialogEvent>(&SMSMessengerDialogChatBloc::onLoadOpened);
    on<SMSMessengerNoKetuIdEvent>(&SMSMessengerDialogChatBloc::onNoKetuId);
    on<SMSMessengerInitiateDialogEvent>(&SMSMessengerDialogChatBloc::onInitiate);
    on<SMSMessengerDialogChatSendMessageEvent>(&SMSMessengerDialogChatBloc::onSend);
    on<SMSMessengerDialogChatOnDeferredDoneEvent>(&SMSMessengerDialogChatBloc::onDeferredDone);
    on<SMSMessengerChatMessageWSSEvent>(&SMSMessengerDialogChatBloc::onChatMessageEvent);
    on<SMSMessengerDialogChatUpdateEvent>(&SMSMessengerDialogChatBloc::onUpdate);
    on<SMSMessengerDialogChatSaveDraftEvent>(&SMSMessengerDialogChatBloc::onSaveDraft);
    on<SMSMessengerDialogChatSeedDraftEvent>(&SMSMessengerDialogChatBloc::onSeedDraft);
    on<SMSMessengerDialogChatTextChangedEvent>(&SMSMessengerDialogChatBloc::onTextChanged);
    if (hadKetuId_)
        items_.model()->setUserId(q(*user->ketuId));
    // Runs on each state change; showItems relies on SmsChatItems to skip a dialog that is already
    // shown.
    connect(this, &BlocBase::stateChanged, this, [this] { showItems(); });
}

// Defined here because deleting the ContactFormOpener held by unique_ptr needs its complete type.
SMSMessengerDialogChatBloc::~SMSMessengerDialogChatBloc() = default;

// ---- QML face ---------------------------------------------------------------

SMSMessengerDialogChatBloc::Status SMSMessengerDialogChatBloc::status() const
{
    // An enabled integration still reads as Loading, since the dialog itself is loaded by the next
    // event; only a disabled one has a status of its own. The last branch takes the remaining
    // states as Loading, so a new state type needs its own branch if it means something else.
    return std::visit(
        [](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, SMSMessengerIsEnabledState>)
                return s.isEnabled ? Status::Loading : Status::Disabled;
            else if constexpr (std::is_same_v<S, SMSMessengerDialogChatLoadedState>)
                return Status::Loaded;
            else if constexpr (std::is_same_v<S, SMSMessengerDialogChatErrorState>)
                return Status::Error;
            else if constexpr (std::is_same_v<S, SMSMessengerNoKetuIdState>)
                return Status::NoKetuId;
            else
                return Status::Loading;
        },
        state());
}

QString SMSMessengerDialogChatBloc::errorMessage() const
{
    // The mapped message serves as the lookup key in the ErrorMapper context. Outside the error
    // state the text is empty.
    return error() ? QCoreApplication::translate("ErrorMapper", error()->error.message.c_str()) : QString();
}

bool SMSMessengerDialogChatBloc::canLoadEarlier() const
{
    // False while a page is on its way, for an empty chat and for a closed one.
    const LoadedState* l = loaded();
    return l && l->dialog && !l->isLazyLoading && pager_.canLoad(*l->dialog) && !args_.isClosed;
}

QString SMSMessengerDialogChatBloc::transferManagerId() const
{
    // The assigned manager comes first. Without one, a user who may write counts as the holder; a
    // user who may not gives an empty id.
    if (args_.assignedManager)
        return q(args_.assignedManager->id);
    if (!args_.canSendMessages)
        return {};
    const std::optional<User> user = users_.getUser();
    return user && user->ketuId ? q(*user->ketuId) : QString();
}

void SMSMessengerDialogChatBloc::reload()
{
    // Leaves the dialog id out, so the dialog is searched for by phone again.
    add(SMSMessengerDialogChatLoadEvent{{}, args_.phone, std::nullopt});
}

void SMSMessengerDialogChatBloc::changeText(const QString& text)
{
    if (args_.canSendMessages)
        add(SMSMessengerDialogChatTextChangedEvent{{}, text.toStdString()});
}

void SMSMessengerDialogChatBloc::seedDraft(const QString& text)
{
    add(SMSMessengerDialogChatSeedDraftEvent{{}, text.toStdString()});
}

void SMSMessengerDialogChatBloc::clearDraft()
{
    add(SMSMessengerDialogChatSaveDraftEvent{{}, std::nullopt});
}

SMSMessengerDialogChatBloc::Sending SMSMessengerDialogChatBloc::submit(const QString& text)
{
    const LoadedState* l = loaded();
    // Trimming only decides whether there is anything to send: "  " is refused, while " hi " goes
    // out with its spaces.
    if (!l || !args_.canSendMessages || args_.isClosed || text.trimmed().isEmpty())
        return Sending::Refused;
    const std::string body = text.toStdString();
    // The existing dialog, the numbers and the available numbers together decide the way out. A
    // single answer is queued at once; ChooseNumber queues nothing, and the send continues only
    // when startFrom is called with a number.
    const auto choice = SmsSenderNumbers::choose(l->dialog, l->smsNumbers, l->availableSmsNumbers);
    switch (choice.kind) {
    case SmsSenderNumbers::Choice::Kind::IntoDialog:
        add(SMSMessengerDialogChatSendMessageEvent{{}, body, l->dialogId});
        return Sending::Sent;
    case SmsSenderNumbers::Choice::Kind::NewDialog:
        add(SMSMessengerInitiateDialogEvent{{}, choice.from.nAlias, digitsPhone().toStdString(), body,
                                            choice.from.integration});
        return Sending::Started;
    case SmsSenderNumbers::Choice::Kind::ChooseNumber:
        return Sending::ChooseNumber;
    case SmsSenderNumbers::Choice::Kind::NoNumbers:
        break;
    }
    present(SMSMessengerSnackBar{trText(QT_TRANSLATE_NOOP(
        "SMSMessengerDialogChatBloc", "No available numbers for sending SMS. Contact your administrator"))});
    return Sending::NoNumbers;
}

void SMSMessengerDialogChatBloc::startFrom(const QString& alias, const QString& integration, const QString& text)
{
    // Repeats the checks of submit() because time passes while a number is picked and this call
    // comes in on its own.
    if (!args_.canSendMessages || args_.isClosed)
        return;
    add(SMSMessengerInitiateDialogEvent{{}, alias.toStdString(),
                                        digitsPhone().toStdString(),
                                        text.toStdString(), integration.toStdString()});
}

void SMSMessengerDialogChatBloc::loadEarlier()
{
    // canLoadEarlier() is true only with a loaded state, so loaded() is not null here. The dialog
    // id makes onLoadOpened take the event as a page request.
    if (canLoadEarlier())
        add(SMSMessengerDialogChatLoadOpenedDialogEvent{{}, std::nullopt, std::nullopt, loaded()->dialogId, {}});
}

bool SMSMessengerDialogChatBloc::call()
{
    // A missing callCount counts as no calls. The limit itself is already refused: with kMaxCalls
    // calls active, no further one is dialled.
    const int count = calls_.callCount ? calls_.callCount() : 0;
    if (count >= kMaxCalls) {
        present(SMSMessengerSnackBar{
            trText(QT_TRANSLATE_NOOP("SMSMessengerDialogChatBloc", "You have reached maximum active calls"))});
        return false;
    }
    if (calls_.dial)
        calls_.dial(args_.phone);
    return true;
}

void SMSMessengerDialogChatBloc::presentToViews(const SMSMessengerSnackBar& event)
{
    Q_EMIT presented(event.text, int(event.type), event.withSupportLink);
}

void SMSMessengerDialogChatBloc::showItems()
{
    // States without a loaded chat leave the model alone, so the last messages stay in it while a
    // send or a reload is under way.
    const LoadedState* l = loaded();
    if (l && items_.show(l->dialog, l->manager, l->clientUser))
        log.d(this, "messages shown: " + std::to_string(items_.model()->rowCount()) + ", dialog " + l->dialogId);
}

// ---- Helpers ----------------------------------------------------------------

void SMSMessengerDialogChatBloc::failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter)
{
    // The log gets the original exception; the error state and the snack bar share one mapped
    // error, so both show the same message.
    log.e(this, handler, error);
    const TranslatableError mapped = TranslatableError::getErrorByException(error);
    present(emitter, SMSMessengerDialogChatErrorState{{}, mapped},
            SMSMessengerSnackBar{QCoreApplication::translate("ErrorMapper", mapped.message.c_str()),
                                 ui::SnackBarType::Alert, mapped.withSupportLink});
}

// ---- Loading ----------------------------------------------------------------

Task<void> SMSMessengerDialogChatBloc::onLoad(const SMSMessengerDialogChatLoadEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerDialogChatLoadEvent");
    // The event's fields are copied before the first wait, so the code after it does not depend on
    // the reference.
    const auto phone = event.phone;
    const auto dialogId = event.dialogId;
    try {
        const std::optional<User> user = users_.getUser();
        const auto integrations = co_await messenger_.getActiveSMSIntegrations(user ? user->id : 0);
        // With no active integration the page ends as Disabled and nothing more is queued.
        // Otherwise this replaces any loaded state, so the event added next does a full load even
        // when it names a dialog.
        emitter(SMSMessengerIsEnabledState{{}, !integrations.empty()});
        if (!integrations.empty())
            add(SMSMessengerDialogChatLoadOpenedDialogEvent{{}, phone, std::nullopt, dialogId,
                                                            SmsSenderNumbers::turboOf(integrations)});
    } catch (const Cancelled&) {
        // Cancellation is passed on ahead of the catch-all; otherwise a chat being closed would
        // report an error.
        throw;
    } catch (...) {
        emitter(SMSMessengerDialogChatLoadingState{});
        failed("_onSMSMessengerDialogChatLoadEvent", std::current_exception(), emitter);
    }
}

Task<void> SMSMessengerDialogChatBloc::onLoadOpened(const SMSMessengerDialogChatLoadOpenedDialogEvent& event,
                                                    Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerLoadOpenedDialogEvent");
    const SMSMessengerDialogChatLoadOpenedDialogEvent e = event;
    const std::optional<User> user = users_.getUser();
    // Needs a user with an id both now and when the controller was made; if either fails, the page
    // moves to its own state and loads nothing.
    if (!user || !hadKetuId_ || !user->ketuId || user->ketuId->empty()) {
        add(SMSMessengerNoKetuIdEvent{{}, user ? user->id : 0});
        co_return;
    }
    // A page request: the loaded dialog is asked for what lies before its
    // oldest message.
    if (e.dialogId && !args_.isClosed && loadedDialog() && !loadedDialog()->messages.empty()) {
        // A full reload of a known dialog must therefore leave the loaded state first, as onLoad
        // and onSend do by emitting another state.
        co_await loadPage(emitter);
        co_return;
    }
    const ChatUser manager{q(*user->ketuId), QStringLiteral("Manager")};
    const bool crm = user->crmIntegrationExists;
    const std::int64_t projectId = user->id;
    std::optional<Client> client;
    SmsSenderNumbers::Numbers numbers;
    std::optional<std::string> googleClientId;
    // The chat as loaded so far: the manager, the numbers and the client.
    const auto withoutDialog = [&] {
        // The locals are captured by reference, so the result depends on when this is called: both
        // calls come after the numbers have arrived.
        LoadedState next;
        next.manager = manager;
        // A placeholder for a chat without a dialog; once one is open, the dialog's id and client
        // name replace it.
        next.clientUser = ChatUser{QStringLiteral("id"), QString()};
        next.availableSmsNumbers = numbers.available;
        next.smsNumbers = numbers.all;
        next.client = client;
        next.crmIntegrationExists = crm;
        next.projectId = projectId;
        return next;
    };
    try {
        if (!crm) {
            // The client's name only adorns the header: a failing mini-CRM
            // does not keep the chat from loading.
            try {
                client = co_await clients_.firstClient(args_.phone);
            } catch (const Cancelled&) {
                throw;
            } catch (...) {
                log.e(this, "_onSMSMessengerLoadOpenedDialogEvent: client lookup", std::current_exception());
            }
        }
        // Loaded before the dialog search, so a chat that finds no dialog still has the sender
        // numbers it needs to start one.
        numbers = co_await numbers_.load(projectId, e.integration);

        if (!e.dialogId) {
            // The event's phone wins, and the page's own phone stands in when the event has none.
            const auto found = co_await messenger_.findOpenSmsDialogsByPhone(e.phone.value_or(args_.phone));
            if (found.empty())
                throw NoSmsDialog();
            if (found.size() > 1)
                log.w(this, "_onSMSMessengerLoadOpenedDialogEvent: multiple SMS dialogs found for phone, using "
                            "first match");
            const MessengerDialog& first = found.front();
            // Set before the history is opened, so drafts and real-time messages already match
            // this dialog even if opening it fails.
            dialogId_ = first.id;
            drafts_.setWritable(true);
            googleClientId = first.googleClientId;
            // smsNumber is filled only after onInitiate has started a dialog, with the sender it
            // used; the other loads leave it empty.
            SmsSenderNumbers::joinSender(numbers, first.integrationName, e.smsNumber);
        } else {
            dialogId_ = e.dialogId;
            drafts_.setWritable(true);
        }
        MessengerDialogChat chat = co_await history_.open(*dialogId_, args_.isClosed);
        LoadedState next = withoutDialog();
        next.dialogId = chat.dialogId;
        next.googleClientId = googleClientId;
        next.clientUser = ChatUser{q(chat.dialogId), q(chat.client)};
        next.dialog = std::move(chat);
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const NoSmsDialog& none) {
        log.d(this, std::string("_onSMSMessengerLoadOpenedDialogEvent: ") + none.what());
        // A loaded state without a dialog: submit() works from here and can start the first one.
        emitter(withoutDialog());
    } catch (...) {
        failed("_onSMSMessengerLoadOpenedDialogEvent", std::current_exception(), emitter);
    }
}

Task<void> SMSMessengerDialogChatBloc::loadPage(Emitter<State>& emitter)
{
    // loadedDialog() is not null here, because onLoadOpened checked it just before the call. The
    // anchor is the message whose id the server is asked to go back from.
    const std::optional<std::string> anchor = HistoryPager::anchorOf(loadedDialog()->messages);
    if (!anchor) {
        log.w(this, "_onSMSMessengerLoadOpenedDialogEvent: no real message to paginate from");
        co_return;
    }
    // One page at a time: a request while one is on its way adds nothing.
    if (pager_.isLoading())
        co_return;
    try {
        // Emitting the flag first turns canLoadEarlier() false while the page is on its way.
        LoadedState lazy = *loaded();
        lazy.isLazyLoading = true;
        emitter(std::move(lazy));
        const std::optional<MessengerDialogChat> page = co_await pager_.load(*anchor);
        // Read again after the wait: a message may have come in meanwhile, and joining the page to
        // the earlier copy would lose it.
        const LoadedState* l = loaded();
        if (!page || !l || !l->dialog)
            co_return;
        LoadedState next = *l;
        // isLastMessages comes from the new page, since that one now reaches furthest back.
        next.dialog = l->dialog->copyWith({.messages = HistoryPager::withOlder(l->dialog->messages, page->messages),
                                           .isLastMessages = page->isLastMessages});
        next.isLazyLoading = false;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onSMSMessengerLoadOpenedDialogEvent", std::current_exception(), emitter);
    }
}

void SMSMessengerDialogChatBloc::onNoKetuId(const SMSMessengerNoKetuIdEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onMessengerNoKetuIdEvent");
    emitter(SMSMessengerNoKetuIdState{{}, event.projectId});
}

void SMSMessengerDialogChatBloc::onDeferredDone(const SMSMessengerDialogChatOnDeferredDoneEvent& event,
                                                Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerDialogChatOnDefferedDoneEvent");
    // If the chat has left the loaded state meanwhile, the fresh copy is dropped and does not
    // bring the old view back.
    if (const LoadedState* l = loaded()) {
        LoadedState next = *l;
        next.dialog = event.chat;
        next.isLazyLoading = false;
        emitter(std::move(next));
    }
}

// ---- Starting and sending ---------------------------------------------------------

Task<void> SMSMessengerDialogChatBloc::onInitiate(const SMSMessengerInitiateDialogEvent& event,
                                                  Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerInitiateDialogEvent");
    // A full copy, because the fields are used again after the wait to find the new dialog.
    const SMSMessengerInitiateDialogEvent e = event;
    try {
        emitter(SMSMessengerDialogChatLoadingState{});
        const std::optional<User> user = users_.getUser();
        co_await messenger_.initiateSmsDialog(user ? user->id : 0, e.from, e.to, e.text, e.transport);
        // The new dialog is found by phone; a turbosms sender joins the numbers.
        add(SMSMessengerDialogChatLoadOpenedDialogEvent{{}, e.to, e.from, std::nullopt, {}});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onSMSMessengerInitiateDialogEvent", std::current_exception(), emitter);
    }
}

Task<void> SMSMessengerDialogChatBloc::onSend(const SMSMessengerDialogChatSendMessageEvent& event,
                                              Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerDialogChatSendMessageEvent");
    const SMSMessengerDialogChatSendMessageEvent e = event;
    drafts_.sent();
    try {
        if (const LoadedState* l = loaded(); l && l->dialog) {
            LoadedState next = *l;
            // draftMessage is given as a function, so copyWith can tell "set it to nothing" from
            // "leave it as it is".
            next.dialog = l->dialog->copyWith({.draftMessage = [] { return std::nullopt; }});
            emitter(std::move(next));
        }
        // Besides showing progress, this ends the loaded state. The reload queued below carries a
        // dialog id, and with messages still loaded it would be taken for a request for an older
        // page.
        emitter(SMSMessengerDialogChatLoadingState{});
        // The session id is made once per controller, so each send from this page carries the same
        // one.
        const bool ok = co_await messenger_.sendMessage(e.dialogId, e.text, dialogSessionId_);
        if (ok) {
            // The chat reloads itself: the real-time echo may never come.
            co_await history_.forget(e.dialogId);
            add(SMSMessengerDialogChatLoadOpenedDialogEvent{{}, std::nullopt, std::nullopt, e.dialogId, {}});
            co_return;
        }
        // A refused send still has to leave the loading state. This event names neither phone nor
        // dialog, so onLoadOpened searches by the page's own phone.
        add(SMSMessengerDialogChatLoadOpenedDialogEvent{});
        const QString text = trText(QT_TRANSLATE_NOOP("SMSMessengerDialogChatBloc", "Failed to send message"));
        log.w(this, "_onMessengerDialogChatSendMessageEvent. " + text.toStdString());
        present(SMSMessengerSnackBar{text});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onSMSMessengerDialogChatSendMessageEvent", std::current_exception(), emitter);
    }
}

// ---- Real time ----------------------------------------------------------------

void SMSMessengerDialogChatBloc::onChatMessage(const MessengerWSSDialogChat& message)
{
    // Queued as an event because changing the state needs the emitter that handlers receive.
    add(SMSMessengerChatMessageWSSEvent{{}, message});
}

void SMSMessengerDialogChatBloc::onChatMessageEvent(const SMSMessengerChatMessageWSSEvent& event,
                                                    Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerChatMessageWSSEvent");
    // Messages of other dialogs are ignored, and so is each one that arrives before this chat has
    // a dialog.
    if (!dialogId_ || event.payload.dialogId != *dialogId_)
        return;
    const auto& list = event.payload.lastMessages;
    // Only a dialog event in last place is added directly. An ordinary message or an empty list
    // reloads the whole chat.
    if (list.empty() || !list.back().dialogEvent) {
        add(SMSMessengerDialogChatLoadEvent{{}, std::nullopt, dialogId_});
        return;
    }
    const MessengerDialogChatMessage& m = list.back();
    const LoadedState* l = loaded();
    if (!l || !l->dialog)
        return;
    // The same event can be delivered twice; one whose id is already listed changes nothing.
    for (const auto& known : l->dialog->messages)
        if (known.id == m.id)
            return;
    LoadedState next = *l;
    std::vector<MessengerDialogChatMessage> messages = l->dialog->messages;
    // The list runs from newest to oldest, so the event goes in front: 3, 2, 1 becomes 4, 3, 2, 1.
    messages.insert(messages.begin(), m);
    next.dialog = l->dialog->copyWith({.messages = std::move(messages)});
    emitter(std::move(next));
}

void SMSMessengerDialogChatBloc::onDialogTransferKetu(const Text&)
{
    log.d(this, "onDialogTransferKetu");
    // The argument is not compared with this dialog, so a transfer refreshes the chat whichever
    // dialog it names; onDialogClosedEvent does compare.
    if (!dialogId_)
        return;
    (void)history_.forget(*dialogId_);
    add(SMSMessengerDialogChatUpdateEvent{});
}

void SMSMessengerDialogChatBloc::onDialogClosedEvent(const Text& dialogId, bool)
{
    log.d(this, "onDialogClosedEvent");
    if (!dialogId_ || dialogId != *dialogId_)
        return;
    (void)history_.forget(*dialogId_);
    add(SMSMessengerDialogChatUpdateEvent{});
}

Task<void> SMSMessengerDialogChatBloc::onUpdate(const SMSMessengerDialogChatUpdateEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerDialogChatUpdateEvent");
    // A refresh needs a loaded dialog to compare with; before that, the load under way brings the
    // messages anyway.
    if (!dialogId_ || !loadedDialog())
        co_return;
    try {
        std::optional<MessengerDialogChat> fetched =
            co_await history_.newer(*dialogId_, loadedDialog()->messages, false);
        if (!fetched) {
            log.d(this, "_onSMSMessengerDialogChatUpdateEvent: No new messages");
            co_return;
        }
        // The chat may have started a reload during the wait; then there is no loaded state to
        // update and the result is dropped.
        const LoadedState* l = loaded();
        if (!l)
            co_return;
        LoadedState next = *l;
        next.dialog = std::move(*fetched);
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // Only logged, unlike the failures that go through failed(): the messages already loaded
        // stay in place when a background refresh does not succeed.
        log.e(this, "_onSMSMessengerDialogChatUpdateEvent", std::current_exception());
    }
}

void SMSMessengerDialogChatBloc::onInternetOnline()
{
    AbstractChatBloc::onInternetOnline();
    // Messages may have been missed while offline, so a known dialog is loaded again in full. A
    // chat without a dialog is left as it is.
    if (dialogId_)
        add(SMSMessengerDialogChatLoadEvent{{}, std::nullopt, dialogId_});
}

// ---- Drafts -------------------------------------------------------------------

void SMSMessengerDialogChatBloc::onTextChanged(const SMSMessengerDialogChatTextChangedEvent& event,
                                               Emitter<State>&)
{
    drafts_.textChanged(event.text);
}

void SMSMessengerDialogChatBloc::onSeedDraft(const SMSMessengerDialogChatSeedDraftEvent& event, Emitter<State>&)
{
    // A seed without text counts as an empty one.
    drafts_.seed(event.text.value_or(std::string()));
}

Task<void> SMSMessengerDialogChatBloc::onSaveDraft(const SMSMessengerDialogChatSaveDraftEvent& event,
                                                   Emitter<State>& emitter)
{
    log.d(this, "_onSMSMessengerDialogChatSaveDraftEvent");
    // A draft is stored under its dialog's id, so without a dialog there is nowhere to put it.
    if (!dialogId_) {
        drafts_.cancel();
        co_return;
    }
    // The loaded dialog takes the draft before the store does, so the state already carries it
    // while the save is still running.
    const std::optional<std::string> draft = drafts_.saving(event.text);
    if (const LoadedState* l = loaded(); l && l->dialog) {
        LoadedState next = *l;
        next.dialog = l->dialog->copyWith({.draftMessage = [draft] { return draft; }});
        emitter(std::move(next));
    }
    co_await draftStore_.store(*dialogId_, draft);
}

Task<void> SMSMessengerDialogChatBloc::close()
{
    log.d(this, "close");
    // Taken before the base class closes, and also when nothing will be stored. The save needs a
    // known, open dialog that the manager may write to; it is started without being awaited, so
    // closing does not wait for its result.
    const std::optional<std::string> draft = drafts_.closing();
    if (dialogId_ && args_.canSendMessages && !args_.isClosed)
        (void)draftStore_.store(*dialogId_, draft);
    co_await AbstractChatBloc::close();
}

} // namespace tvy

#include "moc_sms_messenger_dialog_chat_bloc.cpp"
