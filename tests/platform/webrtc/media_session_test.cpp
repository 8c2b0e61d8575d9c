#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"
#include "support/event_loop.h"

#include "goertzel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;
using tvy::test::await;
using tvy::test::spinUntil;
using tvy::test::ToneProbe;
namespace wr = tvy::webrtc;

namespace {

struct Peer {
    std::unique_ptr<wr::MediaSession> session;
    ToneProbe probe;
    std::string digits;
    std::vector<std::string> errors;

    Peer(double toneHz)
    {
        wr::MediaSessionConfig c;
        c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 samplesperbuffer=480 freq=" +
                          std::to_string(static_cast<int>(toneHz));
        c.playoutToApp = true;
        session = wr::Engine::instance().createSession(c);
        session->onPlayout = [this](const std::vector<std::int16_t>& pcm) { probe.add(pcm); };
        session->onDtmf = [this](const wr::ReceivedDtmf& d) { digits += d.tone; };
        session->onError = [this](const std::string& e) { errors.push_back(e); };
    }
    // Waits until the next full block of audio arrives, then tells whether it holds the tone.
    bool hearsSoon(double hz, std::chrono::milliseconds within = 5s)
    {
        return spinUntil([&] { return probe.hears(hz); }, within);
    }
    bool silentSoon(std::chrono::milliseconds within = 5s)
    {
        return spinUntil([&] { return probe.silent(); }, within);
    }
};

class MediaSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!wr::Engine::instance().isAvailable())
            GTEST_SKIP() << "GStreamer WebRTC elements missing";
        await(wr::Engine::instance().ready(), 10s);
    }

    void connect()
    {
        std::string offer = await(a.session->createOffer());
        ASSERT_NE(offer.find("telephone-event"), std::string::npos) << offer;
        std::string answer = await(b.session->createAnswer(offer));
        ASSERT_NE(answer.find("a=candidate"), std::string::npos) << answer;
        await(a.session->setRemoteAnswer(answer));
        ASSERT_TRUE(a.hearsSoon(1000)) << "A does not hear B";
        ASSERT_TRUE(b.hearsSoon(440)) << "B does not hear A";
    }

    // A renegotiation started by A, as a re-INVITE would carry it.
    void renegotiateFromA()
    {
        std::string offer = await(a.session->createOffer());
        std::string answer = await(b.session->createAnswer(offer));
        await(a.session->setRemoteAnswer(answer));
    }

    Peer a{440};
    Peer b{1000};
};

} // namespace

TEST_F(MediaSessionTest, AudioFlowsBothWaysAfterOfferAndAnswer)
{
    connect();
    EXPECT_TRUE(a.errors.empty()) << a.errors.front();
    EXPECT_TRUE(b.errors.empty()) << b.errors.front();
}
