// The user agent where networks are rough: long ringing, answers that are
// lost or come twice or from two forks, early media, late offers, a session
// interval the far side cannot take, a lost transport, challenges from
// parties that should not get our digest, huge timer values, and the agent
// going away while the application still holds its sessions.

#include "user_agent_fixture.h"

#include <map>

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;
using namespace std::chrono_literals;

namespace {

std::string toTagOf(const Message& m) { return parseNameAddr(m.headerOr("To"))->tag(); }

} // namespace

TEST_F(UserAgentTest, OutgoingCallRingsUntilAnsweredAndALostTransportLeavesNothingRinging)
{
    startConnected();
    auto s = ua_->call("2002");
    Message inv = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(inv, 180, "Ringing", "b1"));
    // A provisional answer ends the transaction timer: the call rings on.
    clock_.advance(40s);
    EXPECT_TRUE(server_.idle()) << "nothing is sent while the far side rings";
    EXPECT_EQ(listener_.count(CallState::Failed), 0);
    server_.deliver(Server::reply(inv, 200, "OK", "b1", {{"Contact", "<sip:2002@10.0.0.2;transport=ws>"}},
                                  FakeMedia::sdp("bob")));
    server_.nextRequest("ACK");
    EXPECT_TRUE(s->isEstablished());
    s->terminate();
    server_.deliver(Server::reply(server_.nextRequest("BYE"), 200, "OK"));

    // The transport drops while a call rings. Its answers went to the old
    // connection, so it is cancelled once the transport is back, whether the
    // call is still ours (a short loss) or the engine ended it meanwhile.
    for (bool endedDuringTheLoss : {false, true}) {
        SCOPED_TRACE(endedDuringTheLoss ? "ended during the loss" : "transport back first");
        listener_.calls.clear();
        auto ringing = ua_->call("3003");
        Message invite = server_.nextRequest("INVITE");
        server_.deliver(Server::reply(invite, 180, "Ringing", "c1"));
        server_.drop();
        EXPECT_FALSE(ringing->isEnded());
        if (endedDuringTheLoss) {
            ringing->terminate();
            EXPECT_TRUE(ringing->isEnded());
            EXPECT_EQ(listener_.calls.back().cause.statusCode, 487);
        }
        clock_.advance(5s); // the reconnection
        server_.connect();
        Message cancel = server_.nextRequest("CANCEL");
        EXPECT_EQ(branchOf(cancel), branchOf(invite));
        EXPECT_EQ(cseqOf(cancel), cseqOf(invite));
        EXPECT_TRUE(ringing->isEnded());
        EXPECT_EQ(listener_.count(CallState::Failed), 1);
        if (!endedDuringTheLoss)
            EXPECT_EQ(listener_.calls.back().cause, (Cause{503, "Service Unavailable"}));
        server_.deliver(Server::reply(cancel, 200, "OK", "c1"));
        EXPECT_TRUE(server_.idle());
    }
}

