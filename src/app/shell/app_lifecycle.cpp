#include "app/shell/app_lifecycle.h"

#include "base/app_logs.h"

#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <utility>

namespace tvy {

AppLifecycle& AppLifecycle::instance()
{
    static AppLifecycle* lifecycle = new AppLifecycle(); // lives for the process
    return *lifecycle;
}

AppLifecycle::AppLifecycle() : state_(AppLifecycleState::resumed) {}

Task<bool> AppLifecycle::initialization()
{
    log.d(this, "initialization");
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive: onLifecycleStateChanged(AppLifecycleState::resumed); break;
            case Qt::ApplicationInactive: onLifecycleStateChanged(AppLifecycleState::inactive); break;
            case Qt::ApplicationHidden: onLifecycleStateChanged(AppLifecycleState::hidden); break;
            case Qt::ApplicationSuspended: onLifecycleStateChanged(AppLifecycleState::paused); break;
            }
        });
        connect(app, &QCoreApplication::aboutToQuit, this,
                [this] { onLifecycleStateChanged(AppLifecycleState::detached); });
    }
    co_return true;
}

void AppLifecycle::watchMemoryPressure()
{
    if (std::exchange(watchingMemory_, true))
        return;
    // Memory pressure: the freedesktop low-memory monitor on the system bus
    // (without one the notice never comes).
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        bus.connect(QStringLiteral("org.freedesktop.LowMemoryMonitor"), QStringLiteral("/org/freedesktop/LowMemoryMonitor"),
                    QStringLiteral("org.freedesktop.LowMemoryMonitor"), QStringLiteral("LowMemoryWarning"), this,
                    SLOT(onLowMemoryWarning(uchar)));
}

void AppLifecycle::onLowMemoryWarning(uchar level)
{
    log.d(this, "LowMemoryWarning: level:" + std::to_string(int(level)));
    onMemoryPressure();
}

void AppLifecycle::addListener(std::shared_ptr<AppLifecycleListener> record)
{
    appLifecycleListeners().addListener(std::move(record));
}

void AppLifecycle::removeListener(const std::shared_ptr<AppLifecycleListener>& record)
{
    appLifecycleListeners().removeListener(record);
}

bool AppLifecycle::isResumed() const { return state_ == AppLifecycleState::resumed; }

bool AppLifecycle::isActive() const
{
    log.d(this, "isActive");
    return isResumed();
}

bool AppLifecycle::isBackground() const
{
    log.d(this, "isBackground");
    return !isActive();
}

void AppLifecycle::onLifecycleStateChanged(AppLifecycleState state)
{
    state_ = state;
    log.d(this, std::string("didChangeAppLifecycleState: state:") + std::string(appLifecycleStateName(state)));
    appLifecycleListeners().dispatch(state);
}

std::optional<MemoryStats> readMemoryStats()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    MemoryStats stats;
    bool haveRss = false, havePeak = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        auto kb = [&](const char* key, std::uint64_t& out, bool& have) {
            if (!line.startsWith(key))
                return;
            const QByteArray num = line.mid(qstrlen(key)).trimmed().split(' ').value(0);
            bool ok = false;
            const auto v = num.toULongLong(&ok);
            if (ok) {
                out = v * 1024;
                have = true;
            }
        };
        kb("VmRSS:", stats.currentRss, haveRss);
        kb("VmHWM:", stats.maxRss, havePeak);
    }
    if (!haveRss || !havePeak)
        return std::nullopt;
    return stats;
}

std::string readableSize(std::uint64_t bytes)
{
    static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int u = 0;
    while (v >= 1024 && u < 4) {
        v /= 1024;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, u == 0 ? "%.0f %s" : "%.1f %s", v, units[u]);
    return buf;
}

void AppLifecycle::onMemoryPressure()
{
    const auto stats = readMemoryStats();
    if (!stats) {
        log.e(this, "didHaveMemoryPressure: failed to get memory stats", "no memory statistics");
        return;
    }
    log.d(this, "didHaveMemoryPressure: currentRSS=" + readableSize(stats->currentRss) + " (" +
                    std::to_string(stats->currentRss) + " bytes), maxRSS=" + readableSize(stats->maxRss) + " (" +
                    std::to_string(stats->maxRss) + " bytes)");
}

} // namespace tvy

#include "moc_app_lifecycle.cpp"
