// The debug screen of an admin account in the running program: "Throw test
// exception" fails like any controller's handler may, and the failure reaches
// the platform's error-reporting service (the configuration's sentryWindows)
// as an event of its own, with the build's version.
#include "whole_program.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tvy::test::program {
namespace {

// The reported events whose first exception reads `text`.
int reportsOf(LocalStack& stack, const QString& text, QJsonObject* last = nullptr)
{
    int n = 0;
    for (const QJsonObject& event : stack.errorReports()) {
        const QJsonArray values = event.value("exception").toObject().value("values").toArray();
        if (!values.isEmpty() && values.first().toObject().value("value").toString() == text) {
            ++n;
            if (last)
                *last = event;
        }
    }
    return n;
}

} // namespace

TEST_F(WholeProgram, DebugScreensTestExceptionReachesTheErrorReporter)
{
    // On the main page, whatever the case before left over it.
    if (!telvoy().locate("userAvatar"))
        ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    // The last entry, below the fold of a small window: the wheel down to
    // the menu's end, where the version line stands under it.
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "debugEntry", "settingsMenu", false))
        << "the settings of an admin account offer no \"Debug\"";
    const auto menu = telvoy().locate("settingsMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(desktop().xdotool({"mousemove", QString::number(menu->center().x()),
                                   QString::number(menu->center().y()), "click", "--repeat", "10", "--delay", "20",
                                   "5"}));
    ASSERT_TRUE(clickItem("debugEntry"));
    ASSERT_TRUE(telvoy().waitReady("debugPage")) << "\"Debug\" did not open the debug screen";
    ASSERT_TRUE(clickItem("debugTab_settings"));

    const QString text = QStringLiteral("Test exception from debug");
    const int before = reportsOf(stack(), text);
    ASSERT_TRUE(clickItem("throwTestExceptionButton"));
    QJsonObject event;
    EXPECT_TRUE(spinUntil([&] { return reportsOf(stack(), text, &event) > before; }, 20s))
        << "the test exception did not reach the error-reporting service";
    const QJsonObject first = event.value("exception").toObject().value("values").toArray().first().toObject();
    EXPECT_EQ(first.value("type").toString(), "runtime_error");
    EXPECT_FALSE(event.value("contexts").toObject().value("version").toObject().value("version").toString().isEmpty())
        << "the event carries no version of the build";
    // The screen goes on working, and the program runs.
    EXPECT_TRUE(telvoy().waitReady("throwTestExceptionButton"));
    EXPECT_TRUE(telvoy().isRunning());
    ASSERT_TRUE(clickItem("settingsBackButton"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
}

} // namespace tvy::test::program