TEST_F(UserAgentTest, OurAnswerGoesAgainUntilItsAckAndEveryAnswerWeGetIsAcknowledged)
{
    startConnected();
    auto answerIncoming = [&](const std::string& callId, Message& inv) {
        inv = incomingInvite(callId);
        server_.deliver(inv);
        server_.nextResponse(100);
        std::string tag = toTagOf(server_.nextResponse(180));
        listener_.sessions.back()->answer();
        return tag;
    };
    Message inv;
    std::string tag = answerIncoming("lost-200", inv);
    Message ok = server_.nextResponse(200);
    // T1, doubling up to T2 (RFC 3261 13.3.1.4), whatever the transport.
    for (auto wait : {500ms, 1000ms, 2000ms, 4000ms, 4000ms}) {
        clock_.advance(wait - 1ms);
        EXPECT_TRUE(server_.idle());
        clock_.advance(1ms);
        EXPECT_EQ(server_.nextResponse(200).serialize(), ok.serialize());
    }
    server_.deliver(inDialog("ACK", inv, tag, 10));
    EXPECT_EQ(listener_.calls.back().state, CallState::Confirmed);
    clock_.advance(40s);
    EXPECT_TRUE(server_.idle()) << "the ACK stops the 2xx";
    EXPECT_TRUE(listener_.sessions.back()->isEstablished());

    // Never acknowledged: after 64*T1 the call ends with a BYE.
    Message inv2;
    answerIncoming("no-ack", inv2);
    clock_.advance(32s);
    Message m;
    while ((m = server_.next()).isResponse())
        EXPECT_EQ(m.status, 200);
    EXPECT_EQ(m.method, "BYE");
    EXPECT_EQ(listener_.calls.back().state, CallState::Ended);
    EXPECT_EQ(listener_.calls.back().cause.statusCode, 408);

    // As the caller: a 2xx that comes again gets its ACK again; a 2xx of a
    // second fork gets an ACK and a BYE on that dialog, and the call stays.
    std::shared_ptr<Session> out;
    Message invite = establishOutgoing(out);
    const std::vector<std::pair<std::string, std::string>> contact{{"Contact", "<sip:2002@10.0.0.2;transport=ws>"},
                                                                   {"Record-Route", "<sip:pbx.test;transport=ws;lr>"}};
    server_.deliver(Server::reply(invite, 200, "OK", "b1", contact, FakeMedia::sdp("bob")));
    Message again = server_.nextRequest("ACK");
    EXPECT_EQ(cseqOf(again), cseqOf(invite));
    EXPECT_EQ(toTagOf(again), "b1");
    Message fork = Server::reply(invite, 200, "OK", "b2", {{"Contact", "<sip:2002@10.0.0.9;transport=ws>"}},
                                 FakeMedia::sdp("other"));
    server_.deliver(fork);
    Message forkAck = server_.nextRequest("ACK");
    Message forkBye = server_.nextRequest("BYE");
    for (const Message* m : {&forkAck, &forkBye}) {
        EXPECT_EQ(toTagOf(*m), "b2");
        EXPECT_EQ(m->uri, "sip:2002@10.0.0.9;transport=ws");
        EXPECT_EQ(m->headerOr("Call-ID"), invite.headerOr("Call-ID"));
    }
    EXPECT_EQ(cseqOf(forkAck), cseqOf(invite));
    EXPECT_GT(cseqOf(forkBye), cseqOf(invite));
    server_.deliver(fork);
    EXPECT_EQ(toTagOf(server_.nextRequest("ACK")), "b2");
    EXPECT_TRUE(server_.idle()) << "one BYE per fork";
    EXPECT_TRUE(out->isEstablished());
    EXPECT_EQ(out->remoteTag(), "b1");
    EXPECT_EQ(listener_.count(CallState::Ended), 1); // the unacknowledged call's
}

TEST_F(UserAgentTest, EarlyMediaIsAppliedAndReportedWhenItsAudioArrives)
{
    startConnected();
    const std::string early = FakeMedia::sdp("early");
    std::string changed = early;
    changed.replace(changed.find("o=- 1 1"), 7, "o=- 1 2");
    const std::vector<std::pair<std::string, std::string>> contact{{"Contact", "<sip:2002@10.0.0.2;transport=ws>"}};
    // The final answer repeats the early one (the media keeps it), or
    // differs from it (another fork, a changed mind): then a new offer
    // brings the media to the final answer.
    for (bool finalDiffers : {false, true}) {
        SCOPED_TRACE(finalDiffers ? "final answer differs" : "final answer repeats");
        listener_.calls.clear();
        media_->remote.clear();
        auto s = ua_->call("2002");
        Message inv = server_.nextRequest("INVITE");
        server_.deliver(Server::reply(inv, 183, "Session Progress", "b1", contact, early));
        EXPECT_EQ(media_->remote, std::vector<std::string>{early});
        EXPECT_EQ(listener_.calls.back().state, CallState::Progress);
        EXPECT_EQ(listener_.calls.back().cause.statusCode, 183);
        // Reported once the far side's audio is there, before any answer.
        ASSERT_TRUE(media_->last && media_->last->onRemoteMedia);
        media_->last->onRemoteMedia();
        EXPECT_EQ(listener_.calls.back().state, CallState::Stream);
        EXPECT_EQ(listener_.calls.back().originator, Originator::Remote);
        EXPECT_FALSE(s->isEstablished());
        media_->last->onRemoteMedia();
        EXPECT_EQ(listener_.count(CallState::Stream), 1);

        server_.deliver(Server::reply(inv, 200, "OK", "b1", contact, finalDiffers ? changed : early));
        server_.nextRequest("ACK");
        EXPECT_TRUE(s->isEstablished());
        EXPECT_EQ(media_->remote.size(), 1u) << "the early answer is not applied twice";
        if (finalDiffers) {
            Message reoffer = server_.nextRequest("INVITE");
            EXPECT_EQ(sdp::direction(reoffer.body), "sendrecv");
            server_.deliver(Server::reply(reoffer, 200, "OK", "", contact, changed));
            server_.nextRequest("ACK");
            EXPECT_EQ(media_->remote.back(), changed);
        }
        EXPECT_TRUE(server_.idle());
        s->terminate();
        server_.nextRequest("BYE");
    }
}

