/*
 * Plays whole SIP exchanges between a user agent and a scripted server, with a fake media object
 * and a clock that moves only when a test advances it. The usual step is to act on ua_ or a
 * Session, take the message the agent sent with nextRequest or nextResponse, deliver a built
 * reply, and then check what listener_ recorded. Sent messages are taken in order, so each one has
 * to be consumed before the next is checked, and idle() shows that nothing more went out. Events
 * in listener_ pile up over a test, which is why many checks look at the last entry or at a count.
 * Dialog tags and CSeq numbers carry over from one step to the next, so steps can't be reordered
 * freely.
 */
#include "user_agent_fixture.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;
using namespace std::chrono_literals;

TEST_F(UserAgentTest, RegistersWithDigestRefreshesAndRecoversAfterTransportLoss)
{
    // With true, a REGISTER is expected as soon as the transport is up. The call tests leave the
    // argument out and start directly with calls.
    startConnected(true);
    // ASSERT stops the test here, because the next line would otherwise index past the end of a
    // shorter list.
    ASSERT_EQ(listener_.transport.size(), 2u);
    EXPECT_EQ(listener_.transport[1].first, TransportState::Connected);

    // Copies the head of the queue without removing it, so the same REGISTER is still there for
    // registerWithChallenge to take and answer.
    Message first = server_.s->sent.front();
    EXPECT_EQ(first.uri, "sip:pbx.test:5071");
    // The host comes from the message itself, so the check holds for whatever host the agent put
    // there.
    EXPECT_EQ(first.headerOr("Contact"), "<sip:1001@" + ownHost(first) + ";transport=ws>;expires=600");
    EXPECT_EQ(first.headerOr("Expires"), "600");
    EXPECT_EQ(first.headerOr("User-Agent"), "Telvoy test");
    EXPECT_EQ(parseVia(first.headerOr("Via"))->transport, "WS");
    registerWithChallenge();
    ASSERT_EQ(listener_.registration.size(), 1u);
    EXPECT_EQ(listener_.registration[0].first, RegistrationState::Registered);
    EXPECT_TRUE(ua_->isRegistered());

    // Refresh ahead of expiry, not before.
    clock_.advance(530s);
    EXPECT_TRUE(server_.idle());
    // 530 + 10 = 540 s, which is 90% of the 600 s lifetime. The refresh must fall after 530 s and
    // no later than 540 s.
    clock_.advance(10s);
    Message refresh = server_.nextRequest("REGISTER");
    server_.deliver(Server::reply(refresh, 200, "OK", "srv", {{"Expires", "600"}}));
    // A successful refresh raises an event of its own, so the count goes from 1 to 2.
    EXPECT_EQ(listener_.registration.size(), 2u);

    // The transport drops: unregistered, reconnect after 5 s, register again.
    server_.drop();
    EXPECT_FALSE(ua_->isRegistered());
    EXPECT_EQ(listener_.registration.back().first, RegistrationState::Unregistered);
    EXPECT_EQ(listener_.transport.back().first, TransportState::Disconnected);
    // Taken after the drop, so that only the reconnect is measured: unchanged at 4 s, one higher
    // at 4 + 1 = 5 s.
    int opens = server_.s->opens;
    clock_.advance(4s);
    EXPECT_EQ(server_.s->opens, opens);
    clock_.advance(1s);
    EXPECT_EQ(server_.s->opens, opens + 1);
    // Opening is only an attempt. The server side has to complete it before the agent can register
    // again.
    server_.connect();
    registerWithChallenge();
    EXPECT_TRUE(ua_->isRegistered());

    // Expires 0 asks the registrar to remove the binding. The server accepts it without a new
    // challenge here.
    ua_->unregister();
    Message un = server_.nextRequest("REGISTER");
    EXPECT_EQ(un.headerOr("Expires"), "0");
    server_.deliver(Server::reply(un, 200, "OK", "srv"));
    EXPECT_EQ(listener_.registration.back().first, RegistrationState::Unregistered);
    EXPECT_FALSE(ua_->isRegistered());
}

