/*
 * Gives QML tests a call state to script and, beside it, call controls over an engine of fakes.
 * The state setters change World::state and publish it through the view, while the quality methods
 * feed the monitor. The engine behind controls() is separate: calls written by setCalls() reach
 * the view but not that engine. The fake clock is installed globally for the life of World, and
 * the engine is closed and freed before the clock is taken away.
 */
#include "call_bars_view_fixture.h"

#include "../call_bars_fixture.h"

#include "app/network_quality/app_network_quality_monitor.h"
#include "bloc/core/call_bars.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/voip/voip_bloc.h"
#include "platform/async/clock.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "services/audio/general_player.h"
#include "support/event_loop.h"
#include "support/stored_settings.h"

#include <QDir>

namespace {

// What the engine drives, as far as an engine without calls reaches it.
struct QuietLine final : tvy::VoIPSipGateway, tvy::VoIPAccount, tvy::CallNotifier {
    // Handed out by reference, so this object must outlive the engine; World frees the engine in
    // its destructor body, before the members go.
    tvy::calls::CallNews& news() override { return news_; }
    void connect() override {}
    void dispose() override {}
    bool isConnected() const override { return true; }
    bool isRegistered() const override { return true; }
    void callTo(const std::string&, const std::optional<nlohmann::ordered_json>&, bool, bool, bool) override {}
    nlohmann::ordered_json getCallOptions(bool, bool, bool) override { return nlohmann::ordered_json::object(); }
    tvy::Task<std::optional<nlohmann::ordered_json>> getTurnConfig() override { co_return std::nullopt; }
    void prefetchTurnConfig() override {}
    tvy::Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() override
    {
        co_return std::nullopt;
    }
    void reconnect() override {}

    std::optional<tvy::User> currentUser() override { return tvy::User{}; }
    tvy::Task<void> logoutForSipConflict() override { co_return; }
    tvy::Task<void> showIncomingCall(tvy::IncomingCallNotification) override { co_return; }
    tvy::Task<void> clear(std::string) override { co_return; }

    tvy::calls::CallNews news_;
};

// Handed to the engine, which owns its sound output.
struct SilentOutput final : tvy::SoundOutput {
    void play(const std::string&, bool, double) override {}
    void stop() override {}
    void dispose() override {}
    tvy::Task<void> finished() override { co_return; }
};

} // namespace

// Owns what the fixture hands out as raw pointers; they stay valid until the fixture is destroyed.
struct CallBarsViewFixture::World {
    tvy::FakeClock clock;
    tvy::VoIPStateView view;
    tvy::VoIPState state;
    tvy::AppNetworkQualityMonitor monitor;
    QuietLine line;
    tvy::test::StoredSettings settings;
    tvy::TelephonyDataStoreRepository telephony;
    std::unique_ptr<tvy::VoIPBloc> engine;
    std::unique_ptr<tvy::CoreCallControls> controls;
    World() { tvy::setClock(&clock); }
    ~World()
    {
        // The controls were built over the engine, so they go first.
        controls.reset();
        if (engine && !engine->isClosed()) {
            // The task is kept in a variable while the event loop runs, so the close can proceed
            // before the engine is freed.
            auto done = engine->close();
            tvy::test::processEvents();
        }
        engine.reset();
        // Last, so the engine closes with the fake clock still in place, yet before the clock
        // member itself is destroyed.
        tvy::setClock(nullptr);
    }
    std::int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.systemNow().time_since_epoch()).count();
    }
};

CallBarsViewFixture::CallBarsViewFixture(QObject* parent) : QObject(parent), world_(std::make_unique<World>()) {}

CallBarsViewFixture::~CallBarsViewFixture() = default;

tvy::VoIPStateView* CallBarsViewFixture::voipState() const { return &world_->view; }

void CallBarsViewFixture::setCalls(const QString& table, bool autoRoute, int talkedSeconds)
{
    tvy::VoIPState next = tvy::test::stateOf(table.toStdString());
    const std::int64_t start = world_->nowMs() - std::int64_t(talkedSeconds) * 1000;
    auto started = [&](tvy::ExtendedCall c) {
        if (c.extendedStatus == tvy::ExtendedCallStatuses::progress)
            c.callStart = start;
        return c;
    };
    tvy::CallMap calls;
    for (const auto& [id, c] : next.calls)
        calls.put(started(c));
    next.calls = calls;
    // The active call is held apart from the map, so it needs the same start or the two would
    // disagree.
    if (next.activeCall)
        next.activeCall = started(*next.activeCall);
    next.isAutoRouteToCallView = autoRoute;
    // The countdown is brought along by hand, since next replaces the whole state. The transport
    // status starts again from what stateOf() returns.
    next.autoAnswerCallId = world_->state.autoAnswerCallId;
    next.autoAnswerProgress = world_->state.autoAnswerProgress;
    next.activeCallsSessionTime = world_->nowMs();
    world_->state = next;
    world_->view.update(next);
}

tvy::AppNetworkQualityMonitor* CallBarsViewFixture::monitor() const { return &world_->monitor; }

tvy::CoreCallControls* CallBarsViewFixture::controls() const
{
    World& w = *world_;
    // Made once on the first read and kept, so later reads return the same object and a test that
    // never reads it starts no engine.
    if (!w.controls) {
        // The one QuietLine fills three places, as it implements three interfaces; the sound
        // output is handed over with its ownership.
        w.engine = tvy::makeBloc<tvy::VoIPBloc>(
            tvy::VoIPBlocDeps{w.line, w.line, w.settings, w.telephony, w.line, nullptr, nullptr,
                              std::make_unique<SilentOutput>()});
        w.controls = std::make_unique<tvy::CoreCallControls>(*w.engine, [] { return true; });
    }
    return w.controls.get();
}

void CallBarsViewFixture::setTransport(int status)
{
    world_->state.kamailioTransportStatus = tvy::KamailioTransportStatus(status);
    world_->view.update(world_->state);
}

void CallBarsViewFixture::requestTimedOut()
{
    world_->monitor.recordApiCall(30000, true, false, true, "https://api.test/rpc");
}

void CallBarsViewFixture::callQuality(double lossPercent, double jitterSeconds)
{
    world_->monitor.recordCallQuality(jitterSeconds, lossPercent);
}

void CallBarsViewFixture::clearCall() { world_->monitor.clearCallQuality(); }

void CallBarsViewFixture::setAutoAnswer(const QString& callId, double progress)
{
    // An empty id is stored as no id at all, which is how a test ends the countdown.
    world_->state.autoAnswerCallId = callId.isEmpty() ? std::nullopt : std::optional(callId.toStdString());
    world_->state.autoAnswerProgress = progress;
    world_->view.update(world_->state);
}

void CallBarsViewFixture::advance(int ms)
{
    world_->clock.advance(tvy::Millis(ms));
    // The session time follows the clock but callStart does not: a call begun 5 s ago is 7 s old
    // after advance(2000).
    world_->state.activeCallsSessionTime = world_->nowMs();
    world_->view.update(world_->state);
}

QString CallBarsViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_call_bars_view_fixture.cpp"
