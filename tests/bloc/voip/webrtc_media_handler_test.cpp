/*
 * Checks how call options become a media session configuration and how the handler drives the
 * session through offer, answer, hold, tones and close. A fake session takes the place of the real
 * one and logs the requests it gets, so the order of calls can be compared as a whole. The handler
 * is obtained through the media factory, whose session maker is a lambda of the test; that lambda
 * is also where the test gets hold of the configuration and the fake.
 */
#include "services/sip/webrtc_media_handler.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

namespace wr = webrtc;

// Records what the handler asks of the media session.
class FakeMediaSession final : public wr::MediaSession {
public:
    // Requests in the order they arrive, repeats included. Hold and mute are not logged here; they
    // only set their flags.
    std::vector<std::string> calls;
    // Returned by canInsertDtmf(). insertDtmf() does not look at it, so a tone sent in spite of
    // false would still turn up in calls.
    bool dtmfAllowed = true;
    bool closed = false;
    bool held = false;
    bool muted = false;

    Task<std::string> createOffer() override
    {
        calls.push_back("offer");
        co_return "local-offer";
    }
    Task<std::string> createAnswer(std::string remote) override
    {
        // The remote text goes into the log entry, so a test can tell which offer the handler
        // passed on.
        calls.push_back("answer:" + remote);
        co_return "local-answer";
    }
    Task<void> setRemoteAnswer(std::string remote) override
    {
        calls.push_back("remote-answer:" + remote);
        co_return;
    }
    void setHold(bool h) override { held = h; }
    bool isOnHold() const override { return held; }
    bool isRemoteHold() const override { return false; }
    void setMuted(bool m) override { muted = m; }
    bool isMuted() const override { return muted; }
    void setSendTrackEnabled(bool) override {}
    bool isSendTrackEnabled() const override { return true; }
    void setReceiveTrackEnabled(bool) override {}
    bool isReceiveTrackEnabled() const override { return true; }
    void restartCapture() override {}
    void setInputDevice(const std::string&) override {}
    void setOutputDevice(const std::string&) override {}
    bool insertDtmf(const std::string& tones, std::chrono::milliseconds, std::chrono::milliseconds) override
    {
        calls.push_back("dtmf:" + tones);
        return true;
    }
    bool canInsertDtmf() const override { return dtmfAllowed; }
    Task<std::vector<wr::StatsReport>> getStats() override { co_return std::vector<wr::StatsReport>{}; }
    wr::IceConnectionState iceConnectionState() const override { return wr::IceConnectionState::New; }
    void close() override
    {
        calls.push_back("close");
        closed = true;
    }
    bool isClosed() const override { return closed; }
};

TEST(WebRtcMediaHandler, ConfigFromCallOptions)
{
    // The per-call TURN configuration and the agent's default STUN form both
    // reach the session, with the microphone chosen in the constraints.
    auto options = nlohmann::ordered_json::parse(R"({
        "pcConfig": {"iceServers": [{"url": "stun:stun.example:3478"},
                                    {"urls": "turn:t.example:3478?transport=udp", "username": "60:u", "credential": "p"},
                                    {"urls": ["turns:a.example:443", "turn:b.example:80"], "username": "x", "credential": "y"},
                                    "junk"],
                     "iceTransportPolicy": "relay"},
        "mediaConstraints": {"audio": {"autoGainControl": true, "optional": [{"sourceId": "mic-2"}]}, "video": false},
        "iceGatheringTimeout": 500})");
    // The base holds what the options may leave out. Its captureLaunch must survive, while its
    // "stun:old" server must be replaced, not added to.
    wr::MediaSessionConfig base;
    base.captureLaunch = "audiotestsrc";
    base.iceServers = {{"stun:old", "", ""}};
    auto c = mediaSessionConfig(options, base);
    // One server from "url", one from the single "urls" string and two from the "urls" array make
    // four; the entry "junk" gives none. The two from the array share one username and credential,
    // so index 3 is the second of them.
    ASSERT_EQ(c.iceServers.size(), 4u);
    EXPECT_EQ(c.iceServers[0], (wr::IceServer{"stun:stun.example:3478", "", ""}));
    EXPECT_EQ(c.iceServers[1], (wr::IceServer{"turn:t.example:3478?transport=udp", "60:u", "p"}));
    EXPECT_EQ(c.iceServers[3], (wr::IceServer{"turn:b.example:80", "x", "y"}));
    EXPECT_EQ(c.iceTransportPolicy, wr::IceTransportPolicy::Relay);
    EXPECT_EQ(c.iceGatheringTimeout, std::chrono::milliseconds(500));
    // Taken from the sourceId inside the "optional" list of the audio constraints.
    EXPECT_EQ(c.inputDeviceId, "mic-2");
    EXPECT_EQ(c.captureLaunch, "audiotestsrc");

    // Options that say nothing keep the base.
    auto plain = mediaSessionConfig(nlohmann::ordered_json::parse(R"({"mediaConstraints": {"audio": true}})"), base);
    EXPECT_EQ(plain.iceServers, base.iceServers);
    EXPECT_EQ(plain.iceTransportPolicy, wr::IceTransportPolicy::All);
    // Here "audio" is a plain true rather than an object, so there is no sourceId to read and the
    // device stays empty.
    EXPECT_EQ(plain.inputDeviceId, "");
}

