#include "ui/timing/shown_delay.h"

#include <QObject>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tvy::Millis;

bool ready(const QObject& o) { return o.property("ready").toBool(); }

} // namespace

// Objects asking at different times each turn ready at their own time, with
// one timer running for all of them; one dropped before its time is skipped.
TEST(ShownDelay, EachObjectAtItsOwnTimeOnOneTimer)
{
    tvy::FakeClock clock;
    tvy::setClock(&clock);
    {
        tvy::ui::ShownDelay delay;
        std::vector<std::unique_ptr<QObject>> rows;
        for (int i = 0; i < 4; ++i) {
            rows.push_back(std::make_unique<QObject>());
            rows.back()->setProperty("ready", false);
            delay.raise(rows.back().get(), QStringLiteral("ready"), 2000);
            clock.advance(Millis{500}); // asked at 0, 500, 1000, 1500
        }
        // A shorter delay asked last comes due first.
        auto quick = std::make_unique<QObject>();
        delay.raise(quick.get(), QStringLiteral("ready"), 100);
        EXPECT_EQ(clock.pendingTimers(), 1U);
        clock.advance(Millis{100}); // now 2100
        EXPECT_TRUE(ready(*quick));
        EXPECT_TRUE(ready(*rows[0]));
        EXPECT_FALSE(ready(*rows[1]));
        rows[1].reset();
        clock.advance(Millis{899}); // now 2999
        EXPECT_FALSE(ready(*rows[2]));
        clock.advance(Millis{1});
        EXPECT_TRUE(ready(*rows[2]));
        EXPECT_FALSE(ready(*rows[3]));
        clock.advance(Millis{500});
        EXPECT_TRUE(ready(*rows[3]));
        EXPECT_EQ(delay.pending(), 0U);
        EXPECT_EQ(clock.pendingTimers(), 0U);
    }
    tvy::setClock(nullptr);
}
