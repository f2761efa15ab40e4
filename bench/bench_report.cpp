// Exports the streets list of 5,000 and 50,000 rows to PDF and prints rows per second for each, the per-row
// cost ratio (judged: at most 1.3), and how soon the preview shows its first page.
#include "core/Globals.h"
#include "core/registers/ListReport.h"
#include "framework/report/Export.h"
#include "framework/report/Preview.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    std::printf("per-row cost ratio 50000/5000: %.2f (target <= 1.30) %s\n", ratio, ratio <= 1.3 ? "OK" : "OVER");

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
    return ratio <= 1.3 ? 0 : 1;
}
