// Runs the Qt Quick tests of the dial pad and the power-dialer panel with the
// design system and their modules installed; DialerRig (Telvoy.Dialer.Testing)
// gives the views their controllers.
#include "ui/setup/ui_setup.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

namespace {

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void qmlEngineAvailable(QQmlEngine* engine) { tvy::ui::installUi(*engine); }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(dialer_views_tests, Setup)

#include "qml_test_main.moc"
