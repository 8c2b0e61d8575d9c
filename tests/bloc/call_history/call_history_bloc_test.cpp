// The history's controller over the real repositories and the in-process
// fake platform, on a fake clock: cached lists at once, background retries
// of time-outs, failures kept to the missed tab, the stored filter, the call
// table and the contact book as reasons to reload, the AI voice agent's
// pages; and the entries the lists show (day headers, row keys, colours).
#include "support/call_history_bloc_fixture.h"

#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "platform/async/clock.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class CallHistoryBlocTest : public ::testing::Test {
protected:
    CallHistoryBlocTest()
    {
        // The fake platform dates its rows from the real clock.
        clock.setSystemTime(std::chrono::system_clock::now());
        setClock(&clock);
        f.calls().myCalls = {CallHistoryFixture::myCall(5, "+380501112233", "ANSWERED", "in", "u-1"),
                             CallHistoryFixture::myCall(9, "+380501112234", "FAILED", "out", "u-2")};
        f.calls().missedCalls = {CallHistoryFixture::missedCall(3, "+380501112235", "m-1", true),
                                 CallHistoryFixture::missedCall(4, "+380501112236", "m-2")};
    }
    ~CallHistoryBlocTest() override
    {
        if (bloc)
            (void)bloc->close();
        finishPostedWork();
        setClock(nullptr);
    }

    CallHistoryBloc& make() { return f.makeBloc(); }
    const CallHistoryLoadedState& loaded() const
    {
        const auto* s = bloc->loaded();
        if (!s)
            throw std::runtime_error("not loaded");
        return *s;
    }
    bool until(const std::function<bool()>& done) { return spinUntil(done, 5s); }
    // Moves fake time on 100 ms at a time until `done` holds (at most 60 s).
    bool advanceUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 600; ++i) {
            if (spinUntil(done, 20ms))
                return true;
            clock.advance(100ms);
        }
        return done();
    }
    bool loadedWith(const std::function<bool(const CallHistoryLoadedState&)>& test)
    {
        return until([&] { return bloc->loaded() && test(*bloc->loaded()); });
    }
    std::size_t ownRequests() const
    {
        std::size_t n = 0;
        for (const auto& r : f.fake.requests())
            n += r.path.endsWith("/calls/list");
        return n;
    }
    std::size_t aiRequests() const
    {
        std::size_t n = 0;
        for (const auto& r : f.fake.requests())
            n += r.path.endsWith("/calls");
        return n;
    }
    void loadFirst()
    {
        make().load();
        ASSERT_TRUE(loadedWith([](const auto& s) { return !s.isRefreshing; }));
    }
    // Every own-calls request answers 408 from now on.
    void timeOutOwnCalls()
    {
        f.fake.route("GET", FakePlatform::servicePath("api") + "/calls/list",
                     [](const auto&) { return FakePlatform::Reply::withStatus(408); });
    }

    FakeClock clock;
    CallHistoryBlocFixture f;
    RegistryRepository& registry = f.registry;
    RecordingEvents& events = f.events;
    std::unique_ptr<CallHistoryBloc>& bloc = f.bloc;
};

TEST_F(CallHistoryBlocTest, ShowsLoadingThenTheListsOrTheFailure)
{
    make().load();
    processEvents();
    EXPECT_EQ(bloc->status(), CallHistoryBloc::Status::Loading);
    ASSERT_TRUE(loadedWith([](const auto&) { return true; }));
    EXPECT_EQ(loaded().myCallsList.size(), 2u);
    EXPECT_EQ(loaded().missedCallsList.size(), 2u);
    EXPECT_TRUE(loaded().isAiVoiceAgentCallsLoading) << "nothing of the AI list is cached yet";
    (void)bloc->close();

    // A failure with nothing cached: the error state and one alert.
    f.fake.route("GET", FakePlatform::servicePath("api") + "/calls/list",
                 [](const auto&) { return FakePlatform::Reply::withStatus(500); });
    (void)await(f.callHistory->refreshCallHistoryCaches());
    QStringList alerts;
    make();
    QObject::connect(bloc.get(), &CallHistoryBloc::presented, [&](const QString& m) { alerts << m; });
    bloc->load();
    ASSERT_TRUE(until([&] { return bloc->status() == CallHistoryBloc::Status::Error; }));
    EXPECT_EQ(alerts, QStringList{bloc->errorMessage()});
    EXPECT_FALSE(bloc->errorMessage().isEmpty());
}

