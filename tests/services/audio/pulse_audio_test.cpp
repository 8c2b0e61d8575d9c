// Audio devices, sounds and the microphone test against a private PulseAudio
// whose devices are two null sinks (see with_pulseaudio.sh).

#include "platform/async/clock.h"
#include "platform/webrtc/audio_player.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sound_output.h"
#include "repositories/audio/audio_device_repository.h"
#include "services/audio/call_stats_reader.h"
#include "services/audio/general_player.h"
#include "services/audio/mic_level_test_service.h"
#include "support/event_loop.h"

#include "../../platform/webrtc/goertzel.h"

#include <QTemporaryDir>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using namespace tvy;
using tvy::test::await;
using tvy::test::spinUntil;

namespace {

// A missing list counts as not containing the device, so callers can pass a result straight in.
bool contains(const std::optional<std::vector<AudioDevice>>& list, const std::string& id)
{
    return list && std::any_of(list->begin(), list->end(), [&](const AudioDevice& d) { return d.id == id; });
}

// A tone played into one of the null sinks, as if someone spoke into the
// microphone that is its monitor.
class ToneInto {
public:
    ToneInto(const std::string& sink, int hz)
    {
        std::string launch = "audiotestsrc is-live=true volume=0.3 freq=" + std::to_string(hz) +
                             " ! audioconvert ! pulsesink device=" + sink;
        // A null pipeline is tolerated here and in the destructor: the object then plays nothing,
        // and the test fails on the level or tone it waits for.
        pipeline_ = gst_parse_launch(launch.c_str(), nullptr);
        if (pipeline_)
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~ToneInto()
    {
        if (pipeline_) {
            // GStreamer wants an element back in the NULL state before its last reference goes, so
            // this comes before the unref.
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

private:
    GstElement* pipeline_ = nullptr;
};

// Fixture for tests that need the private sound server. Without it they are skipped in SetUp,
// before the test body runs. The engine is one object for the whole process, so whatever a test
// changes on it has to be undone in TearDown.
class PulseAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("TELVOY_TEST_PULSE") != "1")
            GTEST_SKIP() << "no private PulseAudio (run through with_pulseaudio.sh)";
        webrtc::Engine::instance().start();
    }
    void TearDown() override
    {
        // The chosen devices live in the engine, not in the repository, and would otherwise carry
        // over into the next test.
        webrtc::Engine::instance().setInputDevice("");
        webrtc::Engine::instance().setOutputDevice("");
    }
    AudioDeviceRepository repo;
};

} // namespace

TEST_F(PulseAudioTest, ListsShowTheSinksAndNoticeADeviceAddedOrRemoved)
{
    auto outputs = await(repo.getOutputDevices());
    auto inputs = await(repo.getInputDevices());
    EXPECT_TRUE(contains(outputs, "telvoy_sink_a"));
    EXPECT_TRUE(contains(outputs, "telvoy_sink_b"));
    // A null sink offers what is played into it as a source named after it with ".monitor", and
    // these sources serve as the microphones here.
    EXPECT_TRUE(contains(inputs, "telvoy_sink_b.monitor"));
    auto label = std::find_if(outputs->begin(), outputs->end(), [](auto& d) { return d.id == "telvoy_sink_a"; })->label;
    EXPECT_EQ(label, "Telvoy-A");
    auto def = await(repo.getDefaultOutputDevice());
    ASSERT_TRUE(def);
    EXPECT_EQ(def->id, "telvoy_sink_a");
    EXPECT_TRUE(await(repo.hasSystemAudioDevices()));
    EXPECT_TRUE(await(repo.checkAudioDevicesAreAvailable()));

    int notices = 0;
    auto listener = std::make_shared<AudioDevicesChangeListener>(AudioDevicesChangeListener{[&] { ++notices; }});
    repo.addListener(listener);
    std::string module;
    // pactl prints the index of the module it loaded, which is kept for unloading exactly that
    // sink later.
    if (FILE* f = popen("pactl load-module module-null-sink sink_name=telvoy_sink_c", "r")) {
        char buf[32] = {};
        if (fgets(buf, sizeof buf, f))
            module = buf;
        pclose(f);
    }
    // The trailing newline has to go before the index becomes part of the unload command.
    while (!module.empty() && (module.back() == '\n' || module.back() == ' '))
        module.pop_back();
    ASSERT_FALSE(module.empty());
    // Both are required: a notice has come, and the list read afterwards already shows the new
    // sink.
    EXPECT_TRUE(spinUntil([&] { return notices > 0 && contains(await(repo.getOutputDevices()), "telvoy_sink_c"); }));
    // Reset so that the notices counted while the sink was being added cannot satisfy the wait for
    // its removal.
    notices = 0;
    ASSERT_EQ(std::system(("pactl unload-module " + module).c_str()), 0);
    EXPECT_TRUE(spinUntil([&] { return notices > 0 && !contains(await(repo.getOutputDevices()), "telvoy_sink_c"); }));
    // The listener writes to a local counter, so it is taken off the list before that counter
    // goes.
    repo.removeListener(listener);
}

