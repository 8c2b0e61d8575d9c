#include "bloc/core/network_issues.h"

#include "app/network_quality/app_network_quality_monitor.h"

namespace tvy {

namespace {
bool troubled(NetworkQualityType g) { return g == NetworkQualityType::slow || g == NetworkQualityType::unstable; }
} // namespace

bool NetworkIssuesToastRule::update(NetworkQualityType now)
{
    if (now == last)
        return false;
    // Passing through "absent" keeps a dismissal: only a good grade ends it.
    if (now == NetworkQualityType::good || (last == NetworkQualityType::good && troubled(now)))
        dismissed = false;
    last = now;
    return true;
}

bool NetworkIssuesToastRule::shown() const { return !dismissed && troubled(last); }

// ---- NetworkIssuesToastModel

NetworkIssuesToastModel::NetworkIssuesToastModel(QObject* parent) : QObject(parent) {}

NetworkIssuesToastModel::~NetworkIssuesToastModel() = default;

AppNetworkQualityMonitor& NetworkIssuesToastModel::monitor() const
{
    return monitor_ ? *monitor_ : AppNetworkQualityMonitor::instance();
}

QObject* NetworkIssuesToastModel::monitorObject() const { return monitor_; }

void NetworkIssuesToastModel::setMonitor(QObject* monitor)
{
    auto* m = qobject_cast<AppNetworkQualityMonitor*>(monitor);
    if (m == monitor_ || started_)
        return;
    monitor_ = m;
    emit monitorChanged();
}

void NetworkIssuesToastModel::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    emit activeChanged();
    if (active_)
        refresh();
}

void NetworkIssuesToastModel::componentComplete()
{
    started_ = true;
    rule_.last = monitor().rpcConnectivityQuality();
    connect(&monitor(), &AppNetworkQualityMonitor::assessmentChanged, this, &NetworkIssuesToastModel::refresh);
    // The grade also changes with time alone (time-outs ageing out of their
    // window), which the monitor does not signal.
    reread_.startPeriodic(kReread, [this] { refresh(); });
    emit changed();
}

void NetworkIssuesToastModel::refresh()
{
    if (!active_ || !started_)
        return;
    if (rule_.update(monitor().rpcConnectivityQuality()))
        emit changed();
}

void NetworkIssuesToastModel::dismiss()
{
    if (rule_.dismissed)
        return;
    rule_.dismissed = true;
    emit changed();
}

// ---- NetworkQualityCallModel

NetworkQualityCallModel::NetworkQualityCallModel(QObject* parent) : QObject(parent) {}

AppNetworkQualityMonitor& NetworkQualityCallModel::monitor() const
{
    return monitor_ ? *monitor_ : AppNetworkQualityMonitor::instance();
}

QObject* NetworkQualityCallModel::monitorObject() const { return monitor_; }

void NetworkQualityCallModel::setMonitor(QObject* monitor)
{
    auto* m = qobject_cast<AppNetworkQualityMonitor*>(monitor);
    if (m == monitor_ || started_)
        return;
    monitor_ = m;
    emit monitorChanged();
}

void NetworkQualityCallModel::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    emit activeChanged();
    if (active_)
        refresh();
}

bool NetworkQualityCallModel::issues() const { return troubled(grade_); }

void NetworkQualityCallModel::componentComplete()
{
    started_ = true;
    connect(&monitor(), &AppNetworkQualityMonitor::assessmentChanged, this, &NetworkQualityCallModel::refresh);
    refresh();
}

void NetworkQualityCallModel::refresh()
{
    if (!active_ || !started_)
        return;
    const NetworkQualityType now = monitor().callQuality().value_or(NetworkQualityType::good);
    if (now == grade_)
        return;
    grade_ = now;
    emit changed();
}

} // namespace tvy
