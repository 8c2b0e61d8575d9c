// Our media session against Chromium (Debian's, driven by playwright-core
// through tests/peers/webrtc/peer.js), both ways round, on loopback only.

#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"
#include "support/event_loop.h"

#include "goertzel.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

#include <cmath>

using namespace std::chrono_literals;
using tvy::test::await;
using tvy::test::spinUntil;
namespace wr = tvy::webrtc;

namespace {

// With the variable unset this becomes a path relative to the working directory.
QString peerDir() { return QDir(qEnvironmentVariable("TELVOY_SOURCE_DIR")).filePath("tests/peers/webrtc"); }

// Talks to the Node script in single lines of JSON, one answer for each command. Answers carry no
// identifier, so a command must not be sent before the previous answer has been read.
class ChromiumPeer {
public:
    bool start()
    {
        proc_.setProgram("node");
        proc_.setArguments({QDir(peerDir()).filePath("peer.js")});
        // Keeps the script's error output out of the stream that is parsed as JSON.
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return false;
        // The script speaks first, with a line that says it is ready. A time-out or an unreadable
        // line yields an object without "ready", which counts as false.
        auto ready = read(30s);
        return ready.value("ready", false);
    }
    ~ChromiumPeer()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.write("{\"cmd\":\"quit\"}\n");
            // The script gets 5 s to end by itself before it is killed; the second wait collects
            // the killed process.
            if (!proc_.waitForFinished(5000))
                proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
    nlohmann::json call(const nlohmann::json& cmd, std::chrono::milliseconds timeout = 20s)
    {
        // dump() escapes line breaks inside strings, so even a whole SDP stays on one line.
        proc_.write((cmd.dump() + "\n").c_str());
        return read(timeout);
    }
    // The strongest frequency Chromium hears now.
    double heardHz()
    {
        // Silence reads -Infinity in the page, which its JSON writes as null.
        auto r = call({{"cmd", "heard"}});
        // The type is checked first because json's value() throws when the key is there but holds
        // null.
        const auto number = [&](const char* key) {
            const auto it = r.find(key);
            return it != r.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
        };
        // Silence, or an answer without a level, counts as -200 dB and gives 0 Hz; a level of -20
        // dB with hz 440 gives 440.
        return number("db").value_or(-200.0) > -70.0 ? number("hz").value_or(0.0) : 0.0;
    }

private:
    // Failures come back as an object with "error", so callers can test for the key they need and
    // print the rest. If the process has ended, the wait stops early and whatever it left is read.
    nlohmann::json read(std::chrono::milliseconds timeout)
    {
        if (!spinUntil([&] { return proc_.canReadLine() || proc_.state() == QProcess::NotRunning; }, timeout))
            return {{"error", "no answer from the peer"}};
        QByteArray line = proc_.readLine();
        auto j = nlohmann::json::parse(line.toStdString(), nullptr, false);
        return j.is_discarded() ? nlohmann::json{{"error", line.toStdString()}} : j;
    }
    QProcess proc_;
};

class ChromiumInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp at once, and the test body does not run.
        if (!QFileInfo::exists(QDir(peerDir()).filePath("node_modules/playwright-core/package.json")) ||
            !QFileInfo::exists("/usr/bin/chromium"))
            GTEST_SKIP() << "Chromium or playwright-core missing (scripts/setup.d/webrtc.sh installs the latter)";
        wr::MediaSessionConfig c;
        // We send 440 Hz and expect 880 Hz back, so hearing our own tone cannot pass for hearing
        // Chromium.
        c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=440";
        c.playoutToApp = true;
        session = wr::Engine::instance().createSession(c);
        session->onPlayout = [this](const std::vector<std::int16_t>& pcm) { probe.add(pcm); };
        ASSERT_TRUE(peer.start()) << "Chromium did not start";
    }

    void expectAudioBothWays()
    {
        EXPECT_TRUE(spinUntil([&] { return probe.hears(880); }, 10s)) << "we do not hear Chromium";
        // Kept outside the lambda so that a failure can print the last reading. Within 15 Hz, 430
        // passes and 460 does not.
        double hz = 0;
        EXPECT_TRUE(spinUntil(
            [&] {
                hz = peer.heardHz();
                return std::abs(hz - 440.0) < 15.0;
            },
            10s))
            << "Chromium hears " << hz << " Hz";
    }

    std::unique_ptr<wr::MediaSession> session;
    tvy::test::ToneProbe probe;
    ChromiumPeer peer;
};

} // namespace

TEST_F(ChromiumInteropTest, WeOfferChromiumAnswers)
{
    std::string offer = await(session->createOffer());
    auto answer = peer.call({{"cmd", "answer"}, {"sdp", offer}});
    // Stops before the lookup below, which would add a null entry and then throw on conversion to
    // a string.
    ASSERT_TRUE(answer.contains("sdp")) << answer.dump();
    await(session->setRemoteAnswer(answer["sdp"].get<std::string>()));
    expectAudioBothWays();
    EXPECT_TRUE(session->canInsertDtmf()); // Chromium accepts telephone-event
}

TEST_F(ChromiumInteropTest, ChromiumOffersWeAnswer)
{
    auto offer = peer.call({{"cmd", "offer"}});
    ASSERT_TRUE(offer.contains("sdp")) << offer.dump();
    std::string answer = await(session->createAnswer(offer["sdp"].get<std::string>()));
    auto ok = peer.call({{"cmd", "setAnswer"}, {"sdp", answer}});
    ASSERT_TRUE(ok.value("ok", false)) << ok.dump() << "\n" << answer;
    expectAudioBothWays();
    EXPECT_TRUE(session->canInsertDtmf());
}
