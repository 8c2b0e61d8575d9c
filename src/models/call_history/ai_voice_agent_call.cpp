#include "models/call_history/ai_voice_agent_call.h"

#include "base/api_exception.h"
#include "base/helpers/json_input.h"

#include <unordered_set>

namespace tvy {

using Json = nlohmann::ordered_json;

AiVoiceAgentCallDetails AiVoiceAgentCallDetails::fromJson(const Json& json)
{
    AiVoiceAgentCallDetails d;
    d.summary = jsonTextForm(json, "summary");
    d.status = jsonTextForm(json, "status");
    const auto it = json.find("nextSteps");
    if (it != json.end() && !it->is_null()) {
        auto text = [](const Json& v) {
            return v.is_string() ? QString::fromStdString(v.get<std::string>())
                                 : v.is_null() ? QString() : QString::fromStdString(v.dump());
        };
        if (it->is_array()) {
            for (const Json& step : *it)
                if (QString t = text(step); !t.isEmpty())
                    d.nextSteps << t;
        } else if (QString t = text(*it); !t.isEmpty()) {
            d.nextSteps << t;
        }
    }
    return d;
}

std::optional<QString> AiVoiceAgentCallDetails::analysisHintKey() const
{
    if (isInProgress())
        return QString::fromUtf8(QT_TRANSLATE_NOOP("AiVoiceAgentCallDetails",
                                                   "AI Voice Agent is talking with the client or analyzing the "
                                                   "conversation. This may take a few minutes."));
    if (isFail())
        return QString::fromUtf8(QT_TRANSLATE_NOOP(
            "AiVoiceAgentCallDetails", "An error occurred, so analysis details are not available for this call."));
    return std::nullopt;
}

AiVoiceAgentCallsPageResult AiVoiceAgentCallsPageResult::fromBridgeJson(const Json& answer,
                                                                        std::vector<AiVoiceAgentCall> calls,
                                                                        int requestedPage, int requestedPerPage)
{
    auto integer = [&]<class T>(const char* key, T fallback) {
        const auto it = answer.find(key);
        if (it == answer.end() || it->is_null())
            return fallback;
        if (auto n = json_input::wholeNumber<T>(*it))
            return *n;
        throw UnableToProcess();
    };
    AiVoiceAgentCallsPageResult r;
    r.page = integer("page", requestedPage);
    r.perPage = integer("perPage", requestedPerPage);
    r.total = integer("total", static_cast<std::int64_t>(calls.size()));
    r.hasMore = static_cast<std::int64_t>(r.page) * r.perPage < r.total;
    r.calls = std::move(calls);
    return r;
}

std::optional<QString> aiVoiceAgentProcessReasonCode(AiVoiceAgentProcessReason reason)
{
    switch (reason) {
    case AiVoiceAgentProcessReason::failedToContact:
        return QStringLiteral("failed_to_contact");
    case AiVoiceAgentProcessReason::anotherChannel:
        return QStringLiteral("another_channel");
    case AiVoiceAgentProcessReason::clientCalledBack:
        return QStringLiteral("client_called_back");
    case AiVoiceAgentProcessReason::other:
        break;
    }
    return std::nullopt;
}

int aiVoiceAgentPageSize(const QString& callsLimit)
{
    bool ok = false;
    const int n = callsLimit.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return 25;
    return n > 100 ? 100 : n;
}

std::vector<AiVoiceAgentCall> mergeAiVoiceAgentCalls(const std::vector<AiVoiceAgentCall>& existing,
                                                     const std::vector<AiVoiceAgentCall>& page)
{
    std::unordered_set<QString> seen;
    for (const auto& c : existing)
        if (!c.uniqueId.isEmpty())
            seen.insert(c.uniqueId);
    std::vector<AiVoiceAgentCall> merged = existing;
    merged.reserve(existing.size() + page.size());
    for (const auto& c : page) {
        if (c.uniqueId.isEmpty()) {
            merged.push_back(c);
            continue;
        }
        if (seen.insert(c.uniqueId).second)
            merged.push_back(c);
    }
    return merged;
}

} // namespace tvy
