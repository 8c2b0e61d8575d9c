// Loaded into the real telvoy binary as a Qt generic plugin
// (QT_QPA_GENERIC_PLUGINS=telvoycallscreen) by bench/call_screen/run.py. It
// watches the main window's frames and prints, in wall-clock seconds (the
// clock of Kamailio's time stamps and of the browser's page):
//
//   ready T      the first frame showing the main page
//   pushed T     the call screen became the main stack's current page
//   shown T      the first frame showing the call screen, each time it opens
//   gone T       the call screen is no longer shown
//
// Only the bench loads it; the program knows nothing of it.
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void mark(const char* name, double t)
{
    std::printf("%s %.6f\n", name, t);
    std::fflush(stdout);
}

QQuickItem* shownItem(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownItem(child, name))
            return found;
    return nullptr;
}

class Watcher : public QObject {
    Q_OBJECT
public:
    Watcher()
    {
        // The root window comes once the program has read its store.
        connect(&poll_, &QTimer::timeout, this, &Watcher::findWindow);
        poll_.start(5);
    }

private:
    // What the frame being prepared shows that the last swapped one did
    // not: marked when that frame is swapped.
    enum Pending { nothing = 0, mainPage = 1, callScreen = 2 };

    void findWindow()
    {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(w);
            if (!quick || !quick->property("rootListener").value<QObject*>())
                continue;
            poll_.stop();
            window_ = quick;
            connect(window_, &QQuickWindow::afterAnimating, this, &Watcher::look);
            // Taken on the thread that swaps (the render thread where there
            // is one), as the frame leaves.
            connect(window_, &QQuickWindow::frameSwapped, this, [this] {
                if (const int p = pending_.exchange(nothing))
                    mark(p == mainPage ? "ready" : "shown", wallNow());
            }, Qt::DirectConnection);
            return;
        }
    }

    // Before each frame is taken to the renderer.
    void look()
    {
        QQuickItem* root = window_->contentItem();
        if (!ready_) {
            if (QQuickItem* page = shownItem(root, QStringLiteral("corePage"))) {
                ready_ = true;
                pending_ = mainPage;
                followStack(page->parentItem());
            } else {
                window_->update(); // look again on the next frame
            }
            return;
        }
        const bool shows = shownItem(root, QStringLiteral("callView")) != nullptr;
        if (shows && !callScreen_)
            pending_ = callScreen;
        else if (!shows && callScreen_)
            mark("gone", wallNow());
        callScreen_ = shows;
    }

    // The main stack (the main page's parent): its current page changes as
    // the call screen is pushed, before the page is built into a frame.
    void followStack(QQuickItem* stack)
    {
        if (!stack || !stack->inherits("QQuickStackView"))
            return;
        connect(stack, SIGNAL(currentItemChanged()), this, SLOT(currentPageChanged()));
        stack_ = stack;
    }

private Q_SLOTS:
    void currentPageChanged()
    {
        const auto* page = stack_ ? stack_->property("currentItem").value<QQuickItem*>() : nullptr;
        if (page && page->objectName() == QLatin1String("callView"))
            mark("pushed", wallNow());
    }

private:
    QTimer poll_;
    QPointer<QQuickItem> stack_;
    QPointer<QQuickWindow> window_;
    bool ready_ = false;
    bool callScreen_ = false;
    std::atomic<int> pending_{nothing};
};

class CallScreenPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "call_screen_probe.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("telvoycallscreen"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Watcher;
    }
};

} // namespace

#include "call_screen_probe.moc"
