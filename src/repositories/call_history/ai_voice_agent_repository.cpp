#include "repositories/call_history/ai_voice_agent_repository.h"

#include "base/app_logs.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <algorithm>

namespace tvy {

namespace {

const AiVoiceAgentCall* findCall(const std::vector<AiVoiceAgentCall>& calls, const QString& uniqueId)
{
    const auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.uniqueId == uniqueId; });
    return it == calls.end() ? nullptr : &*it;
}

} // namespace

AiVoiceAgentRepository::AiVoiceAgentRepository(UserDataProvider& users, SettingsDataProvider& settings,
                                               AiVoiceAgentDataProvider& provider, ContactBookRepository* contactBook)
    : users_(users), settings_(settings), provider_(provider), names_(contactBook),
      firstPage_(std::make_unique<AsyncTtlCache<AiVoiceAgentCallsPageResult>>(kFirstPageTtl))
{
}

AiVoiceAgentRepository::~AiVoiceAgentRepository() = default;

Task<AiVoiceAgentCallsPageResult> AiVoiceAgentRepository::fetchPage(int page)
{
    const User user = users_.requireUser();
    auto settings = settings_.getSettings();
    if (!settings)
        throw std::logic_error("no stored settings");
    auto result = co_await provider_.getAiVoiceAgentCallPage(user.id, settings->callHistorySettings.callsLimit,
                                                             user.kongAuthKey, page);
    co_return result.copyWith(names_.enrich(result.calls, "_enrichWithEmployeeNames"));
}

Task<AiVoiceAgentCallsPageResult> AiVoiceAgentRepository::getCallsPage(int page)
{
    log.d(this, "getCallsPage: page:" + std::to_string(page));
    if (page == 1)
        return getCachedFirstPage();
    return fetchPage(page);
}

Task<AiVoiceAgentCallsPageResult> AiVoiceAgentRepository::getCachedFirstPage()
{
    log.d(this, "getCachedFirstPage");
    return firstPage_->get([this] { return fetchPage(1); });
}

std::optional<std::vector<AiVoiceAgentCall>> AiVoiceAgentRepository::cachedCallsList() const
{
    const auto& page = firstPage_->value();
    return page ? std::optional(page->calls) : std::nullopt;
}

void AiVoiceAgentRepository::refreshCache()
{
    log.d(this, "refreshCache");
    firstPage_->invalidate();
}

std::optional<AiVoiceAgentCallDetails> AiVoiceAgentRepository::cachedCallDetails(const QString& uniqueId) const
{
    const auto it = details_.find(uniqueId);
    return it == details_.end() ? std::nullopt : std::optional(it->second);
}

Task<std::optional<AiVoiceAgentCallDetails>> AiVoiceAgentRepository::resolveDetailsFallback(QString uniqueId)
{
    if (const auto& page = firstPage_->value())
        if (const auto* call = findCall(page->calls, uniqueId))
            co_return AiVoiceAgentCallDetails::withoutAnalysis(call->status);
    try {
        const auto page = co_await fetchPage(1);
        if (const auto* call = findCall(page.calls, uniqueId))
            co_return AiVoiceAgentCallDetails::withoutAnalysis(call->status);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e(this, "_resolveDetailsFallback list lookup", LogError(std::current_exception()));
    }
    co_return std::nullopt;
}

Task<AiVoiceAgentCallDetails> AiVoiceAgentRepository::getCallDetails(QString uniqueId)
{
    log.d(this, "getCallDetails: uniqueId:" + uniqueId.toStdString());
    if (auto cached = cachedCallDetails(uniqueId))
        co_return *cached;
    const int generation = generation_;
    const User user = users_.requireUser();
    auto details = co_await provider_.getAiVoiceAgentCallDetails(uniqueId.toStdString(), user.id, user.kongAuthKey);
    if (!details) {
        // No analysis (yet): the call's own status, never kept, so a later
        // look asks the bridge again.
        if (auto fallback = co_await resolveDetailsFallback(uniqueId))
            co_return *fallback;
        throw ErrorResponse(QT_TRANSLATE_NOOP("ApiException", "Call details not found"));
    }
    if (details->isSuccess() && generation == generation_)
        details_[uniqueId] = *details;
    co_return *details;
}

Task<void> AiVoiceAgentRepository::processCall(QString uniqueId, QString reason)
{
    log.d(this, "processCall: uniqueId:" + uniqueId.toStdString());
    const User user = users_.requireUser();
    std::vector<std::string> ids;
    const auto& page = firstPage_->value();
    const AiVoiceAgentCall* processed = page ? findCall(page->calls, uniqueId) : nullptr;
    if (processed && !processed->clientNumber.isEmpty()) {
        const QString number = processed->clientNumber;
        for (const auto& call : page->calls) {
            if (call.clientNumber != number || call.status.toUpper() == QLatin1String("IN_PROGRESS") ||
                call.uniqueId.isEmpty())
                continue;
            const std::string id = call.uniqueId.toStdString();
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    if (std::find(ids.begin(), ids.end(), uniqueId.toStdString()) == ids.end())
        ids.push_back(uniqueId.toStdString());
    co_await provider_.checkAiVoiceAgent(user.kongAuthKey, user.id, reason.toStdString(), std::move(ids),
                                         user.userId);
    // The bridge lists the processed calls differently now; a refused check
    // leaves the page as it was.
    refreshCache();
}

Task<void> AiVoiceAgentRepository::dispose()
{
    log.d(this, "dispose");
    ++generation_;
    details_.clear();
    co_await firstPage_->dispose();
}

} // namespace tvy
