/*
 * Keeps the grades behind the toast and the call badge, and signals changed when a new reading
 * differs. Monitor signals, the toast's timer and switching a view on all lead to refresh, which
 * lets the subclass's reread compare and store the grade. Nothing is read before componentComplete
 * has called start.
 */
#include "bloc/core/network_issues.h"

#include "app/network_quality/app_network_quality_monitor.h"

namespace tvy {

namespace {
bool troubled(NetworkQualityType g) { return g == NetworkQualityType::slow || g == NetworkQualityType::unstable; }
} // namespace

// Slow, dismissed, absent, slow stays hidden; slow, dismissed, good, slow shows again. The result
// reports a changed grade, even if shown() stays the same.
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

// ---- NetworkQualityViewModel

AppNetworkQualityMonitor& NetworkQualityViewModel::monitor() const
{
    // The QPointer turns null when a set monitor is destroyed, and reads then go to the process's
    // own.
    return monitor_ ? *monitor_ : AppNetworkQualityMonitor::instance();
}

QObject* NetworkQualityViewModel::monitorObject() const { return monitor_; }

void NetworkQualityViewModel::setMonitor(QObject* monitor)
{
    auto* m = qobject_cast<AppNetworkQualityMonitor*>(monitor);
    // After start the signal connection is tied to one monitor, so a later change is ignored.
    if (m == monitor_ || started_)
        return;
    monitor_ = m;
    emit monitorChanged();
}

void NetworkQualityViewModel::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    emit activeChanged();
    // Catches up with grades that changed while the view was off.
    if (active_)
        refresh();
}

void NetworkQualityViewModel::start()
{
    started_ = true;
    connect(&monitor(), &AppNetworkQualityMonitor::assessmentChanged, this, &NetworkQualityViewModel::refresh);
}

void NetworkQualityViewModel::refresh()
{
    // The order matters: reread stores the new grade, so running it while off would use up a
    // change without signalling it.
    if (active_ && started_ && reread())
        emit changed();
}

// ---- NetworkIssuesToastModel

NetworkIssuesToastModel::NetworkIssuesToastModel(QObject* parent) : NetworkQualityViewModel(parent) {}

NetworkIssuesToastModel::~NetworkIssuesToastModel() = default;

void NetworkIssuesToastModel::componentComplete()
{
    // Seeded directly, so trouble already present at completion shows at once, through the changed
    // signal below.
    rule_.last = monitor().rpcConnectivityQuality();
    start();
    // The grade also changes with time alone (time-outs ageing out of their
    // window), which the monitor does not signal.
    reread_.startPeriodic(kReread, [this] { refresh(); });
    emit changed();
}

bool NetworkIssuesToastModel::reread() { return rule_.update(monitor().rpcConnectivityQuality()); }

void NetworkIssuesToastModel::dismiss()
{
    if (rule_.dismissed)
        return;
    rule_.dismissed = true;
    // The grade has not changed, so refresh would stay silent; the signal is sent here.
    emit changed();
}

// ---- NetworkQualityCallModel

NetworkQualityCallModel::NetworkQualityCallModel(QObject* parent) : NetworkQualityViewModel(parent) {}

bool NetworkQualityCallModel::issues() const { return troubled(grade_); }

void NetworkQualityCallModel::componentComplete()
{
    // Must come before refresh, which does nothing until started.
    start();
    refresh();
}

bool NetworkQualityCallModel::reread()
{
    // No call reads as good, so the badge clears when the call's grade goes away.
    const NetworkQualityType now = monitor().callQuality().value_or(NetworkQualityType::good);
    if (now == grade_)
        return false;
    grade_ = now;
    return true;
}

} // namespace tvy

#include "moc_network_issues.cpp"
