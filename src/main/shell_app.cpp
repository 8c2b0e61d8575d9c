#include "main/shell_app.h"

#include "app/shell/app_deep_linking.h"
#include "app/shell/app_lifecycle.h"
#include "app/shell/app_window_manager.h"
#include "base/app_config.h"
#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/support_chat.h"
#include "data_providers/store/local_storage.h"
#include "main/bootstrap.h"
#include "main/core_scope.h"
#include "main/memory_release.h"
#include "main/process_wiring.h"
#include "main/root_listener.h"
#include "main/sign_in_scope.h"
#include "ui/helpers/app_links.h"
#include "ui/navigation/route_history.h"
#include "ui/setup/ui_setup.h"
#include "ui/timing/caret_blink_timeout.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tvy {

namespace {
const QUrl kRootPage(QStringLiteral("qrc:/qt/qml/Telvoy/Main.qml"));

// A line for the start-up bench, when it asked for them.
void probeMark(const char* name)
{
    static const bool probe = qEnvironmentVariableIsSet("TELVOY_STARTUP_PROBE");
    if (!probe)
        return;
    std::printf("step %s\n", name);
    std::fflush(stdout);
}
} // namespace

ShellApp::ShellApp(QObject* parent) : QObject(parent) {}
ShellApp::~ShellApp()
{
    // The views use the controllers, the controllers the store: each goes
    // before what it uses.
    engine_.reset();
    delete core_;
    core_ = nullptr;
    // A main window that was left is freed later (its deferred delete): one
    // still waiting for that goes now, before the repositories it used.
    qDeleteAll(findChildren<CoreScope*>(Qt::FindDirectChildrenOnly));
    delete signIn_;
    signIn_ = nullptr;
    storage_.reset();
}

bool ShellApp::setLanguage(const QString& lang)
{
    if (lang == language_)
        return true;
    log.d(this, "setLanguage: " + lang.toStdString());
    language_ = lang;
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    // English has a file of its own like every other language: some source
    // texts are keys ("empty_messengers", "FAILED") that only the file turns
    // into words. A language without a file reads English rather than keys.
    const auto load = [](const QString& code) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QStringLiteral(":/i18n/telvoy_") + code + QStringLiteral(".qm")))
            t.reset();
        return t;
    };
    auto t = load(lang);
    const bool loaded = t != nullptr;
    if (!loaded) {
        log.w(this, "no translation for " + lang.toStdString() + ", English instead");
        t = load(QStringLiteral("en"));
    }
    if (t) {
        QCoreApplication::installTranslator(t.get());
        translator_ = std::move(t);
    }
    // Dates name their days and months in the chosen language, not in the
    // system's: the formatters take the default locale.
    QLocale::setDefault(QLocale(loaded ? lang : QStringLiteral("en")));
    // The bound texts on screen are evaluated again.
    if (engine_)
        engine_->retranslate();
    return loaded;
}

bool ShellApp::run(Bootstrap& bootstrap)
{
    setLanguage(QString::fromStdString(bootstrap.settings().applicationSettings.lang));
    storage_ = bootstrap.takeStorage();
    // Text drawn as the desktop draws it, hinted glyphs at each size, as
    // KDE's desktop style does: the distance-field glyph textures, one per
    // face and grown as glyphs come, held 3-5 MiB more in the render
    // thread's memory with a software renderer. Before any text is made.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    engine_ = std::make_unique<QQmlApplicationEngine>();
    ui::installUi(*engine_, false); // the fonts follow the first frame
    caretBlink_ = std::make_unique<ui::CaretBlinkTimeout>();
    // What a left screen freed goes back to the system once the next one has
    // settled: after each switch of route, tab or page over them.
    memoryRelease_ = std::make_unique<MemoryRelease>(releaseFreeMemory, clock());
    connect(&ui::routeHistory(), &ui::RouteHistory::changed, this, [this] { memoryRelease_->schedule(); });
    root_ = new RootListener(this, routeClock_);
    // The repository scope and the authentication controller, whose first
    // status (stored sign-in or none) moves the splash on.
    signIn_ = new SignInScope(*storage_, *root_, repositoryOptions(), this);
    connect(signIn_->authentication(), SIGNAL(stateChanged()), this, SLOT(onFirstStatus()), Qt::SingleShotConnection);
    followCoreRoute();
    // The root page's required properties: its controllers and the
    // process-wide services it reaches.
    engine_->setInitialProperties({{QStringLiteral("rootListener"), QVariant::fromValue(root_)},
                                   {QStringLiteral("signIn"), QVariant::fromValue(signIn_)},
                                   {QStringLiteral("supportChat"), QVariant::fromValue(makeSupportChat())},
                                   {QStringLiteral("windowManager"), QVariant::fromValue(&appWindowManager())},
                                   {QStringLiteral("deepLinking"), QVariant::fromValue(&appDeepLinking())},
                                   {QStringLiteral("appDebug"), QVariant::fromValue(&appDebug())},
                                   {QStringLiteral("routeHistory"), QVariant::fromValue(&ui::routeHistory())},
                                   {QStringLiteral("links"), QVariant::fromValue(makeLinks(this))}});
    probeMark("loadRootPage");
    rootComponent_ = new QQmlComponent(engine_.get(), kRootPage, QQmlComponent::Asynchronous, this);
    if (rootComponent_->isError()) {
        log.e(this, "run: the main window could not be loaded", rootComponent_->errorString().toStdString());
        return false;
    }
    if (rootComponent_->isLoading())
        connect(rootComponent_, &QQmlComponent::statusChanged, this, &ShellApp::showRoot);
    else
        showRoot();
    return true;
}

