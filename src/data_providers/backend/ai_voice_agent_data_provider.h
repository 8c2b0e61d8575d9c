#pragma once

// The AI voice agent bridge (`aiVoiceAgentBridgeApi`): the project's calls
// page by page, the analysis of one call, and the check that marks calls
// processed. The "auth-key" header goes to the bridge only.

#include "api/api_data_provider.h"
#include "models/call_history/ai_voice_agent_call.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class AiVoiceAgentDataProvider : public APIDataProvider {
public:
    explicit AiVoiceAgentDataProvider(RoleAddress bridge,
                                      std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    Task<AiVoiceAgentCallsPageResult> getAiVoiceAgentCallPage(std::int64_t projectId, std::string callsLimit,
                                                              std::string authKey, int page);
    // None when the bridge has no analysis for the call.
    Task<std::optional<AiVoiceAgentCallDetails>> getAiVoiceAgentCallDetails(std::string uniqueId,
                                                                            std::int64_t projectId,
                                                                            std::string authKey);
    Task<void> checkAiVoiceAgent(std::string authKey, std::int64_t projectId, std::string reason,
                                 std::vector<std::string> uniqueIds, std::int64_t userId);

private:
    QString projectBase(std::int64_t projectId, const std::string& authKey);

    RoleAddress bridge_;
};

} // namespace tvy
