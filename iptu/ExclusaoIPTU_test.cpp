#include "iptu/ExclusaoIPTU.h"
#include "core/testing/RecordFormFixture.h"
#include "registers/testing/ImovelSeed.h"
#include <QProgressBar>

using namespace core;
using registers::testing::semeiaIPTU;

namespace {

QString imovel(int i) { return QStringLiteral("1.001.%1.0001.0001").arg(i, 3, 10, QLatin1Char('0')); }

// Unpaid single payments 00/2023 of properties 1 to 4, a paid one of property 5, and rows of other instalments and
// years of the same properties.
class ExclusaoIPTU : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        AnoTrabalho = QStringLiteral("2023");
        fw::data::Connection& c = *dm.KDConnection;
        for (int i = 1; i <= 4; ++i) semeiaIPTU(c, imovel(i), "00", "2023", QDate(2023, 3, 10), "108.00");
        semeiaIPTU(c, imovel(5), "00", "2023", QDate(2023, 3, 10), "108.00", QDate(2023, 3, 1));
        semeiaIPTU(c, imovel(1), "01", "2023", QDate(2023, 3, 10), "36.00");
        semeiaIPTU(c, imovel(1), "00", "2022", QDate(2022, 3, 10), "98.00");
    }
    void exclui(JanelaExclusaoIPTU& janela, const QString& parcela, const QString& ano = "2023")
    {
        janela.show();
        janela.iParcelas->setText(parcela);
        janela.iParcelasExit();
        janela.iAno->setText(ano);
        janela.Botao_SalvarClick();
    }
    QString soma() { return scalar("SELECT COUNT(*) || '/' || SUM(N_VALORFINAL) FROM IPTU").toString(); }
    int abertas00() { return count("IPTU", "PARCELA = '00' AND ANO = '2023' AND D_PAGAMENTO IS NULL"); }
};

}  // namespace

TEST_F(ExclusaoIPTU, AsksWithTheCountAndDeletesOnlyTheUnpaidRowsOfThatInstalmentAndYear)
{
    TFrm_ExcluirIPTU janela;
    exclui(janela, "00");  // No
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Confirma a exclusão de 4 parcela(s) 00/2023 do IPTU em aberto ?");
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(count("IPTU"), 7);

    messages.answer(true);
    exclui(janela, "00");
    EXPECT_EQ(count("IPTU"), 3);
    EXPECT_EQ(abertas00(), 0);
    EXPECT_EQ(count("IPTU", "IDIMOVEL = :I AND D_PAGAMENTO IS NOT NULL", {{"I", imovel(5)}}), 1);
    EXPECT_EQ(messages.last(), "Procedimento realizado com sucesso!\r\r4 parcela(s) excluída(s).");
    EXPECT_EQ(janela.Gauge1->value(), janela.Gauge1->maximum());
    EXPECT_EQ(janela.Gauge1->maximum(), 4);

    messages.answer(true);
    exclui(janela, "1");  // read as "01"
    EXPECT_EQ(janela.iParcelas->text(), "01");
    EXPECT_EQ(count("IPTU"), 2);
}

TEST_F(ExclusaoIPTU, ARangeBoundsTheDeletionAndAnEmptyOrReversedOneDeletesNothing)
{
    const struct {
        const char *inicio, *fim;
        int restantes;
    } casos[] = {{"", "", 4}, {"1.001.003.0001.0001", "1.001.002.0001.0001", 4}, {"1.001.002.0001.0001", "1.001.003.0001.0001", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + ".." + c.fim);
        messages.clear();
        messages.answer(true);
        TFrm_ExcluirIPTU_2 janela;
        janela.sInicio->setText(c.inicio);
        janela.sFim->setText(c.fim);
        exclui(janela, "00");
        EXPECT_EQ(abertas00(), c.restantes);
        if (c.restantes == 4)
            EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado! Nenhuma parcela 00/2023 em aberto no intervalo informado.");
    }
}

TEST_F(ExclusaoIPTU, InstalmentAndYearAreCheckedFirst)
{
    const struct {
        const char *parcela, *ano, *mensagem;
    } casos[] = {{"abc", "2023", "Atenção, procedimento cancelado! \r Parcela inválida!"},
                 {"123", "2023", "Atenção, procedimento cancelado! \r Parcela inválida!"},
                 {"00", "23", "Atenção, procedimento cancelado! \r Ano inválido!"},
                 {"00", "2019", "Atenção, procedimento cancelado! Nenhuma parcela 00/2019 em aberto."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parcela);
        messages.clear();
        messages.answer(true);
        TFrm_ExcluirIPTU janela;
        exclui(janela, c.parcela, c.ano);
        EXPECT_EQ(count("IPTU"), 7);
        EXPECT_EQ(messages.last(), c.mensagem);
    }
}

TEST_F(ExclusaoIPTU, AFailingRowLeavesEveryRowAndIsNamed)
{
    exec("CREATE EXCEPTION TESTE_RECUSA 'recusado pelo teste'");
    exec(QStringLiteral("CREATE TRIGGER TESTE_IPTU FOR IPTU BEFORE DELETE AS BEGIN "
                        "IF (OLD.IDIMOVEL = '%1') THEN EXCEPTION TESTE_RECUSA; END")
             .arg(imovel(3)));
    const QString antes = soma();
    messages.answer(true);
    TFrm_ExcluirIPTU janela;
    exclui(janela, "00");
    EXPECT_EQ(soma(), antes);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Imóvel %1, parcela 00/2023").arg(imovel(3)))) << messages.last().toStdString();
    EXPECT_FALSE(messages.last().contains("sucesso"));
    EXPECT_TRUE(janela.Botao_Salvar->isEnabled());
    EXPECT_TRUE(janela.Botao_Fechar->isEnabled());
}
