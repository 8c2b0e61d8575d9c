// Runs the Qt Quick tests of the CRM panel with the design system and the
// panel's module installed; CrmPanel (Telvoy.VistrelInfoCrm.Testing) gives the
// panels real controllers over the fake platform.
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

QUICK_TEST_MAIN_WITH_SETUP(vistrel_info_crm_view_tests, Setup)

#include "qml_test_main.moc"
