// Runs the Qt Quick tests of the chat view with the design system installed;
// ChatViewFixture (Telvoy.Ui.Chat.Testing) gives each test its rows, clock
// and recorders.
#include "ui/setup/ui_setup.h"

#include <QLocale>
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
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void qmlEngineAvailable(QQmlEngine* engine) { tvy::ui::installUi(*engine); }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(chat_view_tests, Setup)

#include "qml_test_main.moc"
