// The user agent where servers, peers and links misbehave: our Contact names
// no proxy's domain; a message too large for SIP is refused without losing
// the connection; a re-INVITE that only gets "100 Trying" is given up in
// time; stopping waits for the un-REGISTER's answer; a far party that
// challenges in our realm gets no digest.

#include "user_agent_fixture.h"

#include <gtest/gtest.h>

using namespace tvy;
using namespace tvy::sip;
using namespace tvy::sip::test;
using namespace std::chrono_literals;

namespace {


// An out-of-dialog MESSAGE from the proxy's side, `bodySize` bytes of body.
Message messageTo1001(const std::string& callId, std::size_t bodySize)
{
    Message m;
    m.method = "MESSAGE";
    m.uri = "sip:1001@pbx.test";
    m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bK" + callId);
    m.addHeader("From", "<sip:pbx@pbx.test>;tag=p1");
    m.addHeader("To", "<sip:1001@pbx.test>");
    m.addHeader("Call-ID", callId);
    m.addHeader("CSeq", "1 MESSAGE");
    m.addHeader("Content-Type", "text/plain");
    m.body = std::string(bodySize, 'x');
    return m;
}

} // namespace

TEST_F(UserAgentTest, OurContactIsAnInvalidHostOfItsOwnForTheAgentsLifetime)
{
    startConnected(true);
    Message reg = server_.nextRequest("REGISTER");
    const std::string host = ownHost(reg);
    EXPECT_TRUE(host.ends_with(".invalid")) << host;
    EXPECT_GT(host.size(), std::string(".invalid").size() + 8) << "random enough to be no one else's";
    const std::string contact = "<sip:1001@" + host + ";transport=ws>";
    // As RFC 7118 has it: the settings' "port" is no URI parameter, and a
    // host no one connects to has no port to name.
    EXPECT_EQ(reg.headerOr("Contact"), "<sip:1001@" + host + ";transport=ws>;expires=600");
    server_.deliver(Server::reply(reg, 200, "OK", "srv", {{"Contact", reg.headerOr("Contact")}}));
    ASSERT_TRUE(ua_->isRegistered());

    // Every request and answer that makes or refreshes a dialog names it.
    std::shared_ptr<Session> out;
    EXPECT_EQ(establishOutgoing(out).headerOr("Contact"), contact);
    ASSERT_TRUE(out->hold());
    Message hold = server_.nextRequest("INVITE");
    EXPECT_EQ(hold.headerOr("Contact"), contact);
    server_.deliver(Server::reply(hold, 200, "OK", "", {}, FakeMedia::sdp("bob")));
    server_.nextRequest("ACK");
    server_.deliver(incomingInvite("in-contact"));
    server_.nextResponse(100);
    EXPECT_EQ(server_.nextResponse(180).headerOr("Contact"), contact);
    ASSERT_TRUE(listener_.ringing());
    listener_.ringing()->answer();
    EXPECT_EQ(server_.nextResponse(200).headerOr("Contact"), contact);

    // The same after a new connection.
    server_.drop();
    clock_.advance(5s);
    server_.connect();
    Message again = server_.nextRequest("REGISTER");
    EXPECT_EQ(ownHost(again), host);
    EXPECT_EQ(again.headerOr("Contact"), reg.headerOr("Contact"));

    // Another agent has another.
    Server other;
    UserAgent second(std::make_unique<FakeTransport>(other.s), {});
    second.start(settings(true));
    other.connect();
    EXPECT_NE(ownHost(other.nextRequest("REGISTER")), host);
}