TEST_F(CallHistoryBlocTest, CachedListsShowAtOnceAndTimeOutsRetryTwelveTimes)
{
    loadFirst();
    (void)bloc->close();
    clock.advance(6000ms); // the cached lists are now stale
    timeOutOwnCalls();
    // Counted from before the load: its own request may reach the platform
    // before the first look at the state below, or after it.
    const std::size_t before = ownRequests();
    make().load();
    processEvents();
    ASSERT_TRUE(bloc->loaded()) << "the cached lists come without waiting";
    EXPECT_TRUE(loaded().isRefreshing);
    EXPECT_EQ(loaded().myCallsList.size(), 2u);

    // The load's request is the first of twelve. Fake time runs on in small
    // steps: the retry's 5 s, then the client's back-off before the next
    // request.
    for (int attempt = 1; attempt <= 12; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(advanceUntil([&] { return ownRequests() == before + static_cast<std::size_t>(attempt); }));
        ASSERT_TRUE(until([&] { return attempt == 12 || clock.pendingTimers() > 0; }));
        if (attempt < 12)
            EXPECT_TRUE(loaded().isRefreshing);
    }
    ASSERT_TRUE(loadedWith([](const auto& s) { return !s.isRefreshing; }));
    EXPECT_EQ(loaded().myCallsList.size(), 2u) << "the cached lists stay";
    clock.advance(60000ms);
    processEvents();
    EXPECT_EQ(ownRequests(), before + 12) << "no retry after the twelfth time-out";
}

TEST_F(CallHistoryBlocTest, AServerErrorGoesToTheMissedTabOnly)
{
    loadFirst();
    f.fake.rpc("reportsApi", "getDataForMissedCallsForTVY",
               [](const json&) -> json { throw FakePlatform::RpcError{-32000, "Reports are down"}; });
    (void)await(f.callHistory->refreshCallHistoryCaches());
    bloc->load();
    ASSERT_TRUE(loadedWith([](const auto& s) { return s.missedCallsError.has_value(); }));
    EXPECT_EQ(*loaded().missedCallsError, "Reports are down");
    EXPECT_FALSE(loaded().isRefreshing);
    EXPECT_FALSE(loaded().isMissedCallsLoading);
    EXPECT_EQ(loaded().myCallsList.size(), 2u);
    EXPECT_EQ(bloc->status(), CallHistoryBloc::Status::Loaded);
}

TEST_F(CallHistoryBlocTest, TheFilterIsStoredAndLoadsItsOwnList)
{
    loadFirst();
    bloc->changeMissedCallsFilter(1);
    processEvents();
    EXPECT_TRUE(loaded().isMissedCallsLoading) << "no list of own missed calls is cached yet";
    EXPECT_TRUE(loaded().missedCallsList.empty());
    ASSERT_TRUE(loadedWith([](const auto& s) { return !s.isMissedCallsLoading && s.missedCallsList.size() == 1; }));
    EXPECT_EQ(loaded().missedCallsFilter, MissedCallsFilter::own);
    EXPECT_EQ(registry.getMissedCallsFilter(), MissedCallsFilter::own);
    const json stored = f.storage->get("_app").value_or(json());
    EXPECT_EQ(stored.value("_missed_calls_filter", json()), "own");

    // The filter in force again: nothing happens.
    const auto requests = f.fake.requests().size();
    bloc->changeMissedCallsFilter(1);
    processEvents();
    processEvents();
    EXPECT_EQ(f.fake.requests().size(), requests);
}

