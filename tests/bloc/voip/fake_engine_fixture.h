#pragma once

// The call engine over fake SIP sessions: the fixture base of its tests.

#include "bloc/voip/voip_bloc.h"
#include "support/event_loop.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

// The call engine over fake SIP sessions: the fake clock, the fakes every such
// test uses and the engine's end; a fixture makes the engine with the ports it
// needs.
class FakeEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets"));
        setClock(&clock);
        settings.change([](Settings& s) { s.voIPSettings.declineInbound = false; });
    }
    void TearDown() override
    {
        closeEngine();
        setClock(nullptr);
    }
    void closeEngine()
    {
        if (!bloc)
            return;
        if (!bloc->isClosed()) {
            auto done = bloc->close();
            processEvents();
        }
        bloc.reset();
    }
    // Runs what is due and what it queued, a few rounds deep.
    void settle()
    {
        for (int i = 0; i < settleRounds; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    const ExtendedCall* call(const std::string& id) { return bloc->state().calls.find(id); }

    int settleRounds = 5;
    FakeClock clock;
    FakeGateway gateway;
    FakeAccount account;
    test::StoredSettings settings;
    FakeNotifier notifier;
    FakeDialer dialer;
    std::vector<std::string> sounds;
    std::unique_ptr<VoIPBloc> bloc;
};

} // namespace tvy::test