TEST(WebRtcMediaHandler, OfferAnswerHoldDtmfClose)
{
    // Not owned: the session itself goes to the handler through the factory. The test reads this
    // pointer after close(), so the handler has to keep the closed session alive until it is
    // destroyed itself.
    FakeMediaSession* fake = nullptr;
    wr::MediaSessionConfig seen;
    auto factory = webRtcMediaFactory([&](wr::MediaSessionConfig c) {
        seen = c;
        auto s = std::make_unique<FakeMediaSession>();
        fake = s.get();
        return s;
    });
    sip::CallOptions options;
    options.mediaOptions = {{"pcConfig", {{"iceTransportPolicy", "relay"}}}};
    auto handler = factory(options);
    ASSERT_TRUE(handler && fake);
    EXPECT_EQ(seen.iceTransportPolicy, wr::IceTransportPolicy::Relay);

    // Incoming: the remote offer is kept until the agent asks for the answer.
    test::await(handler->setRemoteDescription(sip::SdpType::Offer, "remote-offer"));
    // createAnswer() takes no argument; the offer stored by the call above reaches the session, as
    // "answer:remote-offer" in the log shows. Answering uses that offer up.
    EXPECT_EQ(test::await(handler->createAnswer()), "local-answer");
    // An answer without a new offer is an error, not a stale answer.
    EXPECT_THROW(test::await(handler->createAnswer()), wr::MediaError);
    // Outgoing / re-offer.
    EXPECT_EQ(test::await(handler->createOffer()), "local-offer");
    // A description of type Answer goes straight to the session's setRemoteAnswer() instead of
    // being kept.
    test::await(handler->setRemoteDescription(sip::SdpType::Answer, "remote-answer"));

    handler->setHold(true);
    handler->setMuted(true);
    EXPECT_TRUE(fake->held);
    EXPECT_TRUE(fake->muted);
    EXPECT_TRUE(handler->sendDtmf("12#"));
    // From here the handler must refuse by itself: sendDtmf("3") returns false, and the log has no
    // "dtmf:3".
    fake->dtmfAllowed = false;
    EXPECT_FALSE(handler->sendDtmf("3"));
    handler->close();
    handler->close();
    // The full list also proves what did not happen: the failed second answer never reached the
    // session, and closing twice closed it once.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"answer:remote-offer", "offer", "remote-answer:remote-answer",
                                                     "dtmf:12#", "close"}));
}

// When the session maker returns null, the factory returns a null handler instead of one wrapped
// around nothing.
TEST(WebRtcMediaHandler, NoSessionGivesNoHandler)
{
    auto factory = webRtcMediaFactory([](wr::MediaSessionConfig) { return std::unique_ptr<wr::MediaSession>(); });
    EXPECT_EQ(factory({}), nullptr);
}

} // namespace
} // namespace tvy