TEST_F(UserAgentTest, AMessageTooLargeForSipIsRefusedAndTheConnectionAndRegistrationStay)
{
    startConnected(true);
    registerWithChallenge();
    ASSERT_TRUE(ua_->isRegistered());
    const auto transportBefore = listener_.transport;
    const auto registrationBefore = listener_.registration;

    // 70 KiB: its headers can be read, so it is answered.
    Message big = messageTo1001("big-1", 70 * 1024);
    server_.deliver(big);
    Message refused = server_.nextResponse(413);
    EXPECT_EQ(refused.reason, "Request Entity Too Large");
    EXPECT_EQ(refused.headerOr("Call-ID"), "big-1");
    EXPECT_EQ(refused.headerOr("CSeq"), "1 MESSAGE");
    EXPECT_TRUE(listener_.messages.empty()) << "nothing of it reached the listener";
    EXPECT_TRUE(noted("refused MESSAGE sip:1001@pbx.test of"));

    // A response that large, and a request whose headers do not end within
    // the limit: dropped, nothing answered.
    Message bigAnswer = Server::reply(big, 200, "OK", "x");
    bigAnswer.body = std::string(70 * 1024, 'y');
    server_.deliver(bigAnswer);
    std::string hugeHead = messageTo1001("big-3", 0).serialize();
    hugeHead.insert(hugeHead.find("\r\n") + 2, "X-Pad: " + std::string(66 * 1024, 'h') + "\r\n");
    server_.deliverRaw(hugeHead);
    EXPECT_TRUE(noted("dropped a message of"));

    // The connection and the registration never noticed; the next message is
    // taken as usual.
    EXPECT_EQ(listener_.transport, transportBefore);
    EXPECT_EQ(listener_.registration, registrationBefore);
    EXPECT_TRUE(ua_->isRegistered());
    EXPECT_TRUE(ua_->isConnected());
    EXPECT_TRUE(server_.idle());
    server_.deliver(messageTo1001("small", 20));
    server_.nextResponse(200);
    ASSERT_EQ(listener_.messages.size(), 1u);
    EXPECT_EQ(listener_.messages[0].headerOr("Call-ID"), "small");
}

TEST_F(UserAgentTest, AReinviteAnsweredOnlyWithTryingIsGivenUpAfter64T1AndHoldStaysUsable)
{
    startConnected();
    std::shared_ptr<Session> s;
    establishOutgoing(s);
    listener_.calls.clear();

    int answered = 0;
    ASSERT_TRUE(s->hold([&] { ++answered; }));
    Message hold = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(hold, 100, "Trying"));
    clock_.advance(31s);
    EXPECT_TRUE(server_.idle());
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(s->unhold()) << "the hold is still in hand";
    clock_.advance(1s);
    Message cancel = server_.nextRequest("CANCEL");
    ASSERT_EQ(cancel.method, "CANCEL") << "the re-INVITE was never given up";
    EXPECT_EQ(branchOf(cancel), branchOf(hold));
    EXPECT_EQ(cseqOf(cancel), cseqOf(hold));
    EXPECT_EQ(answered, 1) << "the hold attempt is over";
    EXPECT_EQ(listener_.count(CallState::Hold), 0) << "the far side never took it";
    EXPECT_EQ(s->isOnHold(), (HoldState{true, false})) << "ours as asked, as after a refusal";
    EXPECT_TRUE(noted("re-INVITE unanswered"));

    // The far side ends the cancelled re-INVITE; the call goes on.
    server_.deliver(Server::reply(cancel, 200, "OK"));
    server_.deliver(Server::reply(hold, 487, "Request Terminated"));
    EXPECT_EQ(cseqOf(server_.nextRequest("ACK")), cseqOf(hold));
    clock_.advance(40s);
    EXPECT_TRUE(server_.idle()) << "no BYE: the dialog is fine";
    EXPECT_TRUE(s->isEstablished());
    EXPECT_EQ(answered, 1);

    // Unhold and hold go out and are taken as usual.
    ASSERT_TRUE(s->unhold([&] { ++answered; }));
    Message unhold = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(unhold.body), "sendrecv");
    server_.deliver(Server::reply(unhold, 200, "OK", "", {}, FakeMedia::sdp("bob")));
    server_.nextRequest("ACK");
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(listener_.calls.back().state, CallState::Unhold);
    EXPECT_EQ(s->isOnHold(), (HoldState{false, false}));
    ASSERT_TRUE(s->hold());
    Message hold2 = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(hold2.body), "sendonly");
    server_.deliver(Server::reply(hold2, 200, "OK", "", {}, sdp::withDirection(FakeMedia::sdp("bob"), "recvonly")));
    server_.nextRequest("ACK");
    EXPECT_EQ(listener_.calls.back().state, CallState::Hold);

    // Our CANCEL crosses the far side's 200: the 200 is acknowledged and a
    // new offer of what we have now (off hold) brings both sides together.
    ASSERT_TRUE(s->unhold([&] { ++answered; }));
    Message late = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(late, 100, "Trying"));
    clock_.advance(32s);
    ASSERT_EQ(server_.nextRequest("CANCEL").method, "CANCEL");
    EXPECT_EQ(answered, 3);
    EXPECT_FALSE(media_->held) << "a failed unhold sends again";
    server_.deliver(Server::reply(late, 200, "OK", "", {}, FakeMedia::sdp("bob")));
    EXPECT_EQ(cseqOf(server_.nextRequest("ACK")), cseqOf(late));
    Message again = server_.nextRequest("INVITE");
    EXPECT_EQ(sdp::direction(again.body), "sendrecv");
    server_.deliver(Server::reply(again, 200, "OK", "", {}, FakeMedia::sdp("bob")));
    server_.nextRequest("ACK");
    EXPECT_TRUE(server_.idle());
    EXPECT_TRUE(s->isEstablished());
}

