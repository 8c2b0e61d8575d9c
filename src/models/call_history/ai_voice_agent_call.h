#pragma once

// What the AI voice agent bridge tells about its calls: one page of the list,
// the analysis of one call, and the reasons an agent processes a call with.

#include "models/call_history/call_abstract.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tvy {

struct AiVoiceAgentCallDetails {
    QString summary;
    QStringList nextSteps;
    QString status;

    static AiVoiceAgentCallDetails fromJson(const nlohmann::ordered_json& json);
    static AiVoiceAgentCallDetails withoutAnalysis(const QString& status) { return {{}, {}, status}; }

    bool isInProgress() const { return status.toUpper() == QLatin1String("IN_PROGRESS"); }
    bool isFail() const { return status.toUpper() == QLatin1String("FAIL"); }
    bool isSuccess() const { return status.toUpper() == QLatin1String("SUCCESS"); }
    bool canBeProcessed() const { return !isInProgress(); }
    // A translation key of the "AiVoiceAgentCallDetails" context, or none.
    std::optional<QString> analysisHintKey() const;
    bool hasSummary() const { return !summary.isEmpty(); }
    bool hasNextSteps() const { return !nextSteps.isEmpty(); }
    bool hasAnalysisContent() const { return hasSummary() || hasNextSteps(); }
    bool shouldShowContent() const { return hasAnalysisContent() || analysisHintKey().has_value(); }

    bool operator==(const AiVoiceAgentCallDetails&) const = default;
};

struct AiVoiceAgentCallsPageResult {
    std::vector<AiVoiceAgentCall> calls;
    int page = 1;
    int perPage = 25;
    std::int64_t total = 0;
    bool hasMore = false;

    // "page", "perPage" and "total" from the answer when present (each must be
    // an integer, else UnableToProcess), otherwise the requested page and
    // size and the number of calls received.
    static AiVoiceAgentCallsPageResult fromBridgeJson(const nlohmann::ordered_json& answer,
                                                      std::vector<AiVoiceAgentCall> calls, int requestedPage,
                                                      int requestedPerPage);
    AiVoiceAgentCallsPageResult copyWith(std::vector<AiVoiceAgentCall> newCalls) const
    {
        AiVoiceAgentCallsPageResult r = *this;
        r.calls = std::move(newCalls);
        return r;
    }

    bool operator==(const AiVoiceAgentCallsPageResult&) const = default;
};

enum class AiVoiceAgentProcessReason { failedToContact, anotherChannel, clientCalledBack, other };

// The code the bridge takes as "reason"; none for `other`, whose text the
// agent writes.
std::optional<QString> aiVoiceAgentProcessReasonCode(AiVoiceAgentProcessReason reason);

// The page size of the bridge's list from the call-history setting: a text
// that is no whole number, or one of 0 or less, gives 25; more than 100
// gives 100.
int aiVoiceAgentPageSize(const QString& callsLimit);

// Appends the calls of a further page whose unique id is not listed yet;
// calls without a unique id are always kept.
std::vector<AiVoiceAgentCall> mergeAiVoiceAgentCalls(const std::vector<AiVoiceAgentCall>& existing,
                                                     const std::vector<AiVoiceAgentCall>& page);

} // namespace tvy
