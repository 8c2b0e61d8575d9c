/*
 * Loads, refreshes and processes the analysis of one call, and makes the controllers that do so.
 * Calls from the page become events; their coroutine handlers ask the repository and emit a
 * loading, loaded or error state, from which the getters derive what the page shows. One-off
 * results such as messages travel separately, through presentToViews and the presented signal.
 * Refreshing and processing need a loaded state, and when they fail they fall back to a copy of it
 * taken beforehand, so the error state comes from a failed load alone.
 */
#include "bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "extensions/call_abstract_display.h"
#include "repositories/call_history/ai_voice_agent_repository.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace tvy {
namespace {

// The failure's user message, looked up in the current language.
QString userMessage(std::exception_ptr error)
{
    // The exception's message doubles as the translation key; Qt returns the key itself when the
    // current language has no entry for it.
    const std::string message = ApiException::getUserMessage(error);
    return QCoreApplication::translate("ApiException", message.c_str());
}

std::string text(const QString& s) { return s.toStdString(); }

} // namespace

// The repository is held by reference and must outlive the controller. The first state is loading,
// so status() has a fitting answer before the load event is handled.
AiVoiceAgentCallInfoBloc::AiVoiceAgentCallInfoBloc(AiVoiceAgentRepository& repository, QString uniqueId,
                                                   QObject* parent)
    : BaseBloc(AiVoiceAgentCallInfoLoadingState{}, parent), repository_(repository), uniqueId_(std::move(uniqueId))
{
    on<AiVoiceAgentCallInfoLoadEvent>(&AiVoiceAgentCallInfoBloc::onLoad);
    on<AiVoiceAgentCallInfoRefreshEvent>(&AiVoiceAgentCallInfoBloc::onRefresh);
    on<AiVoiceAgentCallInfoProcessCallEvent>(&AiVoiceAgentCallInfoBloc::onProcessCall);
}

// Loading is the fallback branch: a state type added to the variant later would be reported as
// Loading without a compile error until it gets its own branch here.
AiVoiceAgentCallInfoBloc::Status AiVoiceAgentCallInfoBloc::status() const
{
    return std::visit(
        [](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, AiVoiceAgentCallInfoLoadedState>)
                return Status::Loaded;
            else if constexpr (std::is_same_v<S, AiVoiceAgentCallInfoErrorState>)
                return Status::Error;
            else
                return Status::Loading;
        },
        state());
}

QString AiVoiceAgentCallInfoBloc::errorMessage() const
{
    const auto* e = std::get_if<AiVoiceAgentCallInfoErrorState>(&state());
    return e ? e->message : QString();
}

QString AiVoiceAgentCallInfoBloc::summary() const { return loaded() ? loaded()->details.summary : QString(); }

QStringList AiVoiceAgentCallInfoBloc::nextSteps() const
{
    return loaded() ? loaded()->details.nextSteps : QStringList();
}

// Two cases give "": no loaded state, and loaded details that have no hint.
QString AiVoiceAgentCallInfoBloc::hintKey() const
{
    return loaded() ? loaded()->details.analysisHintKey().value_or(QString()) : QString();
}

// This flag and those below read false in the loading and error states, so a page can bind to them
// without checking the status first.
bool AiVoiceAgentCallInfoBloc::failed() const { return loaded() && loaded()->details.isFail(); }
bool AiVoiceAgentCallInfoBloc::inProgress() const { return loaded() && loaded()->details.isInProgress(); }
bool AiVoiceAgentCallInfoBloc::showsContent() const { return loaded() && loaded()->details.shouldShowContent(); }
bool AiVoiceAgentCallInfoBloc::canBeProcessed() const { return loaded() && loaded()->details.canBeProcessed(); }
bool AiVoiceAgentCallInfoBloc::processing() const { return loaded() && loaded()->isProcessing; }
bool AiVoiceAgentCallInfoBloc::refreshing() const { return loaded() && loaded()->isRefreshing; }

// The first three reasons ignore ownText and dereference the optional code, so each of them must
// have one. Other, and any number outside the enum that reasonTextFor casts, ends at the trimmed
// text: "  busy  " gives "busy".
QString AiVoiceAgentCallInfoBloc::reasonText(Reason reason, const QString& ownText)
{
    switch (reason) {
    case Reason::FailedToContact:
        return *aiVoiceAgentProcessReasonCode(AiVoiceAgentProcessReason::failedToContact);
    case Reason::AnotherChannel:
        return *aiVoiceAgentProcessReasonCode(AiVoiceAgentProcessReason::anotherChannel);
    case Reason::ClientCalledBack:
        return *aiVoiceAgentProcessReasonCode(AiVoiceAgentProcessReason::clientCalledBack);
    case Reason::Other:
        break;
    }
    return ownText.trimmed();
}

