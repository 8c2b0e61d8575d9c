#pragma once

// The AI voice agent's calls: the first page behind a short-lived cache, any
// further page fetched directly, the analyses of calls (a finished one kept
// for the run), and the processing of a call together with the other
// finished calls of the same client.

#include "data_providers/backend/ai_voice_agent_data_provider.h"
#include "repositories/call_history/call_history_repository.h"
#include "services/caches/async_ttl_cache.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace tvy {

class AiVoiceAgentRepository {
public:
    static constexpr std::chrono::seconds kFirstPageTtl{5};

    AiVoiceAgentRepository(UserDataProvider& users, SettingsDataProvider& settings, AiVoiceAgentDataProvider& provider,
                           ContactBookRepository* contactBook);
    ~AiVoiceAgentRepository();

    // Page 1 through the cache, any other page directly.
    Task<AiVoiceAgentCallsPageResult> getCallsPage(int page);
    Task<AiVoiceAgentCallsPageResult> getCachedFirstPage();
    std::optional<AiVoiceAgentCallsPageResult> cachedFirstPage() const { return firstPage_->value(); }
    std::optional<std::vector<AiVoiceAgentCall>> cachedCallsList() const;
    // The next read of the first page asks the bridge again.
    void refreshCache();

    // Fails with "Call details not found" when neither the bridge nor the
    // first page knows the call.
    Task<AiVoiceAgentCallDetails> getCallDetails(QString uniqueId);
    std::optional<AiVoiceAgentCallDetails> cachedCallDetails(const QString& uniqueId) const;
    Task<void> processCall(QString uniqueId, QString reason);

    Task<void> dispose();

private:
    Task<AiVoiceAgentCallsPageResult> fetchPage(int page);
    Task<std::optional<AiVoiceAgentCallDetails>> resolveDetailsFallback(QString uniqueId);

    UserDataProvider& users_;
    SettingsDataProvider& settings_;
    AiVoiceAgentDataProvider& provider_;
    EmployeeNames names_;
    std::unique_ptr<AsyncTtlCache<AiVoiceAgentCallsPageResult>> firstPage_;
    std::map<QString, AiVoiceAgentCallDetails> details_;
    // Advanced by dispose: an answer asked for before it is not kept.
    int generation_ = 0;
};

} // namespace tvy
