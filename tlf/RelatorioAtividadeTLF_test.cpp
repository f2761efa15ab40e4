#include "tlf/RelatorioAtividadeTLF.h"
#include "core/testing/ListReportFixture.h"
#include "framework/forms/SearchDialog.h"
#include "framework/testing/MessageRecorder.h"
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace core::testing;

namespace {

class RelatorioAtividade : public ListReportFixture {
protected:
    fw::testing::MessageRecorder messages;

    void SetUp() override
    {
        ListReportFixture::SetUp();
        exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711', '2024', 'VAREJO', 12)"));
        exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711', '2023', 'VAREJO ANTIGO', 10)"));
        exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('5611', '2024', 'BARES', 15)"));
    }
    void inscricao(int n, const char* item, const QVariant& fim = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO) VALUES (?, ?, ?, ?)"),
             {n, QStringLiteral("CONTRIBUINTE %1").arg(n), QStringLiteral("111.444.777-3%1").arg(n), QStringLiteral("RUA %1").arg(n)});
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, NIVEL1, D_FIMATIVIDADES) VALUES (?, ?, ?, ?)"),
             {QString::number(n).rightJustified(6, '0'), n, QString::fromLatin1(item), fim});
    }
    QStringList visualiza(TFrm_PorCalculoTLF& dialogo)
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
};

}  // namespace

TEST_F(RelatorioAtividade, ListsEveryInscriptionOfTheItemActiveOrEndedUnderTheActivityLine)
{
    for (int n = 1; n <= 4; ++n) inscricao(n, "4711");
    inscricao(5, "4711", QDate(2022, 1, 31));
    inscricao(6, "5611");
    core::TipoRelatorio = 1;
    core::TituloRelatorio = QString::fromUtf8("Relatório - TLF por Atividade");
    TFrm_PorCalculoTLF dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Informe a Atividade"));
    QTimer::singleShot(0, &dialogo, [] {
        auto* pesquisa = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pesquisa, nullptr);
        pesquisa->Procura->setText("4711");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(pesquisa->Procura, &enter);
        if (pesquisa->isVisible()) pesquisa->reject();
    });
    dialogo.SpeedButton1Click();
    EXPECT_EQ(dialogo.LCodigo->text() + "/" + dialogo.LAno->text() + "/" + dialogo.LNome->text(), "4711/2024/VAREJO");

    const QStringList linhas = visualiza(dialogo);
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0], QString::fromUtf8("Contribuinte;Número da Inscrição;CPF;CNPJ;Endereço;Atividade"));
    // The ended inscription is listed too; the order among the item's lines is the database's.
    EXPECT_TRUE(linhas.contains(QStringLiteral("CONTRIBUINTE 5;000005;111.444.777-35;;RUA 5;VAREJO")));
    EXPECT_FALSE(linhas.join('\n').contains("CONTRIBUINTE 6"));
    EXPECT_EQ(linhas[6], QStringLiteral("Total de Registros : 005"));
    ASSERT_EQ(pages.size(), 1u);
    QStringList cabecalho;
    for (const auto& item : band(pages[0], "PageHeaderBand1")->items) cabecalho << item.text;
    EXPECT_TRUE(cabecalho.contains("Atividade : 4711 / 2024 - VAREJO"));
    EXPECT_TRUE(cabecalho.contains(QString::fromUtf8("Relatório - TLF por Atividade")));
    std::vector<QColor> cores;
    for (const auto& b : pages[0].bands)
        if (b.name == "DetailBand1") cores.push_back(b.color);
    EXPECT_EQ(cores, (std::vector<QColor>{QColor(192, 220, 192), Qt::white, QColor(192, 220, 192), Qt::white, QColor(192, 220, 192)}));
}

TEST_F(RelatorioAtividade, AnItemWithoutInscriptionsKeepsTheDesignTotalAndNoItemIsRefused)
{
    core::TipoRelatorio = 1;
    TFrm_PorCalculoTLF dialogo;
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
    EXPECT_EQ(messages.last(), QString::fromUtf8("Atenção, procedimento cancelado!\rInforme Atividade."));
    EXPECT_TRUE(pages.empty());

    dialogo.LCodigo->setText("5611");
    dialogo.LAno->setText("2024");
    dialogo.LNome->setText("BARES");
    EXPECT_EQ(visualiza(dialogo), (QStringList{QString::fromUtf8("Contribuinte;Número da Inscrição;CPF;CNPJ;Endereço;Atividade"),
                                               "T O T A L"}));
}