TEST_F(UserAgentTest, WrongPasswordAndSilenceAreRegistrationFailures)
{
    startConnected(true);
    Message r1 = server_.nextRequest("REGISTER");
    // Both 401 replies use the same realm and nonce. The second one therefore can't mean a stale
    // nonce: it refuses the credentials sent in r2, and the agent must give up instead of looping.
    auto challenge = std::vector<std::pair<std::string, std::string>>{
        {"WWW-Authenticate", "Digest realm=\"pbx.test\", nonce=\"n1\""}};
    server_.deliver(Server::reply(r1, 401, "Unauthorized", "srv", challenge));
    Message r2 = server_.nextRequest("REGISTER");
    server_.deliver(Server::reply(r2, 401, "Unauthorized", "srv", challenge));
    EXPECT_TRUE(server_.idle()) << "a refused password is not sent again";
    // One event for two 401 replies: the first challenge is part of normal registration and is not
    // reported.
    ASSERT_EQ(listener_.registration.size(), 1u);
    EXPECT_EQ(listener_.registration[0].first, RegistrationState::Failed);
    EXPECT_EQ(listener_.registration[0].second, (Cause{401, "Unauthorized"}));

    ua_->registerNow();
    // The request is taken but left unanswered, so that its timeout can run. Nothing may be
    // reported at 31 s, and at 31 + 1 = 32 s the failure appears. That is 64 times SIP's default
    // T1 of 500 ms.
    server_.nextRequest("REGISTER");
    clock_.advance(31s);
    EXPECT_EQ(listener_.registration.size(), 1u);
    clock_.advance(1s);
    ASSERT_EQ(listener_.registration.size(), 2u);
    EXPECT_EQ(listener_.registration[1].second.statusCode, 408);
}

