#pragma once

// What the Qt Quick benches share: a window that counts its frames, shows a
// view, lets it settle and drives a list from its top to its end, and the
// making of the QML under test.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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

inline void spinFrames(QQuickWindow& w, const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        w.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

} // namespace tvy::bench
