// The main() of a Qt Quick Test of views over real controllers: the Material
// style and the design system installed into every test's engine. The target
// names the test with QUICK_TEST_NAME.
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

// The name is expanded before the test macro turns it into text.
#define TVY_QUICK_TEST_MAIN(name) QUICK_TEST_MAIN_WITH_SETUP(name, Setup)
TVY_QUICK_TEST_MAIN(QUICK_TEST_NAME)

#include "quick_test_main.moc"