TEST_F(UserAgentTest, OutgoingCallHoldUnholdAndRemoteBye)
{
    startConnected();
    // A one-letter target is accepted as well. Its INVITE is never answered, but the 61 s clock
    // step further down outlasts the 32 s no-answer limit, so this call doesn't linger in
    // sessions() at the end. Its INVITE and events are removed so that the checks below see only
    // the second call.
    EXPECT_FALSE(ua_->call("x") == nullptr);
    server_.next(); // that INVITE
    listener_.calls.clear();

    CallOptions opts;
    // The second entry hides a line break inside a header. The check on "Injected" below makes
    // sure it does not come out as a header of its own.
    opts.extraHeaders = {"X-spy-unique: 42", "Bad\r\nInjected: 1"};
    opts.mediaOptions = {{"pcConfig", {{"iceTransportPolicy", "relay"}}}};
    auto s = ua_->call("2002", opts);
    ASSERT_TRUE(s);
    Message inv = server_.nextRequest("INVITE");
    EXPECT_EQ(inv.uri, "sip:2002@pbx.test:5071");
    EXPECT_EQ(inv.headerOr("X-spy-unique"), "42");
    EXPECT_FALSE(inv.hasHeader("Injected"));
    EXPECT_EQ(inv.headerOr("Session-Expires"), "120;refresher=uac");
    EXPECT_EQ(inv.headerOr("Contact"), "<sip:1001@" + ownHost(inv) + ";transport=ws>");
    EXPECT_EQ(inv.body, FakeMedia::sdp("offer"));
    EXPECT_EQ(lastOptions().mediaOptions["pcConfig"]["iceTransportPolicy"], "relay");
    EXPECT_EQ(s->requestHeaderValues("X-spy-unique"), std::vector<std::string>{"42"});

    // Proxy challenge: the INVITE is sent again with credentials and a new CSeq.
    server_.deliver(Server::reply(inv, 407, "Proxy Authentication Required", "p1",
                                  {{"Proxy-Authenticate", "Digest realm=\"pbx.test\", nonce=\"n9\""}}));
    Message ack407 = server_.nextRequest("ACK");
    // The ACK for a non-2xx answer belongs to the INVITE's own transaction, so it repeats that
    // INVITE's branch. It also leaves before the INVITE with credentials does.
    EXPECT_EQ(parseVia(ack407.headerOr("Via"))->branch(), parseVia(inv.headerOr("Via"))->branch());
    Message inv2 = server_.nextRequest("INVITE");
    EXPECT_TRUE(inv2.hasHeader("Proxy-Authorization"));
    EXPECT_EQ(parseCSeq(inv2.headerOr("CSeq"))->number, 2u);

    server_.deliver(Server::reply(inv2, 180, "Ringing", "b1"));
    server_.deliver(Server::reply(inv2, 200, "OK", "b1",
                                  {{"Contact", "<sip:2002@10.0.0.2;transport=ws>"},
                                   {"Session-Expires", "120;refresher=uac"}},
                                  FakeMedia::sdp("bob")));
    Message ack = server_.nextRequest("ACK");
    // The ACK for a 200 repeats the number of the INVITE it confirms, here 2, and does not use up
    // a new one.
    EXPECT_EQ(parseCSeq(ack.headerOr("CSeq"))->number, 2u);
    // The 407 round adds no state. That keeps the 180 at index 2, after Initiation and Connecting,
    // where the next check reads its cause.
    EXPECT_EQ(listener_.states(), (std::vector<CallState>{CallState::Initiation, CallState::Connecting,
                                                          CallState::Progress, CallState::Confirmed, CallState::Stream}));
    EXPECT_EQ(listener_.calls[2].cause, (Cause{180, "Ringing"}));
    EXPECT_EQ(s->remoteTag(), "b1");
    EXPECT_TRUE(s->isEstablished());

    // Hold: re-INVITE with sendonly; a second hold is refused while pending.
    int answered = 0;
    // The return value only says that the re-INVITE was started. The callback runs once the far
    // side has answered.
    EXPECT_TRUE(s->hold([&] { ++answered; }));
    EXPECT_FALSE(s->unhold()) << "unhold waits for the hold's answer";
    // The first flag is our own hold, the second the far end's. The flag and the media switch at
    // once, while the Hold event waits for the 200.
    EXPECT_EQ(s->isOnHold(), (HoldState{true, false}));
    EXPECT_TRUE(media_->held);
    Message hold = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(hold.body), "sendonly");
    EXPECT_EQ(parseNameAddr(hold.headerOr("To"))->tag(), "b1");
    EXPECT_EQ(parseCSeq(hold.headerOr("CSeq"))->number, 3u);
    // The tag argument is empty because the re-INVITE already carries b1 in its To header.
    server_.deliver(Server::reply(hold, 200, "OK", "", {}, sdp::withDirection(FakeMedia::sdp("bob"), "recvonly")));
    server_.nextRequest("ACK");
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(listener_.calls.back().state, CallState::Hold);
    // Nothing is pending any more, but the call is already held, so a repeated hold is refused
    // too.
    EXPECT_FALSE(s->hold());

    EXPECT_TRUE(s->unhold([&] { ++answered; }));
    Message unhold = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(unhold.body), "sendrecv");
    server_.deliver(Server::reply(unhold, 200, "OK", "", {}, FakeMedia::sdp("bob")));
    server_.nextRequest("ACK");
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(media_->held);
    EXPECT_EQ(listener_.calls.back().state, CallState::Unhold);

    // Session timer: we are the refresher, UPDATE at half the interval.
    clock_.advance(61s);
    // 61 s is just past 120 / 2 = 60 s.
    Message upd = server_.nextRequest("UPDATE");
    EXPECT_EQ(upd.headerOr("Session-Expires"), "120;refresher=uac");
    server_.deliver(Server::reply(upd, 200, "OK", "", {{"Session-Expires", "120;refresher=uac"}}));

    // DTMF by INFO, one request at a time; by RFC 4733 through the media.
    EXPECT_TRUE(s->sendDtmf("1#", DtmfMode::Info));
    Message info1 = server_.nextRequest("INFO");
    EXPECT_EQ(info1.body, "Signal=1\r\nDuration=100\r\n");
    EXPECT_TRUE(server_.idle());
    server_.deliver(Server::reply(info1, 200, "OK"));
    EXPECT_EQ(server_.nextRequest("INFO").body, "Signal=#\r\nDuration=100\r\n");
    // Without a mode the tone goes to the media and no INFO is sent. A character that is not a
    // DTMF tone makes the call return false.
    EXPECT_TRUE(s->sendDtmf("5"));
    EXPECT_EQ(media_->dtmf, "5");
    EXPECT_FALSE(s->sendDtmf("x"));

    s->mute();
    EXPECT_TRUE(s->isMuted());
    EXPECT_TRUE(media_->muted);
    EXPECT_EQ(listener_.calls.back().state, CallState::Muted);

    // The remote side hangs up.
    server_.deliver(farRequest("BYE", *s, 5));
    // The BYE's CSeq of 5 is lower than the numbers we have reached, yet it is valid: each side of
    // a dialog counts its own requests.
    server_.nextResponse(200);
    EXPECT_EQ(listener_.calls.back().state, CallState::Ended);
    EXPECT_EQ(listener_.calls.back().originator, Originator::Remote);
    EXPECT_TRUE(media_->closed);
    EXPECT_TRUE(ua_->sessions().empty());
}

