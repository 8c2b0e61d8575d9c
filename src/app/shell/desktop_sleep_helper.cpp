/*
 * Turns logind's D-Bus signals into text notices and hands them to callbacks. The service
 * subscribes once, when instance() is first called, and emits notice(); a helper listens to it and
 * picks the callback in handleNotice(). Constructing a helper is therefore enough to start the
 * subscription.
 */
#include "app/shell/desktop_sleep_helper.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace tvy {

DesktopSleepService& DesktopSleepService::instance()
{
    static DesktopSleepService* service = new DesktopSleepService(); // lives for the process
    return *service;
}

DesktopSleepService::DesktopSleepService()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        log.d("DesktopSleepService", "no system bus: sleep notices off");
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.login1");
    const QString path = QStringLiteral("/org/freedesktop/login1");
    const QString iface = QStringLiteral("org.freedesktop.login1.Manager");
    // The SLOT strings must match the slots' names and bool parameter; the compiler does not check
    // them.
    bus.connect(service, path, iface, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    bus.connect(service, path, iface, QStringLiteral("PrepareForShutdown"), this, SLOT(onPrepareForShutdown(bool)));
}

void DesktopSleepService::onPrepareForSleep(bool start)
{
    // logind sends true before suspending and false after resuming, so one signal yields both
    // notices.
    emit notice(start ? QStringLiteral("sleep") : QStringLiteral("woke_up"));
}

void DesktopSleepService::onPrepareForShutdown(bool start)
{
    if (start)
        emit notice(QStringLiteral("terminate_app"));
}

void DesktopSleepService::terminateApp()
{
    log.i("DesktopSleepService", "terminateApp");
    QCoreApplication::quit();
}

DesktopSleepHelper::DesktopSleepHelper(std::function<void()> wokeUp, std::function<void()> terminateApp,
                                       QObject* parent)
    : QObject(parent), wokeUp_(std::move(wokeUp)), terminateApp_(std::move(terminateApp))
{
    connect(&DesktopSleepService::instance(), &DesktopSleepService::notice, this,
            &DesktopSleepHelper::handleNotice);
}

void DesktopSleepHelper::handleNotice(const QString& text)
{
    log.d(this, "notice: " + text.toStdString());
    // A "sleep" notice matches neither branch and ends with the log line.
    if (text == QLatin1String("woke_up")) {
        if (wokeUp_)
            wokeUp_();
    } else if (text == QLatin1String("terminate_app")) {
        // A given callback replaces the default quit, so it has to end the program itself if that
        // is wanted.
        if (terminateApp_)
            terminateApp_();
        else
            DesktopSleepService::instance().terminateApp();
    }
}

} // namespace tvy

#include "moc_desktop_sleep_helper.cpp"
