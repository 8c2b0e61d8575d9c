// Runs the Qt Quick Tests of the sign-in screens with the design system and
// the sign-in module installed and the program's clock replaced by a fake one
// (message bars stay until replaced).
#include "platform/async/clock.h"
#include "ui/setup/ui_setup.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

namespace {

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        tvy::setClock(&clock_);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { tvy::ui::installUi(*engine); }
    void cleanupTestCase() { tvy::setClock(nullptr); }

private:
    tvy::FakeClock clock_;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(login_view_tests, Setup)

#include "login_view_test_main.moc"
