// One side of a call for the whole-process comparison: our media session
// against Chromium (the test peer), for a given time. Prints one JSON line
// with this process's CPU seconds, peak RSS and the time from applying the
// answer to the first decoded audio. Chromium runs as a child and is not
// counted here.

#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace wr = tvy::webrtc;

namespace {

// Waits in the event loop (not a busy loop: the figures are CPU time).
bool spin(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(100);
    limit.setSingleShot(true);
    limit.start(ms);
    loop.exec();
    return done();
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
    return nlohmann::json::parse(p.readLine().toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QString peerJs = QDir(qEnvironmentVariable("TELVOY_SOURCE_DIR", ".")).filePath("tests/peers/webrtc/peer.js");
    try {
        QProcess peer;
        peer.setProgram("node");
        peer.setArguments({peerJs});
        peer.start();
        if (!call(peer, nullptr).value("ready", false))
            throw std::runtime_error("Chromium did not start");

        wr::MediaSessionConfig c;
        // 20 ms buffers, as a microphone gives them at the Opus frame size.
        c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=440 samplesperbuffer=960";
        c.playoutToApp = true; // decoded, then dropped (the page does the same with its audio)
        auto session = wr::Engine::instance().createSession(c);
        qint64 firstAudioAt = -1;
        QElapsedTimer clock;
        session->onRemoteAudio = [&] { firstAudioAt = clock.elapsed(); };

        std::string offer = run(session->createOffer());
        auto answer = call(peer, {{"cmd", "answer"}, {"sdp", offer}});
        clock.start();
        run(session->setRemoteAnswer(answer.at("sdp").get<std::string>()));
        spin([] { return false; }, seconds * 1000);

        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        double cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
        nlohmann::json out = {{"side", "telvoy"},
                              {"seconds", seconds},
                              {"cpuSeconds", cpu},
                              {"peakRssMiB", ru.ru_maxrss / 1024.0},
                              {"firstAudioMs", firstAudioAt}};
        std::printf("%s\n", out.dump().c_str());
        session->close();
        peer.write("{\"cmd\":\"quit\"}\n");
        if (!peer.waitForFinished(10000)) {
            peer.kill();
            peer.waitForFinished(3000);
        }
        return firstAudioAt >= 0 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_side: %s\n", e.what());
        return 1;
    }
}