TEST_F(UserAgentTest, StopWaitsBrieflyForTheUnregistersAnswerBeforeClosing)
{
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the registrar answers" : "the registrar is silent");
        ua_->start(settings(true));
        server_.connect();
        registerWithChallenge();
        ASSERT_TRUE(ua_->isRegistered());
        listener_.registration.clear();
        bool closed = false;
        ua_->stop([&] { closed = true; });
        Message un = server_.nextRequest("REGISTER");
        EXPECT_EQ(un.headerOr("Expires"), "0");
        EXPECT_FALSE(ua_->isStarted());
        EXPECT_TRUE(server_.s->connected) << "closed before the registrar could answer";
        EXPECT_FALSE(closed);
        if (answers) {
            clock_.advance(1s);
            server_.deliver(Server::reply(un, 200, "OK", "srv"));
            ASSERT_FALSE(listener_.registration.empty());
            EXPECT_EQ(listener_.registration[0].first, RegistrationState::Unregistered);
            EXPECT_EQ(listener_.registration[0].second, (Cause{200, "OK"})) << "the registrar's own answer";
        } else {
            clock_.advance(1900ms);
            EXPECT_TRUE(server_.s->connected);
            clock_.advance(100ms);
            ASSERT_FALSE(listener_.registration.empty());
            EXPECT_EQ(listener_.registration[0].second.statusCode, 408) << "no answer came in time";
        }
        EXPECT_FALSE(server_.s->connected);
        EXPECT_TRUE(closed);
        EXPECT_EQ(listener_.registration.size(), 1u);
        server_.s->sent.clear();
    }
    // Nothing to wait for: closed at once.
    bool closed = false;
    ua_->start(settings(false));
    server_.connect();
    ua_->stop([&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(server_.s->connected);
}

TEST_F(UserAgentTest, AFarPartyThatChallengesInOurRealmGetsNoCredentials)
{
    startConnected(true);
    registerWithChallenge(); // the registrar's realm: "pbx.test"
    std::shared_ptr<Session> s;
    establishOutgoing(s);
    listener_.calls.clear();
    const auto challenge = std::vector<std::pair<std::string, std::string>>{
        {"WWW-Authenticate", "Digest realm=\"pbx.test\", nonce=\"far-chosen\", qop=\"auth\""}};

    // In the dialog: the hold fails as unauthenticated, the call goes on.
    int answered = 0;
    ASSERT_TRUE(s->hold([&] { ++answered; }));
    Message hold = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(hold, 401, "Unauthorized", "", challenge));
    server_.nextRequest("ACK");
    EXPECT_TRUE(server_.idle()) << "credentials went to the far party";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(listener_.count(CallState::Hold), 0);
    EXPECT_TRUE(s->isEstablished());
    EXPECT_TRUE(noted("INVITE challenged by the far party with 401 naming our realm"));

    // Outside a dialog too: a 401 comes from the far party, not a proxy.
    Cause done;
    ua_->sendMessage("3003", "hi", "text/plain", [&](const Cause& c) { done = c; });
    Message msg = server_.nextRequest("MESSAGE");
    server_.deliver(Server::reply(msg, 401, "Unauthorized", "m", challenge));
    EXPECT_EQ(done, (Cause{401, "Unauthorized"}));
    EXPECT_TRUE(server_.idle());

    // Nor a 407 in our realm inside the dialog: the proxy never challenges
    // there, so it is the far party's too.
    ASSERT_TRUE(s->unhold());
    Message again = server_.nextRequest("INVITE");
    server_.deliver(Server::reply(again, 407, "Proxy Authentication Required", "",
                                  {{"Proxy-Authenticate", "Digest realm=\"pbx.test\", nonce=\"p\", qop=\"auth\""}}));
    server_.nextRequest("ACK");
    EXPECT_TRUE(server_.idle()) << "credentials went to the far party";
    EXPECT_TRUE(s->isEstablished());
    EXPECT_TRUE(noted("INVITE challenged by the far party with 407 naming our realm"));
}

