#pragma once
// The figures of the list report benchmarks: the report's colours and title, how soon the preview shows the first
// page once the rows are read, and the memory a report holds for its rows and needs above them to export them as
// PDF, measured in a process of its own on the database file the benchmark filled (the benchmark runs itself again
// with "--memory <file> <end of the period>").
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/reports/ListReport.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/report/Export.h"
#include "framework/report/Preview.h"
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace bench {

inline void coresETitulo(const QString& titulo)
{
    core::CorFaixa1 = QStringLiteral("clMoneyGreen");
    core::CorFaixa2 = QStringLiteral("clWhite");
    core::CorCabecalho = QStringLiteral("clSilver");
    core::TituloRelatorio = titulo;
}

// Reads the rows, then opens the preview; prints both times and the pages; returns the first page's ms.
inline double primeiraPagina(core::ListReport& r, const QVariantMap& parametros, const char* nome)
{
    QElapsedTimer t;
    t.start();
    r.abreDados(parametros);
    const double leitura = t.nsecsElapsed() / 1e6;
    t.restart();
    fw::report::ReportPreview preview(r.QR_Relatorio);
    const double first = t.nsecsElapsed() / 1e6;
    const int laidOut = preview.pagesLaidOut();
    t.restart();
    const int pages = preview.pageCount();
    std::printf("%s of %d rows: rows read in %.0f ms; first page shown %.0f ms later (goal <= 1000 ms) %s, "
                "%d of %d pages laid out; the rest %.0f ms\n",
                nome, r.cdsDados->recordCount(), leitura, first, verdict(first, 1000), laidOut, pages, t.nsecsElapsed() / 1e6);
    return first;
}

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

namespace bench {

// The memory per row of the report in each run (a small one and one ten times bigger), each measured by a child
// process of `program` given "--memory" and the run's arguments; prints them and returns the ratio of the second to
// the first (0: not measured).
inline double memoriaPorLinha(const QString& program, std::initializer_list<QStringList> execucoes, const char* nome)
{
    std::vector<double> perRow;
    for (const QStringList& argumentos : execucoes) {
        const Memory m = memoryOf(program, argumentos);
        perRow.push_back(m.bytesPerRow());
        std::printf("%s of %d rows: rows %.1f MB, pdf export above them %.1f MB, %.0f bytes/row\n", nome, m.rows, m.rowsKb / 1024.0,
                    m.exportKb / 1024.0, m.bytesPerRow());
    }
    const double ratio = perRow.size() == 2 && perRow[0] > 0 ? perRow[1] / perRow[0] : 0;
    std::printf("memory per row ratio 50000/5000: %.2f (goal <= 1.30) %s\n", ratio, ratio > 0 ? verdict(ratio, 1.3) : "OVER");
    return ratio;
}

// The same for the rows of the period from the benchmark's start up to each end, on the database file `path`.
inline double memoriaPorLinha(const QString& program, const QString& path, std::initializer_list<QDate> fins, const char* nome)
{
    auto execucao = [&path](const QDate& fim) { return QStringList{path, fim.toString(Qt::ISODate)}; };
    const auto datas = std::vector<QDate>(fins);
    if (datas.size() != 2) return 0;
    return memoriaPorLinha(program, {execucao(datas[0]), execucao(datas[1])}, nome);
}

}  // namespace bench
