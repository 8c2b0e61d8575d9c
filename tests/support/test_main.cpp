#include "support/event_loop.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// After each test, the work its objects left posted runs: the wake-ups that
// end the coroutines of owners the test dropped (they end from the event
// loop, as they do in the running program), and deferred deletes. So none of
// it runs inside the next test, under that test's clock and fakes, and none
// is left unfinished, its frames never freed, when the process ends.
class FinishPostedWork : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { tvy::test::finishPostedWork(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FinishPostedWork);
    return RUN_ALL_TESTS();
}