TEST_F(PulseAudioTest, ChosenOutputCarriesTheRingtone)
{
    webrtc::LevelMeter onB("telvoy_sink_b.monitor", 50);
    webrtc::LevelMeter onA("telvoy_sink_a.monitor", 50);
    ASSERT_TRUE(onB.isRunning());
    await(repo.setOutputDevice({"telvoy_sink_b", "Telvoy-B", AudioDeviceType::output}));
    // An empty documents folder makes the player fall back to its bundled ringtone.
    QTemporaryDir noDocs;
    GeneralPlayer player(100, makeGstSoundOutput(), noDocs.path());
    player.play("ringtone.mp3", true);
    EXPECT_TRUE(spinUntil([&] { return onB.level() > 0.02; }, 5s)) << "level on B " << onB.level();
    // Quiet on A while B is loud shows that the sound went to the chosen sink alone, not to both.
    EXPECT_LT(onA.level(), 0.001);
    player.stop();
    EXPECT_TRUE(spinUntil([&] { return onB.level() < 0.001; }, 5s));
    player.dispose();
}

// A sound already playing follows a change of output, back and forth: the
// level rises on the chosen sink's monitor and falls on the one it left.
class OutputMoveTest : public PulseAudioTest {
protected:
    // Takes the start of the sound as a callback, so that the meters are running and A is the
    // chosen output before anything plays. It leaves the sound playing on B, and the caller stops
    // it.
    void expectSoundFollowsTheOutput(const std::function<void()>& start)
    {
        webrtc::LevelMeter onA("telvoy_sink_a.monitor", 50);
        webrtc::LevelMeter onB("telvoy_sink_b.monitor", 50);
        ASSERT_TRUE(onA.isRunning() && onB.isRunning());
        await(repo.setOutputDevice(a));
        start();
        ASSERT_TRUE(spinUntil([&] { return onA.level() > 0.02; }, 5s)) << "level on A " << onA.level();
        // The sound starts on A, so B, A, B makes each step a real change and includes a return to
        // a sink already used.
        for (const AudioDevice* to : {&b, &a, &b}) {
            auto& rising = to == &a ? onA : onB;
            auto& falling = to == &a ? onB : onA;
            await(repo.setOutputDevice(*to));
            // Both conditions must hold at the same moment, so a sound left playing on the old
            // sink fails the step. The wide gap between 0.02 and 0.001 keeps a fading level from
            // counting as either loud or silent.
            EXPECT_TRUE(spinUntil([&] { return rising.level() > 0.02 && falling.level() < 0.001; }, 5s))
                << "moving to " << to->id << ": " << rising.level() << " / " << falling.level();
        }
    }
    const AudioDevice a{"telvoy_sink_a", "Telvoy-A", AudioDeviceType::output};
    const AudioDevice b{"telvoy_sink_b", "Telvoy-B", AudioDeviceType::output};
};

TEST_F(OutputMoveTest, APlayingRingtoneMovesToTheNewOutput)
{
    QTemporaryDir noDocs;
    GeneralPlayer player(100, makeGstSoundOutput(), noDocs.path());
    expectSoundFollowsTheOutput([&] { player.play("ringtone.mp3", true); });
    player.stop();
    player.dispose();
}

