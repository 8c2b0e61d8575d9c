#pragma once

#include <QObject>

#include <functional>

namespace tvy {

// The system's sleep, wake-up and shut-down notices ("sleep", "woke_up",
// "terminate_app"), from logind over the system bus when there is one; with
// no system bus nothing ever arrives.
class DesktopSleepService : public QObject {
    Q_OBJECT
public:
    static DesktopSleepService& instance();

    // What the service does on "terminate_app" when nobody handles it: quits
    // the application.
    void terminateApp();

signals:
    void notice(const QString& text);

private:
    DesktopSleepService();
private slots:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);
};

// Forwards the sleep notices to the callbacks a controller gives.
class DesktopSleepHelper : public QObject {
    Q_OBJECT
public:
    explicit DesktopSleepHelper(std::function<void()> wokeUp = {}, std::function<void()> terminateApp = {},
                                QObject* parent = nullptr);

    void handleNotice(const QString& text);

private:
    std::function<void()> wokeUp_;
    std::function<void()> terminateApp_;
};

} // namespace tvy