TEST_F(UserAgentTest, LateOfferIsAnsweredWithOurOfferAndTheAnswerComesInTheAck)
{
    startConnected();
    media_->refused = "s=refused";
    struct Row {
        const char* name;
        const char* callId;
        std::string ackBody;
        bool taken;
    };
    const Row rows[] = {
        {"answer in the ACK", "late-1", FakeMedia::sdp("caller"), true},
        {"no answer in the ACK", "late-2", "", false},
        // One that does not fit our offer (another m-section, say).
        {"an answer the media refuses", "late-3", FakeMedia::sdp("refused"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        listener_.calls.clear();
        Message inv = incomingInvite(row.callId);
        inv.removeHeader("Content-Type");
        inv.body.clear();
        server_.deliver(inv);
        server_.nextResponse(100);
        std::string tag = toTagOf(server_.nextResponse(180));
        auto s = listener_.sessions.back();
        const int offers = media_->offers;
        s->answer();
        Message ok = server_.nextResponse(200);
        EXPECT_EQ(media_->offers, offers + 1);
        EXPECT_EQ(ok.body, FakeMedia::sdp("offer"));
        EXPECT_EQ(ok.headerOr("Content-Type"), "application/sdp");
        server_.deliver(inDialog("ACK", inv, tag, 10, row.ackBody));
        if (row.taken) {
            EXPECT_EQ(media_->remote.back(), FakeMedia::sdp("caller"));
            EXPECT_TRUE(s->isEstablished());
            EXPECT_EQ(listener_.calls.back().state, CallState::Stream);
            s->terminate();
        } else {
            // No answer to our offer that the media takes: no media to speak over.
            EXPECT_EQ(listener_.calls.back().state, CallState::Ended);
        }
        server_.nextRequest("BYE");
    }
}

TEST_F(UserAgentTest, SessionIntervalTooSmallIsAskedAgainWithTheMinimumGiven)
{
    startConnected();
    auto s = ua_->call("2002");
    Message inv = server_.nextRequest("INVITE");
    EXPECT_EQ(inv.headerOr("Session-Expires"), "120;refresher=uac");
    server_.deliver(Server::reply(inv, 422, "Session Interval Too Small", "b1", {{"Min-SE", "1800"}}));
    server_.nextRequest("ACK");
    Message again = server_.nextRequest("INVITE");
    EXPECT_EQ(again.headerOr("Session-Expires"), "1800;refresher=uac");
    EXPECT_EQ(again.headerOr("Min-SE"), "1800");
    EXPECT_EQ(cseqOf(again), cseqOf(inv) + 1);
    EXPECT_EQ(again.headerOr("Call-ID"), inv.headerOr("Call-ID"));
    EXPECT_NE(branchOf(again), branchOf(inv));
    EXPECT_FALSE(s->isEnded());
    server_.deliver(Server::reply(again, 200, "OK", "b1",
                                  {{"Contact", "<sip:2002@10.0.0.2;transport=ws>"}, {"Session-Expires", "1800;refresher=uac"}},
                                  FakeMedia::sdp("bob")));
    EXPECT_EQ(cseqOf(server_.nextRequest("ACK")), cseqOf(again));
    // We refresh at half the interval the far side took.
    clock_.advance(899s);
    EXPECT_TRUE(server_.idle());
    clock_.advance(1s);
    EXPECT_EQ(server_.nextRequest("UPDATE").headerOr("Session-Expires"), "1800;refresher=uac");
}

TEST_F(UserAgentTest, OnlyTheAccountsRealmGetsItsDigestAndTheStrongestChallengeIsAnswered)
{
    startConnected(true);
    // The registrar offers MD5 and SHA-256 in its realm (not the domain's
    // name): SHA-256 is answered, and the realm becomes the account's.
    Message r1 = server_.nextRequest("REGISTER");
    server_.deliver(Server::reply(r1, 401, "Unauthorized", "srv",
                                  {{"WWW-Authenticate", "Digest realm=\"kelvora\", nonce=\"m\", qop=\"auth\", algorithm=MD5"},
                                   {"WWW-Authenticate", "Digest realm=\"kelvora\", nonce=\"s\", qop=\"auth\", algorithm=SHA-256"}}));
    Message r2 = server_.nextRequest("REGISTER");
    const std::string auth = r2.headerOr("Authorization");
    EXPECT_NE(auth.find("algorithm=SHA-256"), std::string::npos);
    EXPECT_NE(auth.find("nonce=\"s\""), std::string::npos);
    server_.deliver(Server::reply(r2, 200, "OK", "srv"));
    ASSERT_TRUE(ua_->isRegistered());

    std::shared_ptr<Session> s;
    establishOutgoing(s);
    auto proxyChallenge = [](const std::string& realm) {
        return std::vector<std::pair<std::string, std::string>>{
            {"Proxy-Authenticate", "Digest realm=\"" + realm + "\", nonce=\"x\", qop=\"auth\""}};
    };
    // The far party challenges our re-INVITE in its own realm: no digest.
    int answered = 0;
    ASSERT_TRUE(s->hold([&] { ++answered; }));
    Message hold = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(hold, 407, "Proxy Authentication Required", "", proxyChallenge("far.example")));
    server_.nextRequest("ACK");
    EXPECT_TRUE(server_.idle()) << "credentials went to another realm";
    EXPECT_EQ(answered, 1);
    // Nor in the account's realm: the proxy never challenges in a dialog.
    ASSERT_TRUE(s->unhold([&] { ++answered; }));
    Message unhold = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(unhold, 407, "Proxy Authentication Required", "", proxyChallenge("kelvora")));
    server_.nextRequest("ACK");
    EXPECT_TRUE(server_.idle()) << "credentials went to the far party";
    EXPECT_EQ(answered, 2);
    // Outside a dialog the proxy's 407 in the account's realm is answered.
    ua_->sendMessage("3003", "hi", "text/plain", [](const Cause&) {});
    Message first = server_.nextRequest("MESSAGE");
    server_.deliver(Server::reply(first, 407, "Proxy Authentication Required", "m", proxyChallenge("kelvora")));
    Message withAuth = server_.nextRequest("MESSAGE");
    EXPECT_NE(withAuth.headerOr("Proxy-Authorization").find("realm=\"kelvora\""), std::string::npos);
    server_.deliver(Server::reply(withAuth, 202, "Accepted", "m"));

    // A MESSAGE challenged by another realm fails with that challenge.
    Cause done;
    ua_->sendMessage("3003", "hi", "text/plain", [&](const Cause& c) { done = c; });
    Message msg = server_.nextRequest("MESSAGE");
    server_.deliver(Server::reply(msg, 407, "Proxy Authentication Required", "m", proxyChallenge("elsewhere")));
    EXPECT_EQ(done.statusCode, 407);
    EXPECT_TRUE(server_.idle());
}