void ShellApp::showRoot()
{
    if (!rootComponent_ || rootComponent_->isLoading())
        return;
    QQmlComponent* component = std::exchange(rootComponent_, nullptr);
    component->deleteLater();
    auto* window = [&]() -> QQuickWindow* {
        if (component->isError())
            return nullptr;
        // Made by the engine, so that it owns the window like any root
        // object; the page's types are compiled by now.
        engine_->load(kRootPage);
        return qobject_cast<QQuickWindow*>(engine_->rootObjects().value(0));
    }();
    probeMark("rootPageLoaded");
    if (!window) {
        const QString errors = component->errorString();
        log.e(this, "showRoot: the main window could not be loaded", errors.toStdString());
        showStartupError(QStringLiteral("the main window could not be loaded\n") + errors);
        return;
    }
    // Everything is drawn clipped to the window, which changes no pixel: the
    // scene graph then draws each material with one pipeline, the one with a
    // scissor that the lists' clips need anyway, not with two; a pipeline is a
    // program that a software renderer holds compiled in memory.
    window->contentItem()->setClip(true);
    appWindowManager().attachWindow(window);
    passCoreToViews();
    // The deep links start after the first frame, once.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(window, &QQuickWindow::frameSwapped, this, [this, conn] {
        disconnect(*conn);
        ui::loadFonts();
        appLifecycle().watchMemoryPressure();
        emit firstFrame();
        detach(appDeepLinking().ensureInitialized());
    }, Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet("TELVOY_STARTUP_PROBE"))
        startProbe(window);
    emit rootLoaded();
}

void ShellApp::onFirstStatus() { probeMark("firstStatus"); }

void ShellApp::followCoreRoute()
{
    connect(root_, &RootListener::stateChanged, this, [this] {
        const bool onCore = root_->route() == RootListener::Route::Core;
        if (onCore && !core_) {
            try {
                core_ = new CoreScope(*signIn_->repositories(), this);
                CoreBloc* bloc = &core_->core();
                connect(bloc, &BlocBase::stateChanged, this, [this, bloc, tab = bloc->navigationIndex()]() mutable {
                    setLanguage(bloc->lang());
                    if (std::exchange(tab, bloc->navigationIndex()) != tab)
                        memoryRelease_->schedule();
                });
                passCoreToViews();
            } catch (const std::exception& e) {
                // Without a signed-in agent there is no call engine to make;
                // the main route stays without one instead of ending the app.
                log.e(this, "followCoreRoute: the main route has no call engine", e);
            }
        } else if (!onCore && core_) {
            QPointer<CoreScope> leaving(core_);
            core_ = nullptr;
            passCoreToViews();
            detach(leaving->close(), [leaving](std::exception_ptr) {
                if (leaving)
                    leaving->deleteLater();
            });
        }
    });
}

