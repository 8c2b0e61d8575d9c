// The AI voice agent call page's controller over the real repository and the
// in-process fake bridge, on a fake clock: a cached analysis at once, the
// refresh cooldown, processing with a reason (and what a failure leaves),
// the reason texts, and how the page names the caller.
#include "bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h"

#include "support/call_history_fixture.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using Bloc = AiVoiceAgentCallInfoBloc;

const json kSuccess = {{"summary", "Asked for prices"}, {"nextSteps", {"Call back", "Send the list"}}, {"status", "SUCCESS"}};
const json kInProgress = {{"summary", ""}, {"nextSteps", json::array()}, {"status", "IN_PROGRESS"}};
const json kFail = {{"summary", ""}, {"nextSteps", json::array()}, {"status", "FAIL"}};

class AiVoiceAgentCallInfoBlocTest : public ::testing::Test {
protected:
    AiVoiceAgentCallInfoBlocTest()
    {
        clock.setSystemTime(std::chrono::system_clock::now());
        setClock(&clock);
        // After a failed request the client waits one second (on the clock).
        f.aiProvider->apiClient().setRandomSource([](int) { return 0; });
        // Two calls of one client and one of another, on the first page.
        f.calls().aiCalls = {CallHistoryFixture::aiCall(5, "vb-1", "FAIL"),
                             CallHistoryFixture::aiCall(9, "vb-2", "SUCCESS"),
                             CallHistoryFixture::aiCall(12, "vb-3", "IN_PROGRESS", "+380671234567")};
    }
    ~AiVoiceAgentCallInfoBlocTest() override
    {
        if (bloc)
            (void)bloc->close();
        finishPostedWork();
        setClock(nullptr);
    }

    // A controller for `uniqueId` that records every state and message.
    Bloc& make(const QString& uniqueId)
    {
        if (bloc)
            (void)bloc->close();
        bloc = makeBloc<Bloc>(*f.aiVoiceAgent, uniqueId);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [this] { states.push_back(bloc->state()); });
        bloc->onPresentation(bloc.get(), [this](const AiVoiceAgentCallInfoPresentationEvent& e) {
            if (const auto* bar = std::get_if<AiVoiceAgentCallInfoSnackBarEvent>(&e))
                shown.push_back((bar->type == ui::SnackBarType::Info ? "info: " : "alert: ") +
                                bar->message.toStdString());
            else
                shown.push_back("succeeded");
        });
        return *bloc;
    }
    Bloc& loaded(const QString& uniqueId)
    {
        make(uniqueId).load();
        EXPECT_TRUE(until([&] { return bloc->status() != Bloc::Status::Loading; }));
        return *bloc;
    }
    bool until(const std::function<bool()>& done) { return spinUntil(done, 5s); }
    // Moves fake time on 100 ms at a time until `done` holds (at most 10 s).
    bool advanceUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 100; ++i) {
            if (spinUntil(done, 20ms))
                return true;
            clock.advance(100ms);
        }
        return done();
    }
    std::size_t requestsTo(const char* tail) const
    {
        std::size_t n = 0;
        for (const auto& r : f.fake.requests())
            n += r.path.endsWith(tail);
        return n;
    }
    bool everLoading() const
    {
        return std::any_of(states.begin(), states.end(), [](const auto& s) {
            return std::holds_alternative<AiVoiceAgentCallInfoLoadingState>(s);
        });
    }

    CallHistoryFixture f;
    FakeClock clock;
    std::unique_ptr<Bloc> bloc;
    std::vector<AiVoiceAgentCallInfoState> states;
    std::vector<std::string> shown;
};

