#pragma once

// The card of one call: its details, the categories and comments on it, the
// mini-CRM client linked to it and whether the project can send SMS. It
// keeps the agent's unsaved selection and comment draft across reloads and
// saves; one save runs at a time. The card page and the call screen's
// category block each make their own.

#ifndef Q_MOC_RUN
#include "bloc/bloc/base_bloc.h"
#include "models/call_card/call_card.h"
#include "models/crm/client.h"
#include "platform/async/completer.h"
#endif

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

class CallCardRepository;
class MiniCrmRepository;

struct CallCardLoadEvent {
    bool operator==(const CallCardLoadEvent&) const = default;
};
struct CallCardContactEditedEvent {
    bool operator==(const CallCardContactEditedEvent&) const = default;
};
struct CallCardContactLinkedEvent {
    std::int64_t contactId = 0;
    bool operator==(const CallCardContactLinkedEvent&) const = default;
};
struct CallCardCategoryAddedEvent {
    std::string category;
    bool operator==(const CallCardCategoryAddedEvent&) const = default;
};
struct CallCardCategoryRemovedEvent {
    std::string category;
    bool operator==(const CallCardCategoryRemovedEvent&) const = default;
};
struct CallCardCommentChangedEvent {
    std::string comment;
    bool operator==(const CallCardCommentChangedEvent&) const = default;
};
struct CallCardDraftDiscardedEvent {
    bool operator==(const CallCardDraftDiscardedEvent&) const = default;
};
struct CallCardSaveCategoriesEvent {
    bool operator==(const CallCardSaveCategoriesEvent&) const = default;
};
struct CallCardSaveCommentEvent {
    bool operator==(const CallCardSaveCommentEvent&) const = default;
};
struct CallCardProjectCategoriesUpdatedEvent {
    std::vector<std::string> categories;
    bool operator==(const CallCardProjectCategoriesUpdatedEvent&) const = default;
};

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
    bool hasSmsIntegration = false;
    std::optional<std::int64_t> contactId;
    std::optional<Client> client;
    bool operator==(const CallCardLoadedState&) const = default;

    // The selection and the card's categories differ as sets.
    bool categoriesChanged() const;
    bool canSaveCategories() const { return !isSaving && categoriesChanged(); }
    // Not saving, and the draft is not blank.
    bool canSaveComment() const;
};
using CallCardState = std::variant<CallCardLoadingState, CallCardErrorState, CallCardLoadedState>;

struct CallCardCommentSavedEvent {
    bool operator==(const CallCardCommentSavedEvent&) const = default;
};
using CallCardPresentationEvent = CallCardCommentSavedEvent;

// The selection to show on a card read again: the fresh names less those the
// agent removed from `previous`, then the agent's additions the service does
// not know yet.
std::vector<std::string> selectionOnFreshCard(const std::vector<std::string>& fresh,
                                              const std::vector<std::string>& previous,
                                              const std::vector<std::string>& selection);

class CallCardBloc : public BaseBloc<CallCardState, CallCardPresentationEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CallCardFactory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString uniqueId READ uniqueIdText CONSTANT)
    Q_PROPERTY(QStringList projectCategories READ projectCategories NOTIFY stateChanged)
    Q_PROPERTY(QStringList selectedCategories READ selectedCategories NOTIFY stateChanged)
    // Maps of "author", "date" and "body".
    Q_PROPERTY(QVariantList comments READ comments NOTIFY stateChanged)
    Q_PROPERTY(QString commentDraft READ commentDraft NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveCategories READ canSaveCategories NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveComment READ canSaveComment NOTIFY stateChanged)
    Q_PROPERTY(QString categoriesSaveError READ categoriesSaveError NOTIFY stateChanged)
    Q_PROPERTY(QString commentSaveError READ commentSaveError NOTIFY stateChanged)
    Q_PROPERTY(bool hasSmsIntegration READ hasSmsIntegration NOTIFY stateChanged)
    // The linked mini-CRM contact's id; undefined for none.
    Q_PROPERTY(QVariant contactId READ contactId NOTIFY stateChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY stateChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY stateChanged)
    // [{"kind", "link"}] of the loaded client.
    Q_PROPERTY(QVariantList clientCrmEntities READ clientCrmEntities NOTIFY stateChanged)
    // "uniqueId", "callType", "disposition", "connectedWith", "manager",
    // "duration", "billsec", "waitingTime" of the card.
    Q_PROPERTY(QVariantMap details READ details NOTIFY stateChanged)
