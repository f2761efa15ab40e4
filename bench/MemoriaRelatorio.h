#pragma once
// The memory a list report holds for its rows and needs above them to export them as PDF, measured in a process of
// its own on the database file the benchmark filled: the benchmark runs itself again with "--memory <file> …".
#include "core/reports/ListReport.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/report/Export.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

inline qint64 memoryKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The child's side: the report made by `cria` after the connection opened reads its rows with `parametros` and
// exports them; prints the row count, the memory the rows hold and the peak above it, in kB.
template <class Cria> int medeMemoria(const QString& path, const QVariantMap& parametros, Cria cria)
{
    core::TdmPrincipal dm;
    dm.KDConnection->setDatabaseName(path);
    dm.KDConnection->setUserName(QStringLiteral("SYSDBA"));
    dm.KDConnection->setPassword(QStringLiteral("masterkey"));
    dm.KDConnection->open();
    const qint64 before = memoryKb("VmRSS");
    auto relatorio = cria();
    relatorio->abreDados(parametros);
    const qint64 withRows = memoryKb("VmRSS");
    QTemporaryDir dir;
    fw::report::exportPdf(relatorio->QR_Relatorio, dir.filePath(QStringLiteral("m.pdf")));
    std::printf("%d %lld %lld\n", relatorio->cdsDados->recordCount(), static_cast<long long>(withRows - before),
                static_cast<long long>(memoryKb("VmHWM") - withRows));
    return 0;
}

struct Memory {
    int rows = 0;
    qint64 rowsKb = 0, exportKb = 0;
    double bytesPerRow() const { return rows > 0 ? double(rowsKb + exportKb) * 1024 / rows : 0; }
};

// The parent's side: runs `program` with "--memory" and `argumentos` and reads what the child printed.
inline Memory memoryOf(const QString& program, const QStringList& argumentos)
{
    QProcess child;
    child.start(program, QStringList{QStringLiteral("--memory")} + argumentos);
    child.waitForFinished(-1);
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (figures.size() != 3) {
        std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        return {};
    }
    return {figures[0].toInt(), figures[1].toLongLong(), figures[2].toLongLong()};
}

}  // namespace bench