// What the page shows after the first load, by what the bridge knows.
TEST_F(AiVoiceAgentCallInfoBlocTest, LoadShowsTheAnalysisOrTheFailure)
{
    struct Case {
        const char* name;
        json details;      // null: the bridge has no analysis
        bool bridgeFails;
        const char* uniqueId;
        Bloc::Status status;
        const char* statusText; // of the loaded details
        const char* error;
    };
    const Case cases[] = {
        {"success", kSuccess, false, "vb-2", Bloc::Status::Loaded, "SUCCESS", ""},
        {"in progress", kInProgress, false, "vb-3", Bloc::Status::Loaded, "IN_PROGRESS", ""},
        // No analysis: the call's status from the first page.
        {"fallback", nullptr, false, "vb-1", Bloc::Status::Loaded, "FAIL", ""},
        {"unknown call", nullptr, false, "vb-9", Bloc::Status::Error, "", "Call details not found"},
        {"bridge down", kSuccess, true, "vb-2", Bloc::Status::Error, "", "Server error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.calls().aiDetails = json::object();
        if (!c.details.is_null())
            f.calls().aiDetails[c.uniqueId] = c.details;
        if (c.bridgeFails)
            f.fake.scriptNext(FakePlatform::Reply::withStatus(500));
        await(f.aiVoiceAgent->dispose());
        states.clear();
        loaded(c.uniqueId);
        EXPECT_EQ(bloc->status(), c.status);
        if (c.status == Bloc::Status::Loaded) {
            EXPECT_EQ(std::get<AiVoiceAgentCallInfoLoadedState>(bloc->state()).details.status, c.statusText);
        } else {
            EXPECT_FALSE(bloc->errorMessage().isEmpty());
            if (std::string(c.error) == "Call details not found")
                EXPECT_EQ(bloc->errorMessage().toStdString(), c.error);
        }
    }

    // "Retry" after the bridge came back (the client waits a second first).
    states.clear();
    bloc->load();
    ASSERT_TRUE(advanceUntil([&] { return bloc->status() == Bloc::Status::Loaded; }));
    EXPECT_TRUE(everLoading()) << "the progress bar while the bridge is asked again";
    EXPECT_EQ(bloc->summary(), "Asked for prices");
    EXPECT_EQ(bloc->nextSteps(), (QStringList{"Call back", "Send the list"}));
}

TEST_F(AiVoiceAgentCallInfoBlocTest, ACachedSuccessShowsAtOnceWithoutAskingAgain)
{
    f.calls().aiDetails = {{"vb-2", kSuccess}};
    ASSERT_TRUE(await(f.aiVoiceAgent->getCallDetails("vb-2")).isSuccess());
    const std::size_t asked = requestsTo("/calls/details");

    make("vb-2").load();
    ASSERT_TRUE(until([&] { return bloc->status() == Bloc::Status::Loaded; }));
    ASSERT_EQ(states.size(), 1u) << "a cached analysis shows at once, without the progress bar";
    EXPECT_EQ(requestsTo("/calls/details"), asked);
    EXPECT_TRUE(bloc->showsContent());
    EXPECT_TRUE(bloc->hintKey().isEmpty());
    EXPECT_TRUE(bloc->canBeProcessed());
}

// A refresh goes to the bridge at most once per 10 s, never twice at once,
// and one that brings the finished analysis opens processing.
TEST_F(AiVoiceAgentCallInfoBlocTest, RefreshKeepsItsCooldownOnTheClock)
{
    f.calls().aiDetails = {{"vb-3", kInProgress}};
    loaded("vb-3");
    ASSERT_TRUE(bloc->inProgress());
    EXPECT_FALSE(bloc->canBeProcessed());
    EXPECT_FALSE(bloc->hintKey().isEmpty());
    std::size_t asked = requestsTo("/calls/details");

    struct Step {
        std::chrono::milliseconds after; // since the step before
        bool accepted;
    };
    const Step steps[] = {{0ms, true}, {9900ms, false}, {100ms, true}, {0ms, false}, {10000ms, true}};
    for (const Step& s : steps) {
        clock.advance(s.after);
        bloc->refresh();
        finishPostedWork();
        asked += s.accepted;
        EXPECT_TRUE(until([&] { return requestsTo("/calls/details") == asked && !bloc->refreshing(); }))
            << "at +" << s.after.count() << " ms";
        finishPostedWork();
        EXPECT_EQ(requestsTo("/calls/details"), asked) << "at +" << s.after.count() << " ms";
    }
    EXPECT_TRUE(shown.empty());

    // While one refresh runs a second is dropped, whatever the time.
    f.fake.scriptNext(FakePlatform::Reply::ofJson({{"unexpected", true}}).after(300ms));
    clock.advance(10s);
    bloc->refresh();
    ASSERT_TRUE(until([&] { return bloc->refreshing(); }));
    clock.advance(10s);
    bloc->refresh();
    ASSERT_TRUE(until([&] { return !bloc->refreshing(); }));
    finishPostedWork();
    EXPECT_EQ(requestsTo("/calls/details"), asked + 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"alert: Unexpected call details response"}))
        << "the answer of the wrong shape fails as an alert";
    EXPECT_TRUE(bloc->inProgress()) << "a failed refresh keeps the shown analysis";

    // The analysis finished meanwhile.
    f.calls().aiDetails = {{"vb-3", kSuccess}};
    clock.advance(10s);
    bloc->refresh();
    ASSERT_TRUE(until([&] { return bloc->canBeProcessed(); }));
    EXPECT_FALSE(bloc->inProgress());
    EXPECT_EQ(bloc->summary(), "Asked for prices");
}

