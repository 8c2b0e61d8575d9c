#include "app/shell/app_deep_linking.h"
#include "app/shell/app_window_manager.h"
#include "app/shell/single_instance.h"
#include "base/app_config.h"
#include "base/app_logs.h"
#include "base/env/prod_stage.h"
#include "main/accessibility.h"
#include "main/bootstrap.h"
#include "main/shell_app.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace tvy;

int main(int argc, char* argv[])
{
    // The start-up bench follows the steps on stdout.
    const bool probe = qEnvironmentVariableIsSet("TELVOY_STARTUP_PROBE");
    auto mark = [probe](const std::string& name) {
        if (!probe)
            return;
        std::printf("step %s\n", name.c_str());
        std::fflush(stdout);
    };
    mark("main");
    // The controls style, through the environment: the controls library then
    // loads with the first page that uses it, after the first frame.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // The program stays out of the accessibility tree; the bridge is set up
    // with the application, so this comes first.
    excludeFromAccessibility();
    // The support chat's web view shares the windows' graphics contexts; it
    // has to be said before the application is made, though the web view
    // itself loads only when the chat opens.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The icons share one texture, by default as wide and high as the window
    // rounded up to a power of two (512 x 1024 at our window's first size, 2
    // MiB that a software renderer holds in memory, more for a larger
    // window); they fit in 512 x 512.
    for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(side))
            qputenv(side, "512");
    // A flat scene needs no depth buffer: without it the scene graph draws
    // every item in order, in one pass, and so makes fewer pipelines, each a
    // compiled program that a software renderer holds in memory.
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");
    QGuiApplication app(argc, argv);
    mark("application");
    QGuiApplication::setApplicationName(QStringLiteral("Telvoy"));
    QGuiApplication::setOrganizationName(QStringLiteral("Telvoy"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TELVOY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("telvoy"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dialOpt("dial", "Dial a number in the running Telvoy.", "number");
    parser.addOption(dialOpt);
    parser.addPositionalArgument("link", "A tel:, callto:, kvtel:, kvmsg:, kvdialog:, kvspy: or kelvora-oauth: link.");
    parser.process(app);
    const QString link = parser.positionalArguments().value(0);

    // One running Telvoy per user: a second start hands over what it was
    // started with and ends.
    QJsonObject message{{"activate", true}};
    if (parser.isSet(dialOpt))
        message = {{"method", "dial"}, {"number", parser.value(dialOpt)}};
    else if (!link.isEmpty())
        message = {{"link", link}};
    SingleInstance instance;
    if (!instance.claim(QJsonDocument(message).toJson(QJsonDocument::Compact)))
        return 0;
    QObject::connect(&instance, &SingleInstance::messageReceived, [](const QByteArray& bytes) {
        const QJsonObject m = QJsonDocument::fromJson(bytes).object();
        appWindowManager().show();
        if (m.contains(QLatin1String("link")))
            appDeepLinking().onLink(m.value(QLatin1String("link")).toString());
        else if (m.value(QLatin1String("method")).toString() == QLatin1String("dial"))
            appDeepLinking().onNativeMethodCall(QStringLiteral("dial"),
                                                QVariantMap{{"number", m.value(QLatin1String("number")).toString()}});
    });
    if (!link.isEmpty())
        appDeepLinking().setInitialLink(link);
    else if (parser.isSet(dialOpt))
        appDeepLinking().setInitialLink(QStringLiteral("tel:") + parser.value(dialOpt));

    ShellApp shell;
    auto fail = [](const std::string& what) {
        std::fprintf(stderr, "telvoy: start-up failed: %s\n", what.c_str());
        tvy::log.e("bootstrap", "start-up failed", what);
        ShellApp::showStartupError(QString::fromStdString(what));
    };
    try {
        appConfig().ensureInitialized(std::make_shared<ProdStage>());
    } catch (const std::exception& e) {
        fail(e.what());
        return QGuiApplication::exec();
    }
    Bootstrap bootstrap({.storage = {}, .onStep = mark, .runApp = [&](Bootstrap& b) {
                             if (!shell.run(b))
                                 throw std::runtime_error("the main window could not be loaded");
                         }});
    detach(bootstrap.run(), [fail](std::exception_ptr e) {
        if (!e)
            return;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            fail(ex.what());
        } catch (...) {
            fail("unknown error");
        }
    });
    return QGuiApplication::exec();
}
