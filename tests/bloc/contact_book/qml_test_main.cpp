// Runs the Qt Quick tests of the contact book with the design system and the
// feature's module installed; ContactBookDesk (Telvoy.ContactBook.Testing)
// gives the views a real controller over the fake platform and the fake clock.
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

QUICK_TEST_MAIN_WITH_SETUP(contact_book_view_tests, Setup)

#include "qml_test_main.moc"
