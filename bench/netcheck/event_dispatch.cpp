// Frames per second through the event channel: a local WebSocket server
// pushes "live" frames over one connection, the dispatcher hands each to a
// registered record. Also the dispatcher alone, without the socket.
//
//   netcheck_event_dispatch [--frames N]

#include "data_providers/events/desktop_events_data_provider.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in a run without debugging: the logger is silent, so log lines cost
    // a flag test.
    {
        tvy::Task<void> logs = tvy::AppLogs::instance().ensureInitialized();
        while (!logs.isDone())
            QCoreApplication::processEvents();
        logs.result();
    }
    int frames = 100000;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(argv[i + 1]);
    const QString frame = QStringLiteral(R"({"event":"live","text":{"data":{"clientId":"c-123456"}}})");

    QWebSocketServer server("bench", QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    const QString base = "ws://127.0.0.1:" + QString::number(server.serverPort());
    tvy::DesktopEventsDataProvider provider{{base + "/notify/", base + "/chat/", "127.0.0.1"}};
    int received = 0;
    auto record = std::make_shared<tvy::EventsListener>();
    record->onLiveEvent = [&](const std::string&) { ++received; };
    provider.addListener(record);

    // The dispatcher alone.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i)
        provider.onData(frame, true);
    const double direct = frames / (t.nsecsElapsed() / 1e9);
    received = 0;

    QElapsedTimer wire;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        QWebSocket* s = server.nextPendingConnection();
        wire.start();
        for (int i = 0; i < frames; ++i)
            s->sendTextMessage(frame);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (received < frames)
            return;
        const double viaSocket = frames / (wire.nsecsElapsed() / 1e9);
        std::printf("frames: %d\ndispatcher alone: %.0f frames/s\nthrough a loopback WebSocket: %.0f frames/s\n",
                    frames, direct, viaSocket);
        app.quit();
    });
    poll.start(1);
    provider.setup(1, std::nullopt);
    provider.connect();
    return app.exec();
}
