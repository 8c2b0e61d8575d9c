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

} // namespace tvy::bench
