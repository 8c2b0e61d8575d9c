// Our user agent against a real Kamailio (registrar + proxy) over ws and wss,
// and two or three of our agents calling each other through it. Started by
// run_peer_tests.sh inside a network namespace with loopback only.

#include "platform/sip/fake_sip.h"
#include "support/event_loop.h"

#include "platform/sip/sdp.h"
#include "platform/sip/user_agent.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;
using namespace std::chrono_literals;

namespace {

// Runs end-to-end scenarios in which each Peer owns a user agent, a log of its fake media and a
// recorder of everything the agent reports. A test builds its peers, waits for them to register,
// drives calls or messages through the agent, and then checks the records on both sides. Waiting
// is done by polling with a time limit. The records pile up over a peer's life, so a test that
// makes several calls must clear them in between. Paths and the trace switch come from environment
// variables.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Callers therefore can't tell unset from empty.
    return v ? v : "";
}

// The agent holds a raw pointer to the listener, so ua is declared last: members are destroyed in
// reverse order, and the agent goes before what it points to.
struct Peer {
    std::shared_ptr<FakeMedia::Log> media = std::make_shared<FakeMedia::Log>();
    RecordingListener listener;
    std::unique_ptr<UserAgent> ua;

    // Returns as soon as the agent is started, not once it is registered, so tests wait on
    // registered() before they place calls. expires is in seconds.
    Peer(const std::string& user, bool secure, const std::string& password = "", int expires = 600,
         bool withCa = true)
    {
        WebSocketSettings ws;
        ws.url = secure ? "wss://127.0.0.1:5072" : "ws://127.0.0.1:5071";
        ws.viaTransport = secure ? "WSS" : "WS";
        if (withCa)
            ws.caCertificatesFile = env("KAMAILIO_DIR") + "/ca.pem";
        ws.connectTimeoutMs = 3000;
        // The factory keeps its own reference to the log, so all calls of a peer write to the same
        // one, oldest entry first.
        ua = std::make_unique<UserAgent>(makeWebSocketTransport(ws), [log = media](const CallOptions&) {
            return std::make_unique<FakeMedia>(log);
        });
        ua->addListener(&listener);
        UaSettings s;
        // The account's address and the Contact parameters name the plain port even for a wss
        // peer; only the WebSocket settings differ between the two.
        s.uri = "sip:" + user + "@127.0.0.1:5071";
        s.authorizationUser = user;
        s.displayName = user;
        // An empty password means the account's right one, so a test passes a password only to get
        // it wrong.
        s.password = password.empty() ? "secret" + user : password;
        s.userAgent = "Telvoy test";
        s.registerExpires = expires;
        s.registerContactParams = {{"transport", "ws"}, {"port", "5071"}};
        // Equal limits pin the reconnect delay to 1 s, which keeps recovery well inside the 8 s
        // the restart test allows.
        s.recoveryMinSeconds = 1;
        s.recoveryMaxSeconds = 1;
        if (!env("SIP_TRACE").empty())
            s.traffic = [user](const char* d, const std::string& t) { fprintf(stderr, "[%s %s]\n%s\n", user.c_str(), d, t.c_str()); };
        ua->start(s);
    }
    // After stop() the wait of up to 1 s lets the connection close while agent and listener still
    // exist. Its result is ignored, so a slow close fails no test.
    ~Peer()
    {
        if (!env("SIP_TRACE").empty())
            for (auto& [st, c] : listener.transport)
                fprintf(stderr, "transport %s %d %s\n", toString(st), c.statusCode, c.reasonPhrase.c_str());
        ua->stop();
        tvy::test::spinUntil([&] { return !ua->isConnected(); }, 1s);
    }
    bool registered(std::chrono::milliseconds t = 5s)
    {
        return tvy::test::spinUntil([&] { return ua->isRegistered(); }, t);
    }
    // Looks at the recorded history, not at the present state: an event from an earlier call
    // satisfies it at once unless reset() came first.
    bool hasState(CallState s, std::chrono::milliseconds t = 5s)
    {
        return tvy::test::spinUntil([&] { return listener.count(s) > 0; }, t);
    }
    int count(CallState s) const { return listener.count(s); }
    // Null when no such event was recorded, so check with hasState() before using the result.
    const CallStateEvent* last(CallState s) const { return listener.last(s); }
    // The predicate stores the session as it polls; on timeout the result is null.
    std::shared_ptr<Session> incoming(std::chrono::milliseconds t = 5s)
    {
        std::shared_ptr<Session> s;
        tvy::test::spinUntil([&] { return (s = listener.ringing()) != nullptr; }, t);
        return s;
    }
    // Clears only call events and sessions. Messages, INFOs, REFERs, registration and transport
    // events stay.
    void reset() { listener.calls.clear(); listener.sessions.clear(); }
};