void ShellApp::passCoreToViews()
{
    QObject* window = engine_ ? engine_->rootObjects().value(0) : nullptr;
    if (!window)
        return; // the page takes them when it is shown
    // The page's typed property refuses a null QObject* (it would keep the
    // controllers of a main window that was left until those are freed); a
    // null std::nullptr_t empties it.
    const QVariant scope = core_ ? QVariant::fromValue(core_) : QVariant::fromValue(nullptr);
    if (!window->setProperty("coreScope", scope))
        log.w(this, "passCoreToViews: the page refused the main window's controllers");
}

void ShellApp::startProbe(QQuickWindow* window)
{
    // The start-up bench reads these lines: the first frame, the first frame
    // of the login screen, then the resident memory after two idle seconds.
    auto print = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    // The first frame is marked as it is swapped, on the thread that swaps
    // it, not after the work queued behind it (the fonts, the deep links).
    // With "first-frame" the run ends there, for profiles of the start alone.
    const bool endAtFirstFrame = qgetenv("TELVOY_STARTUP_PROBE") == "first-frame";
    auto swapped = std::make_shared<std::atomic_bool>(false);
    connect(window, &QQuickWindow::frameSwapped, this, [print, endAtFirstFrame, swapped] {
        if (swapped->exchange(true))
            return;
        print("first-frame");
        if (endAtFirstFrame)
            std::_Exit(0);
    }, Qt::DirectConnection);
    auto onLogin = std::make_shared<QMetaObject::Connection>();
    *onLogin = connect(root_, &RootListener::stateChanged, this, [this, window, print, onLogin] {
        if (root_->route() != RootListener::Route::Login)
            return;
        disconnect(*onLogin);
        print("step route:/login");
        QTimer::singleShot(0, this, [print] { print("step loginPageBuilt"); });
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = connect(window, &QQuickWindow::frameSwapped, this, [conn, print] {
            disconnect(*conn);
            print("login-frame");
            QTimer::singleShot(2000, [print] {
                const auto stats = readMemoryStats();
                const std::string line = "rss-kb " + std::to_string(stats ? stats->currentRss / 1024 : 0);
                print(line.c_str());
                QCoreApplication::quit();
            });
        }, Qt::QueuedConnection);
        window->update();
    });
}

SupportChat* ShellApp::makeSupportChat()
{
    SupportChat::Options options;
    if (appConfig().hasStage()) {
        const AppStage& stage = appConfig().stage();
        options.supportUrl = QString::fromStdString(stage.support());
        options.robotsUrl = QString::fromStdString(stage.intercomRobotsUrl());
        options.config = {stage.intercomApiBase(), stage.intercomAppId(), stage.intercomWidgetUrl()};
    }
    options.storagePath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/WebView2");
    QQmlEngine* engine = engine_.get();
    options.webViewAvailable = [engine] { return SupportChat::webEngineInstalled(engine->importPathList()); };
    return new SupportChat(std::move(options), this);
}

ui::AppLinks* ShellApp::makeLinks(QObject* parent)
{
    auto* links = new ui::AppLinks(parent);
    if (!appConfig().hasStage())
        return links;
    const AppStage& stage = appConfig().stage();
    links->support = QString::fromStdString(stage.support());
    links->forgotPassword = QString::fromStdString(stage.forgotPassword());
    links->privacyPolicy = QString::fromStdString(stage.privacyPolicy());
    links->termsOfUse = QString::fromStdString(stage.termsOfUse());
    links->email = QString::fromStdString(stage.email());
    links->downloadNewVersionUrl = QString::fromStdString(stage.downloadNewVersionUrl());
    links->telegramIntegration = QString::fromStdString(stage.telegramIntegration());
    links->viberIntegration = QString::fromStdString(stage.viberIntegration());
    links->messengerIntegration = QString::fromStdString(stage.messengerIntegration());
    return links;
}

void ShellApp::showStartupError(const QString& text)
{
    static QQmlApplicationEngine* engine = new QQmlApplicationEngine(); // lives for the process
    engine->setInitialProperties({{QStringLiteral("startupError"), text}});
    engine->loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    required property string startupError
    visible: true; width: 400; height: 300; title: "Telvoy"
    Label {
        anchors.fill: parent; anchors.margins: 24
        wrapMode: Text.Wrap; verticalAlignment: Text.AlignVCenter
        text: qsTr("Telvoy could not start:") + "\n\n" + startupError
    }
})"));
}

} // namespace tvy

#include "moc_shell_app.cpp"