TEST_F(UserAgentTest, HugeSessionExpiresIsClampedNotOverflowed)
{
    startConnected();
    const std::string huge = "99999999999999999999";
    // As the caller: no refresh loop.
    std::shared_ptr<Session> out;
    establishOutgoing(out, {{"Session-Expires", huge + ";refresher=uac"}});
    // As the callee: no BYE right after the ACK.
    Message inv = incomingInvite("huge", {{"Session-Expires", huge}, {"Supported", "timer"}});
    server_.deliver(inv);
    server_.nextResponse(100);
    std::string tag = toTagOf(server_.nextResponse(180));
    auto in = listener_.sessions.back();
    in->answer();
    EXPECT_EQ(server_.nextResponse(200).headerOr("Session-Expires"), "4294967295;refresher=uac");
    server_.deliver(inDialog("ACK", inv, tag, 10));
    clock_.advance(std::chrono::hours(24 * 30));
    EXPECT_TRUE(server_.idle());
    EXPECT_TRUE(out->isEstablished());
    EXPECT_TRUE(in->isEstablished());
}

TEST_F(UserAgentTest, AfterAReconnectionEachDialogRefreshesItsTarget)
{
    startConnected(true);
    registerWithChallenge();
    std::shared_ptr<Session> s;
    Message inv = establishOutgoing(s);
    // With an ICE restart when the media can make one, else the media as it is.
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "ICE restart" : "plain offer");
        media_->canRestart = restart;
        const int restarts = media_->restarts;
        server_.drop();
        clock_.advance(5s);
        server_.connect();
        Message reg = server_.nextRequest("REGISTER");
        Message refresh = server_.nextRequest("INVITE");
        EXPECT_EQ(refresh.uri, "sip:2002@10.0.0.2;transport=ws");
        EXPECT_EQ(toTagOf(refresh), "b1");
        EXPECT_EQ(refresh.headerOr("Contact"), "<sip:1001@" + ownHost(refresh) + ";transport=ws>");
        EXPECT_EQ(refresh.body, restart ? FakeMedia::sdp("restart") : FakeMedia::sdp("offer"));
        EXPECT_EQ(media_->restarts, restarts + (restart ? 1 : 0));
        server_.deliver(Server::reply(refresh, 200, "OK", "", {}, FakeMedia::sdp("bob")));
        server_.nextRequest("ACK");
        server_.deliver(Server::reply(reg, 200, "OK", "srv"));
        EXPECT_TRUE(s->isEstablished());
        EXPECT_EQ(listener_.count(CallState::Hold) + listener_.count(CallState::Unhold), 0);
    }
}

