#pragma once

// The call history's controller: shows the cached own and missed calls at
// once and refreshes them in the background, retries a refresh that timed
// out (5 s apart, at most 12 time-outs in a row), reloads when a call starts
// or ends, when the internet comes back and once when the contact book first
// loads (so colleagues get their names), keeps the missed-calls filter in
// the local registry, and pages the AI voice agent's calls. One per history
// screen, closed with it.
//
// The call engine and the contact book reach it through two notices
// (onCallEngineCalls, onContactBookLoaded) that its maker connects.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/call_history/call_history_state.h"
#endif

#include "bloc/call_history/call_history_entries_model.h"

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

#include <memory>
#include <optional>
#include <vector>

namespace tvy {

class AiVoiceAgentRepository;
class CallHistoryRepository;
class ContactFormOpener;
class RegistryRepository;
class TelephonyDataStoreRepository;
class UserRepository;

class CallHistoryBloc : public AbstractEventsBloc<CallHistoryState, CallHistoryAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history screen's factory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // Day headers and rows of each tab.
    Q_PROPERTY(tvy::CallHistoryEntriesModel* myCalls READ myCalls CONSTANT)
    Q_PROPERTY(tvy::CallHistoryEntriesModel* missedCalls READ missedCalls CONSTANT)
    Q_PROPERTY(tvy::CallHistoryEntriesModel* aiCalls READ aiCalls CONSTANT)
    Q_PROPERTY(bool voiceBotEnabled READ voiceBotEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY stateChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY stateChanged)
    Q_PROPERTY(bool isMissedCallsLoading READ isMissedCallsLoading NOTIFY stateChanged)
    Q_PROPERTY(QString missedCallsError READ missedCallsError NOTIFY stateChanged)
    Q_PROPERTY(bool hasMissedCallsError READ hasMissedCallsError NOTIFY stateChanged)
    // 0 all, 1 own.
    Q_PROPERTY(int missedCallsFilter READ missedCallsFilterIndex NOTIFY stateChanged)
    Q_PROPERTY(bool isAiLoading READ isAiLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isAiLoadingMore READ isAiLoadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool aiHasMore READ aiHasMore NOTIFY stateChanged)
    Q_PROPERTY(bool hasAiError READ hasAiError NOTIFY stateChanged)
    Q_PROPERTY(QString aiError READ aiError NOTIFY stateChanged)
    // Handed to the contact forms opened from the history and its cards: a
    // saved client gets its numbers' telephony data, and the history reloads
    // with the contact book.
    Q_PROPERTY(tvy::ContactFormOpener* opener READ opener CONSTANT)

public:
    enum class Status { Loading, Error, Loaded };
    Q_ENUM(Status)

    static constexpr Millis kRetryDelay{5000};
    static constexpr int kMaxRetryAttempts = 12;

    struct Deps {
        CallHistoryRepository& callHistory;
        AiVoiceAgentRepository& aiVoiceAgent;
        UserRepository& users;
        TelephonyDataStoreRepository& telephony;
        RegistryRepository& registry;
        EventsListenerRegistrar& events;
    };
    explicit CallHistoryBloc(Deps deps, QObject* parent = nullptr);
    ~CallHistoryBloc() override;

    Status status() const;
    QString errorMessage() const;
    CallHistoryEntriesModel* myCalls() { return &myEntries_; }
    CallHistoryEntriesModel* missedCalls() { return &missedEntries_; }
    CallHistoryEntriesModel* aiCalls() { return &aiEntries_; }
    bool voiceBotEnabled() const;
    bool crmIntegrationExists() const;
    bool isRefreshing() const;
    bool isMissedCallsLoading() const;
    QString missedCallsError() const;
    bool hasMissedCallsError() const;
    int missedCallsFilterIndex() const;
    bool isAiLoading() const;
    bool isAiLoadingMore() const;
    bool aiHasMore() const;
    bool hasAiError() const;
    QString aiError() const;
    const CallHistoryLoadedState* loaded() const { return std::get_if<CallHistoryLoadedState>(&state()); }
    int tabIndex() const { return tabIndex_; }
    ContactFormOpener* opener() const { return opener_.get(); }