TEST_F(UserAgentTest, CancelWaitsForAProvisionalAnswerAndFailuresCarryTheirCause)
{
    startConnected();
    auto s = ua_->call("2002");
    Message inv = server_.nextRequest("INVITE");
    s->terminate();
    // The failure is reported at once, although the INVITE is still open on the wire.
    EXPECT_EQ(listener_.calls.back().state, CallState::Failed);
    EXPECT_TRUE(server_.idle()) << "no CANCEL before a provisional answer";
    server_.deliver(Server::reply(inv, 180, "Ringing", "b1"));
    Message cancel = server_.nextRequest("CANCEL");
    // A CANCEL finds its INVITE by the same branch and CSeq number; only the method differs.
    EXPECT_EQ(parseVia(cancel.headerOr("Via"))->branch(), parseVia(inv.headerOr("Via"))->branch());
    EXPECT_EQ(parseCSeq(cancel.headerOr("CSeq"))->number, parseCSeq(inv.headerOr("CSeq"))->number);
    server_.deliver(Server::reply(cancel, 200, "OK", "b1"));
    server_.deliver(Server::reply(inv, 487, "Request Terminated", "b1"));
    server_.nextRequest("ACK");
    // The 487 arrives after Failed was already reported. It still needs its ACK but must not raise
    // a second event, hence the count of exactly 1.
    auto states = listener_.states();
    EXPECT_EQ(std::count(states.begin(), states.end(), CallState::Failed), 1);

    // Busy: the cause carries the status and reason; the ACK goes out.
    auto s2 = ua_->call("3003");
    Message inv3 = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(inv3, 486, "Busy Here", "c1"));
    server_.nextRequest("ACK");
    EXPECT_EQ(listener_.calls.back().state, CallState::Failed);
    EXPECT_EQ(listener_.calls.back().cause, (Cause{486, "Busy Here"}));
    // The originator tells failures apart: Remote for an answer from the far side, System for the
    // timeout below, Local for our own hangup.
    EXPECT_EQ(listener_.calls.back().originator, Originator::Remote);

    // No answer at all: 408 after 32 s, from the system.
    auto s3 = ua_->call("4004");
    server_.nextRequest("INVITE");
    clock_.advance(32s);
    EXPECT_EQ(listener_.calls.back().cause.statusCode, 408);
    EXPECT_EQ(listener_.calls.back().originator, Originator::System);

    // Local BYE of an established call.
    std::shared_ptr<Session> s4;
    establishOutgoing(s4);
    s4->terminate();
    Message bye = server_.nextRequest("BYE");
    // A request inside the dialog follows the route set fixed when the call was set up.
    EXPECT_EQ(bye.headerOr("Route"), "<sip:pbx.test;transport=ws;lr>");
    EXPECT_EQ(listener_.calls.back().state, CallState::Ended);
    EXPECT_EQ(listener_.calls.back().originator, Originator::Local);

    // Without a transport nothing is placed.
    server_.drop();
    // The caller gets a null pointer rather than a session that fails later, so the result has to
    // be checked before use.
    EXPECT_EQ(ua_->call("5005"), nullptr);
}

TEST_F(UserAgentTest, IncomingCallAnswerRemoteHoldInfoAndLocalHangup)
{
    startConnected();
    // This INVITE has CSeq 10, which the ACK below repeats and later requests in the dialog must
    // exceed. It asks for a 120 s session timer but names no refresher.
    Message inv = incomingInvite("in-1", {{"X-Uniqueid", "77.1"}, {"Session-Expires", "120"}, {"Supported", "timer"}});
    server_.deliver(inv);
    server_.nextResponse(100);
    Message ringing = server_.nextResponse(180);
    ASSERT_EQ(listener_.sessions.size(), 1u);
    auto s = listener_.sessions[0];
    // The tag our side chose for this dialog. The caller's later requests must carry it, so it is
    // kept for inDialog.
    std::string tag = parseNameAddr(ringing.headerOr("To"))->tag();
    EXPECT_EQ(tag, s->localTag());
    EXPECT_EQ(s->direction(), Direction::Incoming);
    EXPECT_EQ(s->requestHeaderValues("X-Uniqueid"), std::vector<std::string>{"77.1"});
    EXPECT_EQ(s->remoteIdentity().uri.user, "3003");
    EXPECT_EQ(s->remoteIdentity().displayName, "Caller");
    EXPECT_EQ(listener_.states(), (std::vector<CallState>{CallState::Initiation, CallState::Progress}));
    EXPECT_EQ(listener_.calls[0].originator, Originator::Remote);

    s->answer();
    Message ok = server_.nextResponse(200);
    EXPECT_EQ(ok.body, FakeMedia::sdp("answer"));
    // The answer gives the refreshing to the uac, which is the caller here. This side then only
    // waits, which leads to the BYE at the end of the test.
    EXPECT_EQ(ok.headerOr("Session-Expires"), "120;refresher=uac");
    EXPECT_EQ(ok.headerOr("Require"), "timer");
    // Copied back from the INVITE. The same proxy shows up as the Route of our BYE.
    EXPECT_EQ(ok.headerOr("Record-Route"), "<sip:pbx.test;lr>");
    EXPECT_EQ(media_->remote.front(), inv.body);
    server_.deliver(inDialog("ACK", inv, tag, 10));
    EXPECT_EQ(listener_.calls.back().state, CallState::Confirmed);

    // The caller holds us: we answer recvonly and report a remote hold.
    server_.deliver(inDialog("INVITE", inv, tag, 11, sdp::withDirection(FakeMedia::sdp("caller"), "sendonly")));
    Message holdOk = server_.nextResponse(200);
    EXPECT_EQ(sdp::direction(holdOk.body), "recvonly");
    EXPECT_EQ(listener_.calls.back().state, CallState::Hold);
    EXPECT_EQ(listener_.calls.back().originator, Originator::Remote);
    EXPECT_EQ(s->isOnHold(), (HoldState{false, true}));
    server_.deliver(inDialog("ACK", inv, tag, 11));

    // A stale CSeq is refused; INFO reaches the listener.
    server_.deliver(inDialog("INFO", inv, tag, 5, "Signal=3\r\n"));
    // 5 is below the 11 already used by the re-INVITE, while the 12 that follows is above it. A
    // single entry in infos then shows that the refused one never reached the listener.
    server_.nextResponse(500);
    server_.deliver(inDialog("INFO", inv, tag, 12, "Signal=3\r\n"));
    server_.nextResponse(200);
    ASSERT_EQ(listener_.infos.size(), 1u);

    // The caller does not refresh the session: we end the call.
    clock_.advance(120s);
    Message bye = server_.nextRequest("BYE");
    // The BYE is addressed to the caller's contact, and the proxy appears only in Route.
    EXPECT_EQ(bye.uri, "sip:3003@10.0.0.3;transport=ws");
    EXPECT_EQ(bye.headerOr("Route"), "<sip:pbx.test;lr>");
    // As the called party we stood in the To header of the INVITE. In our own request that
    // identity, with its tag, moves to From.
    EXPECT_EQ(parseNameAddr(bye.headerOr("From"))->tag(), tag);
    EXPECT_EQ(listener_.calls.back().state, CallState::Ended);
}

