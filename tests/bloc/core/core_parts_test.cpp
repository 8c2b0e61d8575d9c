// The main-window controller's owned parts on the fake clock, each without
// the controller.

#include "bloc/core/audio_device_choice.h"
#include "bloc/core/call_hotkeys.h"
#include "bloc/core/channel_keeper.h"
#include "bloc/core/cloud_settings_sync.h"
#include "bloc/core/realtime_relay.h"
#include "bloc/core/realtime_side.h"
#include "bloc/core/status_report.h"
#include "bloc/core/update_flow.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "models/events/events_listener.h"
#include "services/hotkeys/hotkey_service.h"
#include "../../services/hotkeys/fake_global_hotkeys.h"
#include "core_bloc_fakes.h"
#include "core_part_fakes.h"
#include "parts_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <deque>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;

// ---- Status report -------------------------------------------------------------

class StatusReportTest : public PartsTest {
protected:
    std::deque<bool> answers; // then true
    // One entry per send, refused or not: a custom status sends its id, a fixed one such as dnd
    // sends no id.
    std::vector<std::optional<int>> sent;
    std::vector<AppStatus> failures;
    // The generation that comes with each due retry. It has to be handed back to retry(), which is
    // how an outdated retry is told from a current one.
    std::vector<std::uint64_t> due;
    StatusReport report{{
        .send =
            [this](std::optional<int> id) -> Task<bool> {
                sent.push_back(id);
                bool ok = true;
                if (!answers.empty()) {
                    ok = answers.front();
                    answers.pop_front();
                }
                co_return ok;
            },
        .failed = [this](const AppStatus& s) { failures.push_back(s); },
        .retryDue = [this](std::uint64_t g) { due.push_back(g); },
    }};
    bool reportNow(const AppStatus& status, std::uint64_t generation)
    {
        auto t = report.report(status, generation);
        settle();
        return await(t);
    }
    // Runs the retry the part asked for last.
    void retryNow(const AppStatus& status)
    {
        // Needs at least one due retry: back() on an empty vector is undefined, so let the wait
        // pass before calling this.
        auto t = report.retry(status, due.back());
        settle();
        await(t);
    }
};

TEST_F(StatusReportTest, ARefusedFixedStatusIsRetriedWithDoublingWaitsUpToFiveMinutes)
{
    // Nine refusals cover the first report and the eight retries of the loop. The queue is then
    // empty, so the tenth send is accepted.
    answers = {false, false, false, false, false, false, false, false, false};
    EXPECT_FALSE(reportNow(AppStatus::dnd(), report.restart()));
    EXPECT_EQ(failures, std::vector<AppStatus>{AppStatus::dnd()}); // announced once
    std::vector<int> waits;
    for (int i = 0; i < 8; ++i) {
        // Measures the seconds until one more retry falls due. The limit of 400 lies above the
        // longest wait of 300, so a wait that overshoots the cap would still show as a number up
        // to that limit.
        waits.push_back(secondsUntil([&] { return due.size(); }, 400));
        retryNow(AppStatus::dnd());
    }
    // Each wait doubles the one before. After 160 the next would be 320, which is cut to 300 and
    // stays there.
    EXPECT_EQ(waits, (std::vector<int>{5, 10, 20, 40, 80, 160, 300, 300}));
    EXPECT_EQ(failures.size(), 1u); // retries are silent
    // One report and eight retries.
    EXPECT_EQ(sent.size(), 9u);

    // The next one goes through: no further retry.
    waits.push_back(secondsUntil([&] { return due.size(); }, 400));
    retryNow(AppStatus::dnd());
    EXPECT_FALSE(report.retryPending());
    // -1 means that nothing fell due within the limit, which is longer than any wait the part uses
    // here.
    EXPECT_EQ(secondsUntil([&] { return due.size(); }, 400), -1);
    // Ten sends in all, none with an id, since dnd is a fixed status.
    EXPECT_EQ(sent, std::vector<std::optional<int>>(10, std::nullopt));
}