    Q_INVOKABLE void load() { add(CallHistoryLoadEvent{}); }
    Q_INVOKABLE void refreshWithContactBook() { add(CallHistoryRefreshWithContactBookEvent{}); }
    Q_INVOKABLE void refreshAiVoiceAgent() { add(CallHistoryRefreshAiVoiceAgentEvent{}); }
    Q_INVOKABLE void loadMoreAiVoiceAgent() { add(CallHistoryLoadMoreAiVoiceAgentEvent{}); }
    Q_INVOKABLE void changeMissedCallsFilter(int index)
    {
        add(CallHistoryChangeMissedCallsFilterEvent{{}, index == 1 ? MissedCallsFilter::own : MissedCallsFilter::all});
    }
    Q_INVOKABLE void tabChanged(int index) { add(CallHistoryTabChangedEvent{{}, index}); }

    // The number of calls in the call engine's table, at each of its states:
    // a change from the previous state reloads.
    void onCallEngineCalls(int callCount);
    // A loaded state of the contact book: the first one reloads with names.
    void onContactBookLoaded();

    void onInternetOnline() override;
    void onAiVoiceAgentCheckedCall() override;
    void onAiVoiceAgentProcessedCall() override;

Q_SIGNALS:
    void presented(const QString& message);

protected:
    void presentToViews(const CallHistoryAlert& alert) override;
    void removeListeners() override;

private:
    Task<void> _onCallHistoryLoadEvent(const CallHistoryLoadEvent& event, Emitter<CallHistoryState>& emitter);
    Task<void> _onCallHistoryRefreshWithContactBookEvent(const CallHistoryRefreshWithContactBookEvent& event,
                                                         Emitter<CallHistoryState>& emitter);
    Task<void> _onCallHistoryRefreshAiVoiceAgentEvent(const CallHistoryRefreshAiVoiceAgentEvent& event,
                                                      Emitter<CallHistoryState>& emitter);
    Task<void> _onCallHistoryLoadMoreAiVoiceAgentEvent(const CallHistoryLoadMoreAiVoiceAgentEvent& event,
                                                       Emitter<CallHistoryState>& emitter);
    void _onCallHistoryChangeMissedCallsFilterEvent(const CallHistoryChangeMissedCallsFilterEvent& event,
                                                    Emitter<CallHistoryState>& emitter);
    void _onCallHistoryTabChangedEvent(const CallHistoryTabChangedEvent& event, Emitter<CallHistoryState>& emitter);

    // A loaded state of these lists with the AI part of the current state,
    // or of the repository's cached first page.
    CallHistoryLoadedState withAiPart(CallHistoryLoadedState next) const;
    CallHistoryLoadedState freshLoaded(const User& user, std::vector<MyCall> my, std::vector<MissedCall> missed) const;
    void scheduleRetry();
    void cancelRetry();
    void refreshAiVoiceAgentTabIfVisible();
    // What a list's model shows: the calls it was made of, and the builder
    // that goes on from the last of them.
    struct ShownList {
        std::vector<CallAbstract> calls;
        std::optional<CallHistoryEntriesBuilder> builder;
    };
    void syncModels();
    template <class Call>
    void syncList(ShownList& shown, CallHistoryEntriesModel& model, CallsListType type, const std::vector<Call>& calls);

    Deps deps_;
    bool contactBookRefreshDone_ = false;
    int retryAttempts_ = 0;
    Timer* retryTimer_ = nullptr;
    MissedCallsFilter missedCallsFilter_;
    int tabIndex_ = 0;
    std::shared_ptr<int> aiRefreshesRunning_ = std::make_shared<int>(0);
    std::optional<int> lastCallCount_;
    CallHistoryEntriesModel myEntries_;
    CallHistoryEntriesModel missedEntries_;
    CallHistoryEntriesModel aiEntries_;
    ShownList shownMy_;
    ShownList shownMissed_;
    ShownList shownAi_;
    std::unique_ptr<ContactFormOpener> opener_;
};

} // namespace tvy
