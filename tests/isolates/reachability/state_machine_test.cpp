/*
 * Runs the state machine that turns reachability rounds into an online or offline verdict through
 * scripted scenarios, without threads or timers. A parameterized test replays a scenario's steps
 * against a fresh machine, passing in a time it advances itself. It compares the verdict change
 * returned by each round, then the final verdict and failure count. A separate test asks for the
 * wake grace at chosen times.
 */
#include "isolates/reachability/internet_checker_state_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tvy {
namespace {

using namespace std::chrono_literals;

// One step of a scenario: a round (with or without link, reachable or not), a
// wake-up, or time passing; with the verdict change expected from a round.
struct Step {
    enum Kind { Round, Wake, Wait } kind;
    bool link = true;
    bool reachable = true;
    Millis wait{0};
    // Empty means the round must report no change, which differs from a change to false.
    std::optional<bool> change{};
};
Step up(std::optional<bool> change = std::nullopt) { return {Step::Round, true, true, {}, change}; }
Step down(std::optional<bool> change = std::nullopt) { return {Step::Round, true, false, {}, change}; }
Step noLink(bool reachable, std::optional<bool> change) { return {Step::Round, false, reachable, {}, change}; }
Step wake() { return {Step::Wake}; }
Step wait(Millis m) { return {Step::Wait, true, true, m}; }

struct Scenario {
    std::string name;
    std::vector<Step> steps;
    std::optional<bool> finalVerdict;
    int finalFailures;
};

class StateMachineTable : public testing::TestWithParam<Scenario> {};

TEST_P(StateMachineTable, GivesTheVerdictChangesOfTheScenario)
{
    // Offline takes three failures in a row, and the wake grace lasts 10 s; the counts and waits
    // in the table rest on these two numbers.
    InternetCheckerStateMachine m(3, 10s);
    SteadyTime now{};
    int i = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        switch (s.kind) {
        case Step::Round:
            EXPECT_EQ(m.registerRound(s.link, s.reachable, now), s.change);
            // A round takes one second and a wake-up none, so a step right after `wake()` still
            // runs at the moment the grace began.
            now += 1s;
            break;
        case Step::Wake:
            m.beginWakeGrace(now);
            break;
        case Step::Wait:
            now += s.wait;
            break;
        }
    }
    EXPECT_EQ(m.verdict(), GetParam().finalVerdict);
    EXPECT_EQ(m.failureCount(), GetParam().finalFailures);
}

// In GraceEndsExactlyAtItsEnd the wake-up comes at 1 s and the failures at 1 s and 2 s. The clock
// then stands at 3 s, and waiting 8 s puts the last failure at 11 s, exactly 10 s after the
// wake-up. The grace no longer holds there, and the third failure gives offline. Rounds without a
// link give offline without adding to the failure count.
INSTANTIATE_TEST_SUITE_P(
    Rules, StateMachineTable,
    testing::Values(
        Scenario{"FirstRoundIsAlwaysAChange", {up(true), up()}, true, 0},
        Scenario{"FirstVerdictOfflineAfterThreeFailures", {down(), down(), down(false), down()}, false, 4},
        Scenario{"ThreeFailuresInARowGoOffline_ReachableComesBack",
                 {up(true), down(), down(), down(false), up(true)}, true, 0},
        Scenario{"AReachableRoundResetsTheCount", {up(true), down(), down(), up(), down(), down()}, true, 2},
        Scenario{"NoLinkIsOfflineAtOnce", {up(true), noLink(true, false), noLink(false, std::nullopt)}, false, 0},
        Scenario{"NoLinkIsOfflineEvenInWakeGrace", {up(true), wake(), noLink(true, false)}, false, 0},
        Scenario{"WakeGraceResetsCountAndHoldsBackOffline",
                 {up(true), down(), down(), wake(), down(), down(), down(), down(), down()}, true, 5},
        Scenario{"FirstFailingRoundAfterGraceGoesOffline",
                 {up(true), wake(), down(), down(), down(), wait(7s), down(false)}, false, 4},
        Scenario{"GraceEndsExactlyAtItsEnd", {up(true), wake(), down(), down(), wait(8s), down(false)}, false, 3},
        Scenario{"GraceDoesNotHoldBackOnline", {down(), down(), down(false), wake(), up(true)}, true, 0}),
    [](const auto& info) { return info.param.name; });

TEST(StateMachine, WakeGraceIsClearedByTheFirstLookAtOrAfterItsEnd)
{
    InternetCheckerStateMachine m(3, 10s);
    const SteadyTime t0{};
    m.beginWakeGrace(t0);
    EXPECT_TRUE(m.isInWakeGrace(t0 + 9999ms));
    // The end itself is outside the grace. This query also changes the machine, so the order of
    // the three checks matters.
    EXPECT_FALSE(m.isInWakeGrace(t0 + 10s));
    EXPECT_FALSE(m.isInWakeGrace(t0 + 5s)); // cleared, not merely past
}

} // namespace
} // namespace tvy
