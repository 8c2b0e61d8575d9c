#pragma once

// The call engine over the real SIP user agent with a scripted transport: the
// test plays the far side and reads what the engine does as SIP on the wire.

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/voip/voip_bloc.h"
#include "platform/sip/fake_sip.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/event_loop.h"
#include "agent_gateway.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

class AgentEngineTest : public ::testing::Test {
protected:
    using Message = sip::Message;
    using FakeMedia = sip::test::FakeMedia;
    using Server = sip::test::Server;

    void SetUp() override
    {
        qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets"));
        setClock(&clock);
        appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
        settings.change([](Settings& s) { s.voIPSettings.declineInbound = false; });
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
        beforeEngine();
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
    // What a fixture changes in the gateway before the engine is made.
    virtual void beforeEngine() {}

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    // An incoming INVITE of `user` with the caller's SDP.
    static Message invite(const std::string& callId, const std::string& user = "3003",
                          const std::string& fromTag = "c1")
    {
        Message m;
        m.method = "INVITE";
        m.uri = "sip:1001@10.0.0.1;transport=ws";
        m.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bK" + callId);
        m.addHeader("From", "\"Caller\" <sip:" + user + "@pbx.test>;tag=" + fromTag);
        m.addHeader("To", "<sip:1001@pbx.test>");
        m.addHeader("Call-ID", callId);
        m.addHeader("CSeq", "10 INVITE");
        m.addHeader("Contact", "<sip:" + user + "@10.0.0.3;transport=ws>");
        m.addHeader("X-Uniqueid", "U-" + callId);
        m.addHeader("Content-Type", "application/sdp");
        m.body = FakeMedia::sdp("caller");
        return m;
    }
    // Skips provisional answers (and notes a re-INVITE) up to the final one.
    Message finalResponse()
    {
        for (int i = 0; i < 5 && !server.idle(); ++i) {
            Message m = server.next();
            if (m.isResponse() && m.status >= 200)
                return m;
            if (m.isRequest && m.method == "INVITE")
                reinvite = m;
        }
        ADD_FAILURE() << "no final response";
        return {};
    }
    bool sentStatus(int status) const
    {
        for (const auto& m : server.s->sent)
            if (m.isResponse() && m.status == status)
                return true;
        return false;
    }
    int count(const std::string& method) const
    {
        int n = 0;
        for (const auto& m : server.s->sent)
            n += m.isRequest && m.method == method;
        return n;
    }

    FakeClock clock;
    Server server;
    std::shared_ptr<FakeMedia::Log> media = std::make_shared<FakeMedia::Log>();
    std::vector<nlohmann::ordered_json> mediaOptions;
    // The last re-INVITE the engine sent (the hold of a call when another is
    // answered).
    std::optional<Message> reinvite;
    std::unique_ptr<sip::UserAgent> ua;
    std::unique_ptr<AgentGateway> gateway;
    FakeAccount account;
    test::StoredSettings settings;
    FakeNotifier notifier;
    TelephonyDataStoreRepository telephony;
    std::vector<std::string> sounds;
    std::unique_ptr<VoIPBloc> bloc;
};

} // namespace tvy::test
