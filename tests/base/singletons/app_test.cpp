#include "base/app.h"
#include "base/logs/log_fixture.h"
#include "platform/async/awaitables.h"

#include <QSysInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A singleton whose initialisation takes 10 ms and ends as told.
class ProbeApp : public tvy::App {
public:
    enum class Outcome { Ready, NotReady, Fail };
    Outcome outcome = Outcome::Ready;
    bool compliant = true;
    int runs = 0;

protected:
    tvy::Task<bool> initialization() override
    {
        ++runs;
        const Outcome o = outcome;
        co_await tvy::delay(10ms);
        if (o == Outcome::Fail)
            throw std::runtime_error("init failed " + std::to_string(runs));
        co_return o == Outcome::Ready;
    }
    bool isPlatformCompliant() const override { return compliant; }
    std::string_view appName() const override { return "ProbeApp"; }
};

class AppTest : public tvy::test::LogFixture {
protected:
    ProbeApp app;
};

TEST_F(AppTest, ConcurrentCallersShareOneRun)
{
    auto first = app.ensureInitialized();
    auto second = app.ensureInitialized();
    EXPECT_EQ(app.runs, 1);
    EXPECT_FALSE(first.isDone());
    EXPECT_FALSE(second.isDone());
    clock.advance(10ms);
    tvy::test::await(first);
    tvy::test::await(second);
    EXPECT_TRUE(app.isInitialized());

    tvy::test::await(app.ensureInitialized());
    EXPECT_EQ(app.runs, 1) << "an initialised singleton does not run again";

    app.dispose();
    EXPECT_FALSE(app.isInitialized());
    auto again = app.ensureInitialized();
    clock.advance(10ms);
    tvy::test::await(again);
    EXPECT_EQ(app.runs, 2) << "dispose returns the singleton to its created state";
}

TEST_F(AppTest, FailureReachesEveryCallerAndALaterCallRunsAgain)
{
    app.outcome = ProbeApp::Outcome::Fail;
    auto first = app.ensureInitialized();
    auto second = app.ensureInitialized();
    auto third = app.ensureInitialized();
    clock.advance(10ms);
    for (auto* task : {&first, &second, &third}) {
        try {
            tvy::test::await(*task);
            ADD_FAILURE() << "a caller continued as if the initialisation succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "init failed 1");
        }
    }
    EXPECT_FALSE(app.isInitialized());

    app.outcome = ProbeApp::Outcome::Ready;
    auto retry = app.ensureInitialized();
    clock.advance(10ms);
    tvy::test::await(retry);
    EXPECT_EQ(app.runs, 2);
    EXPECT_TRUE(app.isInitialized());
}

TEST_F(AppTest, AFalseResultLeavesItUninitialisedSoTheNextCallRunsAgain)
{
    app.outcome = ProbeApp::Outcome::NotReady;
    auto first = app.ensureInitialized();
    auto waiter = app.ensureInitialized();
    clock.advance(10ms);
    tvy::test::await(first);
    tvy::test::await(waiter);
    EXPECT_FALSE(app.isInitialized());
    EXPECT_EQ(app.runs, 1);

    app.outcome = ProbeApp::Outcome::Ready;
    auto second = app.ensureInitialized();
    EXPECT_EQ(app.runs, 2);
    clock.advance(10ms);
    tvy::test::await(second);
    EXPECT_TRUE(app.isInitialized());
}

TEST_F(AppTest, NonCompliantPlatformLogsAWarningAndDoesNotInitialise)
{
    start(tvy::DebugLevel::admin);
    app.compliant = false;
    tvy::test::await(app.ensureInitialized());
    EXPECT_EQ(app.runs, 0);
    EXPECT_FALSE(app.isInitialized());
    ASSERT_EQ(console.size(), 1u);
    EXPECT_THAT(console[0], testing::StartsWith("\x1b[38;5;208m[W]\x1b[0m TIME: "));
    EXPECT_THAT(console[0], testing::EndsWith(" ProbeApp:ensureInitialized: is not current platform (" +
                                             QSysInfo::productType().toStdString() + ") compliant"));
}

} // namespace
