// The power dialer's controller over the real service client and the fake
// platform's campaign rows, on a fake clock.
#include "power_dialer_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using Status = PowerDialerBloc::Status;
using test::PowerDialerWorld;

class PowerDialerBlocTest : public ::testing::Test {
protected:
    // Every state the controller took, as the engine reads it.
    void watchStarted()
    {
        QObject::connect(w.bloc.get(), &BlocBase::stateChanged,
                         [this] { startedTrail.push_back(w.bloc->isPowerDialerStarted()); });
    }
    PowerDialerLoadedState loaded() const
    {
        const auto l = w.bloc->loadedState();
        EXPECT_TRUE(l) << stateName(w.bloc->state());
        return l.value_or(PowerDialerLoadedState{});
    }
    bool dialled(std::size_t n)
    {
        return w.until([&] { return w.calls.dialled.size() >= n && w.bloc->isStarted(); });
    }
    bool has(const std::string& line) const
    {
        const auto& j = w.service.journal();
        return std::find(j.begin(), j.end(), line) != j.end();
    }
    bool journalHas(const std::string& line)
    {
        return w.until([&] { return has(line); });
    }
    // Runs the clock a second at a time until `done`: retries and the
    // client's back-off after a failed request wait on it.
    bool runClockUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 30; ++i) {
            if (test::spinUntil(done, 200ms))
                return true;
            tick(1s);
        }
        return false;
    }
    void tick(std::chrono::milliseconds d)
    {
        time.clock.advance(d);
        test::processEvents();
    }
    std::optional<User> storedUser() { return w.users.getUser(); }

    test::ClockGuard time; // first: the controller's timers run on it
    PowerDialerWorld w;
    std::vector<bool> startedTrail;
};

// A start fetches the next row, names its number for the caller display and
// has the engine dial it as a campaign call carrying the row. The engine sees
// the dialer as started while the row is fetched; a failed fetch stops it in
// the error state.
TEST_F(PowerDialerBlocTest, StartDialsTheNextRowAndAFailedFetchStopsInError)
{
    w.service.addRow(41, "+7 (900) 111-22-33", "Ivan Petrov", false);
    w.make();
    EXPECT_FALSE(w.bloc->isPowerDialerStarted());
    watchStarted();

    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));
    const auto row = loaded().powerDialerData;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, 41);
    EXPECT_EQ(w.calls.dialled[0], (std::pair<std::string, std::int64_t>{row->phoneNumber, 41}));
    EXPECT_EQ(w.telephony.getTelephonyData(QString::fromStdString(row->phoneNumber)).name, "Ivan Petrov");
    EXPECT_EQ(w.calls.listenInEnds, 1);
    EXPECT_TRUE(loaded().isStarted && !loaded().isPaused && !loaded().isTimer);
    EXPECT_EQ(startedTrail, (std::vector<bool>{true, true})); // loading, then started

    // The service has no further row: the fetch fails.
    startedTrail.clear();
    w.bloc->dialNext();
    ASSERT_TRUE(w.until([&] { return w.bloc->status() == Status::Error; }));
    EXPECT_EQ(startedTrail, (std::vector<bool>{true, false}));
    EXPECT_EQ(w.calls.dialled.size(), 1u);
}

// After a finished call the countdown runs "timeoutBetweenCalls" seconds and
// the next row follows at its end; a pause stops it where it stands; a value
// that is no number fails the controller.
TEST_F(PowerDialerBlocTest, CountdownDialsTheNextRowAndPauseHoldsItsTime)
{
    for (std::int64_t id : {41, 42, 43})
        w.service.addRow(id, "7900000" + std::to_string(id), nullptr, false);
    w.setTimeoutBetweenCalls("1");
    w.make();
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));

    w.bloc->callEnded();
    test::processEvents();
    EXPECT_TRUE(loaded().isTimer);
    EXPECT_EQ(loaded().timeToCall, 1);
    tick(999ms);
    EXPECT_EQ(loaded().timeToCall, 1);
    tick(1ms);
    ASSERT_TRUE(dialled(2));
    EXPECT_EQ(w.calls.dialled[1].second, 42);
    EXPECT_FALSE(loaded().isTimer);
    EXPECT_EQ(loaded().timeToCall, 0);

    w.setTimeoutBetweenCalls("60");
    w.bloc->callEnded();
    test::processEvents();
    tick(3s);
    EXPECT_EQ(loaded().timeToCall, 57);
    EXPECT_EQ(w.bloc->timeToCallText(), "00:57");
    w.bloc->pause();
    test::processEvents();
    EXPECT_TRUE(loaded().isPaused);
    EXPECT_FALSE(loaded().isTimer);
    EXPECT_EQ(loaded().timeToCall, 57);
    EXPECT_FALSE(w.bloc->isPowerDialerStarted());
    const int requests = w.service.requests();
    tick(120s);
    EXPECT_EQ(w.service.requests(), requests);
    EXPECT_EQ(w.calls.dialled.size(), 2u);

    // Play takes the next row; a timeout that is no number fails.
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(3));
    w.setTimeoutBetweenCalls("soon");
    w.bloc->callEnded();
    test::processEvents();
    EXPECT_EQ(w.bloc->status(), Status::Error);
}