void kamailio(const char* what)
{
    // For "restart" the command is the control program, the word restart, then Kamailio's folder.
    // std::system blocks until it ends, and a failed ASSERT leaves only this helper, not the
    // calling test.
    std::string cmd = env("KAMAILIO_CTL") + " " + what + " " + env("KAMAILIO_DIR");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

} // namespace

TEST(SipKamailio, RegistersWithDigestOverWsAndWssAndUnregisters)
{
    for (bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "wss" : "ws");
        Peer p("1001", secure);
        ASSERT_TRUE(p.registered()) << "no registration";
        // back() on an empty vector is undefined, so this must stop the test before the next
        // lines.
        ASSERT_FALSE(p.listener.registration.empty());
        EXPECT_EQ(p.listener.registration.back().first, RegistrationState::Registered);
        EXPECT_EQ(p.listener.registration.back().second.statusCode, 200);
        p.ua->unregister();
        ASSERT_TRUE(tvy::test::spinUntil([&] { return p.listener.registration.back().first == RegistrationState::Unregistered; }, 5s));
        EXPECT_FALSE(p.ua->isRegistered());
    }
}

TEST(SipKamailio, WrongPasswordFailsAndAnUntrustedCertificateNeverConnects)
{
    Peer bad("1001", false, "wrong");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !bad.listener.registration.empty(); }, 5s));
    EXPECT_EQ(bad.listener.registration.back().first, RegistrationState::Failed);
    EXPECT_EQ(bad.listener.registration.back().second.statusCode, 401);

    // The empty password selects the right one, which leaves the missing CA as the only reason to
    // fail.
    Peer untrusted("1002", true, "", 600, /*withCa=*/false);
    // The predicate is never true, so this is a fixed pause. It is longer than the 1 s recovery
    // delay, so a later attempt would show up too.
    tvy::test::spinUntil([] { return false; }, 1500ms);
    EXPECT_FALSE(untrusted.ua->isConnected());
    EXPECT_TRUE(untrusted.listener.registration.empty());
}

TEST(SipKamailio, RefreshesAndRegistersAgainAfterKamailioRestarts)
{
    Peer p("1003", false, "", 10);
    ASSERT_TRUE(p.registered());
    // A refresh shows up as a further registration event, so a growing count proves it;
    // isRegistered() is true before and after.
    std::size_t before = p.listener.registration.size();
    // The 10 s binding is refreshed before it lapses.
    ASSERT_TRUE(tvy::test::spinUntil([&] { return p.listener.registration.size() > before; }, 9s));
    EXPECT_EQ(p.listener.registration.back().first, RegistrationState::Registered);

    kamailio("restart");
    // The drop must be seen first: until then isRegistered() may still report the old connection's
    // registration, and the next wait would prove nothing.
    ASSERT_TRUE(tvy::test::spinUntil([&] {
        for (auto& t : p.listener.transport)
            if (t.first == TransportState::Disconnected)
                return true;
        return false;
    }, 5s));
    ASSERT_TRUE(p.registered(8s)) << "no registration after the restart";
}