TEST_F(CallHistoryBlocTest, TheCallTableAndTheContactBookReload)
{
    loadFirst();
    clock.advance(6000ms);
    const std::size_t before = ownRequests();
    bloc->onCallEngineCalls(0); // first state: recorded only
    bloc->onCallEngineCalls(0);
    processEvents();
    EXPECT_EQ(ownRequests(), before);
    bloc->onCallEngineCalls(1);
    ASSERT_TRUE(until([&] { return ownRequests() == before + 1; }));

    f.addStaff();
    (void)await(f.contactBook->getCachedContactBookData());
    f.calls().myCalls.push_back(CallHistoryFixture::myCall(12, "1002"));
    bloc->onContactBookLoaded();
    bloc->onContactBookLoaded();
    ASSERT_TRUE(loadedWith([](const auto& s) {
        return s.myCallsList.size() == 3 && s.myCallsList[2].clientName == "Ann Lee";
    }));
    processEvents();
    EXPECT_EQ(ownRequests(), before + 2) << "the second loaded contact book does not reload";
}

// The contact forms opened from the history and its cards get its opener: a
// client saved there reloads the history with the contact book, and an
// opener outliving a closed history does nothing.
TEST_F(CallHistoryBlocTest, AClientSavedThroughItsOpenerReloadsTheHistory)
{
    loadFirst();
    ContactFormOpener* opener = bloc->opener();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->kind(), ContactFormOpener::Kind::CallHistory);
    const std::size_t before = ownRequests();
    f.calls().myCalls.push_back(CallHistoryFixture::myCall(12, "+380501112237", "ANSWERED", "in", "u-3"));
    opener->clientSaved();
    EXPECT_TRUE(loadedWith([](const auto& s) { return s.myCallsList.size() == 3; }))
        << "the saved client did not reload the history";
    EXPECT_EQ(ownRequests(), before + 1);

    const QPointer<ContactFormOpener> kept(opener);
    (void)bloc->close();
    finishPostedWork();
    if (kept)
        kept->clientSaved();
    finishPostedWork();
    EXPECT_EQ(ownRequests(), before + 1) << "a closed history loaded again";
}

TEST_F(CallHistoryBlocTest, TheAiTabRefreshesOnceAndPagesWithoutRepeats)
{
    f.setCallsLimit("2");
    f.calls().aiCalls = {CallHistoryFixture::aiCall(1, "vb-1"), CallHistoryFixture::aiCall(2, "vb-2"),
                         CallHistoryFixture::aiCall(3, "vb-2"), CallHistoryFixture::aiCall(4, "vb-4"),
                         CallHistoryFixture::aiCall(5, "vb-5")};
    f.setVoiceBotEnabled(true);
    loadFirst();
    bloc->tabChanged(2);
    processEvents();
    processEvents();
    bloc->tabChanged(2); // while the refresh runs
    ASSERT_TRUE(loadedWith([](const auto& s) { return s.aiVoiceAgentCallsList.size() == 2; }));
    EXPECT_EQ(aiRequests(), 1u);
    EXPECT_TRUE(loaded().aiVoiceAgentCallsHasMore);

    bloc->loadMoreAiVoiceAgent();
    bloc->loadMoreAiVoiceAgent(); // dropped while the first runs
    ASSERT_TRUE(loadedWith([](const auto& s) { return s.aiVoiceAgentCallsPage == 2; }));
    processEvents();
    EXPECT_EQ(aiRequests(), 2u);
    ASSERT_EQ(loaded().aiVoiceAgentCallsList.size(), 3u) << "vb-2 is listed already";
    EXPECT_EQ(loaded().aiVoiceAgentCallsList[2].uniqueId, "vb-4");

    // A real-time notice refreshes the shown AI tab, and only that.
    events.listeners.at(0)->onAiVoiceAgentCheckedCall();
    ASSERT_TRUE(until([&] { return aiRequests() == 3u; }));
    bloc->tabChanged(0);
    processEvents();
    events.listeners.at(0)->onAiVoiceAgentProcessedCall();
    processEvents();
    processEvents();
    EXPECT_EQ(aiRequests(), 3u);
}

