#include "services/sip/stun_choice.h"

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/webrtc/main_thread.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sipconfig;

namespace {

// Probes that answer when the test says so.
struct ScriptedProbes {
    std::map<std::string, Completer<bool>> open;
    std::vector<std::string> asked;
    StunProbe probe()
    {
        return [this](std::string url) -> Task<bool> {
            asked.push_back(url);
            auto p = open[url] = Completer<bool>();
            co_return co_await p;
        };
    }
    // The answer, and what it sets off (resumptions are posted, never inline).
    void answer(const std::string& url, bool answers)
    {
        open.at(url).complete(answers);
        for (int i = 0; i < 4; ++i)
            test::processEvents();
    }
};

struct StunChoiceTest : ::testing::Test {
    FakeClock fake;
    ScriptedProbes probes;
    StunChoice choice{probes.probe()};
    const std::vector<std::string> list{"stun:dead.example:3478", "stun:live.example:19302", "stun:slow.example:3478"};
    void SetUp() override { setClock(&fake); }
    void TearDown() override { setClock(nullptr); }
};

} // namespace

TEST_F(StunChoiceTest, TheFirstServerToAnswerIsChosenAndRememberedWhileFresh)
{
    auto first = choice.choose(list);
    EXPECT_EQ(probes.asked, list); // all at once
    probes.answer("stun:dead.example:3478", false);
    EXPECT_FALSE(first.isDone()) << "one server not answering decides nothing";
    probes.answer("stun:live.example:19302", true);
    ASSERT_TRUE(first.isDone());
    EXPECT_EQ(first.result(), "stun:live.example:19302");
    probes.answer("stun:slow.example:3478", true);

    // Known answers: no wait, the first answering server in list order.
    probes.asked.clear();
    auto second = choice.choose(list);
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.result(), "stun:live.example:19302");
    EXPECT_TRUE(probes.asked.empty());

    // Once stale the servers are probed again, while the old answer serves.
    fake.advance(StunChoice::kFresh + std::chrono::seconds(1));
    auto third = choice.choose(list);
    EXPECT_EQ(probes.asked.size(), 3u);
    probes.answer("stun:dead.example:3478", true);
    ASSERT_TRUE(third.isDone());
    EXPECT_EQ(third.result(), "stun:dead.example:3478");
}

TEST_F(StunChoiceTest, NoServerAnsweringGivesNoneAndAnEmptyListAsksNothing)
{
    auto none = choice.choose(list);
    for (const auto& u : list)
        probes.answer(u, false);
    ASSERT_TRUE(none.isDone());
    EXPECT_EQ(none.result(), std::nullopt);
    // Known dead: nothing to wait for.
    auto again = choice.choose(list);
    ASSERT_TRUE(again.isDone());
    EXPECT_EQ(again.result(), std::nullopt);

    probes.asked.clear();
    auto empty = choice.choose({});
    ASSERT_TRUE(empty.isDone());
    EXPECT_EQ(empty.result(), std::nullopt);
    EXPECT_TRUE(probes.asked.empty());
}

TEST_F(StunChoiceTest, WarmingAheadLetsTheFirstCallChooseAtOnce)
{
    choice.warm(list);
    probes.answer("stun:dead.example:3478", false);
    probes.answer("stun:live.example:19302", true);
    auto chosen = choice.choose(list);
    ASSERT_TRUE(chosen.isDone());
    EXPECT_EQ(chosen.result(), "stun:live.example:19302");
    probes.answer("stun:slow.example:3478", false);
}

// A choice dropped while a probe still runs: the probe's late answer finds
// nothing to write to and nobody to tell.
TEST_F(StunChoiceTest, AProbeAnsweringAfterItsChoiceIsGoneTouchesNothing)
{
    auto shortLived = std::make_unique<StunChoice>(probes.probe());
    shortLived->warm({"stun:late.example:3478"});
    shortLived.reset();
    probes.answer("stun:late.example:3478", true);
    EXPECT_EQ(probes.asked.back(), "stun:late.example:3478");
}
