// One side of a call for the whole-process comparison: our media session
// against Chromium (bench_peer.js, the bench page), for a given time, then
// more calls for the time to first audio. Prints one JSON line with this
// process's CPU seconds and peak RSS over the long call, its RSS at the end
// of every whole minute of it, and for every call the time from applying the
// answer to the first decoded sound. Chromium runs as a child and is not
// counted here.
//   webrtc_call_side [seconds] [trials]

#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"
#include "trace_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <gst/gst.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace wr = tvy::webrtc;
using Clock = std::chrono::steady_clock;

namespace {

// Waits in the event loop (not a busy loop: the figures are CPU time); wakes
// on any event, so a reply or a callback is seen at once.
bool spin(const std::function<bool()>& done, int ms)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(5);
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

template <class T>
T run(tvy::Task<T> task)
{
    if (!spin([&] { return task.isDone(); }, 30000))
        throw std::runtime_error("timed out");
    return task.result();
}

nlohmann::json call(QProcess& p, const nlohmann::json& cmd)
{
    if (!cmd.is_null())
        p.write((cmd.dump() + "\n").c_str());
    if (!spin([&] { return p.canReadLine(); }, 30000))
        throw std::runtime_error("no answer from the peer");
    auto reply = nlohmann::json::parse(p.readLine().toStdString());
    if (reply.contains("error"))
        throw std::runtime_error("peer: " + reply["error"].dump());
    return reply;
}

bool tracing() { return qEnvironmentVariableIsSet("TELVOY_BENCH_TRACE"); }

// Wall-clock milliseconds (as a packet capture stamps its packets), for
// lining the trace up with a capture of the call.
double wallMs(Clock::time_point t)
{
    auto offset = std::chrono::system_clock::now().time_since_epoch() - Clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(t.time_since_epoch() + offset).count();
}

// One call: offer, the page's answer, then the time from handing the answer
// to the session to its first decoded sound (-1 when none came in 20 s).
struct Call {
    std::unique_ptr<wr::MediaSession> session;
    double firstSoundMs = -1;
};

Call startCall(QProcess& peer)
{
    wr::MediaSessionConfig c;
    // 20 ms buffers, as a microphone gives them at the Opus frame size.
    c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=440 samplesperbuffer=960";
    c.playoutToApp = true; // decoded, then dropped (the page does the same with its audio)
    Call out;
    out.session = wr::Engine::instance().createSession(c);
    auto* s = out.session.get();
    Clock::time_point t0{}, soundAt{};
    bool heard = false;
    auto since = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    // First audio where the page takes it too: decoded audio handed to the
    // output (our sink, rendering at its clock time), not at the decoder.
    s->onPlayout = [&](const std::vector<std::int16_t>& pcm) {
        if (heard)
            return;
        for (std::int16_t v : pcm)
            if (std::abs(int(v)) > 32) {
                soundAt = Clock::now();
                heard = true;
                return;
            }
    };
    if (tracing())
        s->onIceConnectionState = [&](wr::IceConnectionState st) {
            std::fprintf(stderr, "  %7.1f ms ice %s (wall %.3f)\n", since(Clock::now()), wr::toString(st),
                         wallMs(Clock::now()));
        };
    std::string offer = run(s->createOffer());
    auto answer = call(peer, {{"cmd", "answer"}, {"sdp", offer}});
    t0 = Clock::now();
    run(s->setRemoteAnswer(answer.at("sdp").get<std::string>()));
    if (tracing())
        std::fprintf(stderr, "  %7.1f ms answer applied (handed over at wall %.3f)\n", since(Clock::now()), wallMs(t0));
    spin([&] { return heard; }, 20000);
    if (heard)
        out.firstSoundMs = since(soundAt);
    if (tracing())
        std::fprintf(stderr, "  %7.1f ms first sound (wall %.3f)\n", out.firstSoundMs, heard ? wallMs(soundAt) : 0.0);
    s->onPlayout = nullptr;
    s->onIceConnectionState = nullptr;
    return out;
}

// This process's resident memory now, in MiB (0 when it cannot be read).
double residentMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (tracing()) {
        tvy::bench::installTraceLogs();
    }
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    int trials = std::max(1, argc > 2 ? std::atoi(argv[2]) : 1);
    QString peerJs = QDir(qEnvironmentVariable("TELVOY_SOURCE_DIR", ".")).filePath("bench/webrtc/bench_peer.js");
    try {
        QProcess peer;
        peer.setProgram("node");
        peer.setArguments({peerJs});
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start();
        if (!call(peer, nullptr).value("ready", false))
            throw std::runtime_error("Chromium did not start");
        // As an application does at start: the certificate is made before the first call.
        run(wr::Engine::instance().ready());

        // CPU over the call alone (set-up and start left out, as on the
        // browser's side).
        auto cpuNow = [] {
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
        };
        nlohmann::json firstSound = nlohmann::json::array();
        nlohmann::json rssByMinute = nlohmann::json::array();
        const double cpuStart = cpuNow();
        Call first = startCall(peer);
        firstSound.push_back(first.firstSoundMs);
        // Resident memory at the end of every whole minute of the call (a
        // steady call should hold what it holds after its first minute).
        const auto callStart = Clock::now();
        auto runUntil = [](Clock::time_point t) {
            spin([] { return false; },
                 int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count())));
        };
        for (int minute = 1; minute * 60 <= seconds; ++minute) {
            runUntil(callStart + std::chrono::minutes(minute));
            rssByMinute.push_back(residentMiB());
        }
        runUntil(callStart + std::chrono::seconds(seconds));
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const double cpu = cpuNow() - cpuStart;
        first.session->close();
        first.session.reset();

        while (int(firstSound.size()) < trials) {
            spin([] { return false; }, 300);
            Call more = startCall(peer);
            firstSound.push_back(more.firstSoundMs);
            more.session->close();
        }
        nlohmann::json out = {{"side", "telvoy"},
                              {"seconds", seconds},
                              {"cpuSeconds", cpu},
                              {"peakRssMiB", ru.ru_maxrss / 1024.0},
                              {"rssMiBByMinute", rssByMinute},
                              {"firstAudioMs", firstSound}};
        std::printf("%s\n", out.dump().c_str());
        peer.write("{\"cmd\":\"quit\"}\n");
        if (!peer.waitForFinished(10000)) {
            peer.kill();
            peer.waitForFinished(3000);
        }
        return first.firstSoundMs >= 0 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_side: %s\n", e.what());
        return 1;
    }
}
