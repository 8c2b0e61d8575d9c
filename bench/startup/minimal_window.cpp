// The reference of the start-up bench: the smallest Qt Quick program with a
// window, reporting its first frame and idle memory the way Telvoy does.
// With "--idle SECONDS" (bench/idle/run.py) it also reports its idle CPU the
// way bench/main_page's probe does for Telvoy: "idle window CPU_MS WALL_MS
// FRAMES RSS_KB" after four quiet seconds, then its memory.
#include "../common/process_figures.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void printRss()
{
    std::printf("rss-kb %ld\n", tvy::bench::residentKb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("step main\n");
    std::fflush(stdout);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 400; height: 710; visible: true; Text { anchors.centerIn: parent; text: "Hello" } })");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    const int idleSeconds = argc > 2 && std::strcmp(argv[1], "--idle") == 0 ? std::atoi(argv[2]) : 0;
    static int frames = 0;
    // The first frame is marked as it is swapped, on the thread that swaps
    // it, as Telvoy marks its own: both figures stop at the same moment.
    static std::atomic_bool swapped{false};
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        if (swapped.exchange(true))
            return;
        std::printf("first-frame\n");
        std::fflush(stdout);
        if (qgetenv("TELVOY_STARTUP_PROBE") == "first-frame")
            std::_Exit(0);
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [idleSeconds] {
        if (frames++ > 0)
            return;
        if (idleSeconds <= 0) {
            QTimer::singleShot(2000, [] {
                printRss();
                QCoreApplication::quit();
            });
            return;
        }
        QTimer::singleShot(4000, [idleSeconds] {
            const double cpu0 = tvy::bench::processCpuMs();
            const double wall0 = nowMs();
            const int frames0 = frames;
            QTimer::singleShot(idleSeconds * 1000, [cpu0, wall0, frames0] {
                std::printf("idle window %.1f %.1f %d %ld\n", tvy::bench::processCpuMs() - cpu0, nowMs() - wall0, frames - frames0,
                            tvy::bench::residentKb());
                tvy::bench::dumpMemory("window");
                printRss();
                QCoreApplication::quit();
            });
        });
    }, Qt::QueuedConnection);
    return app.exec();
}