TEST_F(UserAgentTest, IncomingCallDeclinedOrCancelled)
{
    startConnected();
    // Declines from inside the Initiation event, while deliver is still running. The agent has to
    // notice on return that the session is over, or it would send a 180 after the 486. The header
    // test leaves the second call below ringing.
    listener_.onCall = [](const std::shared_ptr<Session>& s, const CallStateEvent& e) {
        if (e.state == CallState::Initiation && s->requestHeaderValues("X-Decline").size())
            s->terminate(486);
    };
    server_.deliver(incomingInvite("in-2", {{"X-Decline", "1"}}));
    server_.nextResponse(100);
    Message busy = server_.nextResponse(486);
    // Only the number was passed to terminate; the reason phrase is filled in from it.
    EXPECT_EQ(busy.reason, "Busy Here");
    EXPECT_TRUE(server_.idle()) << "no 180 after a decline";
    EXPECT_EQ(listener_.calls.back().state, CallState::Failed);

    Message inv = incomingInvite("in-3");
    server_.deliver(inv);
    server_.nextResponse(100);
    server_.nextResponse(180);
    // Starting from a copy keeps the Via branch, Call-ID and tags that tie the CANCEL to its
    // INVITE. The CSeq keeps the number 10 and changes only the method.
    Message cancel = inv;
    cancel.method = "CANCEL";
    cancel.setHeader("CSeq", "10 CANCEL");
    cancel.removeHeader("Content-Type");
    cancel.body.clear();
    server_.deliver(cancel);
    // Two transactions end here: the CANCEL gets its own 200, and the INVITE it stops gets the
    // 487.
    server_.nextResponse(200);
    server_.nextResponse(487);
    EXPECT_EQ(listener_.calls.back().state, CallState::Failed);
    EXPECT_EQ(listener_.calls.back().originator, Originator::Remote);
    EXPECT_EQ(listener_.calls.back().cause.statusCode, 487);
}

