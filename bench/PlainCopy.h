#pragma once

// The yardstick of the benchmarks: a plain copy of a file of the same bytes, read whole from one file and
// written whole to another, as a copy tool does. Times are kept as wall time and as the CPU time of the
// process (user and system), which a busy machine distorts much less.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>

struct BenchClock {
    static double CpuNs() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
    static double WallNs() {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    }
};

struct BenchTime {
    double wallNs = 0;
    double cpuNs = 0;
};

// The mean time of one plain copy of a file holding bytes, over a few runs after one to warm up.
inline BenchTime PlainCopyTime(const QByteArray& bytes, int runs = 20) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.dat"));
    const QString target = dir.filePath(QStringLiteral("copy.dat"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
    }
    BenchTime total;
    for (int i = 0; i <= runs; ++i) {
        const double wall = BenchClock::WallNs();
        const double cpu = BenchClock::CpuNs();
        QFile in(source);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return {};
        }
        const QByteArray data = in.readAll();
        out.write(data);
        out.close();
        if (i > 0) {
            total.wallNs += BenchClock::WallNs() - wall;
            total.cpuNs += BenchClock::CpuNs() - cpu;
        }
    }
    return {total.wallNs / runs, total.cpuNs / runs};
}

// One run of a benchmark's executable started again (program with arguments), which does the measured work
// once and prints its wall and CPU time in ns; adds them to total. nullptr on success, else why it failed.
inline const char* TimeInFreshProcess(const QString& program, const QStringList& arguments, BenchTime& total,
                                      double& wallNs) {
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        return "the fresh process failed";
    }
    const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
    if (times.size() != 2) {
        return "the fresh process reported no time";
    }
    wallNs = times[0].toDouble();
    total.wallNs += wallNs;
    total.cpuNs += times[1].toDouble();
    return nullptr;
}
