// Renders the component gallery offscreen at the widths 360, 400 and 440 in the
// light and the dark theme and writes gallery_<theme>_<width>.png to the folder
// given with --out (with --parts also in pieces 1000 high). Fails when a component reports a QML warning.
#include "ui/context/responsive_sizes.h"
#include "ui/painting/theme.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>

#include <cstdio>

namespace {

// Counted for the whole run, start to finish, and turned into exit code 2 by main after the images
// are written.
int g_warnings = 0;
QtMessageHandler g_previous = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        // The offscreen platform's own notes are not faults of the components.
        if (!msg.contains(QLatin1String("QStandardPaths")) && !msg.contains(QLatin1String("This plugin does not support")))
            ++g_warnings;
    }
    // Passes the message on, so counting hides nothing. The pointer is null until main has stored
    // the handler it replaced.
    if (g_previous)
        g_previous(type, ctx, msg);
}

// Keeps handling events for the full time, even when nothing is left to do. The time is a fixed
// allowance for layout and image loading, not a wait for a signal.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform plugin when it is
    // constructed. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must be chosen before the first window is created; it renders without a graphics card.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    g_previous = qInstallMessageHandler(countWarnings);

    QString out = QDir::currentPath();
    const QStringList args = app.arguments();
    // An --out with nothing after it is ignored, and the images go to the current folder.
    const qsizetype o = args.indexOf(QStringLiteral("--out"));
    if (o >= 0 && o + 1 < args.size())
        out = args.at(o + 1);
    QDir().mkpath(out);

    auto* theme = tvy::ui::Theme::instance();
    auto* sizes = tvy::ui::Sizes::instance();
    // Without this a grab could catch a theme change halfway between two colours.
    theme->setAnimationDuration(0);

    QQuickView view;
    // Done before the source is set, so the module is in place when the gallery is loaded.
    tvy::ui::installUi(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::white);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        std::fprintf(stderr, "gallery did not load\n");
        return 1;
    }
    view.show();

    int written = 0;
    for (int width : {360, 400, 440}) {
        for (auto mode : {tvy::ui::Theme::Light, tvy::ui::Theme::Dark}) {
            theme->setMode(mode);
            sizes->setDisplayWidth(width);
            sizes->setDisplayHeight(720);
            view.resize(width, 800);
            settle(150);
            // The page height depends on the width, so each image takes two passes: lay out at the
            // target width, read the height the content asks for, then resize to it and settle
            // again. The grab then holds the whole page.
            const int height = qCeil(view.rootObject()->implicitHeight());
            view.resize(width, qMax(height, 200));
            settle(400);
            const QImage image = view.grabWindow();
            const QString name = QStringLiteral("%1/gallery_%2_%3.png")
                                     .arg(out, mode == tvy::ui::Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(width);
            if (image.isNull() || !image.save(name)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(name));
                return 1;
            }
            // With --parts, also the page in screen-sized pieces, easier to look at.
            if (args.contains(QStringLiteral("--parts"))) {
                // A page 2300 high gives parts of 1000, 1000 and 300; the last is cut to what is
                // left.
                for (int y = 0, k = 1; y < image.height(); y += 1000, ++k)
                    image.copy(0, y, image.width(), qMin(1000, image.height() - y))
                        .save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_part%1.png").arg(k)));
            }
            QTextStream(stdout) << "wrote " << name << " (" << image.width() << "x" << image.height() << ")\n";
            ++written;
        }
    }
    if (g_warnings > 0) {
        std::fprintf(stderr, "%d QML warnings while rendering the gallery\n", g_warnings);
        return 2;
    }
    // Three widths times two themes. The number must change with the loops above, or a complete
    // run returns 1.
    return written == 6 ? 0 : 1;
}