TEST_F(UserAgentTest, OutOfDialogRequestsAndMalformedInput)
{
    startConnected();
    // Base for the later requests in this test. To has no tag, which puts the request outside any
    // dialog.
    Message opt;
    opt.method = "OPTIONS";
    opt.uri = "sip:1001@pbx.test";
    opt.addHeader("Via", "SIP/2.0/WS x;branch=z9hG4bKo");
    opt.addHeader("From", "<sip:pbx.test>;tag=o");
    opt.addHeader("To", "<sip:1001@pbx.test>");
    opt.addHeader("Call-ID", "opt1");
    opt.addHeader("CSeq", "1 OPTIONS");
    server_.deliver(opt);
    EXPECT_NE(server_.nextResponse(200).headerOr("Allow").find("REFER"), std::string::npos);

    // Keeps the branch of the OPTIONS. Server transactions are matched by method as well, so this
    // is a new request and not a retransmission.
    Message msg = opt;
    msg.method = "MESSAGE";
    msg.setHeader("CSeq", "2 MESSAGE");
    msg.addHeader("Content-Type", "text/plain");
    msg.body = "\"uniqueid\":\"7001\",\"callid\":\"abc\"";
    server_.deliver(msg);
    server_.nextResponse(200);
    ASSERT_EQ(listener_.messages.size(), 1u);
    EXPECT_EQ(listener_.messages[0].body, msg.body);

    // The callback stores the status in the last recorded message, which exists because of the
    // ASSERT above.
    ua_->sendMessage("2002", "hi", "text/plain", [this](const Cause& c) { listener_.messages.back().reason = std::to_string(c.statusCode); });
    Message out = server_.nextRequest("MESSAGE");
    EXPECT_EQ(out.body, "hi");
    server_.deliver(Server::reply(out, 202, "Accepted", "m"));
    EXPECT_EQ(listener_.messages.back().reason, "202");

    // A malformed request that still names its transaction gets a 400; one
    // of another SIP version a 505.
    std::string dup = opt.serialize();
    // Relies on serialize writing a Content-Length header: without one, find returns npos and
    // insert throws.
    dup.insert(dup.find("Content-Length"), "Call-ID: second\r\n");
    server_.deliverRaw(dup);
    EXPECT_EQ(server_.nextResponse(400).reason, "Duplicate Call-ID");
    std::string v3 = opt.serialize();
    // Searching with the line end hits the request line and not the Via, where a slash follows the
    // version. Replacing 7 characters leaves the line end in place.
    v3.replace(v3.find("SIP/2.0\r\n"), 7, "SIP/3.0");
    server_.deliverRaw(v3);
    server_.nextResponse(505);
    // Calls for another user are not ours; the user part is compared unescaped.
    for (const char* uri : {"sip:2002@10.0.0.1;transport=ws", "sip:%31001@10.0.0.1;transport=ws"}) {
        // uri[4] is the first character after "sip:", '2' in one address and '%' in the other. %31
        // is an escaped '1', so the second user reads 1001, which is ours. Each pass has its own
        // call name.
        Message inv = incomingInvite(uri[4] == '2' ? "not-ours" : "escaped");
        inv.uri = uri;
        server_.deliver(inv);
        EXPECT_EQ(server_.next().status, uri[4] == '2' ? 404 : 100) << uri;
        // The accepted call sends more than the 100 just taken, so the rest is thrown away before
        // the next step.
        server_.s->sent.clear();
    }
    // Junk and stray responses are dropped.
    server_.deliverRaw(std::string("\x16\x03\x01\x00\xff garbage", 14));
    // The branch belongs to no request the agent has sent, so there is nothing to match this
    // response with.
    server_.deliverRaw("SIP/2.0 200 OK\r\nVia: SIP/2.0/WS other.invalid;branch=z9hG4bKx\r\nFrom: <sip:a@b>;tag=1\r\n"
                       "To: <sip:a@b>\r\nCall-ID: z\r\nCSeq: 1 BYE\r\n\r\n");
    // In-dialog requests for unknown dialogs.
    Message bye = opt;
    bye.method = "BYE";
    bye.setHeader("CSeq", "3 BYE");
    // A tag in To marks the BYE as part of a dialog. None has this tag, hence the 481.
    bye.setHeader("To", "<sip:1001@pbx.test>;tag=nope");
    server_.deliver(bye);
    server_.nextResponse(481);
    EXPECT_TRUE(server_.idle());
}