// Turns the event variant into one signal that QML can handle. ProcessSucceeded has neither text
// nor type, so the empty string and Info merely fill the arguments.
void AiVoiceAgentCallInfoBloc::presentToViews(const AiVoiceAgentCallInfoPresentationEvent& event)
{
    if (const auto* bar = std::get_if<AiVoiceAgentCallInfoSnackBarEvent>(&event))
        Q_EMIT presented(Prompt::Message, bar->message, bar->type);
    else
        Q_EMIT presented(Prompt::ProcessSucceeded, QString(), ui::SnackBarType::Info);
}

Task<void> AiVoiceAgentCallInfoBloc::onLoad(const AiVoiceAgentCallInfoLoadEvent& event,
                                            Emitter<AiVoiceAgentCallInfoState>& emitter)
{
    log.d(this, "_onLoad: uniqueId:" + text(event.uniqueId));
    // A finished analysis is shown at once, without the progress bar.
    if (auto cached = repository_.cachedCallDetails(event.uniqueId)) {
        emitter(AiVoiceAgentCallInfoLoadedState{std::move(*cached)});
        co_return;
    }
    // Emitted again even though the controller starts in this state, because a load repeated after
    // an error must leave the error state.
    emitter(AiVoiceAgentCallInfoLoadingState{});
    std::exception_ptr failure;
    try {
        AiVoiceAgentCallDetails details = co_await repository_.getCallDetails(event.uniqueId);
        emitter(AiVoiceAgentCallInfoLoadedState{std::move(details)});
        co_return;
    } catch (const Cancelled&) {
        // Cancellation is passed on ahead of the general handler, so a cancelled load is neither
        // logged as a failure nor shown as an error.
        throw;
    } catch (const std::exception&) {
        // Kept beyond the catch block, since both the log and the user message below need it.
        failure = std::current_exception();
    }
    log.e(this, "_onLoad", failure);
    emitter(AiVoiceAgentCallInfoErrorState{userMessage(failure)});
}

