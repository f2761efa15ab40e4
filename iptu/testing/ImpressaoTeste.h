#pragma once
// What a printout showed in its intercepted preview: the laid-out pages, the text pdftotext reads from its PDF,
// and the digits its bars decode to.
#include "core/testing/ListReportFixture.h"
#include "framework/report/Render.h"
#include "framework/testing/BarCodeReader.h"
#include <QTemporaryDir>

namespace iptu::testing {

struct Impressao {
    std::vector<fw::report::Page> paginas;
    QString texto;  // pdftotext -layout of the whole document
    bool mostrada = false;
};

// Runs `imprime`, which shows one preview.
inline Impressao capturaImpressao(const std::function<void()>& imprime)
{
    Impressao r;
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("impressao.pdf"));
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        r.mostrada = true;
        for (int i = 0; i < preview.pageCount(); ++i) r.paginas.push_back(*preview.page(i));
        preview.saveAs(fw::report::ExportFormat::Pdf, pdf);
    });
    imprime();
    fw::report::ReportPreview::setInterceptor(anterior);
    if (r.mostrada) r.texto = core::testing::pdfText(pdf);
    return r;
}

// The digits of every bar code printed, page by page, read back from the page drawn at 400 dpi.
inline QStringList barrasLidas(const std::vector<fw::report::Page>& paginas)
{
    const qreal dpi = 400;
    QStringList lidas;
    for (const fw::report::Page& pagina : paginas) {
        QImage imagem;
        for (const fw::report::PlacedBand& banda : pagina.bands)
            for (const fw::report::PageItem& item : banda.items) {
                if (item.type != fw::report::PageItem::Type::Bars) continue;
                if (imagem.isNull()) imagem = fw::report::renderPage(pagina, dpi);
                // Only the bars' own box: lines beside them would read as bars.
                const auto px = [dpi](qreal mm) { return qRound(mm * dpi / 25.4); };
                const QImage linha = imagem.copy(px(item.rect.left() - 1), px(item.rect.center().y()),
                                                 px(item.rect.width() + 2), 1);
                lidas << fw::testing::decodeInterleaved2of5(linha, 0);
            }
    }
    return lidas;
}

// Whitespace of pdftotext's layout brought to single spaces.
inline QString simples(const QString& texto) { return texto.simplified(); }

}  // namespace iptu::testing
