#pragma once

// The call bars' world for the views' tests: a scripted state of the call
// engine (call tables written as in call_bars_fixture.h) on a fake clock, and
// the main page's controls over an engine of fakes.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/core/voip_state_view.h")
Q_MOC_INCLUDE("app/network_quality/app_network_quality_monitor.h")
Q_MOC_INCLUDE("bloc/core/call_bars.h")

namespace tvy {
class VoIPStateView;
class AppNetworkQualityMonitor;
class CoreCallControls;
}

class CallBarsViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::VoIPStateView* voipState READ voipState CONSTANT)
    // A network-quality monitor of the fixture's own.
    Q_PROPERTY(tvy::AppNetworkQualityMonitor* monitor READ monitor CONSTANT)
    // The call engine's controls of the main page, over an engine without
    // calls whose SIP side, account and sounds are fakes (made when first
    // read).
    Q_PROPERTY(tvy::CoreCallControls* controls READ controls CONSTANT)
public:
    explicit CallBarsViewFixture(QObject* parent = nullptr);
    ~CallBarsViewFixture() override;

    tvy::VoIPStateView* voipState() const;
    tvy::AppNetworkQualityMonitor* monitor() const;
    tvy::CoreCallControls* controls() const;

    // A new call table; `autoRoute` is the engine's request for the call
    // screen. Calls in progress started `talkedSeconds` ago.
    Q_INVOKABLE void setCalls(const QString& table, bool autoRoute = false, int talkedSeconds = 0);
    // The auto-answer countdown of a call (0 to 1).
    Q_INVOKABLE void setAutoAnswer(const QString& callId, double progress);
    // The SIP transport: 0 connecting, 1 connected, 2 disconnected.
    Q_INVOKABLE void setTransport(int status);
    // A backend request timed out.
    Q_INVOKABLE void requestTimedOut();
    // The running call's loss (%) and jitter (s); clearCall() ends it.
    Q_INVOKABLE void callQuality(double lossPercent, double jitterSeconds);
    Q_INVOKABLE void clearCall();
    // Time passes; the engine republishes its state as its ticker does.
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

private:
    struct World;
    std::unique_ptr<World> world_;
};