TEST(SipKamailio, CallsBetweenTwoAgentsBothWays)
{
    // One agent on ws and one on wss, so each call and message crosses from one transport to the
    // other in the proxy.
    Peer a("1001", false), b("1002", true);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());

    // a calls b; b answers; hold and unhold from each side; INFO; a hangs up.
    auto call = a.ua->call("1002", {{"X-Uniqueid: 555.1"}});
    ASSERT_TRUE(call);
    auto in = b.incoming();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->requestHeaderValues("X-Uniqueid"), std::vector<std::string>{"555.1"});
    EXPECT_EQ(in->remoteIdentity().uri.user, "1001");
    ASSERT_TRUE(a.hasState(CallState::Progress));
    EXPECT_EQ(a.last(CallState::Progress)->cause.statusCode, 180);
    in->answer();
    ASSERT_TRUE(a.hasState(CallState::Confirmed));
    ASSERT_TRUE(b.hasState(CallState::Confirmed));
    EXPECT_EQ(a.media->remote.back(), FakeMedia::sdp("answer"));
    EXPECT_EQ(b.media->remote.front(), FakeMedia::sdp("offer"));

    bool answered = false;
    ASSERT_TRUE(call->hold([&] { answered = true; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    ASSERT_TRUE(b.hasState(CallState::Hold));
    // The first flag is b's own hold, the second the other side's: only a has put the call on
    // hold.
    EXPECT_EQ(in->isOnHold(), (HoldState{false, true}));
    // The holder offers sendonly, and the party on hold answers recvonly.
    EXPECT_EQ(sdp::direction(b.media->remote.back()), "sendonly");
    EXPECT_EQ(sdp::direction(a.media->remote.back()), "recvonly");
    // Cleared before each new request, or the next wait would end at once on the previous answer.
    answered = false;
    ASSERT_TRUE(call->unhold([&] { answered = true; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    ASSERT_TRUE(b.hasState(CallState::Unhold));

    answered = false;
    ASSERT_TRUE(in->hold([&] { answered = true; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));
    ASSERT_TRUE(a.hasState(CallState::Hold));
    EXPECT_EQ(a.last(CallState::Hold)->originator, Originator::Remote);
    answered = false;
    ASSERT_TRUE(in->unhold([&] { answered = true; }));
    ASSERT_TRUE(tvy::test::spinUntil([&] { return answered; }, 5s));

    ASSERT_TRUE(call->sendDtmf("12", DtmfMode::Info));
    // Each digit travels in an INFO of its own, so "12" makes two and the second carries Signal=2.
    ASSERT_TRUE(tvy::test::spinUntil([&] { return b.listener.infos.size() == 2; }, 5s));
    EXPECT_EQ(b.listener.infos[1].body, "Signal=2\r\nDuration=100\r\n");

    call->terminate();
    ASSERT_TRUE(b.hasState(CallState::Ended));
    EXPECT_EQ(b.last(CallState::Ended)->originator, Originator::Remote);

    // b calls a; a answers; b's side is hung up by a.
    a.reset();
    // Without clearing both sides, the Confirmed and Ended events of the first call would satisfy
    // the waits below.
    b.reset();
    auto back = b.ua->call("1001");
    auto inA = a.incoming();
    ASSERT_TRUE(inA);
    inA->answer();
    ASSERT_TRUE(b.hasState(CallState::Confirmed));
    ASSERT_TRUE(a.hasState(CallState::Confirmed));
    inA->terminate();
    ASSERT_TRUE(b.hasState(CallState::Ended));
    EXPECT_EQ(b.last(CallState::Ended)->originator, Originator::Remote);

    // CANCEL before the answer; a decline with 486.
    a.reset();
    b.reset();
    auto early = a.ua->call("1002");
    ASSERT_TRUE(b.incoming());
    // A CANCEL may be sent only after a provisional response, so the 180 has to be in before the
    // caller gives up.
    ASSERT_TRUE(a.hasState(CallState::Progress));
    early->terminate();
    ASSERT_TRUE(b.hasState(CallState::Failed));
    EXPECT_EQ(b.last(CallState::Failed)->cause.statusCode, 487);
    EXPECT_EQ(b.last(CallState::Failed)->originator, Originator::Remote);

    a.reset();
    b.reset();
    a.ua->call("1002");
    auto declined = b.incoming();
    ASSERT_TRUE(declined);
    declined->terminate(486);
    ASSERT_TRUE(a.hasState(CallState::Failed));
    // The decline gave only the code, yet the caller must see the standard phrase with it.
    EXPECT_EQ(a.last(CallState::Failed)->cause, (Cause{486, "Busy Here"}));
}

TEST(SipKamailio, MessagesBothWays)
{
    Peer a("1001", false), b("1002", true);
    ASSERT_TRUE(a.registered());
    ASSERT_TRUE(b.registered());
    Cause got;
    a.ua->sendMessage("1002", "\"uniqueid\":\"7001\",\"callid\":\"x\"", "text/plain", [&](const Cause& c) { got = c; });
    // The message reaching b and the 200 reaching a may come in either order, so both are awaited.
    // A status of 0 means no answer yet.
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !b.listener.messages.empty() && got.statusCode; }, 5s));
    EXPECT_EQ(got.statusCode, 200);
    EXPECT_EQ(b.listener.messages[0].body, "\"uniqueid\":\"7001\",\"callid\":\"x\"");
    b.ua->sendMessage("1001", "pong");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !a.listener.messages.empty(); }, 5s));
    EXPECT_EQ(a.listener.messages[0].body, "pong");
}