TEST_F(StatusReportTest, ANewerStatusCustomStatusOrCloseStopsTheRetries)
{
    const AppStatus lunch = AppStatus::custom(std::nullopt, 7, "Lunch");
    // A refused custom status is not retried: its owner falls back instead.
    answers = {false};
    EXPECT_FALSE(reportNow(lunch, report.restart()));
    EXPECT_EQ(sent, (std::vector<std::optional<int>>{7}));
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(report.retryPending());

    // A status chosen anew drops the waiting retry and starts from 5 s again.
    answers = {false, false};
    // The two refusals are used up by this report and by its first retry below.
    reportNow(AppStatus::dnd(), report.restart());
    // Lets the first wait run out, so that a generation is in the due list for retryNow to pass
    // back.
    advance(5s);
    retryNow(AppStatus::dnd()); // fails: the next wait would be 10 s
    EXPECT_TRUE(report.retryPending());
    // restart() does two things at once: it drops the retry waiting for 10 s and hands out the
    // generation the next report must carry.
    const auto newer = report.restart();
    EXPECT_FALSE(report.retryPending());
    answers = {false};
    reportNow(AppStatus::online(), newer);
    // Five and not ten shows that the doubling began anew with the restart.
    EXPECT_EQ(secondsUntil([&] { return due.size(); }, 20), 5);

    // A status the program set itself outdates the retry without resetting
    // the wait: the due retry of the old generation sends nothing.
    const std::size_t before = sent.size();
    // The retry of the online status has already come due under the generation in newer. Renewing
    // makes that generation old, though the due list still ends with it.
    report.renew();
    retryNow(AppStatus::online());
    EXPECT_EQ(sent.size(), before);

    // After close nothing is sent, announced or waited for.
    answers = {false};
    const auto last = report.restart();
    report.close();
    // The generation is the latest one, so it is the close and not an outdated number that holds
    // the report back.
    EXPECT_FALSE(reportNow(AppStatus::dnd(), last));
    EXPECT_FALSE(report.retryPending());
    // One announcement for dnd and one for online. The custom status, the silent retry and the
    // report after the close add none.
    EXPECT_EQ(failures.size(), 2u);
}

// ---- Call hotkeys -------------------------------------------------------------

struct HotkeyCalls : CoreHotkeyCalls {
    // The hotkeys look here for the call to act on, so a test puts a ringing call in before
    // pressing a key.
    VoIPState voip;
    std::vector<std::string> added;
    // The call side stays open for the whole test, so it is the hotkeys' own close() that has to
    // stop them.
    bool isClosed() const override { return false; }
    const VoIPState& state() const override { return voip; }
    void add(const AcceptCallControlVoIPEvent& e) override { added.push_back("accept " + e.id); }
    void add(const DeclineCallControlVoIPEvent& e) override { added.push_back("decline " + e.id); }
    void add(const EndCallControlVoIPEvent& e) override { added.push_back("end " + e.id); }
};

TEST_F(PartsTest, CallHotkeysAnswerTheRingingCallOnlyWhileOpen)
{
    constexpr std::uint32_t kAccept = 0x70004;
    HotkeysSettings keys;
    keys.isAcceptCallEnabled = true;
    keys.isDeclineEndCallEnabled = true;
    auto platform = std::make_unique<FakeGlobalHotkeys>();
    // Taken before the pointer is moved into the service. The move passes on ownership but leaves
    // the object where it is, so the reference holds as long as the service keeps it.
    FakeGlobalHotkeys& desktop = *platform;
    // The settings are captured by reference and must outlive the service.
    HotkeyService service([&] { return keys; }, std::move(platform), "no system-wide keys");
    HotkeyCalls calls;
    CoreHotkeyDeps deps{service, calls};
    std::vector<QString> acted;
    CallHotkeys hotkeys({.hotkeys = &deps, .acted = [&](const QString& text) { acted.push_back(text); }});
    // An incoming call still in progress is what the accept key answers; its id comes back in the
    // recorded event.
    ExtendedCall ringing;
    ringing.id = "c1";
    ringing.extendedType = ExtendedCallTypes::incoming;
    ringing.extendedStatus = ExtendedCallStatuses::progress;
    calls.voip.callingCalls.put(ringing);

    hotkeys.start();
    settle();
    ASSERT_TRUE(desktop.press(kAccept));
    settle();
    EXPECT_EQ(calls.added, std::vector<std::string>{"accept c1"});
    EXPECT_EQ(acted, std::vector<QString>{"Call answered"});

    hotkeys.close();
    settle();
    EXPECT_FALSE(desktop.press(kAccept)); // unregistered
    hotkeys.pickup();                     // a press already on its way
    // Still the one acceptance from before the close: pickup() adds nothing although the call is
    // still ringing in the state.
    EXPECT_EQ(calls.added.size(), 1u);
}

