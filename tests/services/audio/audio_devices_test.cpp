/*
 * Tests the audio device repository without a sound server. Calls pass from the repository through
 * the base provider to a fake backend, whose fields both script its answers and record what it was
 * told. Change notices go the other way: a test calls the handler the backend was given, and the
 * listeners added to the repository run.
 */
#include "platform/webrtc/device_monitor.h"
#include "repositories/audio/audio_device_repository.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace tvy;
using tvy::test::await;
using webrtc::AudioEndpoint;

namespace {

struct FakeBackend : AudioDevicesBackend {
    std::vector<AudioEndpoint> inputs, outputs;
    std::optional<AudioEndpoint> defIn, defOut;
    // Counts the questions about a default, so a test can prove that none was asked.
    int defaultAsks = 0;
    bool canOpen = true;
    // When false, a mute request is dropped without an error, and only reading the state back
    // reveals it.
    bool muteSticks = true;
    bool muted = false;
    std::string selectedIn, selectedOut;
    std::function<void()> handler;

    std::vector<AudioEndpoint> endpoints(bool in) override { return in ? inputs : outputs; }
    std::optional<AudioEndpoint> defaultEndpoint(bool in) override
    {
        ++defaultAsks;
        return in ? defIn : defOut;
    }
    Task<bool> canOpenInput() override { co_return canOpen; }
    void selectInput(const std::string& id) override { selectedIn = id; }
    void selectOutput(const std::string& id) override { selectedOut = id; }
    void setMicrophoneMuted(bool m) override
    {
        if (muteSticks)
            muted = m;
    }
    bool isMicrophoneMuted() override { return muted; }
    void setChangeHandler(std::function<void()> h) override { handler = std::move(h); }
};

struct AudioDevicesTest : ::testing::Test {
    // The repository's provider owns the backend, and this pointer only lets tests reach it. It
    // must stay declared before repo, whose initialiser reads it, and must not be deleted here.
    FakeBackend* backend = new FakeBackend();
    AudioDeviceRepository repo{std::make_unique<BaseAudioDevicesDataProvider>(std::unique_ptr<FakeBackend>(backend))};
};

} // namespace

TEST(AudioDevice, FromMediaEntriesAndEndpoints)
{
    EXPECT_EQ(audioDeviceFromMediaDeviceInfo("a", "A", "audioinput").type, AudioDeviceType::input);
    EXPECT_EQ(audioDeviceFromMediaDeviceInfo("a", "A", "audiooutput").type, AudioDeviceType::output);
    EXPECT_EQ(audioDeviceFromMediaDeviceInfo("a", "A", "videoinput").type, AudioDeviceType::unknown);
    AudioDevice mic = audioDeviceFromEndpoint({"src.1", "Mic", true, false});
    EXPECT_EQ(mic, (AudioDevice{"src.1", "Mic", AudioDeviceType::input}));
}

TEST_F(AudioDevicesTest, ListsDropRepeatedIdsKeepingTheFirst)
{
    // The third entry repeats the id "a" under another label, so it is dropped and the list is
    // First, then B.
    backend->outputs = {{"a", "First", false, false}, {"b", "B", false, true}, {"a", "Second", false, false}};
    auto list = await(repo.getOutputDevices());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].label, "First");
    EXPECT_EQ((*list)[1].id, "b");
}

TEST_F(AudioDevicesTest, DefaultsNeedAListAndANamedDefault)
{
    backend->defOut = AudioEndpoint{"b", "B", false, true};
    EXPECT_FALSE(await(repo.getDefaultOutputDevice()));
    EXPECT_EQ(backend->defaultAsks, 0); // an empty list never asks the sound server
    backend->outputs = {{"b", "B", false, true}};
    EXPECT_EQ(await(repo.getDefaultOutputDevice())->id, "b");
    backend->inputs = {{"m", "Mic", true, false}};
    EXPECT_FALSE(await(repo.getDefaultInputDevice())); // no default named
}

TEST_F(AudioDevicesTest, SelectionIsOurOwnAndMuteReportsWhetherItTook)
{
    await(repo.setOutputDevice({"spk", "Speakers", AudioDeviceType::output}));
    await(repo.setInputDevice({"mic", "Mic", AudioDeviceType::input}));
    EXPECT_EQ(backend->selectedOut, "spk");
    EXPECT_EQ(backend->selectedIn, "mic");
    EXPECT_TRUE(await(repo.setMicrophoneMuted(true)));
    backend->muteSticks = false;
    // False means the change did not take, not that the microphone is open: the backend ignored
    // the request and still reports muted.
    EXPECT_FALSE(await(repo.setMicrophoneMuted(false)));
    // Choosing an output above does not make it count as a connected one.
    EXPECT_FALSE(await(repo.getConnectedOutputDevice()));
}

TEST_F(AudioDevicesTest, AvailabilityChecks)
{
    EXPECT_TRUE(await(repo.checkAudioDevicesAreAvailable()));
    backend->canOpen = false;
    EXPECT_FALSE(await(repo.checkAudioDevicesAreAvailable()));
    // Both directions are needed: neither an empty machine nor an input alone is enough, and the
    // output added below completes the pair.
    EXPECT_FALSE(await(repo.hasSystemAudioDevices()));
    backend->inputs = {{"m", "Mic", true, true}};
    EXPECT_FALSE(await(repo.hasSystemAudioDevices()));
    backend->outputs = {{"s", "Spk", false, true}};
    EXPECT_TRUE(await(repo.hasSystemAudioDevices()));
}

TEST_F(AudioDevicesTest, ChangeNoticesReachEveryListenerInOrderDespiteAFailingOne)
{
    std::string calls;
    auto first = std::make_shared<AudioDevicesChangeListener>(AudioDevicesChangeListener{[&] {
        calls += "1";
        throw std::runtime_error("listener failed");
    }});
    std::shared_ptr<AudioDevicesChangeListener> second;
    // Captured by reference because the listener has to name itself for removal, and the pointer
    // is filled only by this assignment.
    second = std::make_shared<AudioDevicesChangeListener>(AudioDevicesChangeListener{[&] {
        calls += "2";
        repo.removeListener(second); // changes the list only after this walk
    }});
    auto third = std::make_shared<AudioDevicesChangeListener>(AudioDevicesChangeListener{[&] { calls += "3"; }});
    repo.addListener(first);
    repo.addListener(second);
    repo.addListener(third);
    ASSERT_TRUE(backend->handler);
    backend->handler();
    // The first listener's exception does not stop the walk, and the second removing itself does
    // not make it skip the third.
    EXPECT_EQ(calls, "123");
    backend->handler();
    // The second walk adds "13" to the earlier "123", as the second listener is gone by now.
    EXPECT_EQ(calls, "12313");
}
