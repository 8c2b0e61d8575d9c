// Loaded into the real telvoy binary as a Qt generic plugin
// (QT_QPA_GENERIC_PLUGINS=telvoymainpage:<login>:<password>:<sip name>) by
// bench/main_page/run.py. It signs in through the login screen's controller,
// as the screen's fields and buttons do, and prints when each step happened
// (CLOCK_MONOTONIC milliseconds, the clock of the script):
//
//   mark submit T          the form was sent
//   mark accounts T        the accounts came; the SIP name is chosen at once
//   mark authorise T       the SIP name's authorisation, the sign-in's last
//                          request, is sent (its answer takes a few ms on
//                          loopback and makes the main route current)
//   mark route T           the main route is current: its controllers are
//                          made (the shell makes them before others hear of
//                          the switch)
//   mark main-frame T      the first frame showing the main page
//   rss-kb N               resident memory two idle seconds later; then it quits
//
// With two more fields, "tour:<seconds>" (bench/idle/run.py) it stays instead:
// the main page as signed in (the Dialer tab), then each other tab, then the
// first messenger dialog's chat, then (the chat left by its back arrow) the
// Dialer again, each left alone for a few seconds and then measured for
// <seconds>:
//
//   idle NAME CPU_MS WALL_MS FRAMES RSS_KB   the process's CPU time (all
//                                     threads), the wall time, the frames
//                                     drawn and the resident memory after it
//   rss-kb N                          resident memory after the tour; then it quits
//
// To weigh levers of memory: TELVOY_BENCH_TRIM=1 returns the allocator's
// free memory (malloc_trim) before each stop is measured and prints "trim
// STOP MS", how long that took; =2 also trims the QML engine's component
// cache and collects its garbage first;
// TELVOY_BENCH_SMAPS=DIR writes what holds the memory at each stop (see
// bench/common/process_figures.h); TELVOY_BENCH_SHOTS=DIR saves the window
// as drawn at each stop, after it was measured (DIR/STOP.png), to compare how
// the screens look with and without a lever; TELVOY_BENCH_HARD_EXIT=1 ends
// the process where it would quit without freeing anything, so that a heap
// profiler (bench/idle/heap.py) counts what was in use there as not freed.
//
// Only the bench loads it; the program knows nothing of it.
#include "../common/process_figures.h"

#include <QCoreApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Quits, or with TELVOY_BENCH_HARD_EXIT ends the process at once.
void finish()
{
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("TELVOY_BENCH_HARD_EXIT"))
        std::_Exit(0);
    QCoreApplication::quit();
}

void mark(const char* name)
{
    std::printf("mark %s %.3f\n", name, nowMs());
    std::fflush(stdout);
}

// The root listener's routes (RootListener::Route).
constexpr int kLoginRoute = 1;
constexpr int kCoreRoute = 2;

QQuickItem* findVisible(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, name))
            return found;
    return nullptr;
}

class Driver : public QObject {
    Q_OBJECT
public:
    explicit Driver(const QStringList& args) : args_(args)
    {
        // The root window comes once the program has read its store; look
        // for it until then.
        connect(&poll_, &QTimer::timeout, this, &Driver::findWindow);
        poll_.start(2);
    }

private Q_SLOTS:
    void onRoute()
    {
        const int route = listener_->property("route").toInt();
        if (route == kLoginRoute && !login_)
            signIn();
        if (route == kCoreRoute && !answered_) {
            answered_ = true;
            mark("route");
            window_->update();
        }
    }

