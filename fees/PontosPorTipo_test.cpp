#include "fees/PontosPorTipo.h"
#include "core/Globals.h"
#include "core/testing/ListReportFixture.h"
#include "framework/testing/MessageRecorder.h"
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace core::testing;

namespace {

class PontosPorTipo : public ListReportFixture {
protected:
    fw::testing::MessageRecorder messages;

    void SetUp() override
    {
        ListReportFixture::SetUp();
        exec(QStringLiteral("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('5', 'MOTO TAXI')"));
        exec(QStringLiteral("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('07', 'TAXI COMUM')"));
        exec(QStringLiteral("INSERT INTO VEICULOS (IDVEICULO, VEICULO, FABRICANTE, PLACA) VALUES ('000001', 'CG 160', 'HONDA', 'ABC1234')"));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'JOAO', '111.444.777-35')"));
    }
    void ponto(const char* id, const char* tipo, const QVariant& fim = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO, I_IDCONTRIBUINTE, IDVEICULO, ENDERECOFISCAL, "
                            "D_INICIOATIV, D_FIMATIV) VALUES (?, ?, 1, '000001', 'PRACA', ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(tipo), QDate(2020, 3, 2), fim});
    }
    QStringList visualiza(TFrm_PorTiposTaxi& dialogo)
    {
        QStringList linhas;
        bool bloqueado = false;
        onPreview = [&](fw::report::ReportPreview& preview) {
            bloqueado = !dialogo.Botao_Novo->isEnabled() && !dialogo.Botao_Fechar->isEnabled();
            QFile f(exportFromPreview(preview, fw::report::ExportFormat::Csv, "a.csv"));
            f.open(QIODevice::ReadOnly);
            linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        };
        dialogo.Botao_Novo->click();
        EXPECT_TRUE(linhas.isEmpty() || bloqueado);
        EXPECT_TRUE(dialogo.Botao_Novo->isEnabled() && dialogo.Botao_Fechar->isEnabled());
        return linhas;
    }
    // Opens the type search and types into it; Enter picks when asked, else the window is closed.
    void pesquisa(TFrm_PorTiposTaxi& dialogo, const QString& texto, bool escolhe)
    {
        QTimer::singleShot(0, &dialogo, [texto, escolhe] {
            auto* p = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Pesquisa Tipo de Táxi"));
            p->Procura->setText(texto);
            if (escolhe) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(p->Procura, &enter);
            }
            if (p->isVisible()) p->reject();
        });
        dialogo.SpeedButton1Click();
    }
};

const QString kCabecalho = QString::fromUtf8("Código;Contribuinte;CPF;Veículo;Fabricante;Placa;Endereço Fiscal;Dt. Iníc. Ativ.;Dt. Fim Ativ.");

}  // namespace

TEST_F(PontosPorTipo, TheTypeSearchFillsTheCodeAndClosingWithoutAPickKeepsTheShownType)
{
    TFrm_PorTiposTaxi dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QString::fromUtf8("Informe o Tipo de Táxi"));
    pesquisa(dialogo, "MOTO", true);
    EXPECT_EQ(dialogo.LCodigo->text() + "/" + dialogo.LNome->text(), "05/MOTO TAXI");
    pesquisa(dialogo, "TAXI", false);
    EXPECT_EQ(dialogo.LCodigo->text() + "/" + dialogo.LNome->text(), "05/MOTO TAXI");
}

TEST_F(PontosPorTipo, ActiveAndInactiveListsSplitOnTheEndDate)
{
    ponto("000001", "05");
    ponto("000002", "05", QDate(2030, 1, 1));
    ponto("000003", "07");
    exec(QStringLiteral("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO) VALUES ('000004', '05')"));
    core::TituloRelatorio = QString::fromUtf8("Relatório dos Pontos de Táxi por Tipos de Táxi - Ativos");
    TFrm_PorTiposTaxi dialogo;
    dialogo.LCodigo->setText("05");
    dialogo.LNome->setText("MOTO TAXI");

    core::TipoRelatorio = 1;
    QStringList linhas = visualiza(dialogo);
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], kCabecalho);
    EXPECT_TRUE(linhas.contains(QStringLiteral("000001;JOAO;111.444.777-35;CG 160;HONDA;ABC1234;PRACA;02/03/2020;")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("000004;;;;;;;;")));  // a point without taxpayer or vehicle still prints
    EXPECT_EQ(linhas[3], QStringLiteral("Total de Registros : 002"));
    ASSERT_FALSE(pages.empty());
    QStringList cabecalho;
    for (const auto& item : band(pages[0], "PageHeaderBand1")->items) cabecalho << item.text;
    EXPECT_TRUE(cabecalho.contains(QString::fromUtf8("Tipo de Táxi : 05 - MOTO TAXI")));

    core::TipoRelatorio = 2;
    linhas = visualiza(dialogo);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[1], QStringLiteral("000002;JOAO;111.444.777-35;CG 160;HONDA;ABC1234;PRACA;02/03/2020;01/01/2030"));

    core::TipoRelatorio = 3;
    pages.clear();
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
}

TEST_F(PontosPorTipo, NoTypeIsRefusedAndATypeWithoutPointsKeepsTheDesignTotal)
{
    core::TipoRelatorio = 1;
    TFrm_PorTiposTaxi dialogo;
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
    EXPECT_EQ(messages.last(), QString::fromUtf8("Atenção, procedimento cancelado!\rInforme Tipo de Táxi."));
    EXPECT_TRUE(pages.empty());
    dialogo.LCodigo->setText("07");
    EXPECT_EQ(visualiza(dialogo), (QStringList{kCabecalho, "T O T A L"}));
}
