#pragma once

// What a process measures of itself: its CPU time over all its threads and
// its resident memory. Header-only, for the programs and plugins that print
// figures for the bench scripts.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

namespace tvy::bench {

inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// VmRSS of /proc/self/status in KiB; -1 when it cannot be read.
inline long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// With TELVOY_BENCH_SMAPS=DIR in the environment, what holds the memory at
// each stop: DIR/NAME.smaps (the process's mappings) and DIR/NAME.malloc (the
// allocator's arenas, malloc_info's XML).
inline void dumpMemory(const char* name)
{
    const QByteArray dir = qgetenv("TELVOY_BENCH_SMAPS");
    if (dir.isEmpty())
        return;
    const QString base = QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name);
    QFile in(QStringLiteral("/proc/self/smaps"));
    QFile out(base + QLatin1String(".smaps"));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(in.readAll()); // /proc's files have no size: read to the end
    if (FILE* f = std::fopen((base + QLatin1String(".malloc")).toLocal8Bit().constData(), "w")) {
        malloc_info(0, f);
        std::fclose(f);
    }
}

} // namespace tvy::bench