    void onLoginState()
    {
        if (chosen_ || !login_)
            return;
        for (const QVariant& a : login_->property("accounts").toList()) {
            const QVariantMap account = a.toMap();
            if (!account.value(QStringLiteral("sips")).toStringList().contains(args_.value(2)))
                continue;
            chosen_ = true;
            mark("accounts");
            // As the account step's button does, after the state that showed it.
            const qint64 id = account.value(QStringLiteral("id")).toLongLong();
            QTimer::singleShot(0, this, [this, id] {
                mark("authorise");
                QMetaObject::invokeMethod(login_, "selectSip", Q_ARG(qint64, id), Q_ARG(QString, args_.value(2)));
            });
            return;
        }
    }

private:
    void findWindow()
    {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(w);
            QObject* listener = quick ? quick->property("rootListener").value<QObject*>() : nullptr;
            QObject* signIn = quick ? quick->property("signIn").value<QObject*>() : nullptr;
            if (!listener || !signIn)
                continue;
            poll_.stop();
            window_ = quick;
            listener_ = listener;
            signIn_ = signIn;
            connect(listener_, SIGNAL(stateChanged()), this, SLOT(onRoute()));
            // Before each frame is taken to the renderer: does it show the page?
            connect(window_, &QQuickWindow::afterAnimating, this, &Driver::lookForPage);
            connect(window_, &QQuickWindow::frameSwapped, this, &Driver::swapped, Qt::QueuedConnection);
            onRoute();
            return;
        }
    }

    void lookForPage()
    {
        if (!answered_ || shownIn_)
            return;
        if (findVisible(window_->contentItem(), QStringLiteral("corePage")))
            shownIn_ = true;
        else
            window_->update(); // look again on the next frame
    }

    void swapped()
    {
        ++frames_;
        if (!shownIn_ || done_)
            return;
        done_ = true;
        mark("main-frame");
        if (args_.value(3) == QLatin1String("tour")) {
            startTour(args_.value(4).toInt());
            return;
        }
        QTimer::singleShot(2000, this, [] {
            std::printf("rss-kb %ld\n", tvy::bench::residentKb());
            std::fflush(stdout);
            tvy::bench::dumpMemory("main-page");
            finish();
        });
    }

    // The tour's stops: a name to measure under and what to do first.
    struct Stop {
        const char* name;
        std::function<void()> action;
    };

    void startTour(int seconds)
    {
        measureMs_ = (seconds > 0 ? seconds : 10) * 1000;
        QPointer<QObject> core = corePage() ? corePage()->property("core").value<QObject*>() : nullptr;
        auto navigate = [core](int tab) {
            return [core, tab] {
                if (core)
                    QMetaObject::invokeMethod(core, "navigate", Q_ARG(int, tab));
            };
        };
        stops_ = {
            {"main-page", [] {}},
            {"messengers", navigate(0)},
            {"call-history", navigate(1)},
            {"clients-on-site", navigate(3)},
            {"contact-book", navigate(4)},
            {"chat", [this, navigate] {
                 navigate(0)();
                 // The dialog list needs a moment to be made and loaded.
                 QTimer::singleShot(1500, this, [this] {
                     QQuickItem* view = findVisible(window_->contentItem(), QStringLiteral("messengerView"));
                     QVariant chat;
                     if (view)
                         QMetaObject::invokeMethod(view, "openDialogChat", Q_RETURN_ARG(QVariant, chat),
                                                   Q_ARG(QVariant, QStringLiteral("d-101")), Q_ARG(QVariant, false));
                     chat_ = chat.value<QObject*>();
                 });
             }},
            // The chat left as its back arrow leaves it, then the Dialer:
            // what the other tabs and the chat left behind.
            {"dialer-again", [this, navigate] {
                 if (chat_)
                     QMetaObject::invokeMethod(chat_, "leave", Q_ARG(QVariant, QVariant()));
                 navigate(2)();
             }},
        };
        visit(0);
    }

    // Does the stop's action, leaves the program alone for twelve seconds,
    // then measures it for the tour's seconds. Twelve: past the ten seconds
    // without input after which text cursors stop blinking, so that what is
    // measured is the program left alone, not the last moments of a blink.
    void visit(std::size_t i)
    {
        if (i == stops_.size()) {
            std::printf("rss-kb %ld\n", tvy::bench::residentKb());
            finish();
            return;
        }
        stops_[i].action();
        QTimer::singleShot(12000, this, [this, i] {
            if (qEnvironmentVariableIntValue("TELVOY_BENCH_TRIM") == 2) {
                if (QQmlEngine* e = qmlEngine(window_->contentItem()->childItems().value(0))) {
                    e->trimComponentCache();
                    e->collectGarbage();
                }
            }
            if (qEnvironmentVariableIsSet("TELVOY_BENCH_TRIM")) {
                const double t0 = nowMs();
                malloc_trim(0);
                std::printf("trim %s %.2f\n", stops_[i].name, nowMs() - t0);
            }
            const double cpu0 = tvy::bench::processCpuMs();
            const double wall0 = nowMs();
            const int frames0 = frames_;
            QTimer::singleShot(measureMs_, this, [this, i, cpu0, wall0, frames0] {
                std::printf("idle %s %.1f %.1f %d %ld\n", stops_[i].name, tvy::bench::processCpuMs() - cpu0,
                            nowMs() - wall0, frames_ - frames0, tvy::bench::residentKb());
                std::fflush(stdout);
                tvy::bench::dumpMemory(stops_[i].name);
                saveShot(stops_[i].name);
                visit(i + 1);
            });
        });
    }

    void saveShot(const char* stop)
    {
        const QString dir = qEnvironmentVariable("TELVOY_BENCH_SHOTS");
        if (!dir.isEmpty() && window_)
            window_->grabWindow().save(dir + QLatin1Char('/') + QLatin1String(stop) + QStringLiteral(".png"));
    }

    QQuickItem* corePage() const
    {
        return window_ ? findVisible(window_->contentItem(), QStringLiteral("corePage")) : nullptr;
    }

    void signIn()
    {
        QObject* bloc = nullptr;
        for (QObject* child : signIn_->children())
            if (qstrcmp(child->metaObject()->className(), "tvy::LoginBloc") == 0)
                bloc = child; // the newest: the login screen's
        if (!bloc)
            return;
        login_ = bloc;
        connect(login_, SIGNAL(stateChanged()), this, SLOT(onLoginState()));
        QMetaObject::invokeMethod(login_, "changeUsername", Q_ARG(QString, args_.value(0)));
        QMetaObject::invokeMethod(login_, "changePassword", Q_ARG(QString, args_.value(1)));
        // The fields' changes are events of the controller: submit after them.
        QTimer::singleShot(0, this, [this] {
            mark("submit");
            QMetaObject::invokeMethod(login_, "submit");
        });
    }

    QStringList args_;
    QTimer poll_;
    QPointer<QQuickWindow> window_;
    QPointer<QObject> listener_;
    QPointer<QObject> signIn_;
    QPointer<QObject> login_;
    bool chosen_ = false;
    bool answered_ = false;
    bool shownIn_ = false;
    bool done_ = false;
    int frames_ = 0;
    int measureMs_ = 10000;
    std::vector<Stop> stops_;
    QPointer<QObject> chat_; // the chat page the tour opened
};

class MainPagePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "main_page_probe.json")
public:
    QObject* create(const QString& key, const QString& argument) override
    {
        if (key.compare(QLatin1String("telvoymainpage"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Driver(argument.split(QLatin1Char(':')));
    }
};

} // namespace

#include "main_page_probe.moc"