// A call hung up while the transport is down, or just before the flow died
// without its BYE answered: the far side would keep a call that no one is
// on. Each BYE goes out on the next connection instead.
TEST_F(UserAgentTest, AByeThatFindsNoFlowGoesOutOnTheNextConnection)
{
    startConnected();
    std::shared_ptr<Session> beforeTheLoss, duringTheLoss;
    establishOutgoing(beforeTheLoss);
    establishOutgoing(duringTheLoss);
    beforeTheLoss->terminate();
    const Message unanswered = server_.nextRequest("BYE");
    server_.drop();
    duringTheLoss->terminate();
    // The calls end here at once, whatever the far side hears and when.
    EXPECT_TRUE(beforeTheLoss->isEnded());
    EXPECT_TRUE(duringTheLoss->isEnded());
    EXPECT_EQ(listener_.count(CallState::Ended), 2);
    EXPECT_TRUE(server_.idle());

    clock_.advance(5s); // the reconnection
    server_.connect();
    std::map<std::string, Message> byes;
    for (int i = 0; i < 2; ++i) {
        Message bye = server_.nextRequest("BYE");
        byes[bye.headerOr("Call-ID")] = bye;
    }
    ASSERT_EQ(byes.count(beforeTheLoss->callId()), 1u);
    ASSERT_EQ(byes.count(duringTheLoss->callId()), 1u);
    // The same request, sent again on a new flow: a new transaction.
    const Message& again = byes[beforeTheLoss->callId()];
    EXPECT_EQ(cseqOf(again), cseqOf(unanswered));
    EXPECT_EQ(toTagOf(again), toTagOf(unanswered));
    EXPECT_NE(branchOf(again), branchOf(unanswered));
    for (const Message* bye : {&byes[beforeTheLoss->callId()], &byes[duringTheLoss->callId()]}) {
        EXPECT_EQ(bye->uri, "sip:2002@10.0.0.2;transport=ws");
        EXPECT_EQ(bye->headerOr("Route"), "<sip:pbx.test;transport=ws;lr>");
        server_.deliver(Server::reply(*bye, 200, "OK"));
    }
    // Sent once: neither the next loss nor a stopped agent sends them again.
    server_.drop();
    clock_.advance(5s);
    server_.connect();
    std::shared_ptr<Session> atTheStop;
    establishOutgoing(atTheStop);
    server_.drop();
    atTheStop->terminate();
    ua_->stop();
    ua_->start(settings());
    server_.connect();
    EXPECT_TRUE(server_.idle()) << server_.next().summary();
}

TEST_F(UserAgentTest, AgentGoneWhileTheApplicationHoldsItsSessions)
{
    // A real WebSocket closes on a later turn; the application keeps its
    // sessions. Nothing the agent started may run into it afterwards.
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then destroyed" : "destroyed");
        server_.s->asyncClose = true;
        startConnected();
        auto ringing = ua_->call("2002");
        server_.deliver(Server::reply(server_.nextRequest("INVITE"), 180, "Ringing", "b1"));
        server_.deliver(incomingInvite(stopFirst ? "unacked-1" : "unacked-2"));
        auto unacked = listener_.sessions.back();
        unacked->answer(); // a 200 that no ACK will stop
        server_.s->sent.clear();
        std::shared_ptr<Session> talking;
        establishOutgoing(talking);
        ASSERT_TRUE(talking->hold());
        server_.deliver(Server::reply(server_.nextRequest("INVITE"), 491, "Request Pending"));
        // A glare retry and a session timer wait too.
        if (stopFirst)
            ua_->stop();
        ua_.reset();
        clock_.advance(60s);
        for (auto& s : {ringing, unacked, talking}) {
            s->terminate();
            s->answer();
            EXPECT_FALSE(s->hold());
            EXPECT_FALSE(s->unhold());
            EXPECT_FALSE(s->refer("3003"));
            EXPECT_FALSE(s->sendInfo("text/plain", "x"));
            EXPECT_FALSE(s->sendDtmf("1", DtmfMode::Info));
            EXPECT_FALSE(s->sendUpdate());
            s->mute();
            EXPECT_TRUE(s->isEnded());
        }
        clock_.advance(60s);
        // A new agent for the next round.
        server_.s->sent.clear();
        server_.s->connected = false;
        SetUp();
    }
}