// ---- Settings' cloud copy -------------------------------------------------------

TEST_F(PartsTest, TheCloudCopyNeverReplacesUnsentOrNewerSettings)
{
    // One start of the sync: the state of the settings beforehand, how a save answers, and the
    // order of calls expected from it.
    struct Case {
        const char* name;
        bool unsent;
        std::optional<bool> saveAnswer;
        bool changeDuringRefresh;
        std::vector<std::string> order;
    };
    // Unsent local changes are saved before the refresh, as the refresh could otherwise overwrite
    // them. If that save fails, the sync ends there without refreshing. A remote change announced
    // during the refresh ends it before the closing save.
    const Case cases[] = {
        {"nothing pending", false, true, false, {"refresh", "save"}},
        {"local changes go up first", true, true, false, {"save", "refresh", "save"}},
        {"local changes that cannot go up", true, false, false, {"save"}},
        {"a change announced meanwhile", false, true, true, {"refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSettings settings;
        // Settings and sync are made anew for each case, so the recorded order starts empty and an
        // earlier announcement cannot reach the next case.
        CloudSettingsSync cloud(settings);
        settings.unsent = c.unsent;
        settings.saveAnswer = c.saveAnswer;
        // The hook fires in the middle of the refresh, the one moment at which the announcement
        // can overtake a reading already under way.
        if (c.changeDuringRefresh)
            settings.duringRefresh = [&] { cloud.changedRemotely(); };
        auto sync = cloud.sync();
        settle();
        await(sync);
        EXPECT_EQ(settings.order, c.order);
        // Every refresh of the start reuses one already under way.
        const auto refreshes = std::count(c.order.begin(), c.order.end(), "refresh");
        // The parentheses choose the constructor taking a count and a value: one true for each
        // expected refresh, and an empty vector for the case whose save fails.
        EXPECT_EQ(settings.refreshes, std::vector<bool>(std::size_t(refreshes), true));
    }
}

// ---- Updates -----------------------------------------------------------------

class UpdateFlowTest : public PartsTest {
protected:
    Updates updates;
    FakeEngine engine;
    int due = 0;
    // Declared after the fakes and the counter it refers to: members are made in order and
    // destroyed in reverse, so these outlive the flow. The other fixtures keep the same order.
    UpdateFlow flow{{.updates = &updates, .engine = engine, .checkDue = [this] { ++due; }}};
};

TEST_F(UpdateFlowTest, ChecksEveryFourHoursAndAnswersNothingOnAFailure)
{
    flow.start();
    // 14400 s are four hours. The limit equals the expected time, so a timer even one second late
    // would give -1.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(due); }, 14400), 14400);
    // The timer goes on by itself: no check was run since it last fired.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(due); }, 14400), 14400);

    updates.answers = {NewVersionSeverity{NewVersionSeverity::Kind::major, "3.0"}};
    auto check = flow.check();
    settle();
    // Starting the check does not yet ask the port; the fake counts a call as soon as it gets one.
    EXPECT_EQ(updates.checks, 0); // a second first
    advance(1s);
    EXPECT_EQ(await(check), (NewVersionSeverity{NewVersionSeverity::Kind::major, "3.0"}));

    // This one switch makes both the version check and the download throw.
    updates.fail = true;
    auto failed = flow.check();
    advance(1s);
    // The exception stops inside the flow and the caller sees an empty answer, so it need not
    // catch anything.
    EXPECT_EQ(await(failed), std::nullopt);
    auto download = flow.download("3.0", [](double) {});
    settle();
    EXPECT_EQ(await(download), std::nullopt);

    flow.close();
    EXPECT_FALSE(flow.checking());
    // One second more than the period, so a timer left running by the close would be seen.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(due); }, 14401), -1);
}

TEST_F(UpdateFlowTest, InstallWaitsForTheCallsToEndOrTenSeconds)
{
    struct Case {
        const char* name;
        std::size_t calls;
        bool tableEmpties; // a second after the press
        // Seconds from the press to the installer's start; 0 means it started before the clock
        // moved.
        int installedAfter;
    };
    const Case cases[] = {
        {"no call", 0, false, 0},
        {"calls that end", 2, true, 1},
        {"a call that never leaves", 1, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes and the flow are shared by the cases, so the records of the previous one are
        // cleared first.
        updates.installs.clear();
        engine.endAllCallsRequests = 0;
        // The flow learns the number of calls from this report and has to know it before the
        // install starts.
        flow.callsChanged(c.calls);
        auto install = flow.install("/cache/3.0");
        settle();
        // The calls are asked to end just once, and with an empty table nothing is asked.
        EXPECT_EQ(engine.endAllCallsRequests, c.calls > 0 ? 1 : 0);
        int at = updates.installs.empty() ? -1 : 0;
        // Steps one second at a time and stops at the first install. Fifteen steps reach past the
        // ten-second limit, and at stays -1 if the installer has not run by then.
        for (int s = 1; s <= 15 && at < 0; ++s) {
            // The table empties before the clock reaches the first second, so the install is seen
            // at s = 1 instead of 10.
            if (s == 1 && c.tableEmpties)
                flow.callsChanged(0);
            advance(1s);
            if (!updates.installs.empty())
                at = s;
        }
        EXPECT_EQ(at, c.installedAfter);
        EXPECT_EQ(updates.installs, std::vector<std::string>{"/cache/3.0"});
    }
}

// ---- Event channel -------------------------------------------------------------

class ChannelKeeperTest : public PartsTest {
protected:
    FakeRealtime rt;
    CoreRealtimePorts ports = rt.ports();
    int offline = 0;
    int retries = 0;
    ChannelKeeper keeper{{.rt = ports, .offlineDue = [this] { ++offline; }, .retryDue = [this] { ++retries; }}};
    // Runs one connect to its end and returns the outcome, so that each call in a test is a
    // finished attempt.
    ChannelKeeper::Connect connectNow()
    {
        auto t = keeper.connect();
        settle();
        return await(t);
    }
};

TEST_F(ChannelKeeperTest, ALossCountsAfterFourSecondsAndAFailedConnectIsRetriedEveryFive)
{
    // A loss the connection comes back from within the debounce is never
    // believed; a second report does not restart the debounce.
    keeper.lost();
    advance(3s);
    keeper.lost();
    keeper.back();
    // Well past the four seconds, so a debounce that back() had not cancelled would have fired by
    // now.
    advance(10s);
    EXPECT_EQ(offline, 0);
    keeper.lost();
    advance(2s);
    keeper.lost();
    // The first report came two seconds ago, so two more make four. Had the second report
    // restarted the debounce, this would read 4.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(offline); }, 10), 2);

    rt.connectFails = true;
    EXPECT_EQ(connectNow(), ChannelKeeper::Connect::failed);
    EXPECT_FALSE(keeper.connected());
    // The failed attempt itself sets the retry five seconds ahead. The keeper just tells its owner
    // that it is due; the owner makes the new connect.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(retries); }, 10), 5);
    rt.connectFails = false;
    EXPECT_EQ(connectNow(), ChannelKeeper::Connect::connected);
    EXPECT_EQ(connectNow(), ChannelKeeper::Connect::already);
    // The failed and the successful attempt. The call answered with already did not reach the
    // channel.
    EXPECT_EQ(rt.connects, 2);
    // A connect that succeeds leaves no retry behind.
    EXPECT_EQ(secondsUntil([&] { return std::size_t(retries); }, 10), -1);

    // Woken from sleep: the grace, and the channel opened afresh.
    keeper.wokeUp();
    keeper.disconnect();
    EXPECT_EQ(rt.graces, 1);
    EXPECT_EQ(rt.disposes, 1);
    // The disconnect makes the keeper forget its connection; otherwise this would answer already
    // and keep the old channel.
    EXPECT_EQ(connectNow(), ChannelKeeper::Connect::connected);

    // Closed: the channel goes, no debounce or retry runs.
    rt.connectFails = true;
    keeper.lost();
    // Closes with a loss still inside its debounce, so the close must cancel a timer that is
    // running.
    keeper.close();
    EXPECT_EQ(rt.destroys, 1);
    EXPECT_EQ(connectNow(), ChannelKeeper::Connect::failed);
    // Longer than the four-second debounce and the five-second retry together, so either would
    // have shown in the unchanged counts below.
    advance(20s);
    EXPECT_EQ(offline, 1);
    EXPECT_EQ(retries, 1);
}

TEST_F(ChannelKeeperTest, OnlyALongTimeInTheBackgroundGivesTheWakeGrace)
{
    // The two times sit on either side of the limit: 29 s away gives no grace, 30 s gives one.
    for (auto [away, grace] : {std::pair{29s, 0}, std::pair{30s, 1}}) {
        rt.graces = 0;
        keeper.inactive();
        advance(10s);
        keeper.inactive(); // the first going away counts
        // The total is counted from the first inactive(). If the second call restarted the count,
        // the 30 s case would measure 20 s and give no grace.
        advance(away - 10s);
        keeper.resumed();
        EXPECT_EQ(rt.graces, grace) << away.count();
    }
}

// ---- Audio devices -------------------------------------------------------------

class AudioDeviceChoiceTest : public PartsTest {
protected:
    Audio audio;
    FakeSettings settings;
    FakeDesktop desktop;
    // What the window shows at present. It is fetched through the callback, so a test may change
    // it after the choice is made.
    AudioDevicesShown shown;
    int changes = 0;
    AudioDeviceChoice choice{{.audio = &audio,
                              .settings = settings,
                              .desktop = desktop,
                              .shown = [this] { return shown; },
                              .changed = [this] { ++changes; }}};
    const AudioDevice builtIn = mic("pci", "Built-in Mic");
    const AudioDevice usb = mic("usb", "USB Mic");
    const AudioDevice speakers = spk("pci-out", "Speakers");
};

TEST_F(AudioDeviceChoiceTest, AChangeIsReadTwoSecondsLaterAndANewerChangeOvertakesIt)
{
    audio.inputs = {builtIn};
    audio.outputs = {speakers};
    audio.defaultInput = builtIn;
    audio.defaultOutput = speakers;
    // The lists and devices on show match the fake's, so the differences reported later come from
    // the changes the test makes.
    shown = {audio.inputs, audio.outputs, builtIn, speakers, false};
    choice.start();
    ASSERT_TRUE(audio.onChange);
    // Plays the system's notice by hand. It only announces the change; following it up is a
    // separate call to follow().
    audio.onChange();
    EXPECT_EQ(changes, 1);

    // A USB microphone plugged in: it wins, read after the settle time. A
    // second change a second later overtakes the first one's reading.
    audio.inputs = {builtIn, usb};
    auto first = choice.follow();
    advance(1s);
    auto second = choice.follow();
    // Two seconds after the first follow and one after the second: the first finishes here with
    // nothing to apply, the second is due a second later.
    advance(1s);
    EXPECT_EQ(await(first), std::nullopt);
    EXPECT_EQ(audio.reads, 1);
    advance(1s);
    const auto update = await(second);
    ASSERT_TRUE(update);
    // The newly plugged microphone is taken although the default input is still the built-in one.
    EXPECT_EQ(update->input, usb);
    EXPECT_EQ(update->output, speakers);
    EXPECT_TRUE(update->listChanged);
    EXPECT_FALSE(update->missing);
    // One notice for the microphone and none for the speakers, which stayed as they were.
    EXPECT_EQ(desktop.notices, (std::vector<std::pair<std::string, std::string>>{
                                   {"Your microphone changed to: ", "USB Mic"}}));

    // Every device gone: audio is missing, the lists shown as read.
    audio.inputs.clear();
    // Clearing the inputs is enough here, as the fake judges availability by them; its outputs and
    // both defaults are still set.
    auto gone = choice.follow();
    advance(2s);
    const auto missing = await(gone);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->missing);
    EXPECT_EQ(missing->accessError, true);
    EXPECT_EQ(missing->inputs, std::vector<AudioDevice>{});

    choice.close();
    // Closing must take the listener back, or a later device change would call into a choice that
    // is gone.
    EXPECT_FALSE(audio.onChange);
}

// ---- Real-time relay -----------------------------------------------------------

class RealtimeRelayTest : public PartsTest {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        // Holds back the answers to counts and pages, so that a test can complete them in an order
        // of its own.
        rt.hold = true;
    }
    FakeRealtime rt;
    CoreRealtimePorts ports = rt.ports();
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEngine engine;
    std::vector<std::int64_t> counted;
    int messengerShown = 0;
    std::vector<CoreStreamEvent> published;
    RealtimeRelay relay{{.rt = ports,
                         .users = users,
                         .settings = settings,
                         .desktop = desktop,
                         .engine = engine,
                         .openChat = [] { return std::string("open"); },
                         .counted = [this](std::int64_t n) { counted.push_back(n); },
                         .showMessenger = [this] { ++messengerShown; }}};
    // Completes refresh number i, counted from the first request. The expected total is queued
    // plus unreadElsewhere; the 5 unread of the open chat are there to show up if they are counted
    // by mistake. The count and the page share the index because they belong to the same refresh.
    void answer(std::size_t i, std::int64_t queued, std::int64_t unreadElsewhere)
    {
        MessengerProjectDialogsResult page;
        MessengerDialog open, other;
        open.id = "open";
        open.unreadCount = 5;
        other.id = "other";
        other.unreadCount = unreadElsewhere;
        page.dialogs = {open, other};
        rt.heldCounts[i].complete(queued);
        rt.heldPages[i].complete(page);
        settle();
    }
};

TEST_F(RealtimeRelayTest, OnlyTheNewestRefreshGivesTheCountAndItLeavesOutTheOpenChat)
{
    auto stop = relay.listen([this](const CoreStreamEvent& e) { published.push_back(e); });
    relay.onDialogTaken();
    relay.onNewDialog();
    settle();
    // Must hold before going on, since answer() indexes the held requests without checking.
    ASSERT_EQ(rt.heldCounts.size(), 2u);
    answer(1, 2, 3); // the newer first
    answer(0, 9, 9); // the older one is published but counts for nothing
    // With the open chat the sum would be 10. The older refresh, 9 + 9 = 18, would appear as a
    // second entry if it were let through.
    EXPECT_EQ(counted, std::vector<std::int64_t>{5}); // 3 unread + 2 queued
    EXPECT_EQ(published.size(), 2u);

    relay.close();
    relay.onDialogTaken();
    settle();
    // Still the two requests from before: a closed relay starts no refresh.
    EXPECT_EQ(rt.heldCounts.size(), 2u);
    stop();
}

TEST_F(RealtimeRelayTest, ALinkWaitsForTheMessengersLoadAndGoesOutOnce)
{
    relay.start();
    ASSERT_TRUE(rt.link);
    auto stop = relay.listen([this](const CoreStreamEvent& e) { published.push_back(e); });
    rt.link("p1", "d1");
    settle();
    // The link brings up the messenger at once, but the event itself is kept until the messenger
    // says it is ready.
    EXPECT_EQ(messengerShown, 1);
    EXPECT_TRUE(published.empty()); // the messenger has not loaded
    relay.messengerReady();
    relay.messengerReady();
    // The first ready sends the waiting link and lets go of it, so the second finds nothing to
    // send.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(std::get<CoreOpenDialogFromDeepLinkEvent>(published[0]).dialogId, "d1");
    // Loaded: the next link goes out at once.
    rt.link("p1", "d2");
    settle();
    EXPECT_EQ(published.size(), 2u);
    relay.close();
    EXPECT_EQ(rt.removedHandler, 42);
    stop();
}

// ---- Real-time side ------------------------------------------------------------

class RealtimeSideTest : public PartsTest {
protected:
    FakeRealtime rt;
    CoreRealtimePorts ports = rt.ports();
    FakeUsers users;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEngine engine;
    int statistics = 0;
    // Builds a side on the fixture's fakes, so a second one made within a test adds to the same
    // counters. Callbacks that these tests do not look at do nothing.
    std::unique_ptr<RealtimeSide> make()
    {
        return std::make_unique<RealtimeSide>(RealtimeSide::Ports{
            .relay = {.rt = ports,
                      .users = users,
                      .settings = settings,
                      .desktop = desktop,
                      .engine = engine,
                      .openChat = [] { return std::string(); },
                      .counted = [](std::int64_t) {},
                      .showMessenger = [] {}},
            .offlineDue = [] {},
            .retryDue = [] {},
            .statisticsDue = [this] { ++statistics; }});
    }
    // Initialised by calling make(), so it has to stand below the ports, the fakes and the counter
    // which that uses.
    std::unique_ptr<RealtimeSide> owned = make();
    RealtimeSide& side = *owned;
};

TEST_F(RealtimeSideTest, TheStatisticsGoOutADayAfterTheStartAndCloseLetsEverythingGo)
{
    side.start();
    EXPECT_TRUE(rt.link) << "dialog links are heard";
    advance(23h);
    EXPECT_EQ(statistics, 0);
    // 23 h and 1 h complete the day; the check before it rules out an earlier post.
    advance(1h);
    EXPECT_EQ(statistics, 1);
    advance(48h);
    EXPECT_EQ(statistics, 1) << "once per window, not every day";

    side.close();
    EXPECT_EQ(rt.cacheDisposals, 1);
    EXPECT_EQ(rt.destroys, 1) << "the channel's records go";
    EXPECT_EQ(rt.taskbar, std::vector<int>{0}) << "the taskbar badge is cleared";
    EXPECT_EQ(rt.removedHandler, 42) << "dialog links are no longer heard";

    // A window closed before its day is up posts nothing.
    const auto early = make();
    early->start();
    advance(12h);
    early->close();
    // Reaches 36 h after the start, well past the day, so a timer that outlived the close would
    // raise the count to 2.
    advance(24h);
    EXPECT_EQ(statistics, 1);
}

TEST_F(RealtimeSideTest, TheRelayHearsItsEventsOnlyWhileTheOwnerIsOpen)
{
    EventsListener record;
    bool open = true;
    // The condition is asked again at each event. Setting open to false later is therefore enough
    // to silence the relay, without unhooking it from the listener.
    side.hear(record, [&open] { return open; });
    record.onOutBoundCallEvent("79001112233", "agent");
    record.onTransferCall("to-1", "from-1", "ext-1", std::optional<std::string>("c-1"));
    // The listener takes the transfer's target first, while the record names the source first; the
    // two are easily swapped.
    EXPECT_EQ(rt.calls, (std::vector<std::string>{"outbound 79001112233 [] agent []", "transfer from-1 to-1 ext-1 c-1"}));

    open = false;
    record.onOutBoundCallEvent("79004445566", "agent");
    record.onTransferCall("to-2", "from-2", "ext-2", std::nullopt);
    record.onIncomingCall("sip", "caller", 1, "u", 2, "push"); // only ever logged
    EXPECT_EQ(rt.calls.size(), 2u);
}

TEST_F(RealtimeSideTest, AWakeClosesTheChannelAndRegistersTheCallsAgainWhileTheEngineRuns)
{
    for (const bool engineClosed : {false, true}) {
        SCOPED_TRACE(engineClosed ? "engine closed" : "engine running");
        rt.calls.clear();
        rt.disposes = 0;
        engine.closed = engineClosed;
        // The channel is closed in both cases; registering the calls again depends on the engine
        // still running.
        side.wokeUp();
        EXPECT_EQ(rt.disposes, 1) << "the channel may look connected but be dead";
        EXPECT_EQ(rt.calls, engineClosed ? std::vector<std::string>{} : std::vector<std::string>{"reconnect"});
    }
}

TEST_F(RealtimeSideTest, TheTurnRefresherStartsOnlyForTurnWithExpiringCredentials)
{
    struct Case {
        const char* name;
        bool useTurn;
        bool signedIn;
        std::optional<std::int64_t> ttl;
        int starts;
    };
    // All three conditions are needed: turn switched on, a user signed in and a ttl on that user.
    // Each later case takes away one of them.
    const Case cases[] = {
        {"turn with a ttl", true, true, 3600, 1},
        {"turn without a ttl", true, true, std::nullopt, 0},
        {"no turn", false, true, 3600, 0},
        {"nobody signed in", true, false, 3600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.turnStarts = 0;
        settings.value.voIPSettings.useTurn = c.useTurn;
        // Clears the user of the previous case, whose ttl would otherwise carry over into the one
        // with nobody signed in.
        users.user.reset();
        if (c.signedIn) {
            users.user = User{};
            users.user->turnTtl = c.ttl;
        }
        auto t = side.refreshTurn();
        settle();
        await(t);
        EXPECT_EQ(rt.turnStarts, c.starts);
    }
    // Connected: the caches warm and the power dialer reloads.
    side.connected();
    // The last case leaves nobody signed in, so neither step depends on a user being set.
    EXPECT_EQ(rt.warmUps, 1);
    EXPECT_EQ(rt.dialerReloads, 1);
}

} // namespace
} // namespace tvy::test
