/*
 * Sets up the worker's side on its own thread, with a core that does the probing, a port that
 * feeds it commands and an event loop that runs until a quit or a failure, then cleans up.
 */
#include "isolates/reachability/internet_checker_isolate_worker.h"

#include "isolates/reachability/internet_checker_worker_core.h"
#include "isolates/reachability/tcp_prober.h"

#include <QEventLoop>

namespace tvy {

void internetCheckerIsolateEntryPoint(InternetCheckerSpawnPayload payload)
{
    // Everything below belongs to this thread: its own clock, sockets and
    // channel. The host is reached only through `payload.messages`.
    RealClock clock;
    TcpProber prober;
    QEventLoop loop;
    std::exception_ptr fatal;
    auto die = [&](std::exception_ptr e) {
        // The first failure is kept and rethrown after the cleanup, so the thread's run() can
        // report it.
        if (!fatal)
            fatal = e;
        loop.exit(1);
    };

    const SendPort<InternetCheckerMessage> out = payload.messages;
    InternetCheckerWorkerCore core(std::move(payload.config), clock, prober,
                                   [out](InternetCheckerMessage m) { out.send(std::move(m)); });
    core.setFatalHandler(die);

    ReceivePort<InternetCheckerCommand> commands([&](InternetCheckerCommand c) {
        try {
            core.handle(c);
        } catch (...) {
            die(std::current_exception());
        }
    });

    // Sent before the core starts, so the command port goes out ahead of any round report.
    out.send(HandshakeMessage{commands.sendPort()});
    core.start();
    loop.exec();

    out.send(WorkerLogMessage{"shutting down", std::nullopt, std::nullopt, true});
    core.dispose();
    commands.close();
    if (fatal)
        std::rethrow_exception(fatal);
}

} // namespace tvy
