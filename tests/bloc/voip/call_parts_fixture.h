#pragma once

// The fixture of the call engine's parts on the fake clock, each without the
// engine: the engine's state is the fixture's, the events a part adds are
// recorded.

#include "bloc/voip/call_sounds.h"
#include "bloc/voip/call_ticker.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"
#include "support/event_loop.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;

// The events a part added, in order.
template <class Variant>
struct Added {
    std::vector<Variant> events;
    std::function<void(Variant)> port()
    {
        return [this](Variant e) { events.push_back(std::move(e)); };
    }
    template <class E>
    std::vector<E> of() const
    {
        std::vector<E> out;
        for (const auto& e : events)
            if (const auto* x = std::get_if<E>(&e))
                out.push_back(*x);
        return out;
    }
};

class CallPartsTest : public ::testing::Test {
protected:
    CallPartsTest() { qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets")); }
    void SetUp() override
    {
        setClock(&clock);
        account.user->appStatus = AppStatus::online();
        state.user = *account.user;
        settings.change([](Settings& s) { s.voIPSettings.declineInbound = false; });
    }
    void TearDown() override { setClock(nullptr); }
    void advance(Millis d)
    {
        clock.advance(d);
        for (int i = 0; i < 5; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    // A call of the table with its session.
    template <class S>
    ExtendedCall put(const std::shared_ptr<S>& session, ExtendedCallStatuses status, ExtendedCallTypes type)
    {
        ExtendedCall c;
        c.id = session->id();
        c.number = session->remoteIdentity().user;
        c.call = session;
        c.extendedStatus = status;
        c.extendedType = type;
        state.calls.put(c);
        return c;
    }
    std::shared_ptr<FakeSession> session(const std::string& callId,
                                         calls::Direction dir = calls::Direction::Incoming)
    {
        return std::make_shared<FakeSession>(dir, callId, "79001112233");
    }
    CallReport report(const std::shared_ptr<calls::CallSession>& s, CallState st, int status = 0,
                      calls::Originator who = calls::Originator::Remote)
    {
        return CallReport{s->id(), "79001112233", s, calls::CallStateEvent{st, who, {status, ""}, true}};
    }

    FakeClock clock;
    FakeGateway sip;
    FakeAccount account;
    test::StoredSettings settings;
    TelephonyDataStoreRepository telephony;
    FakeNotifier notifier;
    FakeDialer dialer;
    VoIPBlocDeps deps{.sip = sip, .account = account, .settings = settings, .telephony = telephony, .notifier = notifier, .powerDialer = &dialer};
    VoIPState state = VoIPState::initial(User{});
    VoIPEngineView engine{deps, [this]() -> const VoIPState& { return state; }};
    std::vector<std::string> sounds;
    CallSounds player{std::make_unique<GeneralPlayer>(100, std::make_unique<FakeSoundOutput>(sounds))};
    int ticks = 0;
    CallTicker ticker{{.dialingTicks = [] { return 30; },
                       .dialerCall = [] { return std::nullopt; },
                       .tick = [this] { ++ticks; },
                       .ringedOut = [](const std::string&) {},
                       .closeCallView = [] {}}};
};

} // namespace
} // namespace tvy::test