// The last number stops the dialer without a further fetch: after its call
// ended, and on a start while it is still held.
TEST_F(PowerDialerBlocTest, LastNumberStopsTheDialerAndTheStoredFlag)
{
    w.service.addRow(41, "79001112233", "Ivan Petrov", true);
    w.make();
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));
    ASSERT_TRUE(loaded().powerDialerData->isLastNumber);

    // A start while the last row is held.
    const int requests = w.service.requests();
    w.bloc->dialNext();
    ASSERT_TRUE(w.until([&] { return !w.bloc->isStarted(); }));
    EXPECT_FALSE(loaded().campaignsHasNumbersForPowerDialer);
    EXPECT_FALSE(storedUser()->campaignsHasNumbersForPowerDialer);
    EXPECT_EQ(w.service.requests(), requests);
    EXPECT_EQ(w.calls.dialled.size(), 1u);
}

TEST_F(PowerDialerBlocTest, CallEndedOnTheLastNumberStopsWithoutCountdown)
{
    w.service.addRow(41, "79001112233", nullptr, true);
    w.make();
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));
    w.bloc->callEnded();
    ASSERT_TRUE(w.until([&] { return !w.bloc->isStarted(); }));
    EXPECT_FALSE(loaded().isTimer);
    EXPECT_FALSE(loaded().campaignsHasNumbersForPowerDialer);
    tick(120s);
    EXPECT_EQ(w.service.requests(), 1);
}

// Live events of the event channel act only for the signed-in agent's SIP
// name: they store the account flag and move the controller.
TEST_F(PowerDialerBlocTest, LiveEventsActOnlyForTheOwnSipName)
{
    // The agent starts without access and numbers.
    User u = *storedUser();
    u.hasAccessToPowerDialer = false;
    u.campaignsHasNumbersForPowerDialer = false;
    test::await(w.users.setUser(u));
    w.make();
    ASSERT_EQ(w.events.listeners.size(), 1u);
    auto& listener = *w.events.listeners[0];

    struct Row {
        const char* what;
        std::function<void(const std::string&)> send;
        bool access, numbers; // stored and shown afterwards
    } rows[] = {
        {"added", listener.onStaffWasAddedToPowerDialer, true, true},
        {"removed", listener.onStaffWasRemovedFromPowerDialer, false, true},
        {"new numbers", listener.onPowerDialerHasNewNumbers, true, true},
    };
    bool access = false, numbers = false;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.send("someone_else");
        test::processEvents();
        EXPECT_EQ(storedUser()->hasAccessToPowerDialer, access);
        EXPECT_EQ(loaded().hasAccessToPowerDialer, access);

        r.send(PowerDialerWorld::kSip);
        ASSERT_TRUE(w.until([&] { return loaded().hasAccessToPowerDialer == r.access; }));
        access = r.access;
        numbers = r.numbers;
        EXPECT_EQ(storedUser()->hasAccessToPowerDialer, access);
        EXPECT_EQ(storedUser()->campaignsHasNumbersForPowerDialer, numbers);
        EXPECT_EQ(loaded().campaignsHasNumbersForPowerDialer, numbers);
        EXPECT_FALSE(loaded().isStarted);
    }
}

// With five calls up a start takes no row: a row fetched then could be
// neither dialled nor acknowledged.
TEST_F(PowerDialerBlocTest, StartAtTheCallLimitTakesNoRow)
{
    w.service.addRow(41, "79001112233", nullptr, false);
    w.make();
    w.calls.calls = 5;
    w.bloc->dialNext();
    test::processEvents();
    EXPECT_EQ(w.bloc->status(), Status::Loaded);
    EXPECT_FALSE(w.bloc->isStarted());
    EXPECT_EQ(w.service.requests(), 0);
    EXPECT_TRUE(w.calls.dialled.empty());

    w.calls.calls = 4;
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));
    EXPECT_EQ(w.calls.dialled[0].second, 41);
}

// An acknowledgement names the row of the call that ended, goes out before
// the next row is fetched, is retried after a failure and is kept in the
// error state.
TEST_F(PowerDialerBlocTest, AcknowledgementsNameTheirRowAndAreNotLost)
{
    for (std::int64_t id : {41, 42, 43})
        w.service.addRow(id, "7900000" + std::to_string(id), nullptr, false);
    w.make();
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(1));
    w.bloc->dialNext(); // next: the dialer now holds row 42
    ASSERT_TRUE(dialled(2));

    // The call of row 41 ends late.
    w.bloc->sendCallStatus(41, PowerDialerCallCompletionStatus::ok);
    ASSERT_TRUE(journalHas("ack 41 ok"));

    // Row 42 failed and the engine asks for the next at once.
    w.bloc->sendCallStatus(42, PowerDialerCallCompletionStatus::fail);
    w.bloc->dialNext();
    ASSERT_TRUE(dialled(3));
    EXPECT_EQ(w.service.journal(),
              (std::vector<std::string>{"row 41", "row 42", "ack 41 ok", "ack 42 fail", "row 43"}));

    // Refused twice, then taken; meanwhile the dialer fails (no rows left).
    w.service.failAcks(2);
    w.bloc->sendCallStatus(43, PowerDialerCallCompletionStatus::ok);
    ASSERT_TRUE(journalHas("refused 43"));
    w.bloc->dialNext();
    ASSERT_TRUE(runClockUntil([&] {
        return has("ack 43 ok") && w.bloc->acks().pending() == 0 && w.bloc->status() == Status::Error;
    }));
    EXPECT_EQ(std::count(w.service.journal().begin(), w.service.journal().end(), "refused 43"), 2);

    // In the error state an acknowledgement still goes out.
    w.bloc->sendCallStatus(43, PowerDialerCallCompletionStatus::fail);
    ASSERT_TRUE(runClockUntil([&] { return has("ack 43 fail"); }));
    EXPECT_EQ(w.service.acks().size(), 4u);
}

} // namespace
} // namespace tvy