TEST_F(AiVoiceAgentCallInfoBlocTest, ProcessingSendsTheReasonThenClosesOrAlerts)
{
    f.calls().aiDetails = {{"vb-1", kFail}, {"vb-3", kInProgress}};
    // The first page is cached, as the history's AI list leaves it.
    (void)await(f.aiVoiceAgent->getCachedFirstPage());

    // A call still in progress is not processed.
    loaded("vb-3");
    bloc->processCall("failed_to_contact");
    finishPostedWork();
    EXPECT_TRUE(f.calls().checks.empty());
    EXPECT_TRUE(shown.empty());

    // The bridge refuses: the page stays, processing can be asked again, and
    // the first page stays cached.
    shown.clear();
    loaded("vb-1");
    f.fake.scriptNext(FakePlatform::Reply::ofJson({{"status", "busy"}}));
    bloc->processCall("another_channel");
    ASSERT_TRUE(until([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"alert: Unexpected check response"}));
    EXPECT_FALSE(bloc->processing());
    EXPECT_TRUE(bloc->canBeProcessed());
    const std::size_t pages = requestsTo("/calls");
    (void)await(f.aiVoiceAgent->getCachedFirstPage());
    EXPECT_EQ(requestsTo("/calls"), pages) << "a failed check leaves the first page cached";

    // Accepted: the call and the client's other finished call, the reason as
    // given; the message, then the close, and the list asks the bridge again.
    shown.clear();
    states.clear();
    bloc->processCall("  Wrote on Telegram ");
    ASSERT_TRUE(until([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (std::vector<std::string>{"info: Call processed successfully", "succeeded"}));
    ASSERT_EQ(f.calls().checks.size(), 1u);
    EXPECT_EQ(f.calls().checks[0], (json{{"uniqueIds", {"vb-1", "vb-2"}},
                                         {"userId", CrmFixture::kUserId},
                                         {"reason", "  Wrote on Telegram "}}));
    ASSERT_GE(states.size(), 2u);
    EXPECT_TRUE(std::get<AiVoiceAgentCallInfoLoadedState>(states.front()).isProcessing);
    EXPECT_FALSE(bloc->processing());
    (void)await(f.aiVoiceAgent->getCachedFirstPage());
    EXPECT_EQ(requestsTo("/calls"), pages + 1);
    EXPECT_EQ(f.aiVoiceAgent->cachedCallsList()->size(), 1u) << "the bridge lists the processed calls no more";
}

TEST(AiVoiceAgentCallInfoReasons, WhatIsSentForEachReason)
{
    using R = Bloc::Reason;
    struct Case {
        R reason;
        const char* typed;
        const char* sent;
    };
    const Case cases[] = {
        {R::FailedToContact, "", "failed_to_contact"},
        {R::AnotherChannel, "ignored", "another_channel"},
        {R::ClientCalledBack, "", "client_called_back"},
        {R::Other, "  Wrote on Telegram\n", "Wrote on Telegram"},
        {R::Other, " \n\t ", ""},
        {R::Other, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bloc::reasonText(c.reason, c.typed).toStdString(), c.sent)
            << int(c.reason) << " with \"" << c.typed << '"';
}

TEST(AiVoiceAgentCallInfoCaller, NamesTheCallerLikeTheHistory)
{
    FakeClock clock;
    clock.setSystemTime(CrmFixture::localTime(2024, 3, 12, 11, 0, 0));
    setClock(&clock);
    CallHistoryFixture f;
    AiVoiceAgentCallInfoScreens screens(*f.aiVoiceAgent, [](const QString& number) {
        return number == "+380441112233" ? QString("Marta Levchenko") : QString();
    });
    struct Case {
        const char* name;
        CallHistoryRow row;
        const char* displayName;
        const char* schemeAndTime;
    };
    const Case cases[] = {
        {"own name", {.callerNumber = "+380501112233", .clientName = "Ann Lee", .calldate = "2024-03-12 10:05:00",
                      .schemeName = "AI receptionist"},
         "Ann Lee", "AI receptionist · 10:05"},
        {"stored name", {.callerNumber = "+380441112233", .clientName = "", .calldate = "2024-03-10 09:00:00",
                         .schemeName = ""},
         "Marta Levchenko", "2024-03-10 09:00"},
        {"number only", {.callerNumber = "+380671234567", .clientName = "+380671234567", .calldate = "",
                         .schemeName = "After-hours agent"},
         "", "After-hours agent"},
    };
    for (const Case& c : cases) {
        const QVariantMap caller = screens.caller(c.row);
        EXPECT_EQ(caller["displayName"].toString().toStdString(), c.displayName) << c.name;
        EXPECT_EQ(caller["schemeAndTime"].toString().toStdString(), c.schemeAndTime) << c.name;
        EXPECT_EQ(caller["number"].toString(), c.row.callerNumber) << c.name;
        EXPECT_FALSE(caller["formattedNumber"].toString().isEmpty()) << c.name;
    }
    setClock(nullptr);
}

} // namespace
} // namespace tvy::test
