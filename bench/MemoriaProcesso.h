#pragma once
// Memory figures of a benchmark: the process's own from /proc/self/status, and the peak of a run made in a process
// of its own (the benchmark started again with other arguments), so that no other run's memory is counted.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long memoriaKb(const char* linha)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith(linha)) return l.mid(l.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// This program run again with `argumentos`; it prints its peak memory in kilobytes (memoriaKb("VmHWM")). The peak in
// megabytes; a failed run ends the benchmark with what it said.
inline double picoDoFilho(const QStringList& argumentos)
{
    QProcess filho;
    filho.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!filho.waitForFinished(-1) || filho.exitCode() != 0) {
        std::fprintf(stderr, "memory run: %s\n", filho.readAllStandardError().constData());
        std::exit(1);
    }
    return QString::fromUtf8(filho.readAllStandardOutput()).trimmed().toDouble() / 1024.0;
}
