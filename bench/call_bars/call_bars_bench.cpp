// The call bars and the notification strip while five calls tick once a
// second, as the call engine republishes its state: main-thread CPU per
// second, frames per second and frame times, and the time each tick takes
// on the main thread, beside the same window and calls with the views made
// but hidden, and without the views; then with the call list open.
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/call_bars/call_bars_bench [seconds=10] [rounds=2]
//
// A window whose views were not made is not measured: the bench stops with
// a message and a non-zero exit.

#include "call_bars_fixture.h"

#include "../common/measure.h"

#include "bloc/core/voip_state_view.h"
#include "platform/async/clock.h"
#include "ui/setup/ui_setup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlError>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tvy {
namespace {

using Clock = std::chrono::steady_clock;

using bench::threadCpuMs;

double pct(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Five calls: one in conversation, four held, all talking for a while.
VoIPState fiveCalls()
{
    VoIPState s = test::stateOf("*1:iP 2:oPh 3:iPh 4:iPh 5:oPh");
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    CallMap calls;
    int i = 0;
    for (auto [id, c] : s.calls) {
        c.callStart = now - 60000 * ++i;
        calls.put(c);
    }
    s.calls = calls;
    s.activeCall = *s.calls.find("1");
    return s;
}

// Runs the event loop for `ms`, as the program idles between events.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double cpuPerSecondMs = 0;
    double framesPerSecond = 0;
    std::vector<double> frameMs;
    std::vector<double> tickMs;
};

// Why the views of `mode` were not made as the bench means them: a warning
// while the window was made or settled, the views' loader failing, or the
// strip or the bars missing; once `settled`, a strip without its banner.
// Empty when they were made.
QString missingViews(const QQuickItem& root, const QString& mode, const QStringList& warnings, bool settled)
{
    if (!warnings.isEmpty())
        return QStringLiteral("the window warned while it was made: ") + warnings.join(QStringLiteral("; "));
    if (mode == QLatin1String("absent"))
        return {};
    const QObject* loader = root.findChild<QObject*>(QStringLiteral("views"));
    if (!loader)
        return QStringLiteral("the views' loader is missing");
    if (loader->property("status").toInt() != 1 /* Loader.Ready */)
        return QStringLiteral("the views' loader did not load them");
    for (const char* name : {"notificationStrip", "callBars"})
        if (!root.findChild<QObject*>(QLatin1String(name)))
            return QStringLiteral("the view \"%1\" was not made").arg(QLatin1String(name));
    if (settled && root.findChild<QQuickItem*>(QStringLiteral("notificationStrip"))->height() <= 0)
        return QStringLiteral("the notification strip shows no banner");
    return {};
}

std::optional<Figures> measure(QQmlEngine& engine, const QString& mode, int seconds)
{
    VoIPStateView view;
    VoIPState state = fiveCalls();
    state.activeCallsSessionTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    view.update(state);

    QStringList warnings;
    QObject guard;
    QObject::connect(&engine, &QQmlEngine::warnings, &guard, [&](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors)
            warnings << e.toString();
    });
    QQuickWindow window;
    window.resize(420, 700);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/bench/CallBarsBench.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"voipState", QVariant::fromValue(&view)}, {"mode", mode}})));
    if (!root) {
        std::fprintf(stderr, "call_bars_bench: the window (%s) was not made: %s\n", qPrintable(mode),
                     qPrintable(component.errorString()));
        return std::nullopt;
    }
    const auto unmade = [&](bool settled) {
        const QString why = missingViews(*root, mode, warnings, settled);
        if (!why.isEmpty())
            std::fprintf(stderr, "call_bars_bench: not measured (%s): %s\n", qPrintable(mode), qPrintable(why));
        return !why.isEmpty();
    };
    if (unmade(false))
        return std::nullopt;
    // The engine's fixture puts the process on a fake clock, which the views'
    // tests advance by hand; here the calls age in real time, so that each tick
    // changes the durations the bars show.
    setClock(nullptr);
    root->setParentItem(window.contentItem());
    window.show();
    // Settle: the first frames, the banner's fade, the sheet's opening.
    if (mode == QLatin1String("sheet"))
        QMetaObject::invokeMethod(root->findChild<QObject*>(QStringLiteral("callBars")), "openCallsList");
    idleFor(1500);
    if (unmade(true))
        return std::nullopt;
    QObject::disconnect(&engine, nullptr, &guard, nullptr);
    Figures f;

    // A frame: from the scene's animation step on the main thread to its swap.
    std::mutex lock;
    std::vector<double> frames;
    std::atomic<std::int64_t> animatedAt{0};
    auto stamp = [] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); };
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] { animatedAt = stamp(); }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const std::int64_t from = animatedAt.exchange(0);
        if (!from)
            return;
        std::lock_guard<std::mutex> g(lock);
        frames.push_back((stamp() - from) / 1e6);
    }, Qt::DirectConnection);

    // The engine's ticker: its state again, with the time of the tick.
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        state.activeCallsSessionTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count();
        const auto t0 = Clock::now();
        view.update(state);
        f.tickMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    });
    const double cpu0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    ticker.start(1000);
    idleFor(seconds * 1000);
    ticker.stop();
    const double cpu = threadCpuMs() - cpu0;
    const double elapsed = wall.elapsed() / 1000.0;
    {
        std::lock_guard<std::mutex> g(lock);
        f.frameMs = frames;
    }
    QObject::disconnect(&window, nullptr, &window, nullptr);
    f.cpuPerSecondMs = cpu / elapsed;
    f.framesPerSecond = f.frameMs.size() / elapsed;
    return f;
}

int run(int seconds, int rounds)
{
    QQmlEngine engine;
    ui::installUi(engine);
    const std::vector<QString> modes{QStringLiteral("shown"), QStringLiteral("hidden"), QStringLiteral("absent"),
                                     QStringLiteral("sheet")};
    std::map<QString, std::vector<Figures>> all;
    for (int r = 0; r < rounds; ++r)
        for (const QString& mode : modes) {
            std::optional<Figures> f = measure(engine, mode, seconds);
            if (!f)
                return 1;
            all[mode].push_back(std::move(*f));
        }
    std::printf("five calls ticking once a second, %d s per run, %d rounds (medians of the rounds; frames pooled)\n",
                seconds, rounds);
    std::printf("%-28s%14s%10s%14s%12s%12s\n", "window", "CPU ms/s", "frames/s", "frame median", "frame p95",
                "tick median");
    const std::map<QString, const char*> names{{"shown", "bars and strip shown"},
                                               {"hidden", "bars and strip hidden"},
                                               {"absent", "no views"},
                                               {"sheet", "shown, call list open"}};
    for (const QString& mode : modes) {
        std::vector<double> cpu, fps, frames, ticks;
        for (const Figures& f : all[mode]) {
            cpu.push_back(f.cpuPerSecondMs);
            fps.push_back(f.framesPerSecond);
            frames.insert(frames.end(), f.frameMs.begin(), f.frameMs.end());
            ticks.insert(ticks.end(), f.tickMs.begin(), f.tickMs.end());
        }
        std::printf("%-28s%14.2f%10.1f%11.2f ms%9.2f ms%9.3f ms\n", names.at(mode), pct(cpu, 0.5), pct(fps, 0.5),
                    pct(frames, 0.5), pct(frames, 0.95), pct(ticks, 0.5));
    }
    return 0;
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    return tvy::run(seconds, rounds);
}
