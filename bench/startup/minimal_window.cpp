// The reference of the start-up bench: the smallest Qt Quick program with a
// window, reporting its first frame and idle memory the way Telvoy does.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("step main\n");
    std::fflush(stdout);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 400; height: 710; visible: true; Text { anchors.centerIn: parent; text: "Hello" } })");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        static bool once = false;
        if (once)
            return;
        once = true;
        std::printf("first-frame\n");
        std::fflush(stdout);
        QTimer::singleShot(2000, [] {
            QFile f("/proc/self/status");
            f.open(QIODevice::ReadOnly);
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    std::printf("rss-kb %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }, Qt::QueuedConnection);
    return app.exec();
}
