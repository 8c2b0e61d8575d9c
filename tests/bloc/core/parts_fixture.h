#pragma once

// The fake clock of the main-window controller's part tests, with the loop
// run after each step.

#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace tvy::test {

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock); }
    void TearDown() override
    {
        finishPostedWork();
        setClock(nullptr);
    }
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    void advance(Millis d)
    {
        clock.advance(d);
        settle();
    }
    // Whole seconds until `fired` grows, up to `limit`; -1 when it does not.
    int secondsUntil(const std::function<std::size_t()>& fired, int limit)
    {
        const std::size_t before = fired();
        for (int s = 1; s <= limit; ++s) {
            advance(std::chrono::seconds(1));
            if (fired() > before)
                return s;
        }
        return -1;
    }
    FakeClock clock;
};

} // namespace tvy::test
