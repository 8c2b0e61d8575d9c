// Time from start to registered against a running registrar (Kamailio of
// tests/peers), with the digest challenge: median of N fresh agents.
//   sip_register_time URL USER PASSWORD [N] [CA_FILE]

#include "platform/sip/user_agent.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tvy::sip;

namespace {
// Measures SIP registration by running a fresh UserAgent over a fresh WebSocket transport each
// time and turning the event loop until Wait hears that it registered or failed. Media only
// satisfies the factory the agent is built with; its answers are empty because no call is placed
// here. One run that does not register ends the program with 1, so the printed figures cover
// complete series only.
struct Media final : MediaHandler {
    tvy::Task<std::string> createOffer() override { co_return std::string(); }
    tvy::Task<std::string> createAnswer() override { co_return std::string(); }
    tvy::Task<void> setRemoteDescription(SdpType, std::string) override { co_return; }
    void setHold(bool) override {}
    void setMuted(bool) override {}
    bool sendDtmf(const std::string&) override { return false; }
    void close() override {}
};
// Every state change overwrites both flags, so they describe the latest state and are never both
// true.
struct Wait : Listener {
    bool registered = false;
    bool failed = false;
    void registrationStateChanged(RegistrationState s, const Cause&) override
    {
        registered = s == RegistrationState::Registered;
        failed = s == RegistrationState::Failed;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s URL USER PASSWORD [N] [CA_FILE]\n", argv[0]);
        return 2;
    }
    int n = argc > 4 ? std::atoi(argv[4]) : 20;
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        WebSocketSettings ws;
        ws.url = argv[1];
        ws.viaTransport = ws.url.rfind("wss", 0) == 0 ? "WSS" : "WS";
        if (argc > 5)
            ws.caCertificatesFile = argv[5];
        // Declared before the agent, which holds a plain pointer to it, so it is destroyed after
        // the agent.
        Wait wait;
        UserAgent ua(makeWebSocketTransport(ws), [](const CallOptions&) { return std::make_unique<Media>(); });
        ua.addListener(&wait);
        UaSettings s;
        s.uri = std::string("sip:") + argv[2] + "@127.0.0.1:5071";
        s.password = argv[3];
        QElapsedTimer t;
        // Started once the agent and its transport exist, so building them is not counted.
        t.start();
        ua.start(s);
        while (!wait.registered && !wait.failed && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // A refusal and the 5 second limit both end up here.
        if (!wait.registered) {
            std::fprintf(stderr, "run %d: not registered\n", i);
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // Removed first, so state changes caused by stop() no longer reach it.
        ua.removeListener(&wait);
        ua.stop();
        // Gives work left over from stop() 50 ms of event loop while the agent still exists,
        // outside the measured time.
        QElapsedTimer drain;
        drain.start();
        while (drain.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::sort(ms.begin(), ms.end());
    // For an even count this is the upper of the two middle values: index 10, the eleventh
    // smallest, of 20. It needs at least one run.
    std::printf("ours %s: median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n", argv[1], ms[ms.size() / 2],
                ms.front(), ms.back(), n);
    return 0;
}
