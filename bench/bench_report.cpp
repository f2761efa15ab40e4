// Exports the streets list of 5,000 and 50,000 rows to PDF and prints rows per second for each, the per-row
// cost ratio (judged: at most 1.3), the peak memory of each export with its memory per row (judged: the ratio of
// 50,000 to 5,000 rows at most 1.3), and how soon the preview shows its first page.
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/reports/ListReport.h"
#include "framework/report/Export.h"
#include "framework/report/Preview.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class Ruas : public core::ListReport {
public:
    explicit Ruas(fw::report::DataSource& data)
    {
        addColumn(QStringLiteral("Código"), QStringLiteral("I_IDLOGRADOURO"), 60, Qt::AlignHCenter, QStringLiteral("0000"));
        addColumn(QStringLiteral("Logradouro"), QStringLiteral("LOGRADOURO"), 521);
        addColumn(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 450);
        QR_Relatorio.source = &data;
        Estado->text = QStringLiteral("ESTADO DE ALAGOAS");
        EMPRESA->text = QStringLiteral("PREFEITURA MUNICIPAL");
        Titulo->text = QStringLiteral("Relatório dos Logradouros");
        Exercicio->text = QStringLiteral("Exercício : 2024");
    }
};

fw::report::MemorySource streets(int rows)
{
    fw::report::MemorySource data({QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("LOGRADOURO"), QStringLiteral("BAIRRO")});
    for (int i = 1; i <= rows; ++i)
        data.addRow({i, QStringLiteral("RUA PROJETADA NUMERO %1 DO LOTEAMENTO").arg(i), QStringLiteral("BAIRRO %1").arg(i % 37)});
    return data;
}

double exportSeconds(int rows, const QString& path, qint64* bytes)
{
    fw::report::MemorySource data = streets(rows);
    Ruas report(data);
    QElapsedTimer timer;
    timer.start();
    fw::report::exportPdf(report.QR_Relatorio, path);
    const double seconds = timer.nsecsElapsed() / 1e9;
    *bytes = QFile(path).size();
    return seconds;
}

// A figure of this process's memory from /proc/self/status, in kB: "VmRSS" now or "VmHWM" its peak.
qint64 memoryKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Run in a process of its own, so its peak is its own: the rows are made, then exported; prints the memory the
// rows hold and the peak above it while exporting, in kB.
int measureMemory(int rows)
{
    const qint64 before = memoryKb("VmRSS");
    fw::report::MemorySource data = streets(rows);
    Ruas report(data);
    const qint64 withRows = memoryKb("VmRSS");
    QTemporaryDir dir;
    fw::report::exportPdf(report.QR_Relatorio, dir.filePath("m.pdf"));
    std::printf("%lld %lld\n", static_cast<long long>(withRows - before), static_cast<long long>(memoryKb("VmHWM") - withRows));
    return 0;
}

struct Memory {
    qint64 rowsKb = 0, exportKb = 0;
};
Memory memoryOf(const QString& program, int rows)
{
    QProcess child;
    child.start(program, {QStringLiteral("--memory"), QString::number(rows)});
    child.waitForFinished(-1);
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (figures.size() != 2) return {};
    return {figures[0].trimmed().toLongLong(), figures[1].trimmed().toLongLong()};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--memory") return measureMemory(QByteArray(argv[2]).toInt());
    core::CorFaixa1 = QStringLiteral("clMoneyGreen");
    core::CorFaixa2 = QStringLiteral("clWhite");
    core::CorCabecalho = QStringLiteral("clSilver");
    QTemporaryDir dir;
    qint64 smallBytes = 0, largeBytes = 0;
    exportSeconds(500, dir.filePath("warm.pdf"), &smallBytes);  // fonts and caches
    const double small = exportSeconds(5000, dir.filePath("5000.pdf"), &smallBytes);
    const double large = exportSeconds(50000, dir.filePath("50000.pdf"), &largeBytes);
    std::printf("pdf export 5000 rows: %.0f rows/s (%.2f s, %lld bytes)\n", 5000 / small, small, static_cast<long long>(smallBytes));
    std::printf("pdf export 50000 rows: %.0f rows/s (%.2f s, %lld bytes)\n", 50000 / large, large, static_cast<long long>(largeBytes));
    const double ratio = (large / 50000) / (small / 5000);
    std::printf("per-row cost ratio 50000/5000: %.2f (goal <= 1.30) %s\n", ratio, verdict(ratio, 1.3));

    fw::report::MemorySource data = streets(50000);
    Ruas report(data);
    QElapsedTimer timer;
    timer.start();
    fw::report::ReportPreview preview(report.QR_Relatorio);
    const double first = timer.nsecsElapsed() / 1e6;
    const int laidOut = preview.pagesLaidOut();
    timer.restart();
    const int pages = preview.pageCount();
    const double rest = timer.nsecsElapsed() / 1e6;
    std::printf("preview of 50000 rows: first page shown after %.0f ms with %d of %d pages laid out; the rest %.0f ms\n", first,
                laidOut, pages, rest);

    const QString self = QCoreApplication::applicationFilePath();
    double perRow[2] = {0, 0};
    int i = 0;
    for (const int rows : {5000, 50000}) {
        const Memory m = memoryOf(self, rows);
        perRow[i] = double(m.rowsKb + m.exportKb) * 1024 / rows;
        std::printf("peak memory of the pdf export, %d rows: %.1f MB (rows %.1f MB, export above them %.1f MB), %.0f bytes/row\n",
                    rows, (m.rowsKb + m.exportKb) / 1024.0, m.rowsKb / 1024.0, m.exportKb / 1024.0, perRow[i]);
        ++i;
    }
    const double memoryRatio = perRow[0] > 0 ? perRow[1] / perRow[0] : 0;
    std::printf("memory per row ratio 50000/5000: %.2f (goal <= 1.30) %s\n", memoryRatio, verdict(memoryRatio, 1.3));
    return ratio <= 1.3 && memoryRatio <= 1.3 ? 0 : 1;
}
