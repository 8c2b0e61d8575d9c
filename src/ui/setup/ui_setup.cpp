/*
 * Prepares a QML engine to show the application's screens. installUi registers the QML types once
 * per process and then fits out the engine it is given with an import path, plus a network factory
 * and an "svg" image provider where it has none yet. Fonts go through loadFonts, which keeps its
 * first answer for the life of the process, so calling either function again is cheap.
 */
#include "ui/setup/ui_setup.h"

#include "ui/helpers/bounded_network_access.h"
#include "ui/painting/svg_image_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QQmlEngine>
#include <QStringList>

void qml_register_types_Telvoy_Ui(); // generated with the module

namespace tvy::ui {

namespace {
// Debian's fonts-roboto and fonts-material-design-icons-iconfont.
const QStringList kFontFolders = {
    QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"),
    QStringLiteral("/usr/share/fonts/truetype/roboto/hinted"),
    QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted"),
};
} // namespace

QString iconFontFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

bool loadFonts()
{
    // Later calls return this first result, even if fonts have been installed in the meantime.
    static const bool loaded = [] {
        bool roboto = false;
        for (const QString& folder : kFontFolders) {
            const QStringList files = QDir(folder).entryList({QStringLiteral("Roboto-*.ttf")}, QDir::Files);
            for (const QString& f : files)
                roboto |= QFontDatabase::addApplicationFont(QDir(folder).filePath(f)) >= 0;
            // The first folder that yields a font wins, so Roboto is not registered twice from
            // different builds.
            if (roboto)
                break;
        }
        if (QFileInfo::exists(iconFontFile()))
            QFontDatabase::addApplicationFont(iconFontFile());
        // The application's own icon font, family "TVYIcons".
        QFontDatabase::addApplicationFont(QStringLiteral(":/telvoy/fonts/TVYIcons.ttf"));
        return roboto;
    }();
    return loaded;
}

void installUi(QQmlEngine& engine, bool fonts)
{
    static const bool registered = [] {
        qml_register_types_Telvoy_Ui();
        return true;
    }();
    (void)registered;
    if (fonts)
        loadFonts();
    // Pictures from outside (chat media) decode within a bounded budget.
    QImageReader::setAllocationLimit(128);
    // Pictures loaded by address go without cookies and within a size cap.
    if (!engine.networkAccessManagerFactory()) {
        // The engine does not own its factory, so one static object serves every engine.
        static BoundedNetworkAccessFactory factory;
        engine.setNetworkAccessManagerFactory(&factory);
    }
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns its image provider, so each one gets a new object.
    if (!engine.imageProvider(QStringLiteral("svg")))
        engine.addImageProvider(QStringLiteral("svg"), new SvgImageProvider);
}

} // namespace tvy::ui
