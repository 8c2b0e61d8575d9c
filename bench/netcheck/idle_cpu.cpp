// Runs the reachability worker for a while with nothing to do but its timed
// rounds, then prints the CPU time its thread and the whole process used.
//
//   netcheck_idle_cpu [--seconds N] [--production]
//
// By default the destinations are loopback listeners of this process (the
// worker then sees a healthy line and probes every 5 s); --production probes
// the build's real destinations instead.

#include "isolates/reachability/internet_checker_isolate_host.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

struct CpuSeconds {
    double user = 0;
    double sys = 0;
    double onCpu = 0; // from schedstat, in ns precision
};

// utime and stime of the thread named `name`, from /proc.
CpuSeconds threadCpu(const QByteArray& name)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(tid + "/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command, which is in parentheses and may hold blanks.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // f[0] is field 3 (state): utime is field 14, stime field 15.
        CpuSeconds c{f.value(11).toDouble() / tick, f.value(12).toDouble() / tick};
        QFile sched(tasks.filePath(tid + "/schedstat"));
        if (sched.open(QIODevice::ReadOnly))
            c.onCpu = sched.readAll().split(' ').value(0).toDouble() / 1e9;
        return c;
    }
    return {};
}

CpuSeconds processCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return CpuSeconds{double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6,
                      double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6};
}

} // namespace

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
    int seconds = 60;
    bool production = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--production"))
            production = true;
    }

    // Two loopback "resolvers" that accept and drop every connection.
    QTcpServer a, b;
    for (QTcpServer* s : {&a, &b}) {
        s->listen(QHostAddress::LocalHost, 0);
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket* c = s->nextPendingConnection()) {
                c->close();
                c->deleteLater();
            }
        });
    }
    tvy::InternetCheckerConfig config = tvy::InternetCheckerConfig::production("localhost");
    if (!production) {
        config.primaryUrls = {"http://127.0.0.1:" + std::to_string(a.serverPort()),
                              "http://127.0.0.1:" + std::to_string(b.serverPort())};
        config.fallbackUrl = "http://127.0.0.1:1/";
    }

    tvy::InternetCheckerIsolateHost host(config);
    int rounds = 0, reachable = 0;
    QObject::connect(&host, &tvy::InternetCheckerIsolateHost::roundCompleted,
                     [&](const tvy::RoundCompletedMessage& m) {
                         ++rounds;
                         reachable += m.reachable ? 1 : 0;
                     });
    tvy::detach(host.start());

    CpuSeconds start{};
    // Measure from the first round on, so start-up is not counted.
    QTimer::singleShot(100, [&] { start = threadCpu("InternetChecker"); });
    QTimer::singleShot(100 + seconds * 1000, [&] {
        const CpuSeconds end = threadCpu("InternetChecker");
        const CpuSeconds proc = processCpu();
        std::printf("seconds: %d\nrounds: %d (reachable %d)\n", seconds, rounds, reachable);
        std::printf("worker thread user+sys: %.3f s (user %.3f, sys %.3f)\n", (end.user - start.user) + (end.sys - start.sys),
                    end.user - start.user, end.sys - start.sys);
        std::printf("worker thread time on CPU (schedstat): %.4f s\n", end.onCpu - start.onCpu);
        std::printf("whole process user+sys since start: %.3f s\n", proc.user + proc.sys);
        app.quit();
    });
    return app.exec();
}
