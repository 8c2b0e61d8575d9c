#pragma once

// The call history's states: loading, a failure of the first load, or the
// lists of the three tabs. Later failures stay within the loaded state.

#include "bloc/bloc/abstract_event.h"
#include "models/account/user.h"
#include "models/call_history/ai_voice_agent_call.h"
#include "models/call_history/call_abstract.h"
#include "models/registry/missed_calls_filter.h"

#include <QMetaType>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct CallHistoryLoadingState : AbstractState {
    bool operator==(const CallHistoryLoadingState&) const = default;
};

struct CallHistoryErrorState : AbstractState {
    std::string message;
    bool operator==(const CallHistoryErrorState&) const = default;
};

struct CallHistoryLoadedState : AbstractState {
    std::vector<MyCall> myCallsList;
    std::vector<MissedCall> missedCallsList;
    std::vector<AiVoiceAgentCall> aiVoiceAgentCallsList;
    int aiVoiceAgentCallsPage = 0;
    bool aiVoiceAgentCallsHasMore = false;
    bool isAiVoiceAgentCallsLoading = false;
    bool isAiVoiceAgentCallsLoadingMore = false;
    std::optional<std::string> aiVoiceAgentCallsError;
    User user;
    bool isRefreshing = false;
    MissedCallsFilter missedCallsFilter = MissedCallsFilter::all;
    bool isMissedCallsLoading = false;
    std::optional<std::string> missedCallsError;

    // The AI voice agent part of `other`.
    void takeAiPart(const CallHistoryLoadedState& other)
    {
        aiVoiceAgentCallsList = other.aiVoiceAgentCallsList;
        aiVoiceAgentCallsPage = other.aiVoiceAgentCallsPage;
        aiVoiceAgentCallsHasMore = other.aiVoiceAgentCallsHasMore;
        isAiVoiceAgentCallsLoading = other.isAiVoiceAgentCallsLoading;
        isAiVoiceAgentCallsLoadingMore = other.isAiVoiceAgentCallsLoadingMore;
        aiVoiceAgentCallsError = other.aiVoiceAgentCallsError;
    }

    bool operator==(const CallHistoryLoadedState&) const = default;
};

using CallHistoryState = std::variant<CallHistoryLoadingState, CallHistoryErrorState, CallHistoryLoadedState>;

// An alert to show once: the failure of a load that left no lists to show.
struct CallHistoryAlert {
    std::string message;
    bool operator==(const CallHistoryAlert&) const = default;
};

struct CallHistoryLoadEvent : AbstractEvent {};
struct CallHistoryRefreshWithContactBookEvent : AbstractEvent {};
struct CallHistoryRefreshAiVoiceAgentEvent : AbstractEvent {};
struct CallHistoryLoadMoreAiVoiceAgentEvent : AbstractEvent {};
struct CallHistoryChangeMissedCallsFilterEvent : AbstractEvent {
    MissedCallsFilter filter = MissedCallsFilter::all;
};
struct CallHistoryTabChangedEvent : AbstractEvent {
    int tabIndex = 0;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::CallHistoryAlert)
