#pragma once

// What the Qt Quick benches share: a window that counts its frames, shows a
// view, lets it settle and drives a list from its top to its end, the
// making of the QML under test, the plain model a reference list is drawn
// from and the frame figures the list benches print.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace tvy::bench {

struct Frames {
    double firstFrameMs = 0;
    double endToEndMs = 0;
    std::vector<double> frames;
};

// One turn of the event loop as the program's own loop takes it. Objects
// given to deleteLater (the rows a list lets go, their timers) are deleted
// only by a running event loop, which a bench driving processEvents from
// main() has not: left alone they pile up in the posted-event queue, and
// every later post and removal walks the pile.
inline void turnEventLoop()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void spinFrames(QQuickWindow& w, const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        w.update();
        turnEventLoop();
    }
}

inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// A window of 480 x 720 showing `root`, counting frames.
class Screen {
public:
    explicit Screen(QQuickItem* root) : root_(root)
    {
        window_.resize(480, 720);
        QObject::connect(&window_, &QQuickWindow::frameSwapped, [this] {
            ++frames_;
            stamps_.push_back(clock_.nsecsElapsed());
        });
        clock_.start();
        root_->setParentItem(window_.contentItem());
        root_->setSize(window_.size());
    }
    // Time to the first frame.
    double show()
    {
        clock_.restart();
        stamps_.clear();
        window_.show();
        spinFrames(window_, [&] { return frames_ > 0; });
        return stamps_.empty() ? 0 : double(stamps_.front()) / 1e6;
    }
    void settle(int frames = 3)
    {
        const int target = frames_ + frames;
        spinFrames(window_, [&] { return frames_ >= target; });
    }
    // Drives `list` from its top to its end, one and a half views a frame.
    Frames scroll(QQuickItem* list)
    {
        Frames f;
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        settle();
        stamps_.clear();
        QElapsedTimer all;
        all.start();
        const double step = list->height() * 1.5;
        for (int guard = 0; guard < 100000 && !list->property("atYEnd").toBool(); ++guard) {
            const double y = list->property("contentY").toDouble();
            const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() -
                               list->height();
            list->setProperty("contentY", std::min(end, y + step));
            const int before = frames_;
            spinFrames(window_, [&] { return frames_ > before; });
        }
        f.endToEndMs = double(all.nsecsElapsed()) / 1e6;
        for (std::size_t i = 1; i < stamps_.size(); ++i)
            f.frames.push_back(double(stamps_[i] - stamps_[i - 1]) / 1e6);
        return f;
    }

private:
    QQuickWindow window_;
    QQuickItem* root_;
    int frames_ = 0;
    QElapsedTimer clock_;
    std::vector<qint64> stamps_;
};

// Makes `qml` (named `url` in messages) with its initial properties; a
// component that does not load ends the bench.
inline std::unique_ptr<QQuickItem> create(QQmlEngine& engine, const QUrl& url, const QByteArray& qml,
                                          const QVariantMap& properties)
{
    QQmlComponent component(&engine);
    component.setData(qml, url);
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    return root;
}

// The rows of `source` with the values of `roles` copied into a
// QStandardItemModel: the model a plain reference list shows the same rows
// from, with none of the real model's work behind it.
inline std::unique_ptr<QStandardItemModel> plainCopy(const QAbstractItemModel& source, const QList<QByteArray>& roles)
{
    auto plain = std::make_unique<QStandardItemModel>();
    const QHash<int, QByteArray> names = source.roleNames();
    QHash<int, QByteArray> kept;
    for (auto it = names.begin(); it != names.end(); ++it)
        if (roles.contains(it.value()))
            kept.insert(it.key(), it.value());
    plain->setItemRoleNames(kept);
    for (int row = 0; row < source.rowCount(); ++row) {
        auto* item = new QStandardItem;
        for (auto it = kept.begin(); it != kept.end(); ++it)
            item->setData(source.data(source.index(row, 0), it.key()), it.key());
        plain->appendRow(item);
    }
    return plain;
}

// The value below which a share `p` (0 to 1) of `v` lies (nearest rank).
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// How many rounds a bench runs: its argument when given, else the ROUNDS
// variable, else three. A figure stands only as the range of several.
inline int rounds(int argc, char** argv, int at = 1)
{
    if (argc > at)
        return std::max(1, std::atoi(argv[at]));
    const char* env = std::getenv("ROUNDS");
    return env && *env ? std::max(1, std::atoi(env)) : 3;
}

// One round of a list scrolled end to end beside a plain ListView of the
// same rows over a plain model, in the same viewport.
struct ScrollRound {
    Frames ours, plain;
};

// What the list benches hold a list to: its median frame at most 1.5 times
// the plain list's, its 99th percentile at most 16 ms, every round.
constexpr double kMedianRatioTarget = 1.5;
constexpr double kP99TargetMs = 16.0;

inline double medianFrame(const Frames& f) { return percentile(f.frames, 0.5); }

// Each round's frames, p50, p95, p99 and end-to-end time of `name` and of
// the plain list, then the ratios' ranges over the rounds and how many
// rounds met the targets.
inline void reportScroll(const char* what, const char* name, const std::vector<ScrollRound>& rounds)
{
    std::printf("scroll %s, %zu rounds: frames | p50 | p95 | p99 | end to end\n", what, rounds.size());
    double lo50 = 1e9, hi50 = 0, lo99 = 1e9, hi99 = 0, loE = 1e9, hiE = 0, loP99 = 1e9, hiP99 = 0;
    int met = 0;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const ScrollRound& r = rounds[i];
        for (int side = 0; side < 2; ++side) {
            const Frames& f = side == 0 ? r.ours : r.plain;
            std::printf("  %zu %-14s %5zu | %6.2f ms | %6.2f ms | %6.2f ms | %7.0f ms\n", i + 1, side == 0 ? name : "plain",
                        f.frames.size(), percentile(f.frames, 0.5), percentile(f.frames, 0.95),
                        percentile(f.frames, 0.99), f.endToEndMs);
        }
        const double p50 = medianFrame(r.ours) / std::max(1e-9, medianFrame(r.plain));
        const double p99 = percentile(r.ours.frames, 0.99) / std::max(1e-9, percentile(r.plain.frames, 0.99));
        const double e2e = r.ours.endToEndMs / std::max(1e-9, r.plain.endToEndMs);
        const double p99Ms = percentile(r.ours.frames, 0.99);
        lo50 = std::min(lo50, p50), hi50 = std::max(hi50, p50);
        lo99 = std::min(lo99, p99), hi99 = std::max(hi99, p99);
        loE = std::min(loE, e2e), hiE = std::max(hiE, e2e);
        loP99 = std::min(loP99, p99Ms), hiP99 = std::max(hiP99, p99Ms);
        met += p50 <= kMedianRatioTarget && e2e <= kMedianRatioTarget && p99Ms <= kP99TargetMs;
    }
    std::printf("  %s / plain: p50 %.2f-%.2f, p99 %.2f-%.2f, end to end %.2f-%.2f; p99 %.1f-%.1f ms;"
                " targets (%.1fx p50 and end to end, %.0f ms p99) met in %d of %zu rounds\n",
                name, lo50, hi50, lo99, hi99, loE, hiE, loP99, hiP99, kMedianRatioTarget, kP99TargetMs, met,
                rounds.size());
}

} // namespace tvy::bench
