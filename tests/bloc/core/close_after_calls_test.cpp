// The end of a confirmed close on a fake clock: the calls are ended once,
// the window closes when the last one has gone or 10 s after the
// confirmation, and "No" (no confirmation) changes nothing.

#include "bloc/core/close_after_calls.h"

#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

namespace tvy::test {
namespace {

struct Steps {
    const char* name;
    // The call table's emptiness at the confirmation, then at each state
    // that follows (one second apart).
    std::vector<bool> noCallLeft;
    bool confirmed;
    int closedAfterSeconds; // -1: still open 30 s later
    std::string why;
};

TEST(CloseAfterCallsTest, ClosesWhenTheCallsHaveEndedOrTenSecondsAfterTheConfirmation)
{
    const Steps cases[] = {
        {"no call up", {true}, true, 0, "no call left"},
        {"two calls that end", {false, false, true}, true, 2, "no call left"},
        {"a call that never leaves the table", {false, false, false}, true, 10, "a call still in the table"},
        {"not confirmed (No)", {false, true}, false, -1, ""},
    };
    for (const Steps& c : cases) {
        FakeClock clock;
        setClock(&clock);
        const auto start = clock.steadyNow();
        int ended = 0, closedAt = -1;
        std::string why;
        CloseAfterCalls close({.endAllCalls = [&] { ++ended; },
                               .closeWindow = [&](const char* w) {
                                   EXPECT_EQ(closedAt, -1) << c.name << ": closed twice";
                                   closedAt = int(std::chrono::duration_cast<std::chrono::seconds>(
                                       clock.steadyNow() - start).count());
                                   why = w;
                               }});
        for (bool noCallLeft : c.noCallLeft) {
            close.follow(c.confirmed, noCallLeft);
            clock.advance(Millis{1000});
        }
        clock.advance(Millis{30000});
        setClock(nullptr);
        EXPECT_EQ(ended, c.confirmed ? 1 : 0) << c.name;
        EXPECT_EQ(closedAt, c.closedAfterSeconds) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

} // namespace
} // namespace tvy::test
