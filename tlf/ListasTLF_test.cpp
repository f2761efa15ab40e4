#include "core/testing/ListReportFixture.h"
#include "framework/report/Render.h"
#include <QFile>

using namespace core::testing;
using fw::report::ExportFormat;

namespace {

class ListasTLF : public ListReportFixture {
protected:
    QStringList csvOf(const QString& className, const QString& title, const QVariantMap& parameters = {})
    {
        QString csv;
        onPreview = [&](fw::report::ReportPreview& preview) { csv = exportFromPreview(preview, ExportFormat::Csv, "l.csv"); };
        openList(className, title, parameters);
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void inscricao(const char* id, int contribuinte, const char* item, const QVariant& fim)
    {
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, NIVEL1, D_INICIOATIVIDADES, D_FIMATIVIDADES) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {QString::fromLatin1(id), contribuinte, QString::fromLatin1(item), QDate(2020, 2, 3), fim});
    }
};

}  // namespace

TEST_F(ListasTLF, ThreeChargesPrintFirstSecondFirstColourAndTheCountAlsoWhenPrintedFromThePreview)
{
    for (const char* id : {"000002", "000001", "000003"}) {
        inscricao(id, 1, "01", QVariant(QMetaType(QMetaType::QDate)));
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES (?, '01', '2024')"), {QString::fromLatin1(id)});
    }
    QStringList previewed, printed;
    std::vector<QColor> colours;
    onPreview = [&](fw::report::ReportPreview& preview) {
        for (const auto& b : preview.page(0)->bands)
            if (b.name == "DetailBand1") colours.push_back(b.color);
        for (auto* lines : {&previewed, &printed}) {
            QFile file(exportFromPreview(preview, ExportFormat::Csv, lines == &previewed ? "a.csv" : "b.csv"));
            file.open(QIODevice::ReadOnly);
            *lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
    };
    openList("TFrm_Relatorio40", QStringLiteral("Relatório - TLF"));
    EXPECT_EQ(colours, (std::vector<QColor>{QColor(192, 220, 192), Qt::white, QColor(192, 220, 192)}));
    const QStringList expected{QStringLiteral("Código;Parcela;Ano"), "000001;01;2024", "000002;01;2024", "000003;01;2024",
                               "Total de Registros : 003"};
    EXPECT_EQ(previewed, expected);
    EXPECT_EQ(printed, expected);
}

TEST_F(ListasTLF, ActiveAndEndedInscriptionsSplitOnTheEndDateWithTheItemOfTheWorkingYear)
{
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'MERCADO SOL')"));
    exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711', '2023', 'VAREJO ANTIGO', 10)"));
    exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711', '2024', 'VAREJO', 12)"));
    inscricao("000001", 7, "4711", QVariant(QMetaType(QMetaType::QDate)));
    inscricao("000002", 7, "4711", QDate(2023, 12, 31));
    const QVariantMap ano{{"ANO", core::AnoTrabalho}};
    const QString cabecalho = QStringLiteral("Código;ID do Contribuinte;Contribuinte;CNAE;Descrição;Data Ínicio Atividades;"
                                             "Data Fim Atividades");
    EXPECT_EQ(csvOf("TFrm_Relatorio41", QStringLiteral("Relatório das Inscrições TLF - Ativas"), ano),
              (QStringList{cabecalho, "000001;000007;MERCADO SOL;4711;VAREJO;03/02/2020;", "Total de Registros : 001"}));
    EXPECT_EQ(csvOf("TFrm_Relatorio99", QStringLiteral("Relatório das Inscrições TLF - Inativas"), ano),
              (QStringList{cabecalho, "000002;000007;MERCADO SOL;4711;VAREJO;03/02/2020;31/12/2023", "Total de Registros : 001"}));
}

TEST_F(ListasTLF, ValueTableListIsFramedInBlackOnWhiteBands)
{
    exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, I_NIVEL, N_VALOR) VALUES ('01', '2024', 'COMERCIO', 1, 1234.5)"));
    const QStringList lines = csvOf("TFrm_Relatorio43", QStringLiteral("Relatório Cálculo TLF"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Item;Ano;Descrição;Nível;Valor"), "01;2024;COMERCIO;1;1.234,50",
                                  "Total de Registros : 001"}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].frame.any());
    EXPECT_EQ(pages[0].frame.color, QColor(Qt::black));
    EXPECT_EQ(band(pages[0], "PageHeaderBand1")->color, QColor(Qt::white));
    EXPECT_EQ(band(pages[0], "SummaryBand1")->color, QColor(Qt::white));
}

TEST_F(ListasTLF, PermitInvoiceIssqnAndIncomeTaxListsShowCodeYearAndIssueDate)
{
    addOrgao(core::CNPJPrefeitura, QStringLiteral("ORGAO"), jpegOfColour(Qt::blue));
    const struct {
        const char* lista;
        const char* tabela;
        const char* chave;
    } listas[] = {{"TFrm_Relatorio60", "ALVARAS", "IDALVARA"}, {"TFrm_Relatorio71", "ALVARACONSTRUCAO", "IDALVARA"},
                  {"TFrm_Relatorio62", "ISSQN", "IDISSQN"}, {"TFrm_Relatorio70", "NOTAAVULSA", "IDNOTA"},
                  {"TFrm_Relatorio82", "IR", "IDIR"}};
    for (const auto& l : listas) {
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, D_EMISSAO) VALUES ('000002', '2024', '2024-05-06')").arg(l.tabela, l.chave));
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, D_EMISSAO) VALUES ('000001', '2023', '2023-01-02')").arg(l.tabela, l.chave));
        EXPECT_EQ(csvOf(l.lista, QStringLiteral("Lista")),
                  (QStringList{QStringLiteral("Código;Ano;Data de Emissão"), "000001;2023;02/01/2023", "000002;2024;06/05/2024",
                               "Total de Registros : 002"}))
            << l.lista;
        ASSERT_EQ(pages.size(), 1u);
        // Every list shows the organisation's logo; the generic permits' list its own picture, blue nowhere.
        const QImage page = fw::report::renderPage(pages[0], 30);
        bool azul = false;
        for (int y = 0; y < page.height() / 4 && !azul; ++y)
            for (int x = 0; x < page.width() / 4 && !azul; ++x) {
                const QColor c = page.pixelColor(x, y);
                azul = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
        EXPECT_TRUE(hasPicture(*band(pages[0], "PageHeaderBand1"))) << l.lista;
        EXPECT_EQ(azul, QString::fromLatin1(l.lista) != "TFrm_Relatorio60") << l.lista;
    }
}