TEST(CallHistoryEntries, HeadersRowKeysAndColours)
{
    FakeClock clock;
    clock.setSystemTime(CrmFixture::localTime(2024, 3, 12, 11, 0, 0));
    setClock(&clock);
    auto missed = [](const char* calldate, const char* id) {
        return MissedCall::fromJson({{"calldate", calldate}, {"client", "+380501112233"}, {"klvr_contact_id", "0"},
                                     {"uniqueid", id}, {"disposition", "FAILED"}, {"scheme_name", "Main"}});
    };
    const std::vector<CallAbstract> calls{missed("2024-03-12 10:00:00", "a"), missed("2024-03-11 10:00:00", "a"),
                                          missed("2024-03-11 09:00:00", ""), missed("2024-03-11 08:00:00", "a")};
    const StoredPartyLookup none = [](const QString&) { return StoredParty{{}, 42}; };
    const auto entries = buildCallHistoryEntries(CallsListType::missed, calls, none);
    std::vector<std::string> keys;
    for (const auto& e : entries)
        keys.push_back(e.isHeader ? "[" + e.title.toStdString() + "]" : e.rowKey.toStdString());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "[Yesterday]", "a#1", "index-2", "a#2"}));
    EXPECT_FALSE(entries[0].failed) << "a missed call is never shown as failed";
    EXPECT_EQ(entries[0].contactId, 42) << "the stored contact id when the row has none";
    EXPECT_FALSE(entries[2].separatorAbove) << "no line under a day header";
    EXPECT_TRUE(entries[3].separatorAbove);

    std::vector<CallAbstract> own;
    for (int i = 0; i < 4; ++i)
        own.push_back(MyCall::fromJson({{"calldate", "2024-03-12 10:00:00"}, {"caller", "+380501112233"},
                                        {"disposition", i == 3 ? "FAILED" : "ANSWERED"}, {"uniqueid", "u"}}));
    const auto mine = buildCallHistoryEntries(CallsListType::my, own, none);
    EXPECT_EQ(mine[3].rowKey, "index-3");
    EXPECT_TRUE(mine[3].failed);
    EXPECT_TRUE(mine[3].hasDetails);

    std::vector<CallAbstract> ai{AiVoiceAgentCall::fromBridgeJson({{"calldate", "2024-03-12 10:00:00"}, {"uniqueId", "v"}}),
                                 AiVoiceAgentCall::fromBridgeJson({{"calldate", "2024-03-12 09:00:00"}, {"uniqueId", "v"}}),
                                 AiVoiceAgentCall::fromBridgeJson({{"calldate", "2024-03-12 08:00:00"}, {"status", "FAIL"}})};
    const auto aiEntries = buildCallHistoryEntries(CallsListType::aiVoiceAgent, ai, none);
    ASSERT_EQ(aiEntries.size(), 3u);
    EXPECT_EQ(aiEntries[1].rowKey, "v#1");
    EXPECT_EQ(aiEntries[2].rowKey, "vb-index-2");
    EXPECT_TRUE(aiEntries[2].failed);
    EXPECT_EQ(aiEntries[2].typeIcon, "incoming_failed");
    EXPECT_FALSE(aiEntries[0].hasDetails);
    setClock(nullptr);
}