TEST(SipKamailio, BlindAndAttendedTransfers)
{
    Peer a("1001", false), b("1002", false), c("1003", true);
    ASSERT_TRUE(a.registered() && b.registered() && c.registered());

    // b accepts REFERs: it calls the target (with its Replaces) and reports.
    b.listener.onCall = nullptr;
    // Returns the caller's session, then the callee's. It uses EXPECT because a failing ASSERT
    // returns void, which a lambda with a result can't do. Both ends are awaited, as the callee is
    // up only after the ACK.
    auto establish = [](Peer& from, Peer& to, const std::string& number) {
        auto s = from.ua->call(number);
        auto in = to.incoming();
        EXPECT_TRUE(in);
        if (in)
            in->answer();
        EXPECT_TRUE(tvy::test::spinUntil([&] { return s->isEstablished() && in && in->isEstablished(); }, 5s));
        return std::make_pair(s, in);
    };

    // Blind: a refers b to c.
    auto abPair = establish(a, b, "1002");
    auto ab = abPair.first, ba = abPair.second;
    std::vector<std::string> progress;
    auto sub = ab->refer("1003");
    ASSERT_TRUE(sub);
    sub->requestSucceeded = [&](int st) { progress.push_back("ok" + std::to_string(st)); };
    sub->trying = [&](int, const std::string&) { progress.push_back("trying"); };
    sub->accepted = [&](int, const std::string&) { progress.push_back("accepted"); };
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !b.listener.refers.empty(); }, 5s));
    auto refer = b.listener.refers.back();
    EXPECT_EQ(refer->target().uri.user, "1003");
    auto bc = b.ua->call(refer->target().uri.toString());
    auto cb = c.incoming();
    ASSERT_TRUE(cb);
    cb->answer();
    ASSERT_TRUE(tvy::test::spinUntil([&] { return bc->isEstablished(); }, 5s));
    refer->notify(200, "OK");
    // The three entries are the 202 to the REFER, a trying report the test never asks for, and the
    // final 200 sent by notify().
    ASSERT_TRUE(tvy::test::spinUntil([&] { return progress.size() == 3; }, 5s));
    EXPECT_EQ(progress, (std::vector<std::string>{"ok202", "trying", "accepted"}));
    // The transfer itself doesn't end the first call; a has to hang up its own leg.
    ab->terminate();
    bc->terminate();
    ASSERT_TRUE(tvy::test::spinUntil([&] { return cb->isEnded() && ba->isEnded(); }, 5s));

    // Attended: a talks to b and to c, then refers b to c replacing a–c.
    a.reset(); b.reset(); c.reset();
    // reset() keeps REFERs, and the one from the blind transfer would end the wait below too
    // early.
    b.listener.refers.clear();
    auto ab2 = establish(a, b, "1002").first;
    auto acPair = establish(a, c, "1003");
    auto ac = acPair.first, ca = acPair.second;
    // The tags are given as c sees them, since c must find the call: a's remote tag is c's own and
    // goes in as the to-tag, a's local tag as the from-tag.
    auto sub2 = ab2->refer("1003", {ReplacesTarget{ac->callId(), ac->remoteTag(), ac->localTag()},
                                    {"Referred-By: <sip:1001@127.0.0.1>"}});
    ASSERT_TRUE(sub2);
    bool accepted = false;
    sub2->accepted = [&](int, const std::string&) { accepted = true; };
    ASSERT_TRUE(tvy::test::spinUntil([&] { return !b.listener.refers.empty(); }, 5s));
    auto r2 = b.listener.refers.back();
    EXPECT_EQ(r2->request().headerOr("Referred-By"), "<sip:1001@127.0.0.1>");
    auto rep = r2->replaces();
    ASSERT_TRUE(rep);
    CallOptions withReplaces;
    withReplaces.extraHeaders = {"Replaces: " + rep->callId + ";to-tag=" + rep->toTag + ";from-tag=" + rep->fromTag};
    auto bc2 = b.ua->call(r2->target().uri.user, withReplaces);
    std::shared_ptr<Session> replacing;
    // c now has two sessions, its call with a and the new one; only the new one names a session it
    // replaces.
    ASSERT_TRUE(tvy::test::spinUntil([&] {
        for (auto& s : c.listener.sessions)
            if (s->replacedSession())
                replacing = s;
        return replacing != nullptr;
    }, 5s));
    EXPECT_EQ(replacing->replacedSession(), ca);
    replacing->answer();
    // The test ends the replaced call on c's side itself, and that is what later ends a's session
    // with c.
    ca->terminate();
    ASSERT_TRUE(tvy::test::spinUntil([&] { return bc2->isEstablished(); }, 5s));
    r2->notify(200, "OK");
    ASSERT_TRUE(tvy::test::spinUntil([&] { return accepted; }, 5s));
    ab2->terminate();
    ASSERT_TRUE(tvy::test::spinUntil([&] { return ac->isEnded(); }, 5s));
}

