#include "ui/timing/caret_blink_timeout.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <functional>

#include <gtest/gtest.h>

namespace {

using tvy::Millis;

// The fake clock and a known blink period, both put back afterwards.
class CaretBlink : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = hints()->cursorFlashTime();
        hints()->setCursorFlashTime(1000);
        tvy::setClock(&clock_);
    }
    void TearDown() override
    {
        tvy::setClock(nullptr);
        hints()->setCursorFlashTime(saved_);
    }
    static QStyleHints* hints() { return QGuiApplication::styleHints(); }

    tvy::FakeClock clock_;
    QObject target_;

private:
    int saved_ = 0;
};

} // namespace

TEST_F(CaretBlink, StopsAfterTheQuietTimeAndBlinksAgainOnInput)
{
    struct Input {
        const char* name;
        std::function<void(QObject&)> send;
    };
    const Input inputs[] = {
        {"key",
         [](QObject& o) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
             QCoreApplication::sendEvent(&o, &e);
         }},
        {"click",
         [](QObject& o) {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
             QCoreApplication::sendEvent(&o, &e);
         }},
        {"focus",
         [](QObject& o) {
             QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
             QCoreApplication::sendEvent(&o, &e);
         }},
    };
    tvy::ui::CaretBlinkTimeout blink(Millis{10'000});
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        clock_.advance(Millis{9'000});
        EXPECT_EQ(hints()->cursorFlashTime(), 1000);
        // Input within the quiet time starts it again.
        input.send(target_);
        clock_.advance(Millis{9'000});
        EXPECT_EQ(hints()->cursorFlashTime(), 1000);
        clock_.advance(Millis{1'000});
        EXPECT_EQ(hints()->cursorFlashTime(), 0); // shown, not blinking
        EXPECT_TRUE(blink.resting());
        input.send(target_);
        EXPECT_EQ(hints()->cursorFlashTime(), 1000);
        EXPECT_FALSE(blink.resting());
    }
    // Other events (a pointer passing over, a timer) leave the cursor still.
    clock_.advance(Millis{10'000});
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target_, &move);
    EXPECT_EQ(hints()->cursorFlashTime(), 0);
}

TEST_F(CaretBlink, GivesTheDesktopsBlinkBackAndLeavesANonBlinkingDesktopAlone)
{
    {
        tvy::ui::CaretBlinkTimeout blink(Millis{10'000});
        clock_.advance(Millis{10'000});
        ASSERT_EQ(hints()->cursorFlashTime(), 0);
    }
    EXPECT_EQ(hints()->cursorFlashTime(), 1000);
    EXPECT_EQ(clock_.pendingTimers(), 0U);

    hints()->setCursorFlashTime(0);
    tvy::ui::CaretBlinkTimeout blink(Millis{10'000});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(&target_, &key);
    EXPECT_EQ(hints()->cursorFlashTime(), 0);
    EXPECT_EQ(clock_.pendingTimers(), 0U);
}
