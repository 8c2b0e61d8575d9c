#pragma once

// The call history's data: the own calls and the missed calls of either
// filter, each behind a short-lived cache that joins concurrent readers, so
// that the history screen, the call engine and the main window asking around
// one event cost the backend one request per list. Calls without a client
// name are named after colleagues from the contact book's last load.

#include "data_providers/backend/call_history_data_provider.h"
#include "models/call_history/call_abstract.h"
#include "models/registry/missed_calls_filter.h"
#include "services/caches/async_ttl_cache.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tvy {

class ContactBookRepository;
class SettingsDataProvider;
class UserDataProvider;

// Names rows after the employees of the contact book's last load; rows
// keep their order, a row with a name stays as it is.
class EmployeeNames {
public:
    explicit EmployeeNames(ContactBookRepository* contactBook) : contactBook_(contactBook) {}
    // Unchanged when there is no book yet, or on any failure (logged under
    // `operation`).
    template <class Call>
    std::vector<Call> enrich(const std::vector<Call>& calls, const char* operation) const;

private:
    std::optional<QString> nameFor(const CallAbstract& call) const;
    ContactBookRepository* contactBook_;
};

class CallHistoryRepository {
public:
    static constexpr std::chrono::seconds kCacheTtl{5};

    CallHistoryRepository(UserDataProvider& users, SettingsDataProvider& settings, CallHistoryDataProvider& provider,
                          ContactBookRepository* contactBook);
    ~CallHistoryRepository();

    Task<std::vector<MyCall>> getCachedMyCallsList();
    Task<std::vector<MyCall>> getMyCallsList();
    // After a call: the own calls asked for at once, held for the history to
    // show while it loads, but the platform may list the call only a moment
    // later, so the next read asks again rather than take this answer.
    Task<void> prefetchMyCallsList();
    Task<std::vector<MissedCall>> getCachedMissedCallsList(MissedCallsFilter filter);
    Task<std::vector<MissedCall>> getMissedCallsList(MissedCallsFilter filter);

    // The caches' values whatever their age; no request.
    std::optional<std::vector<MyCall>> cachedMyCallsList() const;
    std::optional<std::vector<MissedCall>> cachedMissedCallsList(MissedCallsFilter filter) const;
    bool isCallsCacheExpired(MissedCallsFilter filter);

    // Empties the three caches; a load in flight fails its waiters with
    // RequestCancelled.
    Task<void> refreshCallHistoryCaches();
    Task<void> dispose();

private:
    AsyncTtlCache<std::vector<MissedCall>>& missedCache(MissedCallsFilter filter) const;

    UserDataProvider& users_;
    SettingsDataProvider& settings_;
    CallHistoryDataProvider& provider_;
    EmployeeNames names_;
    std::unique_ptr<AsyncTtlCache<std::vector<MyCall>>> my_;
    std::unique_ptr<AsyncTtlCache<std::vector<MissedCall>>> missedAll_;
    std::unique_ptr<AsyncTtlCache<std::vector<MissedCall>>> missedOwn_;
};

} // namespace tvy