// The player starts and stops its sounds in the background, in the order it
// was told: requests given back to back, before any of them took effect, end
// where the last one says, and a player that goes leaves nothing playing.
TEST_F(OutputMoveTest, BackToBackRequestsEndWhereTheLastOneSays)
{
    const std::string ringtone = (defaultAudioAssetsDir() + "/ringtone.mp3").toStdString();
    struct Case {
        const char* name;
        // Receives the owning pointer by reference, so that a case can destroy the player as its
        // last request.
        std::function<void(std::unique_ptr<webrtc::AudioPlayer>&)> requests;
        // Which sinks should carry the sound once the requests have settled; both false means
        // silence.
        bool onA, onB;
    };
    const std::vector<Case> cases = {
        {"play, then move to B", [&](auto& p) { p->play(ringtone, true, 1.0); p->setOutputDevice("telvoy_sink_b"); },
         false, true},
        {"play, move to B and back to A",
         [&](auto& p) {
             p->play(ringtone, true, 1.0);
             p->setOutputDevice("telvoy_sink_b");
             p->setOutputDevice("telvoy_sink_a");
         },
         true, false},
        {"play, then stop", [&](auto& p) { p->play(ringtone, true, 1.0); p->stop(); }, false, false},
        {"stop, then play", [&](auto& p) { p->stop(); p->play(ringtone, true, 1.0); }, true, false},
        {"play, then the player goes", [&](auto& p) { p->play(ringtone, true, 1.0); p.reset(); }, false, false},
    };
    webrtc::LevelMeter onA("telvoy_sink_a.monitor", 50);
    webrtc::LevelMeter onB("telvoy_sink_b.monitor", 50);
    ASSERT_TRUE(onA.isRunning() && onB.isRunning());
    for (const Case& c : cases) {
        auto player = std::make_unique<webrtc::AudioPlayer>();
        // Every case starts out on A, which is why the cases that play without a move expect the
        // sound there.
        player->setOutputDevice("telvoy_sink_a");
        c.requests(player);
        // Each sink must match its expectation, loud or not. For the move to B that means A at
        // 0.02 or less and B above it.
        auto heard = [&] { return (onA.level() > 0.02) == c.onA && (onB.level() > 0.02) == c.onB; };
        if (c.onA || c.onB) {
            EXPECT_TRUE(spinUntil(heard, 5s)) << c.name << ": " << onA.level() << " / " << onB.level();
        } else {
            // Nothing may start late: no level on either sink for a while.
            EXPECT_FALSE(spinUntil([&] { return onA.level() > 0.001 || onB.level() > 0.001; }, 1500ms))
                << c.name << ": " << onA.level() << " / " << onB.level();
        }
        // Does nothing where the case already destroyed its player. The wait that follows keeps
        // the tail of one sound from being measured in the next case.
        player.reset();
        EXPECT_TRUE(spinUntil([&] { return onA.level() < 0.001 && onB.level() < 0.001; }, 5s)) << c.name;
    }
}

