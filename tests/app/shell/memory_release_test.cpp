#include "main/memory_release.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tvy::Millis;
using tvy::MemoryRelease;

constexpr Millis kSettle = MemoryRelease::kSettle;

// Switches of screen at the given times (ms); when the memory went back.
struct Case {
    const char* name;
    std::vector<int> switches;
    int watchUntil;
    std::vector<int> releases;
};

TEST(MemoryReleaseTest, ReleasesOnceTheScreensSettled)
{
    const int s = int(kSettle.count());
    const Case cases[] = {
        {"one switch: once, after the settle time", {0}, 4 * s, {s}},
        {"a burst of switches: once, after the last", {0, s / 3, 2 * s / 3}, 4 * s, {2 * s / 3 + s}},
        {"switches far apart: once each", {0, 2 * s}, 4 * s, {s, 3 * s}},
        {"nothing switched: never", {}, 4 * s, {}},
        {"still settling at the end: not yet", {0}, s - 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvy::FakeClock clock;
        const auto start = clock.steadyNow();
        std::vector<int> released;
        MemoryRelease release(
            [&] { released.push_back(int(std::chrono::duration_cast<Millis>(clock.steadyNow() - start).count())); },
            clock);
        int now = 0;
        for (int at : c.switches) {
            clock.advance(Millis{at - now});
            now = at;
            release.schedule();
        }
        clock.advance(Millis{c.watchUntil - now});
        EXPECT_EQ(released, c.releases);
    }
}

TEST(MemoryReleaseTest, GoneBeforeItIsDueReleasesNothing)
{
    tvy::FakeClock clock;
    int released = 0;
    auto release = std::make_unique<MemoryRelease>([&] { ++released; }, clock);
    release->schedule();
    release.reset();
    clock.advance(kSettle * 2);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

} // namespace