TEST_F(UserAgentTest, ReferWithReplacesReportsProgressAndIncomingReferIsNotified)
{
    startConnected();
    std::shared_ptr<Session> s;
    establishOutgoing(s);
    std::vector<std::string> events;
    auto sub = s->refer("3003", {ReplacesTarget{"call-b", "their", "ours"}, {"Referred-By: <sip:2002@pbx.test>"}});
    ASSERT_TRUE(sub);
    // Setting the callbacks after refer returns is early enough, because no answer arrives until
    // the test delivers one.
    sub->requestSucceeded = [&](int st) { events.push_back("ok " + std::to_string(st)); };
    sub->trying = [&](int st, const std::string&) { events.push_back("trying"); };
    sub->progress = [&](int st, const std::string&) { events.push_back("progress " + std::to_string(st)); };
    sub->accepted = [&](int st, const std::string&) { events.push_back("accepted"); };
    sub->failed = [&](const Cause& c) { events.push_back("failed " + std::to_string(c.statusCode)); };
    Message refer = server_.nextRequest("REFER");
    // The Replaces value sits inside a URI, so ';' is written as %3B and '=' as %3D. The target
    // lists the Call-ID, then the to-tag, then the from-tag.
    EXPECT_EQ(refer.headerOr("Refer-To"), "<sip:3003@pbx.test:5071?Replaces=call-b%3Bto-tag%3Dtheir%3Bfrom-tag%3Dours>");
    EXPECT_EQ(refer.headerOr("Referred-By"), "<sip:2002@pbx.test>");
    server_.deliver(Server::reply(refer, 202, "Accepted"));
    // The subscription is identified by the CSeq number of the REFER, which every NOTIFY repeats
    // as the id in its Event header.
    std::string seq = std::to_string(parseCSeq(refer.headerOr("CSeq"))->number);
    int notifySeq = 20;
    // The final NOTIFY ends the subscription: a later one reports nothing.
    for (const char* frag : {"SIP/2.0 100 Trying", "SIP/2.0 180 Ringing", "SIP/2.0 200 OK", "SIP/2.0 503 Gone"}) {
        // The numbers run from 21 to 24. They have to rise, since a lower CSeq in the dialog would
        // be refused as stale.
        Message n = farRequest("NOTIFY", *s, ++notifySeq);
        n.addHeader("Event", "refer;id=" + seq);
        n.addHeader("Content-Type", "message/sipfrag;version=2.0");
        n.body = std::string(frag) + "\r\n";
        server_.deliver(n);
        server_.nextResponse(200);
    }
    // Four NOTIFYs give three entries after the "ok 202". The 503 is still answered with 200 but
    // does not turn into a "failed".
    EXPECT_EQ(events, (std::vector<std::string>{"ok 202", "trying", "progress 180", "accepted"}));

    // The other way: the far end refers us; we accept and report progress.
    Message in = farRequest("REFER", *s, 40);
    // 40 lies above the 24 of the last NOTIFY and comes back as the id in our own NOTIFYs.
    in.addHeader("Refer-To", "<sip:4004@pbx.test?Replaces=x%3Bto-tag%3Da%3Bfrom-tag%3Db>");
    server_.deliver(in);
    server_.nextResponse(202);
    // The first NOTIFY follows the 202 by itself, before the application has reported anything.
    Message n100 = server_.nextRequest("NOTIFY");
    EXPECT_EQ(n100.headerOr("Event"), "refer;id=40");
    EXPECT_EQ(n100.body, "SIP/2.0 100 Trying\r\n");
    ASSERT_EQ(listener_.refers.size(), 1u);
    auto rep = listener_.refers[0]->replaces();
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->callId, "x");
    EXPECT_EQ(rep->toTag, "a");
    EXPECT_EQ(listener_.refers[0]->target().uri.user, "4004");
    listener_.refers[0]->notify(200, "OK");
    Message n200 = server_.nextRequest("NOTIFY");
    // A final status closes the subscription, so it travels with the terminated state.
    EXPECT_EQ(n200.headerOr("Subscription-State"), "terminated;reason=noresource");
    EXPECT_EQ(n200.body, "SIP/2.0 200 OK\r\n");
}

TEST_F(UserAgentTest, IncomingInviteWithReplacesFindsTheDialog)
{
    startConnected();
    std::shared_ptr<Session> s;
    establishOutgoing(s);
    // Replaces names the dialog from the receiver's side: to-tag is our tag.
    server_.deliver(incomingInvite("in-r", {{"Replaces", s->callId() + ";to-tag=" + s->localTag() + ";from-tag=b1"}}));
    server_.nextResponse(100);
    server_.nextResponse(180);
    // The new session points at the call it would replace, which leaves the swap to the
    // application.
    EXPECT_EQ(listener_.sessions.back()->replacedSession(), s);

    server_.deliver(incomingInvite("in-r2", {{"Replaces", s->callId() + ";to-tag=wrong;from-tag=b1"}}));
    // A Replaces that matches no dialog is refused outright instead of ringing as an ordinary
    // call.
    server_.nextResponse(481);
}