Task<void> AiVoiceAgentCallInfoBloc::onRefresh(const AiVoiceAgentCallInfoRefreshEvent& event,
                                               Emitter<AiVoiceAgentCallInfoState>& emitter)
{
    log.d(this, "_onRefresh: uniqueId:" + text(event.uniqueId));
    const AiVoiceAgentCallInfoLoadedState* l = loaded();
    // Without loaded details there is nothing to refresh, and a second request is not started
    // while one is running.
    if (!l || l->isRefreshing)
        co_return;
    const SteadyTime now = clock().steadyNow();
    // A refresh accepted at second 100 blocks one at 109 and lets one at 110 through. Dropped
    // requests do not move lastRefresh_, so repeated tries cannot prolong the wait. The steady
    // clock keeps changes of the system time out of it.
    if (lastRefresh_ && now - *lastRefresh_ < kRefreshCooldown) {
        log.d(this, "_onRefresh: cooldown active, skipping request");
        co_return;
    }
    // Set before the request is sent, so a refresh that fails uses up the cooldown too.
    lastRefresh_ = now;
    // A copy, because l points into the current state, which the next emit replaces.
    const AiVoiceAgentCallInfoLoadedState start = *l;
    AiVoiceAgentCallInfoLoadedState busy = start;
    busy.isRefreshing = true;
    emitter(std::move(busy));
    std::exception_ptr failure;
    try {
        AiVoiceAgentCallDetails details = co_await repository_.getCallDetails(event.uniqueId);
        // Built on the copy from before the busy state, so isRefreshing is false again and just
        // the details change.
        AiVoiceAgentCallInfoLoadedState next = start;
        next.details = std::move(details);
        emitter(std::move(next));
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    log.e(this, "_onRefresh", failure);
    // The earlier details go along with the alert: a failed refresh does not replace an analysis
    // already on screen with an error state.
    present(emitter, start, AiVoiceAgentCallInfoSnackBarEvent{userMessage(failure), ui::SnackBarType::Alert});
}

Task<void> AiVoiceAgentCallInfoBloc::onProcessCall(const AiVoiceAgentCallInfoProcessCallEvent& event,
                                                   Emitter<AiVoiceAgentCallInfoState>& emitter)
{
    log.d(this, "_onProcessCall: uniqueId:" + text(event.uniqueId));
    const AiVoiceAgentCallInfoLoadedState* l = loaded();
    if (!l)
        co_return;
    // Checked here as well as offered to the page through canBeProcessed, because the state may
    // have changed between the click and the handling of the event.
    if (!l->details.canBeProcessed()) {
        log.w(this, "_onProcessCall: call cannot be processed (status:" + text(l->details.status) + ")");
        co_return;
    }
    // Copied for the same reason as in onRefresh; both outcomes below return to it, which clears
    // isProcessing.
    const AiVoiceAgentCallInfoLoadedState start = *l;
    AiVoiceAgentCallInfoLoadedState busy = start;
    busy.isProcessing = true;
    emitter(std::move(busy));
    std::exception_ptr failure;
    try {
        co_await repository_.processCall(event.uniqueId, event.reason);
        // Success is presented in two steps: first the message, together with the state without
        // the busy flag, then a separate event that tells the page the processing is done.
        present(emitter, start,
                AiVoiceAgentCallInfoSnackBarEvent{
                    QCoreApplication::translate("AiVoiceAgentCallInfoView", "Call processed successfully"),
                    ui::SnackBarType::Info});
        present(emitter, AiVoiceAgentCallInfoProcessSucceededEvent{});
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    log.e(this, "_onProcessCall", failure);
    // No error state here either; the details stay, still open to processing, so the user can try
    // again.
    present(emitter, start, AiVoiceAgentCallInfoSnackBarEvent{userMessage(failure), ui::SnackBarType::Alert});
}

// Keeps a reference to the repository, which must outlive this object and the controllers it
// makes. storedName may be empty; caller() then works without stored names.
AiVoiceAgentCallInfoScreens::AiVoiceAgentCallInfoScreens(AiVoiceAgentRepository& repository, StoredName storedName,
                                                         QObject* parent)
    : QObject(parent), repository_(repository), storedName_(std::move(storedName))
{
}

AiVoiceAgentCallInfoBloc* AiVoiceAgentCallInfoScreens::create(const QString& uniqueId, QObject* page)
{
    auto bloc = makeBloc<AiVoiceAgentCallInfoBloc>(repository_, uniqueId);
    // Queued before the controller is handed out, so the page need not call load() itself.
    bloc->load();
    AiVoiceAgentCallInfoBloc* raw = bloc.release();
    // After release() nothing owns the controller until this line. The parent frees it at the
    // latest when this object goes, even if the page is still there.
    raw->setParent(this);
    // States the ownership explicitly, so that the QML engine's garbage collector does not delete
    // an object it got from an invokable method.
    QQmlEngine::setObjectOwnership(raw, QQmlEngine::CppOwnership);
    closeWithPage(raw, page);
    return raw;
}

// Fills a temporary call from the row so that the number, its formatted form and the time come
// from the model's own methods, not from a second set of rules here.
QVariantMap AiVoiceAgentCallInfoScreens::caller(const CallHistoryRow& row) const
{
    AiVoiceAgentCall call;
    call.kind = CallKind::aiVoiceAgent;
    call.callType = QStringLiteral("in");
    call.clientNumber = row.callerNumber;
    call.clientName = row.clientName;
    call.calldate = row.calldate;
    call.schemeName = row.schemeName;
    const QString number = call.getCallerNumber();
    const CallAbstractNames names{call.clientName, call.clientNumber, number, call.getFormattedCallerNumber()};
    const TelephonyNameLookup storedName = [this](const QString& caller) -> std::optional<QString> {
        // Calling an empty std::function would throw, so a missing lookup is reported as no
        // result. With a lookup, its "" for an unknown number is passed on as a value.
        if (!storedName_)
            return std::nullopt;
        return storedName_(caller);
    };
    QStringList line;
    for (const QString& part : {call.schemeName, call.getCallTime()})
        if (!part.isEmpty())
            line << part;
    return {{QStringLiteral("number"), number},
            {QStringLiteral("displayName"),
             callShouldShowPhoneNumber(names, storedName) ? callDisplayName(names, storedName) : QString()},
            {QStringLiteral("formattedNumber"), names.formattedCallerNumber},
            {QStringLiteral("schemeAndTime"), line.join(QStringLiteral(" · "))}};
}

} // namespace tvy

#include "moc_ai_voice_agent_call_info_bloc.cpp"
