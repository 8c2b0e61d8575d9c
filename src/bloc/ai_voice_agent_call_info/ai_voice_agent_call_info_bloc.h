#pragma once

// The analysis of one call the AI voice agent handled: shown at once when a
// finished analysis is cached, asked again (at most once per 10 s) while the
// agent still talks or analyses, and the call marked as processed with a
// reason. The page that shows it makes its own controller and closes it.

#ifndef Q_MOC_RUN
#include "bloc/bloc/base_bloc.h"
#include "bloc/call_history/call_history_row.h"
#include "models/call_history/ai_voice_agent_call.h"
#include "platform/async/clock.h"
#endif
#include "ui/notifications/snack_bar_type.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

class AiVoiceAgentRepository;

struct AiVoiceAgentCallInfoLoadEvent {
    QString uniqueId;
    bool operator==(const AiVoiceAgentCallInfoLoadEvent&) const = default;
};
struct AiVoiceAgentCallInfoRefreshEvent {
    QString uniqueId;
    bool operator==(const AiVoiceAgentCallInfoRefreshEvent&) const = default;
};
struct AiVoiceAgentCallInfoProcessCallEvent {
    QString uniqueId;
    // A reason code, or the agent's own text.
    QString reason;
    bool operator==(const AiVoiceAgentCallInfoProcessCallEvent&) const = default;
};

struct AiVoiceAgentCallInfoLoadingState {
    bool operator==(const AiVoiceAgentCallInfoLoadingState&) const = default;
};
struct AiVoiceAgentCallInfoLoadedState {
    AiVoiceAgentCallDetails details;
    bool isProcessing = false;
    bool isRefreshing = false;
    bool operator==(const AiVoiceAgentCallInfoLoadedState&) const = default;
};
struct AiVoiceAgentCallInfoErrorState {
    // Already in the current language.
    QString message;
    bool operator==(const AiVoiceAgentCallInfoErrorState&) const = default;
};
using AiVoiceAgentCallInfoState =
    std::variant<AiVoiceAgentCallInfoLoadingState, AiVoiceAgentCallInfoLoadedState, AiVoiceAgentCallInfoErrorState>;

struct AiVoiceAgentCallInfoSnackBarEvent {
    QString message;
    ui::SnackBarType type = ui::SnackBarType::Alert;
    bool operator==(const AiVoiceAgentCallInfoSnackBarEvent&) const = default;
};
struct AiVoiceAgentCallInfoProcessSucceededEvent {
    bool operator==(const AiVoiceAgentCallInfoProcessSucceededEvent&) const = default;
};
using AiVoiceAgentCallInfoPresentationEvent =
    std::variant<AiVoiceAgentCallInfoSnackBarEvent, AiVoiceAgentCallInfoProcessSucceededEvent>;

class AiVoiceAgentCallInfoBloc
    : public BaseBloc<AiVoiceAgentCallInfoState, AiVoiceAgentCallInfoPresentationEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AiVoiceAgentCallInfoScreens")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString uniqueId READ uniqueId CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(QStringList nextSteps READ nextSteps NOTIFY stateChanged)
    // The hint above the analysis: a key of the "AiVoiceAgentCallDetails"
    // translations, "" for none.
    Q_PROPERTY(QString hintKey READ hintKey NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY stateChanged)
    Q_PROPERTY(bool showsContent READ showsContent NOTIFY stateChanged)
    Q_PROPERTY(bool canBeProcessed READ canBeProcessed NOTIFY stateChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
public:
    // A refresh asked for sooner after the last accepted one is dropped.
    static constexpr std::chrono::seconds kRefreshCooldown{10};

    enum class Status { Loading, Error, Loaded };
    Q_ENUM(Status)
    enum class Prompt { Message, ProcessSucceeded };
    Q_ENUM(Prompt)
    // The reasons the process dialog offers, in its order.
    enum class Reason { FailedToContact, AnotherChannel, ClientCalledBack, Other };
    Q_ENUM(Reason)

    AiVoiceAgentCallInfoBloc(AiVoiceAgentRepository& repository, QString uniqueId, QObject* parent = nullptr);

    QString uniqueId() const { return uniqueId_; }
    Status status() const;
    QString errorMessage() const;
    QString summary() const;
    QStringList nextSteps() const;
    QString hintKey() const;
    bool failed() const;
    bool inProgress() const;
    bool showsContent() const;
    bool canBeProcessed() const;
    bool processing() const;
    bool refreshing() const;

    // What is sent for a reason: its code, or for Other the agent's text
    // trimmed; "" (nothing can be sent) for Other with a blank text.
    static QString reasonText(Reason reason, const QString& ownText);
    // The same for QML; `reason` is a Reason.
    Q_INVOKABLE QString reasonTextFor(int reason, const QString& ownText) const
    {
        return reasonText(static_cast<Reason>(reason), ownText);
    }

    Q_INVOKABLE void load() { add(AiVoiceAgentCallInfoLoadEvent{uniqueId_}); }
    Q_INVOKABLE void refresh() { add(AiVoiceAgentCallInfoRefreshEvent{uniqueId_}); }
    Q_INVOKABLE void processCall(const QString& reason) { add(AiVoiceAgentCallInfoProcessCallEvent{uniqueId_, reason}); }

Q_SIGNALS:
    // `text` and `type` go with Message.
    void presented(tvy::AiVoiceAgentCallInfoBloc::Prompt prompt, const QString& text, tvy::ui::SnackBarType type);

protected:
    void presentToViews(const AiVoiceAgentCallInfoPresentationEvent& event) override;

private:
    Task<void> onLoad(const AiVoiceAgentCallInfoLoadEvent& event, Emitter<AiVoiceAgentCallInfoState>& emitter);
    Task<void> onRefresh(const AiVoiceAgentCallInfoRefreshEvent& event, Emitter<AiVoiceAgentCallInfoState>& emitter);
    Task<void> onProcessCall(const AiVoiceAgentCallInfoProcessCallEvent& event,
                             Emitter<AiVoiceAgentCallInfoState>& emitter);
    const AiVoiceAgentCallInfoLoadedState* loaded() const
    {
        return std::get_if<AiVoiceAgentCallInfoLoadedState>(&state());
    }

    AiVoiceAgentRepository& repository_;
    QString uniqueId_;
    // When the last refresh was accepted (steady clock).
    std::optional<SteadyTime> lastRefresh_;
};

// Makes the page's controllers over the AI voice agent's repository and
// tells the page who called, by the same rules as the history rows.
class AiVoiceAgentCallInfoScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
public:
    // The name the telephony data holds for a caller number ("" for none).
    using StoredName = std::function<QString(const QString& number)>;
    AiVoiceAgentCallInfoScreens(AiVoiceAgentRepository& repository, StoredName storedName,
                                QObject* parent = nullptr);

    // A started controller for the call with its first load queued, closed
    // and freed once `page` is destroyed.
    Q_INVOKABLE tvy::AiVoiceAgentCallInfoBloc* create(const QString& uniqueId, QObject* page);
    // For the call of a history row: "number" (the caller number),
    // "displayName" ("" when the number is the name), "formattedNumber" and
    // "schemeAndTime".
    Q_INVOKABLE QVariantMap caller(const tvy::CallHistoryRow& row) const;

private:
    AiVoiceAgentRepository& repository_;
    StoredName storedName_;
};

} // namespace tvy
