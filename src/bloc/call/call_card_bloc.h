#pragma once

// The card of one call while it is in conversation: the categories picked
// and a comment, saved on the call's card by its reports id. The in-call
// category block is its view; the controller outlives the block, which
// throws away what was not saved when it goes.

#ifndef Q_MOC_RUN
#include "bloc/bloc/base_bloc.h"
#include "bloc/call/call_card_repository.h"
#include "platform/async/completer.h"
#endif

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct CallCardLoadEvent {};
struct CallCardCategoryAddedEvent {
    std::string name;
};
struct CallCardCategoryRemovedEvent {
    std::string name;
};
struct CallCardCommentChangedEvent {
    std::string text;
};
struct CallCardSaveCategoriesEvent {};
struct CallCardSaveCommentEvent {};
struct CallCardDraftDiscardedEvent {};

struct CallCardLoadingState {
    bool operator==(const CallCardLoadingState&) const = default;
};
struct CallCardErrorState {
    std::string message;
    bool operator==(const CallCardErrorState&) const = default;
};
struct CallCardLoadedState {
    CallCard card;
    std::vector<std::string> projectCategories;
    std::vector<std::string> selectedCategories;
    std::string commentDraft;
    bool isSaving = false;
    std::optional<std::string> categoriesSaveError;
    std::optional<std::string> commentSaveError;
    bool operator==(const CallCardLoadedState&) const = default;

    // Not saving, and the selection differs from the saved categories as a set.
    bool canSaveCategories() const;
    // Not saving, and the draft is not blank.
    bool canSaveComment() const;
};
using CallCardState = std::variant<CallCardLoadingState, CallCardErrorState, CallCardLoadedState>;

enum class CallCardPresentation { CommentSaved };

class CallCardBloc : public BaseBloc<CallCardState, CallCardPresentation> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CallCardFactory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QStringList projectCategories READ projectCategories NOTIFY stateChanged)
    Q_PROPERTY(QStringList selectedCategories READ selectedCategories NOTIFY stateChanged)
    // Maps of text, author and createdAt.
    Q_PROPERTY(QVariantList comments READ comments NOTIFY stateChanged)
    Q_PROPERTY(QString commentDraft READ commentDraft NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveCategories READ canSaveCategories NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveComment READ canSaveComment NOTIFY stateChanged)
    Q_PROPERTY(QString categoriesSaveError READ categoriesSaveError NOTIFY stateChanged)
    Q_PROPERTY(QString commentSaveError READ commentSaveError NOTIFY stateChanged)
public:
    enum class Status { Loading, Error, Loaded };
    Q_ENUM(Status)
    enum class Prompt { CommentSaved };
    Q_ENUM(Prompt)

    CallCardBloc(CallCardRepository& repository, std::string uniqueId, QObject* parent = nullptr);

    const std::string& uniqueId() const { return uniqueId_; }
    Status status() const;
    QString errorMessage() const;
    QStringList projectCategories() const;
    QStringList selectedCategories() const;
    QVariantList comments() const;
    QString commentDraft() const;
    bool saving() const;
    bool canSaveCategories() const;
    bool canSaveComment() const;
    QString categoriesSaveError() const;
    QString commentSaveError() const;

    Q_INVOKABLE void load() { add(CallCardLoadEvent{}); }
    Q_INVOKABLE void addCategory(const QString& name) { add(CallCardCategoryAddedEvent{name.toStdString()}); }
    Q_INVOKABLE void removeCategory(const QString& name) { add(CallCardCategoryRemovedEvent{name.toStdString()}); }
    Q_INVOKABLE void changeComment(const QString& text) { add(CallCardCommentChangedEvent{text.toStdString()}); }
    Q_INVOKABLE void saveCategories() { add(CallCardSaveCategoriesEvent{}); }
    Q_INVOKABLE void saveComment() { add(CallCardSaveCommentEvent{}); }
    Q_INVOKABLE void discardDraft()
    {
        if (!isClosed())
            add(CallCardDraftDiscardedEvent{});
    }

Q_SIGNALS:
    void presented(tvy::CallCardBloc::Prompt prompt);

protected:
    void presentToViews(const CallCardPresentation&) override { Q_EMIT presented(Prompt::CommentSaved); }

private:
    Task<void> onLoad(const CallCardLoadEvent&, Emitter<CallCardState>& emitter);
    void onCategoryAdded(const CallCardCategoryAddedEvent& event, Emitter<CallCardState>& emitter);
    void onCategoryRemoved(const CallCardCategoryRemovedEvent& event, Emitter<CallCardState>& emitter);
    void onCommentChanged(const CallCardCommentChangedEvent& event, Emitter<CallCardState>& emitter);
    Task<void> onSaveCategories(const CallCardSaveCategoriesEvent&, Emitter<CallCardState>& emitter);
    Task<void> onSaveComment(const CallCardSaveCommentEvent&, Emitter<CallCardState>& emitter);
    Task<void> save(bool comment, Emitter<CallCardState>& emitter);
    Task<void> onDraftDiscarded(const CallCardDraftDiscardedEvent&, Emitter<CallCardState>& emitter);
    const CallCardLoadedState* loaded() const { return std::get_if<CallCardLoadedState>(&state()); }

    CallCardRepository& repository_;
    std::string uniqueId_;
    // Settles when the save under way ends.
    std::optional<Completer<void>> saveDone_;
};

// Makes the card controller of a call id for the call screen; the controller
// lives as long as the owner given.
class CallCardFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that holds the call-card repository")
public:
    explicit CallCardFactory(CallCardRepository& repository, QObject* parent = nullptr);
    // Made with its load started.
    Q_INVOKABLE tvy::CallCardBloc* create(const QString& uniqueId, QObject* owner) const;

private:
    CallCardRepository& repository_;
};

} // namespace tvy
