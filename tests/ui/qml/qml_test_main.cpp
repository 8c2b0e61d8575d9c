// Runs the QML tests of the design system with the Telvoy.Ui module installed
// and the program's clock replaced by a fake one that the tests move with
// TestClock.advance(ms).
#include "platform/async/clock.h"
#include "ui/setup/ui_setup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest/quicktest.h>

namespace {

class TestClock : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void advance(int ms) { clock_.advance(tvy::Millis{ms}); }
    Q_INVOKABLE int pendingTimers() const { return static_cast<int>(clock_.pendingTimers()); }
    tvy::FakeClock clock_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        tvy::setClock(&testClock_.clock_);
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        tvy::ui::installUi(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("TestClock"), &testClock_);
    }
    void cleanupTestCase() { tvy::setClock(nullptr); }

private:
    TestClock testClock_;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(ui_qml_tests, Setup)

#include "qml_test_main.moc"