// A sound pointed at another output while its stream is still connecting to
// the sound server (a ringtone started as the output changes) plays there,
// and the process's other sounds go on. Each round moves a little later into
// the connection.
TEST_F(OutputMoveTest, AMoveWhileTheStreamConnectsLeavesEverySoundPlaying)
{
    webrtc::LevelMeter onB("telvoy_sink_b.monitor", 50);
    ASSERT_TRUE(onB.isRunning());
    for (int round = 0; round < 30; ++round) {
        GstElement* pipeline = gst_parse_launch(
            "audiotestsrc is-live=true volume=0.3 ! audioconvert ! pulsesink name=out device=telvoy_sink_a", nullptr);
        ASSERT_NE(pipeline, nullptr);
        // Returns a reference of its own, released separately from the pipeline at the end of the
        // round.
        GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
        webrtc::markSoundSink(out);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        // Starts with no wait and adds 250 microseconds a round, up to 7250 in round 29, so the
        // move falls at a different point of the connection each time.
        std::this_thread::sleep_for(std::chrono::microseconds(250 * round));
        webrtc::moveSinkToDevice(out, "telvoy_sink_b");
        GstState state = GST_STATE_NULL;
        // The state change finishes in the background, so this waits up to five seconds for it.
        // The state reached is checked as well as the result.
        const bool started =
            gst_element_get_state(pipeline, &state, nullptr, 5 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS;
        // Stuck, the pipeline could not even be stopped: it is left as it is.
        ASSERT_TRUE(started && state == GST_STATE_PLAYING) << "round " << round << " never started";
        EXPECT_TRUE(spinUntil([&] { return onB.level() > 0.02; }, 5s)) << "round " << round;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(out);
        gst_object_unref(pipeline);
        // The sink must fall silent first, or the level left from this round would pass the next
        // round's check.
        ASSERT_TRUE(spinUntil([&] { return onB.level() < 0.001; }, 5s)) << "round " << round;
    }
}

TEST_F(OutputMoveTest, ACallsReceivedAudioMovesToTheNewOutput)
{
    auto& engine = webrtc::Engine::instance();
    // The near session sends silence and receives the far one's 600 Hz tone. The far session hands
    // its playout to the application, so the level on the sinks comes from the near session's
    // received audio.
    webrtc::MediaSessionConfig nearConfig;
    nearConfig.captureLaunch = "audiotestsrc is-live=true wave=silence";
    auto near = engine.createSession(nearConfig);
    webrtc::MediaSessionConfig farConfig;
    farConfig.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=600";
    farConfig.playoutToApp = true;
    auto far = engine.createSession(farConfig);
    expectSoundFollowsTheOutput([&] {
        // The offer and answer are exchanged inside the callback, so the call's audio begins only
        // after A has been chosen.
        std::string offer = await(near->createOffer());
        await(near->setRemoteAnswer(await(far->createAnswer(offer))));
    });
    near->close();
    far->close();
}

TEST_F(PulseAudioTest, ChosenInputChangesWhatTheSessionCaptures)
{
    // Each sink gets its own pitch, so the frequency heard at the far end tells which monitor is
    // being captured: 440 Hz for A, 1000 Hz for B.
    ToneInto a("telvoy_sink_a", 440), b("telvoy_sink_b", 1000);
    await(repo.setInputDevice({"telvoy_sink_a.monitor", "Monitor of Telvoy-A", AudioDeviceType::input}));
    auto& engine = webrtc::Engine::instance();
    // With no capture pipeline in its configuration, this session records from the input chosen
    // through the repository, which is what the test changes.
    auto caller = engine.createSession({});
    webrtc::MediaSessionConfig farConfig;
    farConfig.captureLaunch = "audiotestsrc is-live=true wave=silence";
    farConfig.playoutToApp = true;
    auto far = engine.createSession(farConfig);
    tvy::test::ToneProbe heard;
    far->onPlayout = [&](const std::vector<std::int16_t>& pcm) { heard.add(pcm); };
    std::string offer = await(caller->createOffer());
    await(caller->setRemoteAnswer(await(far->createAnswer(offer))));
    EXPECT_TRUE(spinUntil([&] { return heard.hears(440); }, 5s));
    await(repo.setInputDevice({"telvoy_sink_b.monitor", "Monitor of Telvoy-B", AudioDeviceType::input}));
    // Drops what was gathered from the first microphone, so the check below rests on audio
    // received after the change.
    heard.reset();
    EXPECT_TRUE(spinUntil([&] { return heard.hears(1000); }, 5s));
    // The application mute silences the capture inside our pipeline.
    EXPECT_TRUE(await(repo.setMicrophoneMuted(true)));
    heard.reset();
    EXPECT_TRUE(spinUntil([&] { return heard.silent(); }, 5s));
    EXPECT_TRUE(await(repo.setMicrophoneMuted(false)));
}

TEST_F(PulseAudioTest, MicrophoneTestReportsALevelEvery250Ms)
{
    ToneInto tone("telvoy_sink_a", 440);
    webrtc::Engine::instance().setInputDevice("telvoy_sink_a.monitor");
    FakeClock fake;
    // Installed before the service starts, so its timer runs on the fake clock and ticks only when
    // the test advances it. The audio itself still flows in real time.
    setClock(&fake);
    MicLevelTestService service;
    std::vector<double> levels;
    QObject::connect(&service, &MicLevelTestService::level, [&](double v) { levels.push_back(v); });
    await(service.stop()); // before any start: only logs
    await(service.start(), 15s);
    ASSERT_TRUE(service.isRunning());
    // One millisecond short of the interval. The first pass of the loop below adds the missing
    // one, and the later passes a full 250.
    fake.advance(249ms);
    tvy::test::processEvents();
    EXPECT_TRUE(levels.empty());
    for (int tick = 1; tick <= 4; ++tick) {
        fake.advance(tick == 1 ? 1ms : 250ms);
        // The level arrives through the event loop, so each tick is waited for before the clock
        // moves again. The exact count also catches a tick that reports twice.
        ASSERT_TRUE(spinUntil([&] { return static_cast<int>(levels.size()) == tick; }, 3s)) << "tick " << tick;
    }
    // The sound server starts the tone and the capture in its own time
    // (over a second on a loaded machine), and audio not captured yet, or
    // the monitor's silence before the tone, has the level 0: the tone's
    // level comes with a later tick.
    std::size_t ticks = levels.size();
    EXPECT_TRUE(spinUntil(
        [&] {
            if (levels.back() > 0.01)
                return true;
            // ticks counts the levels asked for so far, so equal numbers mean none is outstanding.
            // With 4 levels and ticks at 4 the clock advances once and ticks becomes 5; it then
            // waits for the fifth level.
            if (levels.size() == ticks) {
                fake.advance(250ms);
                ++ticks;
            }
            return false;
        },
        10s))
        << "no level of the tone after " << levels.size() << " ticks";
    await(service.start(), 15s); // a second start replaces the running test
    await(service.stop());
    // Stopping a test that is already stopped is allowed and changes nothing.
    await(service.stop());
    EXPECT_FALSE(service.isRunning());
    std::size_t count = levels.size();
    // Long enough for four more ticks, had the stop left a timer behind.
    fake.advance(1000ms);
    tvy::test::processEvents();
    EXPECT_EQ(levels.size(), count);

    // A microphone that cannot be opened fails the start and leaves no timer.
    webrtc::Engine::instance().setInputDevice("no_such_source");
    EXPECT_THROW(await(service.start(), 15s), std::exception);
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(fake.pendingTimers(), 0u);
    // The fake clock is a local object, so it is taken out before it goes out of scope.
    setClock(nullptr);
}

// Needs no sound server: tones stand in for the microphones.
TEST(CallStats, ARealCallReadsIntoTheRecords)
{
    auto& engine = webrtc::Engine::instance();
    webrtc::MediaSessionConfig c;
    c.captureLaunch = "audiotestsrc is-live=true volume=0.3 freq=440";
    c.playoutToApp = true;
    // Levels of the tones as sent: no voice processing on a test tone.
    c.audioProcessing = {false, false, false};
    // Both ends share one configuration, so a sends a tone and receives one too, and its report
    // has local and received levels to check.
    auto a = engine.createSession(c);
    auto b = engine.createSession(c);
    std::string offer = await(a->createOffer());
    await(a->setRemoteAnswer(await(b->createAnswer(offer))));
    CallStatsSnapshot snap;
    // The figures fill in at different times, and the round trip and received level are empty at
    // first. Polling goes on until one snapshot has them all, and that snapshot is the one checked
    // below.
    ASSERT_TRUE(spinUntil(
        [&] {
            auto reports = await(a->getStats());
            snap = readCallStats(reports);
            return snap.audio && snap.audio->packetsReceived > 20 && snap.audio->roundTripTime &&
                   snap.audio->audioLevel && snap.audio->outboundPacketsSent.value_or(0) > 20;
        },
        10s));
    EXPECT_GT(snap.audio->bytesReceived, 0);
    EXPECT_GT(snap.audio->outboundPacketsSent.value_or(0), 20);
    EXPECT_GT(snap.audio->localAudioLevel.value_or(0), 0.05);
    EXPECT_GT(snap.audio->audioLevel.value_or(0), 0.05);
    ASSERT_TRUE(snap.pair);
    // Both sessions run on the same machine, so they reach each other directly on local addresses.
    EXPECT_EQ(snap.pair->candidateType, "host");
    EXPECT_TRUE(snap.pair->localIp.has_value());
    EXPECT_GT(snap.pair->bytesSent, 0);
    EXPECT_FALSE(snap.pair->possibleDeadSocket);
    EXPECT_FALSE(snap.pair->pairSwitched);
    // A switch is judged against the pair id passed in. The reading above passed none and reported
    // no switch; this made-up id differs from the real pair and so counts as one.
    auto again = readCallStats(await(a->getStats()), std::string("another-pair"), 0);
    ASSERT_TRUE(again.pair);
    EXPECT_TRUE(again.pair->pairSwitched);
}
