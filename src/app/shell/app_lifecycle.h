#pragma once

// moc cannot parse the coroutine headers; it needs only this class.
#ifndef Q_MOC_RUN
#include "app/app_lifecycle_listeners.h"
#include "base/app.h"
#endif

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

enum class AppLifecycleState;
struct AppLifecycleListener;

// Turns the application's state (active, inactive, hidden, suspended) and its
// end into calls of the registered lifecycle records.
class AppLifecycle : public QObject, public App {
    Q_OBJECT
public:
    static AppLifecycle& instance();

    void addListener(std::shared_ptr<AppLifecycleListener> record);
    void removeListener(const std::shared_ptr<AppLifecycleListener>& record);

    bool isResumed() const;
    bool isActive() const;
    bool isBackground() const;

    // Logs the state and calls every record's callback of it, each guarded.
    void onLifecycleStateChanged(AppLifecycleState state);
    // Logs the resident set size now and at its peak. The system's
    // low-memory monitor calls it (see watchMemoryPressure()).
    void onMemoryPressure();
    // Subscribes, once, to the system's low-memory warnings. Connecting to the
    // system bus blocks for some milliseconds, so the shell calls it after the
    // first frame rather than during start-up.
    void watchMemoryPressure();

    // The state the application is in (resumed until told otherwise).
    AppLifecycleState state() const { return state_; }

protected:
    AppLifecycle();
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppLifecycle"; }

private Q_SLOTS:
    // The system bus's low-memory warning (level 50, 100 or 255).
    void onLowMemoryWarning(uchar level);

private:
    AppLifecycleState state_;
    bool watchingMemory_ = false;
};

inline AppLifecycle& appLifecycle() { return AppLifecycle::instance(); }

// The process's resident set size now and at its peak, in bytes; none when
// the system does not tell.
struct MemoryStats {
    std::uint64_t currentRss = 0;
    std::uint64_t maxRss = 0;
};
std::optional<MemoryStats> readMemoryStats();
// "12.3 MB".
std::string readableSize(std::uint64_t bytes);

} // namespace tvy