public:
    enum class Status { Loading, Error, Loaded };
    Q_ENUM(Status)
    enum class Prompt { CommentSaved };
    Q_ENUM(Prompt)

    // `miniCrm` may be null where no client is ever asked for (no contact id).
    CallCardBloc(CallCardRepository& repository, MiniCrmRepository* miniCrm, std::string uniqueId,
                 std::optional<std::int64_t> contactId, QObject* parent = nullptr);

    const std::string& uniqueId() const { return uniqueId_; }
    QString uniqueIdText() const { return QString::fromStdString(uniqueId_); }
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
    bool hasSmsIntegration() const;
    QVariant contactId() const;
    bool hasClient() const;
    QString clientName() const;
    QVariantList clientCrmEntities() const;
    QVariantMap details() const;

    Q_INVOKABLE void load() { add(CallCardLoadEvent{}); }
    Q_INVOKABLE void addCategory(const QString& name) { add(CallCardCategoryAddedEvent{name.toStdString()}); }
    Q_INVOKABLE void removeCategory(const QString& name) { add(CallCardCategoryRemovedEvent{name.toStdString()}); }
    Q_INVOKABLE void changeComment(const QString& text) { add(CallCardCommentChangedEvent{text.toStdString()}); }
    Q_INVOKABLE void saveCategories() { add(CallCardSaveCategoriesEvent{}); }
    Q_INVOKABLE void saveComment() { add(CallCardSaveCommentEvent{}); }
    Q_INVOKABLE void contactEdited() { add(CallCardContactEditedEvent{}); }
    Q_INVOKABLE void contactLinked(qint64 contactId) { add(CallCardContactLinkedEvent{contactId}); }
    Q_INVOKABLE void discardDraft()
    {
        if (!isClosed())
            add(CallCardDraftDiscardedEvent{});
    }

Q_SIGNALS:
    void presented(tvy::CallCardBloc::Prompt prompt);

protected:
    void presentToViews(const CallCardPresentationEvent&) override { Q_EMIT presented(Prompt::CommentSaved); }

private:
    Task<void> onLoad(const CallCardLoadEvent&, Emitter<CallCardState>& emitter);
    Task<void> onContactEdited(const CallCardContactEditedEvent&, Emitter<CallCardState>& emitter);
    Task<void> onContactLinked(const CallCardContactLinkedEvent& event, Emitter<CallCardState>& emitter);
    void onCategoryAdded(const CallCardCategoryAddedEvent& event, Emitter<CallCardState>& emitter);
    void onCategoryRemoved(const CallCardCategoryRemovedEvent& event, Emitter<CallCardState>& emitter);
    void onCommentChanged(const CallCardCommentChangedEvent& event, Emitter<CallCardState>& emitter);
    void onProjectCategoriesUpdated(const CallCardProjectCategoriesUpdatedEvent& event,
                                    Emitter<CallCardState>& emitter);
    Task<void> onDraftDiscarded(const CallCardDraftDiscardedEvent&, Emitter<CallCardState>& emitter);
    Task<void> onSaveCategories(const CallCardSaveCategoriesEvent&, Emitter<CallCardState>& emitter);
    Task<void> onSaveComment(const CallCardSaveCommentEvent&, Emitter<CallCardState>& emitter);

    struct CardSave;
    Task<void> saveCard(CardSave save, Emitter<CallCardState>& emitter);
    Task<std::optional<Client>> loadClient(std::optional<std::int64_t> contactId);
    Task<bool> loadHasSmsIntegration();
    Task<std::optional<CallCard>> reloadCard();
    const CallCardLoadedState* loaded() const { return std::get_if<CallCardLoadedState>(&state()); }

    CallCardRepository& repository_;
    MiniCrmRepository* miniCrm_;
    std::string uniqueId_;
    std::optional<std::int64_t> contactId_;
    // Settles when the save under way ends.
    std::optional<Completer<void>> saveDone_;
};

// Makes card controllers for the views that show a card (each lives as long
// as the owner given and starts loading at once), and carries what the card
// page needs of the call engine, the telephony data and the signed-in user.
class CallCardFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that holds the call-card repository")
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists CONSTANT)
public:
    static constexpr int kMaxCalls = 5;
    struct Ports {
        // The call engine's table size now.
        std::function<int()> callCount;
        // An outgoing call.
        std::function<void(const QString& number, const QString& clientId)> dial;
        // The mini-CRM contact the telephony data holds for a number.
        std::function<std::optional<std::int64_t>(const QString& number)> contactIdFor;
        std::function<bool()> crmIntegrationExists;
    };
    CallCardFactory(CallCardRepository& repository, MiniCrmRepository* miniCrm, Ports ports = {},
                    QObject* parent = nullptr);
    // Without a linked contact (the call screen's block).
    Q_INVOKABLE tvy::CallCardBloc* create(const QString& uniqueId, QObject* owner) const;
    // `contactId`: a number, or undefined/null for none.
    Q_INVOKABLE tvy::CallCardBloc* createForCard(const QString& uniqueId, const QVariant& contactId,
                                                 QObject* owner) const;

    // False (nothing dialled) with kMaxCalls calls or more in the table.
    Q_INVOKABLE bool call(const QString& number, const QString& clientId) const;
    // The contact id the telephony data holds for the number; undefined for none.
    Q_INVOKABLE QVariant linkedContactId(const QString& number) const;
    bool crmIntegrationExists() const { return ports_.crmIntegrationExists && ports_.crmIntegrationExists(); }

private:
    CallCardRepository& repository_;
    MiniCrmRepository* miniCrm_;
    Ports ports_;
};

} // namespace tvy
