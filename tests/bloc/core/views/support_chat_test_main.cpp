// The chat screen's Qt Quick Test: the web view shares the window's graphics
// contexts, which must be said before the application is made.
#include "ui/setup/ui_setup.h"

#include <QCoreApplication>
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

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "support_chat_tests", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "support_chat_test_main.moc"
