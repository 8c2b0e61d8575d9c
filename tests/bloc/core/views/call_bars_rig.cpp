/*
 * Drives the call bars' state view and a network-quality monitor from a scripted state on a fake
 * clock. The state setters edit the copy kept in World::state and publish it through the view,
 * while the quality methods go straight to the monitor and leave that state alone. The fake clock
 * is installed globally for as long as the rig lives, so two rigs must not overlap.
 */
#include "call_bars_rig.h"

#include "../call_bars_fixture.h"

#include "app/network_quality/app_network_quality_monitor.h"
#include "bloc/core/voip_state_view.h"
#include "platform/async/clock.h"

#include <QDir>

struct CallBarsRig::World {
    tvy::FakeClock clock;
    tvy::VoIPStateView view;
    tvy::VoIPState state;
    tvy::AppNetworkQualityMonitor monitor;
    World() { tvy::setClock(&clock); }
    ~World() { tvy::setClock(nullptr); }
    std::int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.systemNow().time_since_epoch()).count();
    }
};

CallBarsRig::CallBarsRig(QObject* parent) : QObject(parent), world_(std::make_unique<World>()) {}

CallBarsRig::~CallBarsRig() = default;

tvy::VoIPStateView* CallBarsRig::voipState() const { return &world_->view; }

void CallBarsRig::setCalls(const QString& table, bool autoRoute, int talkedSeconds)
{
    tvy::VoIPState next = tvy::test::stateOf(table.toStdString());
    // 90 talked seconds put the start 90000 ms before the fake now. advance() leaves it fixed, so
    // the talk time grows as the clock moves.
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
    if (next.activeCall)
        next.activeCall = started(*next.activeCall);
    next.isAutoRouteToCallView = autoRoute;
    // Carried over by hand, since next replaces the whole state. The transport status is not: it
    // starts again from what stateOf() returns, so call setTransport() after this.
    next.autoAnswerCallId = world_->state.autoAnswerCallId;
    next.autoAnswerProgress = world_->state.autoAnswerProgress;
    next.activeCallsSessionTime = world_->nowMs();
    world_->state = next;
    world_->view.update(next);
}

tvy::AppNetworkQualityMonitor* CallBarsRig::monitor() const { return &world_->monitor; }

void CallBarsRig::setTransport(int status)
{
    world_->state.kamailioTransportStatus = tvy::KamailioTransportStatus(status);
    world_->view.update(world_->state);
}

void CallBarsRig::requestTimedOut() { world_->monitor.recordApiCall(30000, true, false, true, "https://api.test/rpc"); }

void CallBarsRig::callQuality(double lossPercent, double jitterSeconds)
{
    // The monitor takes jitter first, the reverse of this method's order.
    world_->monitor.recordCallQuality(jitterSeconds, lossPercent);
}

void CallBarsRig::clearCall() { world_->monitor.clearCallQuality(); }

void CallBarsRig::setAutoAnswer(const QString& callId, double progress)
{
    world_->state.autoAnswerCallId = callId.isEmpty() ? std::nullopt : std::optional(callId.toStdString());
    world_->state.autoAnswerProgress = progress;
    world_->view.update(world_->state);
}

void CallBarsRig::advance(int ms)
{
    world_->clock.advance(tvy::Millis(ms));
    world_->state.activeCallsSessionTime = world_->nowMs();
    world_->view.update(world_->state);
}

QString CallBarsRig::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}