// The page a row opens (the card, an AI call's page) gets the row's call:
// none for a day header or a row that is not there, the contact id only when
// the call has one, the scheme only from the AI voice agent's list.
TEST(CallHistoryEntries, ARowHandsItsPageTheCall)
{
    FakeClock clock;
    clock.setSystemTime(CrmFixture::localTime(2024, 3, 12, 11, 0, 0));
    setClock(&clock);
    const MissedCall missed = MissedCall::fromJson({{"calldate", "2024-03-11 10:00:00"}, {"client", "+380501112233"},
                                                    {"klvr_contact_id", "0"}, {"uniqueid", "m-1"},
                                                    {"disposition", "NO ANSWER"}, {"scheme_name", "Main"}});
    const AiVoiceAgentCall ai = AiVoiceAgentCall::fromBridgeJson({{"calldate", "2024-03-11 10:00:00"},
                                                                  {"clientNumber", "+380501112233"},
                                                                  {"uniqueId", "v-1"},
                                                                  {"schemeName", "AI receptionist"}});
    struct Case {
        const char* name;
        CallsListType type;
        CallAbstract call;
        std::optional<std::int64_t> storedContact;
        QString uniqueId;
        QVariant contactId;
        QString schemeName;
    };
    const std::vector<Case> cases{
        {"missed, stored contact", CallsListType::missed, missed, 42, "m-1", qint64(42), ""},
        {"missed, no contact", CallsListType::missed, missed, std::nullopt, "m-1", QVariant(), ""},
        {"AI voice agent", CallsListType::aiVoiceAgent, ai, std::nullopt, "v-1", QVariant(), "AI receptionist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallHistoryEntriesModel model;
        model.setEntries(buildCallHistoryEntries(c.type, {c.call}, [&](const QString&) {
            return StoredParty{{}, c.storedContact};
        }));
        ASSERT_EQ(model.rowCount(), 2) << "a day header and the call";
        EXPECT_EQ(model.rowAt(0), CallHistoryRow{}) << "a header stands for no call";
        EXPECT_EQ(model.rowAt(2), CallHistoryRow{});
        EXPECT_EQ(model.rowAt(-1), CallHistoryRow{});
        const CallHistoryRow row = model.rowAt(1);
        EXPECT_EQ(row.uniqueId, c.uniqueId);
        EXPECT_EQ(row.callerNumber, "+380501112233");
        EXPECT_EQ(row.contactId, c.contactId);
        EXPECT_EQ(row.contactId.isValid(), c.storedContact.has_value()) << "undefined in QML when there is none";
        EXPECT_EQ(row.schemeName, c.schemeName);
        EXPECT_EQ(row.calldate, "2024-03-11 10:00:00");
        EXPECT_FALSE(row.cardDate.isEmpty());
    }
    setClock(nullptr);
}

// A page appended goes on from where the shown rows stopped: the same day
// adds no header, repeated ids and row numbers go on counting, and only the
// new calls are looked up in the telephony store.
TEST(CallHistoryEntries, AppendedCallsMatchAWholeBuildAndCostTheirOwnRows)
{
    FakeClock clock;
    clock.setSystemTime(CrmFixture::localTime(2024, 3, 12, 11, 0, 0));
    setClock(&clock);
    auto call = [](const char* calldate, const char* id) {
        return CallAbstract(AiVoiceAgentCall::fromBridgeJson(
            {{"calldate", calldate}, {"uniqueId", id}, {"clientNumber", "+380501112233"}}));
    };
    const std::vector<CallAbstract> calls{call("2024-03-12 10:00:00", "a"), call("2024-03-11 10:00:00", "b"),
                                          call("2024-03-11 09:00:00", "a"), call("2024-03-11 08:00:00", ""),
                                          call("2024-03-10 08:00:00", "a"), call("2024-03-10 07:00:00", "")};
    for (const CallsListType type : {CallsListType::my, CallsListType::missed, CallsListType::aiVoiceAgent}) {
        const auto whole = buildCallHistoryEntries(type, calls, [](const QString&) { return StoredParty{"Ann", {}}; });
        for (const std::size_t split : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5)}) {
            int lookups = 0;
            CallHistoryEntriesBuilder builder(type, [&](const QString&) {
                ++lookups;
                return StoredParty{"Ann", {}};
            });
            std::vector<CallHistoryEntry> entries;
            builder.append({calls.begin(), calls.begin() + std::ptrdiff_t(split)}, entries);
            lookups = 0;
            builder.append({calls.begin() + std::ptrdiff_t(split), calls.end()}, entries);
            EXPECT_EQ(entries, whole) << "type " << int(type) << ", split after " << split;
            EXPECT_EQ(lookups, int(calls.size() - split)) << "type " << int(type) << ", split after " << split;
        }
    }
    setClock(nullptr);
}

} // namespace
} // namespace tvy::test
