// The call engine driven by the real SIP user agent over a scripted
// transport: what the engine does shows up as SIP on the wire.

#include "bloc/voip/voip_bloc.h"
#include "platform/sip/fake_sip.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/event_loop.h"
#include "agent_gateway.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using sip::Message;
using sip::test::FakeMedia;
using sip::test::Server;


class VoIPSipAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets"));
        setClock(&clock);
        settings.value.voIPSettings.declineInbound = false;
        ua = std::make_unique<sip::UserAgent>(std::make_unique<sip::test::FakeTransport>(server.s),
                                              [this](const sip::CallOptions& o) -> std::unique_ptr<sip::MediaHandler> {
                                                  mediaOptions.push_back(o.mediaOptions);
                                                  return std::make_unique<FakeMedia>(media);
                                              });
        sip::UaSettings s;
        s.uri = "sip:1001@pbx.test:5071";
        s.password = "secret";
        s.authorizationUser = "1001";
        s.registerOnStart = false;
        ua->start(s);
        server.connect();
        gateway = std::make_unique<AgentGateway>(*ua);
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{*gateway, account, settings, telephony, notifier, nullptr, nullptr,
                                               std::make_unique<FakeSoundOutput>(sounds)});
    }
    void TearDown() override
    {
        auto done = bloc->close();
        processEvents();
        bloc.reset();
        ua.reset();
        setClock(nullptr);
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    Message invite(const std::string& callId)
    {
        Message m;
        m.method = "INVITE";
        m.uri = "sip:1001@10.0.0.1;transport=ws";
        m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bK" + callId);
        m.addHeader("From", "\"Caller\" <sip:3003@pbx.test>;tag=c1");
        m.addHeader("To", "<sip:1001@pbx.test>");
        m.addHeader("Call-ID", callId);
        m.addHeader("CSeq", "10 INVITE");
        m.addHeader("Contact", "<sip:3003@10.0.0.3;transport=ws>");
        m.addHeader("X-Uniqueid", "U-" + callId);
        m.addHeader("Content-Type", "application/sdp");
        m.body = FakeMedia::sdp("caller");
        return m;
    }
    // Skips provisional answers up to the final one.
    Message finalResponse()
    {
        for (int i = 0; i < 5 && !server.idle(); ++i) {
            Message m = server.next();
            if (m.isResponse() && m.status >= 200)
                return m;
        }
        ADD_FAILURE() << "no final response";
        return {};
    }
    bool sentStatus(int status)
    {
        for (const auto& m : server.s->sent)
            if (m.isResponse() && m.status == status)
                return true;
        return false;
    }

    FakeClock clock;
    Server server;
    std::shared_ptr<FakeMedia::Log> media = std::make_shared<FakeMedia::Log>();
    std::vector<nlohmann::ordered_json> mediaOptions;
    std::unique_ptr<sip::UserAgent> ua;
    std::unique_ptr<AgentGateway> gateway;
    FakeAccount account;
    FakeSettings settings;
    FakeNotifier notifier;
    TelephonyDataStoreRepository telephony;
    std::vector<std::string> sounds;
    std::unique_ptr<VoIPBloc> bloc;
};

TEST_F(VoIPSipAgentTest, IncomingCallRingsIsAnsweredWithTurnAndEndsFromTheFarSide)
{
    const Message inv = invite("in-1");
    server.deliver(inv);
    settle();
    EXPECT_TRUE(sentStatus(180));
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));
    EXPECT_EQ(bloc->state().calls.find("U-in-1")->number, "3003");
    EXPECT_EQ(sounds.back(), "play:ringtone.mp3:loop");
    ASSERT_EQ(notifier.shown.size(), 1u);

    server.s->sent.clear();
    notifier.shown[0].onAccept();
    settle();
    const Message ok = finalResponse();
    EXPECT_EQ(ok.status, 200);
    EXPECT_NE(ok.body.find("s=answer"), std::string::npos);
    ASSERT_FALSE(mediaOptions.empty());
    EXPECT_EQ(mediaOptions.back()["pcConfig"]["iceTransportPolicy"], "relay");

    Message ack;
    ack.method = "ACK";
    ack.uri = "sip:1001@10.0.0.1;transport=ws";
    ack.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKack");
    ack.addHeader("From", inv.headerOr("From"));
    ack.addHeader("To", ok.headerOr("To"));
    ack.addHeader("Call-ID", "in-1");
    ack.addHeader("CSeq", "10 ACK");
    server.deliver(ack);
    settle();
    ASSERT_TRUE(bloc->state().calls.contains("U-in-1"));
    EXPECT_EQ(bloc->state().calls.find("U-in-1")->extendedStatus, ExtendedCallStatuses::progress);
    EXPECT_EQ(sounds.back(), "stop");

    Message bye = ack;
    bye.method = "BYE";
    bye.setHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKbye");
    bye.setHeader("CSeq", "11 BYE");
    server.s->sent.clear();
    server.deliver(bye);
    settle();
    EXPECT_TRUE(sentStatus(200));
    EXPECT_TRUE(bloc->state().calls.empty());
    EXPECT_TRUE(bloc->state().callingCalls.empty());
    EXPECT_EQ(bloc->state().activeCall->extendedStatus, ExtendedCallStatuses::ended);
    EXPECT_FALSE(bloc->isTickerRunning());
    clock.advance(3s);
    processEvents();
    EXPECT_TRUE(bloc->state().isCloseCallView);
}

TEST_F(VoIPSipAgentTest, DeclinesGoOutAs486And603)
{
    account.user->appStatus = AppStatus::dnd();
    bloc->add(UpdateUserVoIPEvent{{}, *account.user});
    settle();
    server.deliver(invite("dnd"));
    settle();
    EXPECT_TRUE(sentStatus(486));
    EXPECT_TRUE(bloc->state().calls.empty());

    account.user->appStatus = AppStatus::online();
    bloc->add(UpdateUserVoIPEvent{{}, *account.user});
    settle();
    server.s->sent.clear();
    server.deliver(invite("agent-no"));
    settle();
    ASSERT_EQ(notifier.shown.size(), 1u);
    notifier.shown[0].onDecline();
    settle();
    EXPECT_TRUE(sentStatus(603));
    EXPECT_TRUE(bloc->state().calls.empty());
}

} // namespace
} // namespace tvy::test