// Which challenges get the account's digest, by the request challenged and
// who can have sent the challenge. Only the account's own servers may ask:
// the registrar or a proxy before it (a REGISTER's 401 or 407) and the proxy
// on the path of a request outside any dialog (its 407). A 401 to any other
// request comes from the far party (RFC 3261 22.1), and inside a dialog the
// proxy never challenges here: any challenge there is the far party's, and
// the request fails with it.
struct ChallengeCase {
    const char* name;
    const char* request; // "REGISTER", "INVITE", "MESSAGE", "re-INVITE" or "BYE"
    int status;          // 401 or 407
    const char* realm;
    bool answered;
};

void PrintTo(const ChallengeCase& c, std::ostream* os) { *os << c.name; }

class ChallengeTable : public UserAgentTest, public ::testing::WithParamInterface<ChallengeCase> {};

TEST_P(ChallengeTable, CredentialsGoOnlyToTheAccountsOwnServers)
{
    const ChallengeCase& c = GetParam();
    const std::string request = c.request;
    const std::string method = request == "re-INVITE" ? "INVITE" : request;
    const std::vector<std::pair<std::string, std::string>> challenge{
        {c.status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate",
         "Digest realm=\"" + std::string(c.realm) + "\", nonce=\"chosen\", qop=\"auth\""}};
    startConnected(true);
    std::shared_ptr<Session> s;
    Cause messageDone;
    Message challenged;
    if (request == "REGISTER") {
        challenged = server_.nextRequest("REGISTER");
    } else {
        registerWithChallenge(); // the account's realm: "pbx.test"
        if (request == "INVITE") {
            s = ua_->call("2002");
            ASSERT_TRUE(s);
            challenged = server_.nextRequest("INVITE");
        } else if (request == "MESSAGE") {
            ua_->sendMessage("3003", "hi", "text/plain", [&](const Cause& done) { messageDone = done; });
            challenged = server_.nextRequest("MESSAGE");
        } else {
            establishOutgoing(s);
            if (request == "BYE")
                s->terminate();
            else
                ASSERT_TRUE(s->hold());
            challenged = server_.nextRequest(method);
        }
    }
    server_.deliver(Server::reply(challenged, c.status, c.status == 401 ? "Unauthorized" : "Proxy Authentication Required",
                                  "", challenge));
    if (method == "INVITE")
        server_.nextRequest("ACK");
    if (c.answered) {
        Message again = server_.nextRequest(method);
        const std::string auth = again.headerOr(c.status == 401 ? "Authorization" : "Proxy-Authorization");
        EXPECT_NE(auth.find("realm=\"" + std::string(c.realm) + "\""), std::string::npos) << auth;
        EXPECT_NE(auth.find("username=\"1001\""), std::string::npos) << auth;
        return;
    }
    EXPECT_TRUE(server_.idle()) << "credentials went to the far party: " << server_.next().serialize();
    if (request == "MESSAGE")
        EXPECT_EQ(messageDone.statusCode, c.status);
    if (request == "INVITE")
        EXPECT_TRUE(s->isEnded());
    if (request == "re-INVITE") // the hold failed, the call goes on
        EXPECT_TRUE(s->isEstablished());
}

INSTANTIATE_TEST_SUITE_P(
    Digest, ChallengeTable,
    ::testing::Values(ChallengeCase{"RegisterChallengedByTheRegistrar", "REGISTER", 401, "pbx.test", true},
                      ChallengeCase{"RegisterChallengedByAProxy", "REGISTER", 407, "pbx.test", true},
                      ChallengeCase{"NewCallChallengedByTheProxy", "INVITE", 407, "pbx.test", true},
                      ChallengeCase{"NewCallChallengedByTheFarParty", "INVITE", 401, "pbx.test", false},
                      ChallengeCase{"MessageChallengedByTheProxy", "MESSAGE", 407, "pbx.test", true},
                      ChallengeCase{"MessageChallengedByTheFarParty", "MESSAGE", 401, "pbx.test", false},
                      ChallengeCase{"MessageChallengedInAnotherRealm", "MESSAGE", 407, "elsewhere", false},
                      ChallengeCase{"ReinviteChallengedWith407InOurRealm", "re-INVITE", 407, "pbx.test", false},
                      ChallengeCase{"ReinviteChallengedWith401InOurRealm", "re-INVITE", 401, "pbx.test", false},
                      ChallengeCase{"ReinviteChallengedInAnotherRealm", "re-INVITE", 407, "elsewhere", false},
                      ChallengeCase{"ByeChallengedWith407InOurRealm", "BYE", 407, "pbx.test", false}),
    [](const auto& info) { return std::string(info.param.name); });
