/*
 * Runs a real user agent against a scripted SIP server, so a test decides what arrives and checks
 * what was sent. The fixture builds the agent on a fake transport, media and clock, then its
 * helpers take it through connecting, registering and calling. Helpers that pull requests out of
 * the server consume them in sending order, so they have to run in the order the agent works. The
 * message builders only return a message; the test hands it to the server itself.
 */
#pragma once

// The user agent over the scripted transport and media of fake_sip.h, on a
// fake clock: the test plays the server and the far side.

#include "fake_sip.h"

#include "platform/async/clock.h"
#include "platform/sip/sdp.h"

#include <gtest/gtest.h>

namespace tvy::sip::test {

using namespace std::chrono_literals;

class UserAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before the agent is built and comes out only after it is destroyed, so
        // the agent never runs on another clock.
        setClock(&clock_);
        ua_ = std::make_unique<UserAgent>(std::make_unique<FakeTransport>(server_.s),
                                          [log = media_](const CallOptions& o) {
                                              lastOptions() = o;
                                              return std::make_unique<FakeMedia>(log);
                                          });
        ua_->addListener(&listener_);
    }
    void TearDown() override
    {
        ua_.reset();
        setClock(nullptr);
    }
    // One static object serves the whole process and is not cleared between tests. Until the
    // current test creates media, it still shows the options of an earlier one.
    static CallOptions& lastOptions()
    {
        static CallOptions o;
        return o;
    }

    UaSettings settings(bool reg = false)
    {
        UaSettings s;
        s.uri = "sip:1001@pbx.test:5071";
        s.password = "secret";
        s.displayName = "1001";
        s.authorizationUser = "1001";
        s.userAgent = "Telvoy test";
        s.registerOnStart = reg;
        s.registerContactParams = {{"transport", "ws"}, {"port", "5071"}};
        // Setting the variable to any value, even an empty one, prints the traffic to stderr.
        if (getenv("SIP_TRACE"))
            s.traffic = [](const char* d, const std::string& t) { fprintf(stderr, "%s: %s\n", d, t.c_str()); };
        s.log = [this](const std::string& line) { notes_.push_back(line); };
        return s;
    }

    void startConnected(bool reg = false)
    {
        ua_->start(settings(reg));
        server_.connect();
    }

    // Registers with one digest challenge; leaves the server idle.
    void registerWithChallenge()
    {
        // The agent must already be registering, for instance after startConnected(true).
        Message r1 = server_.nextRequest("REGISTER");
        server_.deliver(Server::reply(r1, 401, "Unauthorized", "srv",
                                      {{"WWW-Authenticate", "Digest realm=\"pbx.test\", nonce=\"n1\", qop=\"auth\""}}));
        Message r2 = server_.nextRequest("REGISTER");
        EXPECT_NE(r2.headerOr("Authorization").find("username=\"1001\""), std::string::npos);
        // The retry with credentials is a new request in the same registration: CSeq 1 is followed
        // by 2 while the Call-ID stays.
        EXPECT_EQ(parseCSeq(r2.headerOr("CSeq"))->number, parseCSeq(r1.headerOr("CSeq"))->number + 1);
        EXPECT_EQ(r2.headerOr("Call-ID"), r1.headerOr("Call-ID"));
        server_.deliver(Server::reply(r2, 200, "OK", "srv", {{"Contact", r2.headerOr("Contact")}}));
    }

    // An established outgoing call; returns the INVITE.
    Message establishOutgoing(std::shared_ptr<Session>& s, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        s = ua_->call("2002");
        EXPECT_TRUE(s);
        Message inv = server_.nextRequest("INVITE");
        server_.deliver(Server::reply(inv, 180, "Ringing", "b1"));
        // These headers and the caller's extras go into the 200 only, not the 180. The ACK must
        // then use this Contact as its request URI and the Record-Route as its Route.
        extra.push_back({"Contact", "<sip:2002@10.0.0.2;transport=ws>"});
        extra.push_back({"Record-Route", "<sip:pbx.test;transport=ws;lr>"});
        server_.deliver(Server::reply(inv, 200, "OK", "b1", extra, FakeMedia::sdp("bob")));
        Message ack = server_.nextRequest("ACK");
        EXPECT_EQ(ack.uri, "sip:2002@10.0.0.2;transport=ws");
        EXPECT_EQ(ack.headerOr("Route"), "<sip:pbx.test;transport=ws;lr>");
        EXPECT_EQ(parseCSeq(ack.headerOr("CSeq"))->number, parseCSeq(inv.headerOr("CSeq"))->number);
        return inv;
    }

    // A request of the far side in the dialog of an outgoing call made by
    // establishOutgoing.
    static Message farRequest(const std::string& method, const Session& s, int cseq)
    {
        Message m;
        m.method = method;
        m.uri = "sip:1001@pbx.test;transport=ws";
        // Method and number make the branch, so BYE with 2 gives z9hG4bKfarBYE2. Repeating both
        // gives the same branch, as a retransmission would.
        m.addHeader("Via", "SIP/2.0/WS 10.0.0.2;branch=z9hG4bKfar" + method + std::to_string(cseq));
        m.addHeader("From", "<sip:2002@pbx.test>;tag=b1");
        m.addHeader("To", "<sip:1001@pbx.test>;tag=" + s.localTag());
        m.addHeader("Call-ID", s.callId());
        m.addHeader("CSeq", std::to_string(cseq) + " " + method);
        m.addHeader("Contact", "<sip:2002@10.0.0.2;transport=ws>");
        return m;
    }

    Message incomingInvite(const std::string& callId, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        Message m;
        m.method = "INVITE";
        m.uri = "sip:1001@10.0.0.1;transport=ws";
        m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bK" + callId);
        m.addHeader("From", "\"Caller\" <sip:3003@pbx.test>;tag=c1");
        // No tag here, since the agent has yet to choose one; this is what makes the INVITE open a
        // new dialog.
        m.addHeader("To", "<sip:1001@pbx.test>");
        m.addHeader("Call-ID", callId);
        // Later requests from this caller need numbers above 10, except an ACK, which repeats the
        // 10.
        m.addHeader("CSeq", "10 INVITE");
        m.addHeader("Contact", "<sip:3003@10.0.0.3;transport=ws>");
        m.addHeader("Record-Route", "<sip:pbx.test;lr>");
        for (auto& [k, v] : extra)
            m.addHeader(k, v);
        m.addHeader("Content-Type", "application/sdp");
        m.body = FakeMedia::sdp("caller");
        return m;
    }

    Message inDialog(const std::string& method, const Message& invite, const std::string& ourTag, int cseq,
                     const std::string& body = "")
    {
        Message m;
        m.method = method;
        m.uri = "sip:1001@10.0.0.1;transport=ws";
        // The branch depends on the number alone, so two requests with the same cseq share it even
        // when their methods differ.
        m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKin" + std::to_string(cseq));
        m.addHeader("From", invite.headerOr("From"));
        // Appending works because the INVITE's To is untagged.
        m.addHeader("To", invite.headerOr("To") + ";tag=" + ourTag);
        m.addHeader("Call-ID", invite.headerOr("Call-ID"));
        m.addHeader("CSeq", std::to_string(cseq) + " " + method);
        m.addHeader("Contact", "<sip:3003@10.0.0.3;transport=ws>");
        if (!body.empty()) {
            m.addHeader("Content-Type", method == "INFO" ? "application/dtmf-relay" : "application/sdp");
            m.body = body;
        }
        return m;
    }

    FakeClock clock_;
    Server server_;
    std::shared_ptr<FakeMedia::Log> media_ = std::make_shared<FakeMedia::Log>();
    RecordingListener listener_;
    // What the agent gave for the log.
    std::vector<std::string> notes_;
    std::unique_ptr<UserAgent> ua_;

    // Matches a substring of any line logged so far in this test.
    bool noted(const std::string& part) const
    {
        return std::any_of(notes_.begin(), notes_.end(),
                           [&](const std::string& n) { return n.find(part) != std::string::npos; });
    }
};


// The branch of a message's top Via and its CSeq number.
inline std::string branchOf(const Message& m) { return parseVia(splitList(m.headerOr("Via")).front())->branch(); }
// The message must have a valid CSeq, as the parsed result is dereferenced unchecked; "10 INVITE"
// gives 10.
inline std::uint32_t cseqOf(const Message& m) { return parseCSeq(m.headerOr("CSeq"))->number; }

} // namespace tvy::sip::test