TEST_F(UserAgentTest, ReofferGlareAndOfferlessReinvite)
{
    startConnected();
    std::shared_ptr<Session> s;
    Message inv = establishOutgoing(s);
    // Builds a re-INVITE from the far end. The caller picks the CSeq and has to raise it each
    // time: 7, then 8.
    auto theirReinvite = [&](int cseq, const std::string& direction) {
        Message m = farRequest("INVITE", *s, cseq);
        m.addHeader("Content-Type", "application/sdp");
        m.body = sdp::withDirection(FakeMedia::sdp("bob"), direction);
        return m;
    };
    // Made from the request itself, so dialog tags and Call-ID match. The CSeq keeps its number
    // and changes only the method.
    auto ackFor = [&](const Message& req) {
        Message a = req;
        a.method = "ACK";
        a.setHeader("CSeq", std::to_string(parseCSeq(req.headerOr("CSeq"))->number) + " ACK");
        a.removeHeader("Content-Type");
        a.body.clear();
        return a;
    };
    auto holds = [&] { return listener_.count(CallState::Hold); };

    // Our hold crosses the far end's re-INVITE: each side gets a 491.
    int answered = 0;
    ASSERT_TRUE(s->hold([&] { ++answered; }));
    Message ours = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(ours.body), "sendonly");
    server_.deliver(theirReinvite(7, "sendrecv"));
    server_.nextResponse(491);
    server_.deliver(Server::reply(ours, 491, "Request Pending"));
    server_.nextRequest("ACK");
    // Not held until the far side takes it: nothing reported, but nothing is
    // sent either, and no other change starts meanwhile.
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(holds(), 0);
    EXPECT_TRUE(media_->held);
    EXPECT_EQ(s->isOnHold(), (HoldState{true, false}));
    EXPECT_FALSE(s->unhold());
    // We made the Call-ID: our retry waits 2.1 to 4 s, and the far side's
    // own retry is taken before it (answered in our hold's direction).
    clock_.advance(2000ms);
    // 2.0 s is just below the shortest wait of 2.1 s.
    EXPECT_TRUE(server_.idle());
    Message theirs = theirReinvite(8, "sendrecv");
    server_.deliver(theirs);
    EXPECT_EQ(sdp::direction(server_.nextResponse(200).body), "sendonly");
    server_.deliver(ackFor(theirs));
    // 2 + 2 = 4 s, the longest wait, so the retry must be out whatever delay was drawn.
    clock_.advance(2000ms);
    Message retry = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(retry.body), "sendonly");
    EXPECT_GT(parseCSeq(retry.headerOr("CSeq"))->number, parseCSeq(ours.headerOr("CSeq"))->number);
    server_.deliver(Server::reply(retry, 200, "OK", "", {}, sdp::withDirection(FakeMedia::sdp("bob"), "recvonly")));
    server_.nextRequest("ACK");
    // The callback ran once, for the accepted retry; the 491 did not trigger it.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(holds(), 1);
    EXPECT_EQ(listener_.calls.back().originator, Originator::Local);

    // A refused unhold: the far side keeps its view, ours follows the agent
    // (we send again) and nothing is reported.
    ASSERT_TRUE(s->unhold([&] { ++answered; }));
    Message unhold = server_.nextRequest("INVITE");
    EXPECT_TRUE(media_->held) << "the send path opens with the answer";
    server_.deliver(Server::reply(unhold, 500, "Server Internal Error"));
    server_.nextRequest("ACK");
    // The callback also runs on a refusal. It tells that the change is settled, not that the far
    // side agreed.
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(media_->held);
    EXPECT_EQ(s->isOnHold(), (HoldState{false, false}));
    EXPECT_NE(listener_.calls.back().state, CallState::Unhold);
    EXPECT_TRUE(s->isEstablished());

    // An offerless re-INVITE: we offer in the 200, the answer comes in the ACK.
    Message bare = theirs;
    // Copied from a re-INVITE that was already answered, so it needs a new branch and a higher
    // CSeq to count as a new request.
    bare.setHeader("Via", "SIP/2.0/WS 10.0.0.2;branch=z9hG4bKbare");
    bare.setHeader("CSeq", "9 INVITE");
    bare.removeHeader("Content-Type");
    bare.body.clear();
    server_.deliver(bare);
    Message ok = server_.nextResponse(200);
    // Our hold is gone after the refused unhold, so the offer is sendrecv again.
    EXPECT_EQ(sdp::direction(ok.body), "sendrecv");
    Message ack = theirs;
    ack.method = "ACK";
    ack.setHeader("CSeq", "9 ACK");
    ack.body = FakeMedia::sdp("bob-ack");
    server_.deliver(ack);
    EXPECT_EQ(media_->remote.back(), FakeMedia::sdp("bob-ack"));

    // An UPDATE without SDP refreshes the session; one with SDP is a re-offer.
    Message upd = bare;
    upd.method = "UPDATE";
    upd.setHeader("Via", "SIP/2.0/WS 10.0.0.2;branch=z9hG4bKupd");
    upd.setHeader("CSeq", "10 UPDATE");
    server_.deliver(upd);
    server_.nextResponse(200);
    upd.setHeader("Via", "SIP/2.0/WS 10.0.0.2;branch=z9hG4bKupd2");
    upd.setHeader("CSeq", "11 UPDATE");
    upd.addHeader("Content-Type", "application/sdp");
    upd.body = sdp::withDirection(FakeMedia::sdp("bob"), "inactive");
    server_.deliver(upd);
    EXPECT_EQ(sdp::direction(server_.nextResponse(200).body), "inactive");
    // inactive stops our sending as well, so it counts as a hold by the far end, while our own
    // flag stays clear.
    EXPECT_EQ(s->isOnHold(), (HoldState{false, true}));
}
