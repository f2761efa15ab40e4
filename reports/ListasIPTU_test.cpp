#include "reports/testing/RelatoriosFixture.h"
#include "framework/report/Render.h"
#include <QImage>
#include <map>

using reports::testing::RelatoriosFixture;

class ListasIPTU : public RelatoriosFixture {
protected:
    static QStringList linhasDe(const QString& texto)
    {
        QStringList linhas;
        for (const QString& l : texto.split(QLatin1Char('\n'))) linhas << l.simplified();
        return linhas;
    }
    void imovel(const char* id, const QVariant& distrito, const QVariant& setor, const QVariant& area, const char* iptu)
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, DISTRITO, SETOR, N_AREACONSTRUIDA, N_IPTU, I_IDCONTRIBUINTE) VALUES (?, ?, ?, ?, ?, 1)"),
             {QString::fromLatin1(id), distrito, setor, area, QString::fromLatin1(iptu)});
    }
};

// A null built area counts in the general columns only; a null district or sector counts no built or unbuilt one.
TEST_F(ListasIPTU, TheDistrictSummaryCountsBuiltUnbuiltAndAllPropertiesOfEachGroup)
{
    const QVariant nulo(QMetaType(QMetaType::QString));
    imovel("1.001.001.0001.0001", QStringLiteral("1"), QStringLiteral("001"), 0, "10.00");
    imovel("1.001.001.0001.0002", QStringLiteral("1"), QStringLiteral("001"), 120, "20.00");
    imovel("1.001.001.0001.0003", QStringLiteral("1"), QStringLiteral("001"), QVariant(QMetaType(QMetaType::Int)), "30.00");
    imovel("9.999.001.0001.0001", nulo, QStringLiteral("002"), 50, "5.00");
    const QString texto = abreCom(QStringLiteral("TFrm_Relatorio27"), {});
    const QStringList linhas = linhasDe(texto);
    EXPECT_TRUE(linhas.contains(QStringLiteral("1 001 1 10,00 1 20,00 3 60,00"))) << texto.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("002 0 0,00 0 0,00 1 5,00"))) << texto.toStdString();
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 002 1 10,00 1 20,00 4 65,00"));
}

TEST_F(ListasIPTU, AnEmptyRegisterPrintsTheGroupCaptionsAndZeroTotals)
{
    const QString texto = abreCom(QStringLiteral("TFrm_Relatorio27"), {});
    // The spaced-out group captions over their two columns each (the text extraction joins the spaced letters).
    EXPECT_EQ(linha(texto, QStringLiteral("EDIFICADOS")), QStringLiteral("NÃO EDIFICADOS EDIFICADOS GERAL"));
    EXPECT_EQ(linha(texto, QStringLiteral("Distrito")), QStringLiteral("Distrito Setor Imóveis IPTU Imóveis IPTU Imóveis IPTU"));
    EXPECT_EQ(linha(texto, QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0 0,00 0 0,00 0 0,00")) << texto.toStdString();
}

// The spaced-out group captions print below the header's top rule with white between them, so the tilde of
// "N Ã O" stays a tilde and is not swallowed by the rule.
TEST_F(ListasIPTU, TheDistrictSummarysGroupCaptionsPrintClearOfTheHeadersRule)
{
    constexpr qreal kDpi = 300;
    const qreal pontosPorMm = kDpi / 25.4;
    std::map<QString, int> linhasLivres;  // caption → blank pixel rows between the rule and its first ink
    onPreview = [&](fw::report::ReportPreview& preview) {
        const fw::report::Page& pagina = *preview.page(0);
        const fw::report::PlacedBand* cabecalho = band(pagina, QStringLiteral("ColumnHeaderBand1"));
        ASSERT_NE(cabecalho, nullptr);
        const QImage imagem = fw::report::renderPage(pagina, kDpi);
        const auto escura = [&](int x, int y) { return qGray(imagem.pixel(x, y)) < 96; };
        for (const fw::report::PageItem& item : cabecalho->items) {
            if (!item.name.startsWith(QStringLiteral("Grupo_"))) continue;
            const int x0 = qRound(item.rect.left() * pontosPorMm), x1 = qRound(item.rect.right() * pontosPorMm);
            const auto temTinta = [&](int y) {
                for (int x = x0; x < x1; ++x)
                    if (escura(x, y)) return true;
                return false;
            };
            int y = qRound(cabecalho->rect.top() * pontosPorMm) - 3;
            while (!temTinta(y)) ++y;  // down to the rule
            while (temTinta(y)) ++y;   // through it
            int livres = 0;
            for (; !temTinta(y); ++y) ++livres;
            linhasLivres[item.text] = livres;
        }
    };
    openList(QStringLiteral("TFrm_Relatorio27"), QStringLiteral("Relatório de Teste"));
    onPreview = nullptr;
    ASSERT_EQ(linhasLivres.size(), 3u);
    for (const auto& [legenda, livres] : linhasLivres) EXPECT_GE(livres, 6) << legenda.toStdString();  // 0,5 mm
}

TEST_F(ListasIPTU, TheIptuListPrintsEveryRowWithItsOwnerAndOnlyTheCounter)
{
    exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)"));
    exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) VALUES ('1.001.001.0001.0001', '01', '2021', 10, '2021-03-10', '2021-03-01')"));
    exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('1.001.001.0001.0001', '02', '2022', 10, '2022-03-10')"));
    exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('2.001.001.0001.0001', '01', '2022', 10, '2022-03-10')"));
    const QString texto = abreCom(QStringLiteral("TFrm_Relatorio26"), {});
    const QStringList linhas = linhasDe(texto);
    for (const char* esperada : {"1.001.001.0001.0001 1 MARIA DAS DORES 01 2021", "1.001.001.0001.0001 1 MARIA DAS DORES 02 2022",
                                 "2.001.001.0001.0001 01 2022"})
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(esperada))) << esperada << texto.toStdString();
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 003"));
}
