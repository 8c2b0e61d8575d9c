/*
 * Runs a call's card through its states: loading, then loaded or error. Events reach the handlers
 * registered in the constructor, and the edit handlers copy the loaded state, change the copy and
 * emit it. Handlers that wait look at loaded() again afterwards, since other events may have
 * changed the state meanwhile. Both saves share saveCard, which marks the card as saving, writes,
 * reads the card again and merges the agent's selection into it. The getters turn the loaded state
 * into Qt types for the view, and the factory builds a bloc, ties it to a page and starts its
 * load.
 */
#include "bloc/call_card/call_card_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "repositories/call_card/call_card_repository.h"
#include "repositories/crm/mini_crm_repository.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <algorithm>
#include <cctype>

namespace tvy {
namespace {

QStringList toList(const std::vector<std::string>& names)
{
    QStringList out;
    for (const auto& n : names)
        out << QString::fromStdString(n);
    return out;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The failure's user message, looked up in the current language.
std::string userMessage(std::exception_ptr error)
{
    // The message doubles as the translation key in the "ApiException" context. Without a
    // translation Qt returns the key itself, so the text is shown untranslated and not lost.
    const std::string message = ApiException::getUserMessage(error);
    return QCoreApplication::translate("ApiException", message.c_str()).toStdString();
}

} // namespace

// A three-way merge: the agent's additions and removals since previous are replayed on the fresh
// list. With previous {A, B}, selection {A, C} and fresh {A, B, D}, B counts as removed, A and D
// are kept and C is appended, giving {A, D, C}.
std::vector<std::string> selectionOnFreshCard(const std::vector<std::string>& fresh,
                                              const std::vector<std::string>& previous,
                                              const std::vector<std::string>& selection)
{
    std::vector<std::string> removed;
    for (const auto& name : previous)
        if (!contains(selection, name))
            removed.push_back(name);
    std::vector<std::string> out;
    for (const auto& name : fresh)
        if (!contains(removed, name))
            out.push_back(name);
    // Only names the agent added are appended. One that was in previous but has gone from fresh
    // was removed elsewhere and stays out: previous {A}, selection {A} and fresh {} give {}.
    for (const auto& name : selection)
        if (!contains(previous, name) && !contains(fresh, name))
            out.push_back(name);
    return out;
}

bool CallCardLoadedState::categoriesChanged() const
{
    // Checked in both directions, so order and duplicates do not count as a change: {A, B} equals
    // {B, A}, while {A} against {A, B} differs.
    auto covers = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        return std::all_of(b.begin(), b.end(), [&](const auto& n) { return contains(a, n); });
    };
    return !(covers(card.categories, selectedCategories) && covers(selectedCategories, card.categories));
}

bool CallCardLoadedState::canSaveComment() const
{
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which
    // the bytes of non-ASCII UTF-8 text can be as plain char. An empty draft counts as blank, as
    // all_of is true for an empty range.
    const bool blank = std::all_of(commentDraft.begin(), commentDraft.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return !isSaving && !blank;
}

// The repository is held by reference and must outlive the bloc. miniCrm may be null; the card
// then loads without a client.
CallCardBloc::CallCardBloc(CallCardRepository& repository, MiniCrmRepository* miniCrm, std::string uniqueId,
                           std::optional<std::int64_t> contactId, QObject* parent)
    : BaseBloc(CallCardLoadingState{}, parent), repository_(repository), miniCrm_(miniCrm),
      uniqueId_(std::move(uniqueId)), contactId_(contactId)
{
    // Restartable handlers give way to a newer event of their kind, so an older answer does not
    // overwrite a later one. The droppable saves below ignore a repeated press while one is
    // running.
    on<CallCardLoadEvent>(&CallCardBloc::onLoad, restartable());
    on<CallCardContactEditedEvent>(&CallCardBloc::onContactEdited, restartable());
    on<CallCardContactLinkedEvent>(&CallCardBloc::onContactLinked, restartable());
    on<CallCardCategoryAddedEvent>(&CallCardBloc::onCategoryAdded);
    on<CallCardCategoryRemovedEvent>(&CallCardBloc::onCategoryRemoved);
    on<CallCardCommentChangedEvent>(&CallCardBloc::onCommentChanged);
    on<CallCardDraftDiscardedEvent>(&CallCardBloc::onDraftDiscarded);
    on<CallCardSaveCategoriesEvent>(&CallCardBloc::onSaveCategories, droppable());
    on<CallCardSaveCommentEvent>(&CallCardBloc::onSaveComment, droppable());
    on<CallCardProjectCategoriesUpdatedEvent>(&CallCardBloc::onProjectCategoriesUpdated);
    track(QObject::connect(&repository_, &CallCardRepository::projectCategoriesUpdates, this,
                           [this](const std::vector<std::string>& categories) {
                               // The repository can announce categories after this bloc has
                               // closed, when no event may be added. The list goes in as an event
                               // so that the state changes only in handlers.
                               if (!isClosed())
                                   add(CallCardProjectCategoriesUpdatedEvent{categories});
                           }));
}

Task<std::optional<Client>> CallCardBloc::loadClient(std::optional<std::int64_t> contactId)
{
    // No contact or no mini CRM is a normal case, not an error: nothing is read or logged.
    if (!contactId || !miniCrm_)
        co_return std::nullopt;
    try {
        co_return co_await miniCrm_->getClientById(std::to_string(*contactId));
    } catch (const Cancelled&) {
        // Cancellation must pass through. Taken for a failed read, it would let a cancelled
        // handler carry on and emit its state.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_loadClient", e);
    }
    co_return std::nullopt;
}

Task<bool> CallCardBloc::loadHasSmsIntegration()
{
    try {
        co_return co_await repository_.hasSmsIntegration();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.w(this, std::string("_loadHasSmsIntegration: ") + e.what());
    }
    // A failed read counts as no integration, so the card still opens.
    co_return false;
}

// An empty result means the card could not be read; saveCard then falls back on its unreadCard.
Task<std::optional<CallCard>> CallCardBloc::reloadCard()
{
    try {
        co_return co_await repository_.getCallCard(uniqueId_);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_reloadCard", e);
    }
    co_return std::nullopt;
}

Task<void> CallCardBloc::onLoad(const CallCardLoadEvent&, Emitter<CallCardState>& emitter)
{
    log.d(this, "_onLoad: uniqueId:" + uniqueId_);
    // A reload starts over: the loaded state goes, and the draft and unsaved selection go with it.
    emitter(CallCardLoadingState{});
    // The three reads run side by side; only the card's failure ends the load.
    Task<std::optional<Client>> client = loadClient(contactId_);
    Task<bool> sms = loadHasSmsIntegration();
    std::exception_ptr failure;
    try {
        CallCard card = co_await repository_.getCallCard(uniqueId_);
        // These two waits do not fail the load over a read error: the helpers log it and answer
        // with no client or false.
        std::optional<Client> loadedClient = co_await std::move(client);
        const bool hasSms = co_await std::move(sms);
        std::vector<std::string> categories = co_await repository_.projectCategories();
        CallCardLoadedState next;
        // Copied before the next line moves the card away. The selection starts equal to the
        // card's categories, so categoriesChanged() is false at first.
        next.selectedCategories = card.categories;
        next.card = std::move(card);
        next.projectCategories = std::move(categories);
        next.hasSmsIntegration = hasSms;
        next.contactId = contactId_;
        next.client = std::move(loadedClient);
        emitter(std::move(next));
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "_onLoad", failure);
    // From here loaded() is null, so edits and saves are ignored until another load succeeds.
    emitter(CallCardErrorState{userMessage(failure)});
}

Task<void> CallCardBloc::onContactEdited(const CallCardContactEditedEvent&, Emitter<CallCardState>& emitter)
{
    // The loaded state's id comes first, because linking may have replaced the one given at
    // construction.
    const std::optional<std::int64_t> id = loaded() ? loaded()->contactId : contactId_;
    std::optional<Client> client = co_await loadClient(id);
    // Read again after the wait: copying a state taken before it would undo edits made in the
    // meantime. If the card is no longer loaded, the client is dropped.
    if (const CallCardLoadedState* l = loaded()) {
        CallCardLoadedState next = *l;
        next.client = std::move(client);
        emitter(std::move(next));
    }
}

Task<void> CallCardBloc::onContactLinked(const CallCardContactLinkedEvent& event, Emitter<CallCardState>& emitter)
{
    std::optional<Client> client = co_await loadClient(event.contactId);
    if (const CallCardLoadedState* l = loaded()) {
        CallCardLoadedState next = *l;
        // The id is kept even when the client could not be read, so a later edit event can try
        // again with it.
        next.contactId = event.contactId;
        next.client = std::move(client);
        emitter(std::move(next));
    }
}

void CallCardBloc::onCategoryAdded(const CallCardCategoryAddedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    // Edits are refused during a save because saveCard rebuilds the selection from the one it
    // started with, and a category added now would be lost. The last check keeps duplicates out.
    if (!l || l->isSaving || contains(l->selectedCategories, event.category))
        return;
    CallCardLoadedState next = *l;
    next.selectedCategories.push_back(event.category);
    emitter(std::move(next));
}

void CallCardBloc::onCategoryRemoved(const CallCardCategoryRemovedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    // Locked during a save for the same reason as adding.
    if (!l || l->isSaving)
        return;
    CallCardLoadedState next = *l;
    std::erase(next.selectedCategories, event.category);
    emitter(std::move(next));
}

void CallCardBloc::onCommentChanged(const CallCardCommentChangedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    // There is no isSaving check here: saveCard builds its result on the state after its waits, so
    // text typed while the categories are saved is kept.
    if (!l)
        return;
    CallCardLoadedState next = *l;
    next.commentDraft = event.comment;
    emitter(std::move(next));
}

void CallCardBloc::onProjectCategoriesUpdated(const CallCardProjectCategoriesUpdatedEvent& event,
                                              Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    if (!l)
        return;
    CallCardLoadedState next = *l;
    // Only the list on offer changes. A selected category stays selected even if the project no
    // longer has it.
    next.projectCategories = event.categories;
    emitter(std::move(next));
}

Task<void> CallCardBloc::onDraftDiscarded(const CallCardDraftDiscardedEvent&, Emitter<CallCardState>& emitter)
{
    // A save under way ends first; its result is then put back.
    if (loaded() && loaded()->isSaving && saveDone_ && !saveDone_->isCompleted()) {
        // A copy, because a new save may replace saveDone_ during the wait. Copies share one
        // completion, which saveCard relies on as well.
        Completer<void> done = *saveDone_;
        co_await done;
    }
    const CallCardLoadedState* l = loaded();
    // Checked again after the wait: the card may have gone, or another save may have begun, and
    // then the draft is left alone.
    if (!l || l->isSaving)
        co_return;
    CallCardLoadedState next = *l;
    // Goes back to the categories of the card now held, which after a successful save are the
    // saved ones.
    next.selectedCategories = next.card.categories;
    next.commentDraft.clear();
    next.categoriesSaveError.reset();
    next.commentSaveError.reset();
    emitter(std::move(next));
}

// One save of the card, the categories or the comment: the card shows it
// saving, the change is written, the card is read again and the agent's
// selection is put back over the fresh one; then the outcome shows.
struct CallCardBloc::CardSave {
    const char* name; // the handler's, for the log
    // Where the outcome's error goes.
    std::optional<std::string> CallCardLoadedState::*error;
    // Gets the state as it was when the save began, so later typing does not alter what is
    // written.
    std::function<Task<void>(const CallCardLoadedState& start)> write;
    // The card to show when it cannot be read again afterwards.
    std::function<CallCard(const CallCardLoadedState& start, bool failed)> unreadCard;
    // Shows the outcome; none: the state is emitted.
    std::function<void(CallCardLoadedState next, bool failed, Emitter<CallCardState>& emitter)> show;
};

// The caller must have checked that a card is loaded, as loaded() is dereferenced at once. save is
// taken by value so that its functions live in this coroutine's frame for as long as the waits
// last.
Task<void> CallCardBloc::saveCard(CardSave save, Emitter<CallCardState>& emitter)
{
    log.d(this, std::string(save.name) + ": uniqueId:" + uniqueId_);
    // A copy, since the emit below replaces the state. It is both what gets written and the base
    // of the merge.
    const CallCardLoadedState start = *loaded();
    CallCardLoadedState saving = start;
    // Only this save's own error is cleared along with it; an error from the other kind of save
    // stays visible.
    saving.isSaving = true;
    (saving.*save.error).reset();
    emitter(saving);
    Completer<void> done;
    // onDraftDiscarded waits on this, so every way out from here has to complete it, cancellation
    // included, or the discard would hang.
    saveDone_ = done;
    std::optional<std::string> error;
    std::optional<CallCard> fresh;
    try {
        try {
            co_await save.write(start);
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            log.e(this, save.name, std::current_exception());
            // A failed write does not end the save: the error is kept for the outcome and the card
            // is still read again.
            error = userMessage(std::current_exception());
        }
        fresh = co_await reloadCard();
    } catch (const Cancelled&) {
        done.complete();
        throw;
    }
    // If a reload has replaced the loaded state meanwhile, the outcome is not shown.
    if (const CallCardLoadedState* now = loaded()) {
        CallCard card = fresh ? std::move(*fresh) : save.unreadCard(start, error.has_value());
        CallCardLoadedState next = *now;
        // Unsaved choices survive a comment save: with card {A}, selection {A, B} and fresh {A},
        // the result is {A, B}. After the categories are saved fresh is {A, B}, and the selection
        // matches the card.
        next.selectedCategories = selectionOnFreshCard(card.categories, start.card.categories,
                                                       start.selectedCategories);
        next.card = std::move(card);
        next.isSaving = false;
        // Empty after a successful write, so no old error remains.
        next.*save.error = error;
        if (save.show)
            save.show(std::move(next), error.has_value(), emitter);
        else
            emitter(std::move(next));
    }
    // Completed after the outcome is emitted: a waiting discard that woke earlier would still see
    // isSaving and give up.
    done.complete();
}

Task<void> CallCardBloc::onSaveCategories(const CallCardSaveCategoriesEvent&, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    if (!l || !l->canSaveCategories())
        co_return;
    co_await saveCard(
        {.name = "_onSaveCategories",
         .error = &CallCardLoadedState::categoriesSaveError,
         .write = [this](const CallCardLoadedState& start) -> Task<void> {
             // The repository gets the card's earlier categories as well as the new selection.
             co_await repository_.saveCategories(start.card.categories, start.selectedCategories, uniqueId_);
         },
         // Saved but not read again: the selection is what the card holds.
         .unreadCard =
             [](const CallCardLoadedState& start, bool failed) {
                 CallCard card = start.card;
                 // After a failed write the card keeps its old categories, so the selection still
                 // differs from them and the agent's change is not lost.
                 if (!failed)
                     card.categories = start.selectedCategories;
                 return card;
             },
         .show = {}},
        emitter);
}

Task<void> CallCardBloc::onSaveComment(const CallCardSaveCommentEvent&, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    // canSaveComment() also refuses while isSaving is set, so a comment save does not start during
    // a category save.
    if (!l || !l->canSaveComment())
        co_return;
    co_await saveCard(
        {.name = "_onSaveComment",
         .error = &CallCardLoadedState::commentSaveError,
         .write = [this](const CallCardLoadedState& start) -> Task<void> {
             // The draft is written as typed, without trimming.
             co_await repository_.saveComment(start.commentDraft, uniqueId_);
         },
         .unreadCard = [](const CallCardLoadedState& start, bool) { return start.card; },
         // A saved comment leaves the draft and is announced.
         .show =
             [this](CallCardLoadedState next, bool failed, Emitter<CallCardState>& emitter) {
                 if (failed) {
                     // The draft stays in place, so the agent can try again without retyping it.
                     emitter(std::move(next));
                     return;
                 }
                 next.commentDraft.clear();
                 present(emitter, std::move(next), CallCardCommentSavedEvent{});
             }},
        emitter);
}

CallCardBloc::Status CallCardBloc::status() const
{
    // loaded() is null for an error as well as for loading, so the error has to be told apart
    // first.
    if (std::holds_alternative<CallCardErrorState>(state()))
        return Status::Error;
    return loaded() ? Status::Loaded : Status::Loading;
}

QString CallCardBloc::errorMessage() const
{
    const auto* e = std::get_if<CallCardErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

QStringList CallCardBloc::projectCategories() const
{
    return loaded() ? toList(loaded()->projectCategories) : QStringList();
}
QStringList CallCardBloc::selectedCategories() const
{
    return loaded() ? toList(loaded()->selectedCategories) : QStringList();
}

QVariantList CallCardBloc::comments() const
{
    QVariantList out;
    // Before the card is loaded the view gets an empty list.
    if (const CallCardLoadedState* l = loaded())
        for (const CallComment& c : l->card.comments)
            out.push_back(QVariantMap{{QStringLiteral("author"), QString::fromStdString(c.author)},
                                      {QStringLiteral("date"), QString::fromStdString(c.date)},
                                      {QStringLiteral("body"), QString::fromStdString(c.body)}});
    return out;
}

QString CallCardBloc::commentDraft() const
{
    return loaded() ? QString::fromStdString(loaded()->commentDraft) : QString();
}
bool CallCardBloc::saving() const { return loaded() && loaded()->isSaving; }
bool CallCardBloc::canSaveCategories() const { return loaded() && loaded()->canSaveCategories(); }
bool CallCardBloc::canSaveComment() const { return loaded() && loaded()->canSaveComment(); }

QString CallCardBloc::categoriesSaveError() const
{
    return loaded() ? QString::fromStdString(loaded()->categoriesSaveError.value_or("")) : QString();
}

QString CallCardBloc::commentSaveError() const
{
    return loaded() ? QString::fromStdString(loaded()->commentSaveError.value_or("")) : QString();
}

bool CallCardBloc::hasSmsIntegration() const { return loaded() && loaded()->hasSmsIntegration; }

QVariant CallCardBloc::contactId() const
{
    // An invalid variant reaches QML as undefined, which keeps "no contact" apart from a number.
    if (!loaded() || !loaded()->contactId)
        return {};
    return QVariant::fromValue<qint64>(*loaded()->contactId);
}

bool CallCardBloc::hasClient() const { return loaded() && loaded()->client.has_value(); }

QString CallCardBloc::clientName() const
{
    return hasClient() ? QString::fromStdString(loaded()->client->fullName) : QString();
}

QVariantList CallCardBloc::clientCrmEntities() const
{
    QVariantList out;
    if (hasClient())
        for (const CRMEntity& entity : loaded()->client->crmEntities())
            out.push_back(QVariantMap{{QStringLiteral("kind"), int(entity.kind)},
                                      {QStringLiteral("link"), QString::fromStdString(entity.link)}});
    return out;
}

QVariantMap CallCardBloc::details() const
{
    if (!loaded())
        return {};
    const CallCardDetails& d = loaded()->card.call;
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    return {{QStringLiteral("uniqueId"), q(d.uniqueId)},
            {QStringLiteral("callType"), q(d.callType)},
            {QStringLiteral("disposition"), q(d.disposition)},
            {QStringLiteral("connectedWith"), q(d.connectedWith)},
            {QStringLiteral("manager"), q(d.manager)},
            {QStringLiteral("duration"), QVariant::fromValue<qint64>(d.duration)},
            {QStringLiteral("billsec"), QVariant::fromValue<qint64>(d.billsec)},
            {QStringLiteral("waitingTime"), QVariant::fromValue<qint64>(d.waitingTime)}};
}

CallCardFactory::CallCardFactory(CallCardRepository& repository, MiniCrmRepository* miniCrm, Ports ports,
                                 QObject* parent)
    : QObject(parent), repository_(repository), miniCrm_(miniCrm), ports_(std::move(ports))
{
}

bool CallCardFactory::call(const QString& number, const QString& clientId) const
{
    // Without a callCount port the count is taken as 0, so the limit does not apply.
    const int calls = ports_.callCount ? ports_.callCount() : 0;
    if (calls >= kMaxCalls)
        return false;
    if (ports_.dial)
        ports_.dial(number, clientId);
    // True means the limit allowed the call; it does not tell whether the call was connected.
    return true;
}

QVariant CallCardFactory::linkedContactId(const QString& number) const
{
    const auto id = ports_.contactIdFor ? ports_.contactIdFor(number) : std::nullopt;
    return id ? QVariant::fromValue<qint64>(*id) : QVariant();
}

CallCardBloc* CallCardFactory::create(const QString& uniqueId, QObject* owner) const
{
    // The invalid variant stands for no contact, so the card loads without a client.
    return createForCard(uniqueId, QVariant(), owner);
}

CallCardBloc* CallCardFactory::createForCard(const QString& uniqueId, const QVariant& contactId, QObject* owner) const
{
    std::optional<std::int64_t> id;
    bool ok = false;
    // ok stays false for an undefined or null value and turns false for text that is not a number.
    // Only a positive id is kept: 42 and "42" give 42, while 0, -1 and "abc" give none.
    const qint64 n = contactId.isValid() && !contactId.isNull() ? contactId.toLongLong(&ok) : 0;
    if (ok && n > 0)
        id = n;
    auto bloc = makeBloc<CallCardBloc>(repository_, miniCrm_, uniqueId.toStdString(), id);
    closeWithPage(bloc.get(), owner);
    // An object without a parent that an invokable returns would otherwise belong to the QML
    // engine, whose garbage collector could delete it while still in use.
    QQmlEngine::setObjectOwnership(bloc.get(), QQmlEngine::CppOwnership);
    // Started only after the bloc is tied to its page, so the load does not run without an owner
    // to close it.
    bloc->load();
    // No smart pointer holds the bloc from here on; its end is left to what closeWithPage set up.
    return bloc.release();
}

} // namespace tvy

#include "moc_call_card_bloc.cpp"
