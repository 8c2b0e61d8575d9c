#include "repositories/call_history/call_history_repository.h"

#include "base/app_logs.h"
#include "base/helpers/transformer_helper.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"
#include "models/call_history/ai_voice_agent_call.h"
#include "repositories/contact_book/contact_book_repository.h"

#include <QRegularExpression>

namespace tvy {

namespace {

bool beginsWithLatinLetter(const QString& s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

CallHistorySettings requireSettings(SettingsDataProvider& settings)
{
    auto document = settings.getSettings();
    if (!document)
        throw std::logic_error("no stored settings");
    return document->callHistorySettings;
}

} // namespace

std::optional<QString> EmployeeNames::nameFor(const CallAbstract& call) const
{
    QString number = call.getCallType() == QLatin1String("outgoing") ? call.dst : call.clientNumber;
    const bool sip = beginsWithLatinLetter(number);
    if (!sip)
        number = TransformerHelper::clearedPhoneNumber(number);
    if (number.size() <= 5)
        return contactBook_->employeeNameByExtension(number);
    if (!sip)
        return std::nullopt;
    static const QRegularExpression user(QStringLiteral("(?:sip:|<sip:)([^@>]+)@?"));
    if (const auto m = user.match(number); m.hasMatch())
        number = m.captured(1);
    return contactBook_->employeeNameBySipName(number);
}

template <class Call>
std::vector<Call> EmployeeNames::enrich(const std::vector<Call>& calls, const char* operation) const
{
    if (!contactBook_)
        return calls;
    try {
        if (!contactBook_->cachedContactBook()) {
            log.d(operation, "ContactBook not cached yet, skipping enrichment");
            return calls;
        }
        std::vector<Call> named;
        named.reserve(calls.size());
        for (const Call& call : calls) {
            named.push_back(call);
            if (!call.clientName.isEmpty())
                continue;
            if (auto name = nameFor(call))
                named.back().clientName = *name;
        }
        return named;
    } catch (...) {
        log.e(operation, operation, LogError(std::current_exception()));
        return calls;
    }
}

template std::vector<MyCall> EmployeeNames::enrich<MyCall>(const std::vector<MyCall>&, const char*) const;
template std::vector<MissedCall> EmployeeNames::enrich<MissedCall>(const std::vector<MissedCall>&, const char*) const;
template std::vector<AiVoiceAgentCall> EmployeeNames::enrich<AiVoiceAgentCall>(const std::vector<AiVoiceAgentCall>&,
                                                                               const char*) const;

CallHistoryRepository::CallHistoryRepository(UserDataProvider& users, SettingsDataProvider& settings,
                                             CallHistoryDataProvider& provider, ContactBookRepository* contactBook)
    : users_(users), settings_(settings), provider_(provider), names_(contactBook),
      my_(std::make_unique<AsyncTtlCache<std::vector<MyCall>>>(kCacheTtl)),
      missedAll_(std::make_unique<AsyncTtlCache<std::vector<MissedCall>>>(kCacheTtl)),
      missedOwn_(std::make_unique<AsyncTtlCache<std::vector<MissedCall>>>(kCacheTtl))
{
}

CallHistoryRepository::~CallHistoryRepository() = default;

AsyncTtlCache<std::vector<MissedCall>>& CallHistoryRepository::missedCache(MissedCallsFilter filter) const
{
    return filter == MissedCallsFilter::own ? *missedOwn_ : *missedAll_;
}

Task<std::vector<MyCall>> CallHistoryRepository::getCachedMyCallsList()
{
    log.d(this, "getCachedMyCallsList");
    return my_->get([this] { return getMyCallsList(); });
}

Task<void> CallHistoryRepository::prefetchMyCallsList()
{
    log.d(this, "prefetchMyCallsList");
    return my_->prefetch([this] { return getMyCallsList(); });
}

Task<std::vector<MyCall>> CallHistoryRepository::getMyCallsList()
{
    log.d(this, "getMyCallsList");
    const User user = users_.requireUser();
    const CallHistorySettings s = requireSettings(settings_);
    auto calls = co_await provider_.getMyCallList(s.periodInDays, s.callsLimit, user.extensionNumber, user.kongAuthKey);
    co_return names_.enrich(calls, "_enrichCallsWithEmployeeNames");
}

Task<std::vector<MissedCall>> CallHistoryRepository::getCachedMissedCallsList(MissedCallsFilter filter)
{
    log.d(this, "getCachedMissedCallsList: filter:" + std::string(missedCallsFilterName(filter)));
    return missedCache(filter).get([this, filter] { return getMissedCallsList(filter); });
}

Task<std::vector<MissedCall>> CallHistoryRepository::getMissedCallsList(MissedCallsFilter filter)
{
    log.d(this, "getMissedCallsList: filter:" + std::string(missedCallsFilterName(filter)));
    const User user = users_.requireUser();
    const CallHistorySettings s = requireSettings(settings_);
    auto calls = co_await provider_.getMissedCallList(s.periodInDays, s.callsLimit, user.id, user.userId,
                                                      user.kongAuthKey, filter == MissedCallsFilter::own);
    co_return names_.enrich(calls, "_enrichCallsWithEmployeeNames");
}

std::optional<std::vector<MyCall>> CallHistoryRepository::cachedMyCallsList() const { return my_->value(); }

std::optional<std::vector<MissedCall>> CallHistoryRepository::cachedMissedCallsList(MissedCallsFilter filter) const
{
    return missedCache(filter).value();
}

bool CallHistoryRepository::isCallsCacheExpired(MissedCallsFilter filter)
{
    return my_->isCacheExpired() || missedCache(filter).isCacheExpired();
}

Task<void> CallHistoryRepository::refreshCallHistoryCaches()
{
    log.d(this, "refreshCallHistoryCaches");
    co_await my_->clear();
    co_await missedAll_->clear();
    co_await missedOwn_->clear();
}

Task<void> CallHistoryRepository::dispose()
{
    log.d(this, "dispose");
    co_await missedAll_->dispose();
    co_await missedOwn_->dispose();
    co_await my_->dispose();
}

} // namespace tvy
