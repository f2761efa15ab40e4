#include "registers/PorTipoImovel.h"
#include "core/testing/ListReportFixture.h"
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

using namespace core::testing;
using fw::report::ExportFormat;

namespace {

class PorTipoImovel : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::UsoImovel = {QStringLiteral("01 - RESIDENCIAL"), QStringLiteral("02 - COMERCIAL"),
                           QStringLiteral("03 - INDUSTRIAL"), QStringLiteral("04 - SERVIÇOS"),
                           QStringLiteral("05 - OUTRAS ATIVIDADES")};
        core::TipoRelatorio = 1;
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'MARIA DAS DORES')");
        exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (3, 'RUA DO SOL')");
    }
    void exec(const char* sql)
    {
        QSqlQuery q(dm.KDConnection->database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }
    void imovel(const QString& id, const QVariant& dono, const QString& tipo, const QVariant& iptu, const QVariant& taxas)
    {
        QSqlQuery q(dm.KDConnection->database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, TIPO, "
                                             "N_AREATERRENO, N_AREACONSTRUIDA, N_IPTU, N_TAXAS) VALUES (?, ?, 3, '12', ?, "
                                             "360.00, 120.50, ?, ?)")));
        for (const QVariant& v : {QVariant(id), dono, QVariant(tipo), iptu, taxas}) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Previews the report of the use at `index` through the dialog, as the clerk does; returns the PDF's text.
    QString preview(int index)
    {
        core::TituloRelatorio = QStringLiteral("Relatório dos Imóveis por tipo de Imóvel");
        TFrm_PorTipoImovel dialogo;
        dialogo.FormShow();
        dialogo.CTipoImovel->setCurrentIndex(index);
        QString pdf;
        bool desabilitados = false;
        onPreview = [&](fw::report::ReportPreview& p) {
            desabilitados = !dialogo.Botao_Visualizar->isEnabled() && !dialogo.Botao_Fechar->isEnabled();
            pdf = exportFromPreview(p, ExportFormat::Pdf, "t.pdf");
        };
        dialogo.Botao_Visualizar->click();
        EXPECT_TRUE(desabilitados);
        EXPECT_TRUE(dialogo.Botao_Visualizar->isEnabled() && dialogo.Botao_Fechar->isEnabled());
        return pdfText(pdf);
    }
};

}  // namespace

TEST_F(PorTipoImovel, ListsTheExactTypeWithOwnerlessPropertiesAndExactTotals)
{
    imovel(QStringLiteral("01.001.001.0001.000"), 7, QStringLiteral("02 - COMERCIAL"), QStringLiteral("100.10"),
           QStringLiteral("20.05"));
    imovel(QStringLiteral("01.001.001.0002.000"), QVariant(), QStringLiteral("02 - COMERCIAL"), QStringLiteral("0.20"),
           QVariant());
    imovel(QStringLiteral("01.001.001.0003.000"), 7, QStringLiteral("02 - COMERCIAL"), QStringLiteral("1000000.10"),
           QStringLiteral("0.10"));
    imovel(QStringLiteral("01.001.001.0004.000"), 7, QStringLiteral("02 - COMERCIAL "), QStringLiteral("5.00"),
           QStringLiteral("5.00"));  // trailing space: under no label
    imovel(QStringLiteral("01.001.001.0005.000"), 7, QStringLiteral("01 - RESIDENCIAL"), QStringLiteral("7.00"),
           QStringLiteral("1.00"));

    const QString text = preview(1);
    for (const char* expected : {"Tipo Imóvel : 02 - COMERCIAL", "Proprietário / Contribuinte", "Área Construida",
                                 "000007", "MARIA DAS DORES", "0003", "RUA DO SOL", "360,00", "120,50",
                                 "Total de Registros : 003"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("0004.000"));
    EXPECT_FALSE(text.contains("0005.000"));
    // Rows in code order, the ownerless property among them, each with its own IPTU + Taxas.
    const QStringList linhas = text.split(QLatin1Char('\n'));
    QStringList listadas;
    for (const QString& l : linhas)
        if (l.contains(QRegularExpression(QStringLiteral("01\\.001\\.001\\.000\\d"))))
            listadas << l.simplified();
    ASSERT_EQ(listadas.size(), 3);
    EXPECT_TRUE(listadas[0].startsWith("01.001.001.0001.000") && listadas[0].endsWith("100,10 20,05 120,15")) << listadas[0].toStdString();
    EXPECT_TRUE(listadas[1].startsWith("01.001.001.0002.000") && listadas[1].endsWith("120,50 0,20 0,20")) << listadas[1].toStdString();
    EXPECT_FALSE(listadas[1].contains("MARIA"));
    EXPECT_TRUE(listadas[2].endsWith("1.000.000,10 0,10 1.000.000,20")) << listadas[2].toStdString();
    // Summed exactly: IPTU 1.000.100,40, Taxas 20,15, Total = both.
    EXPECT_TRUE(text.simplified().contains("1.000.100,40 20,15 1.000.120,55")) << text.toStdString();
}

TEST_F(PorTipoImovel, ATypeWithoutPropertiesPrintsZeroTotalsAndTheDialogOffersTheFiveUses)
{
    TFrm_PorTipoImovel dialogo;
    dialogo.FormShow();
    dialogo.FormShow();
    ASSERT_EQ(dialogo.CTipoImovel->count(), 5);
    EXPECT_EQ(dialogo.CTipoImovel->currentText(), "01 - RESIDENCIAL");
    EXPECT_EQ(dialogo.CTipoImovel->itemText(4), "05 - OUTRAS ATIVIDADES");
    const QString text = preview(2).simplified();
    EXPECT_TRUE(text.contains("Tipo Imóvel : 03 - INDUSTRIAL"));
    EXPECT_TRUE(text.contains("0,00 0,00 0,00"));
}
