/*
 * Holds the card of one call as a state that is loading, failed or loaded, and changes it through
 * events. Edits touch only the picked categories and the comment draft; a save sends one of these
 * to the repository and then reads the card back. Handlers copy the loaded state, change the copy
 * and emit it, and do nothing when no card is loaded. The property getters read the current state
 * and fall back to empty values.
 */
#include "bloc/call/call_card_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>
#include <cctype>
#include <set>

namespace tvy {
namespace {

QStringList toList(const std::vector<std::string>& names)
{
    QStringList out;
    for (const auto& n : names)
        out << QString::fromStdString(n);
    return out;
}

std::string failureText(std::exception_ptr error) { return ApiException::getUserMessage(error); }

} // namespace

// Compared as sets, so order and repeats do not count: saved A, B against picked B, A leaves
// nothing to save. Picking none while A is saved does differ, so all categories can be removed.
bool CallCardLoadedState::canSaveCategories() const
{
    const std::set<std::string> selected(selectedCategories.begin(), selectedCategories.end());
    const std::set<std::string> saved(card.categories.begin(), card.categories.end());
    return !isSaving && selected != saved;
}

bool CallCardLoadedState::canSaveComment() const
{
    // std::isspace is undefined for negative values, and bytes of non-ASCII text can be negative
    // as plain char, hence the unsigned parameter. An empty draft counts as blank, since all_of is
    // true for an empty range.
    const bool blank = std::all_of(commentDraft.begin(), commentDraft.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return !isSaving && !blank;
}

CallCardBloc::CallCardBloc(CallCardRepository& repository, std::string uniqueId, QObject* parent)
    : BaseBloc(CallCardLoadingState{}, parent), repository_(repository), uniqueId_(std::move(uniqueId))
{
    on<CallCardLoadEvent>(&CallCardBloc::onLoad, restartable());
    on<CallCardCategoryAddedEvent>(&CallCardBloc::onCategoryAdded);
    on<CallCardCategoryRemovedEvent>(&CallCardBloc::onCategoryRemoved);
    on<CallCardCommentChangedEvent>(&CallCardBloc::onCommentChanged);
    on<CallCardSaveCategoriesEvent>(&CallCardBloc::onSaveCategories);
    on<CallCardSaveCommentEvent>(&CallCardBloc::onSaveComment);
    on<CallCardDraftDiscardedEvent>(&CallCardBloc::onDraftDiscarded);
}

Task<void> CallCardBloc::onLoad(const CallCardLoadEvent&, Emitter<CallCardState>& emitter)
{
    log.d(this, "_onCallCardLoadEvent");
    // Replaces any loaded state, so loading again drops unsaved picks and the comment draft.
    emitter(CallCardLoadingState{});
    try {
        CallCard card = co_await repository_.getCard(uniqueId_);
        std::vector<std::string> categories = co_await repository_.getProjectCategories();
        CallCardLoadedState next;
        // Must come before the move on the next line, which may leave card.categories empty.
        next.selectedCategories = card.categories;
        next.card = std::move(card);
        next.projectCategories = std::move(categories);
        emitter(next);
    } catch (const Cancelled&) {
        // Cancellation has to pass through; the catch-all below would turn it into an error state.
        throw;
    } catch (...) {
        const std::string message = failureText(std::current_exception());
        log.w(this, "_onCallCardLoadEvent: " + message);
        emitter(CallCardErrorState{message});
    }
}

void CallCardBloc::onCategoryAdded(const CallCardCategoryAddedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    // Picks are frozen during a save, so the selection on screen stays the one being sent.
    if (!l || l->isSaving)
        return;
    // Keeps each name at most once among the picks made here.
    if (std::find(l->selectedCategories.begin(), l->selectedCategories.end(), event.name) !=
        l->selectedCategories.end())
        return;
    CallCardLoadedState next = *l;
    next.selectedCategories.push_back(event.name);
    emitter(next);
}

void CallCardBloc::onCategoryRemoved(const CallCardCategoryRemovedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    if (!l || l->isSaving)
        return;
    CallCardLoadedState next = *l;
    std::erase(next.selectedCategories, event.name);
    emitter(next);
}

void CallCardBloc::onCommentChanged(const CallCardCommentChangedEvent& event, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    if (!l)
        return;
    CallCardLoadedState next = *l;
    next.commentDraft = event.text;
    emitter(next);
}

Task<void> CallCardBloc::onSaveCategories(const CallCardSaveCategoriesEvent&, Emitter<CallCardState>& emitter)
{
    return save(false, emitter);
}

Task<void> CallCardBloc::onSaveComment(const CallCardSaveCommentEvent&, Emitter<CallCardState>& emitter)
{
    return save(true, emitter);
}

// One save at a time: a save asked for while another runs finds the state
// saving and is dropped.
Task<void> CallCardBloc::save(bool comment, Emitter<CallCardState>& emitter)
{
    const CallCardLoadedState* l = loaded();
    if (!l || !(comment ? l->canSaveComment() : l->canSaveCategories()))
        co_return;
    log.d(this, comment ? "_onCallCardSaveCommentEvent" : "_onCallCardSaveCategoriesEvent");
    // The pointer l refers to the current state, which the emit below replaces, so from here on
    // only this copy is used.
    CallCardLoadedState saving = *l;
    saving.isSaving = true;
    (comment ? saving.commentSaveError : saving.categoriesSaveError).reset();
    emitter(saving);
    Completer<void> done;
    // Lets onDraftDiscarded wait for this save. The Cancelled branch and the normal end both
    // complete it; an exit that did not would leave a discard waiting.
    saveDone_ = done;
    std::optional<std::string> error;
    std::optional<CallCard> card;
    try {
        if (comment)
            co_await repository_.saveComment(uniqueId_, saving.commentDraft);
        else
            co_await repository_.saveCategories(uniqueId_, saving.selectedCategories);
        // Read back so that the state shows what the repository now holds, not what was sent.
        card = co_await repository_.getCard(uniqueId_);
    } catch (const Cancelled&) {
        done.complete();
        throw;
    } catch (...) {
        error = failureText(std::current_exception());
    }
    // Looked up again because the state may have changed during the awaits. If a new load has put
    // it back to loading, the result is dropped.
    if (const CallCardLoadedState* now = loaded()) {
        CallCardLoadedState next = *now;
        // Empty after a failure, in which case the old card stays and the error assigned below
        // explains why. On success that assignment clears the error.
        if (card)
            next.card = *card;
        next.isSaving = false;
        (comment ? next.commentSaveError : next.categoriesSaveError) = error;
        // Only a saved comment clears its draft and notifies the views. After a failure the draft
        // stays, so the user can try again.
        if (comment && !error) {
            next.commentDraft.clear();
            present(emitter, next, CallCardPresentation::CommentSaved);
        } else {
            emitter(next);
        }
    }
    done.complete();
}

Task<void> CallCardBloc::onDraftDiscarded(const CallCardDraftDiscardedEvent&, Emitter<CallCardState>& emitter)
{
    // Discarding during a save would be too early, as the save still has to store its card. With A
    // saved and B being added, a successful save makes the card A, B, and the discard then keeps
    // both; after a failure it goes back to A.
    if (saveDone_ && !saveDone_->isCompleted())
        co_await *saveDone_;
    const CallCardLoadedState* l = loaded();
    if (!l)
        co_return;
    CallCardLoadedState next = *l;
    next.selectedCategories = next.card.categories;
    next.commentDraft.clear();
    next.categoriesSaveError.reset();
    next.commentSaveError.reset();
    emitter(next);
}

CallCardBloc::Status CallCardBloc::status() const
{
    // Whatever is neither an error nor loaded counts as loading.
    if (std::holds_alternative<CallCardErrorState>(state()))
        return Status::Error;
    return loaded() ? Status::Loaded : Status::Loading;
}

QString CallCardBloc::errorMessage() const
{
    const auto* e = std::get_if<CallCardErrorState>(&state());
    return e ? QString::fromStdString(e->message) : QString();
}

QStringList CallCardBloc::projectCategories() const { return loaded() ? toList(loaded()->projectCategories) : QStringList(); }
QStringList CallCardBloc::selectedCategories() const { return loaded() ? toList(loaded()->selectedCategories) : QStringList(); }

QVariantList CallCardBloc::comments() const
{
    QVariantList out;
    if (const CallCardLoadedState* l = loaded())
        for (const CallComment& c : l->card.comments)
            out.push_back(QVariantMap{{QStringLiteral("text"), QString::fromStdString(c.text)},
                                      {QStringLiteral("author"), QString::fromStdString(c.author)},
                                      {QStringLiteral("createdAt"), QVariant::fromValue<qint64>(c.createdAt)}});
    return out;
}

QString CallCardBloc::commentDraft() const { return loaded() ? QString::fromStdString(loaded()->commentDraft) : QString(); }
bool CallCardBloc::saving() const { return loaded() && loaded()->isSaving; }
bool CallCardBloc::canSaveCategories() const { return loaded() && loaded()->canSaveCategories(); }
bool CallCardBloc::canSaveComment() const { return loaded() && loaded()->canSaveComment(); }

// An empty string means no error, and also that no card is loaded.
QString CallCardBloc::categoriesSaveError() const
{
    return loaded() ? QString::fromStdString(loaded()->categoriesSaveError.value_or("")) : QString();
}

QString CallCardBloc::commentSaveError() const
{
    return loaded() ? QString::fromStdString(loaded()->commentSaveError.value_or("")) : QString();
}

CallCardFactory::CallCardFactory(CallCardRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository)
{
}

CallCardBloc* CallCardFactory::create(const QString& uniqueId, QObject* owner) const
{
    auto bloc = makeBloc<CallCardBloc>(repository_, uniqueId.toStdString());
    // Tied to the owner before the load starts and before release() gives up the unique_ptr, so
    // there is no moment without something in charge of the lifetime.
    closeWithPage(bloc.get(), owner);
    // QML may otherwise take ownership of a parentless object returned from an invokable method
    // and garbage-collect it while it is still in use.
    QQmlEngine::setObjectOwnership(bloc.get(), QQmlEngine::CppOwnership);
    bloc->load();
    return bloc.release();
}

} // namespace tvy