TEST(SipKamailio, SippBehindKamailioAnswersAndGetsOurAckAndBye)
{
    // A SIPp answerer: 180, 200, then it waits for our ACK and BYE,
    // which travel the route set (WebSocket in, UDP out) through Kamailio.
    QProcess sipp;
    // With -m 1 SIPp exits after a single call, and its exit code tells whether the call went as
    // scripted. The 20 s limit stops it if no call comes.
    sipp.start("sipp", {"-sf", QString::fromStdString(env("SIPP_SCENARIO")), "-i", "127.0.0.1", "-p", "5090", "-m", "1", "-nostdin", "-timeout", "20s"});
    ASSERT_TRUE(sipp.waitForStarted(3000));
    // Wait until its UDP port is bound (port 5090 is 13E2 in /proc/net/udp).
    ASSERT_TRUE(tvy::test::spinUntil([] {
        // The file is reopened on each poll to get a fresh snapshot. The colon and the space pin
        // the match to a whole port field, not digits inside another column.
        QFile f("/proc/net/udp");
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(":13E2 ");
    }, 10s)) << "SIPp did not start";

    Peer a("1004", false);
    ASSERT_TRUE(a.registered());
    auto call = a.ua->call("sipp");
    ASSERT_TRUE(call);
    ASSERT_TRUE(a.hasState(CallState::Confirmed)) << "SIPp did not answer";
    // The proxy may pass the 180 and the 200 in either order.
    if (auto progress = a.last(CallState::Progress))
        EXPECT_EQ(progress->cause.statusCode, 180);
    // A fixed pause that gives our ACK time to reach SIPp before the BYE follows.
    tvy::test::spinUntil([] { return false; }, 200ms);
    call->terminate();
    ASSERT_TRUE(tvy::test::spinUntil([&] { return sipp.state() == QProcess::NotRunning; }, 10s));
    EXPECT_EQ(sipp.exitCode(), 0) << "SIPp counted the call as failed: " << sipp.readAllStandardError().toStdString();
}
