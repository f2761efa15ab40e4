#include "fees/GeracaoAnual.h"
#include "core/Globals.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace core::testing;

namespace {

class GeracaoAnual : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2022");
        core::ReceitaTLF = QStringLiteral("1121010000000001");
        core::ReceitaFeira = QStringLiteral("1121020000000002");
        core::ReceitaISSQN = QStringLiteral("1113050000000003");
        core::ReceitaCemiterio = QStringLiteral("1121030000000004");
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2000-01-01')");
        exec("INSERT INTO CALCULO_TLF (ITEM, ANO, N_VALOR) VALUES ('A1', '2022', 200.00)");
        exec("INSERT INTO CALCULO_TLF (ITEM, ANO, N_VALOR) VALUES ('A2', '2022', 33.33)");
        inscricao("000123", "A1", "N", false);
        inscricao("000124", "A2", "N", false);
        inscricao("000125", "A1", nullptr, false);  // null ISENTO: not charged
        inscricao("000126", "A1", "S", false);      // exempt
        inscricao("000127", "A1", "N", true);       // ended
    }
    void TearDown() override
    {
        core::ReceitaTLF.clear();
        core::ReceitaFeira.clear();
        core::ReceitaISSQN.clear();
        core::ReceitaCemiterio.clear();
        RecordFormFixture::TearDown();
    }
    void inscricao(const QString& id, const QString& item, const char* isento, bool encerrada)
    {
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, NIVEL1, ISENTO, D_FIMATIVIDADES) VALUES (:I, :N, :S, :F)",
             {{"I", id}, {"N", item}, {"S", isento ? QVariant(QString::fromUtf8(isento)) : QVariant()},
              {"F", encerrada ? QVariant(QDate(2020, 1, 1)) : QVariant()}});
    }
    void roda(TFrm_Geracao& f, const char* tributo, const char* modo, const QString& ano, const QDate& vencimento = {},
              const QString& desconto = "0")
    {
        f.show();
        f.QualTributo->setText(tributo);
        f.GerarOuExcluir->setText(modo);
        f.iAno->setText(ano);
        if (vencimento.isValid()) f.dData->setDate(vencimento);
        f.PDesconto->setText(desconto);
        f.Botao_SalvarClick();
    }
    QString tlf(const QString& id, const char* colunas, const char* ano = "2022")
    {
        return scalar(QStringLiteral("SELECT %1 FROM TLF WHERE IDINSCRICAO = :I AND PARCELA = '00' AND ANO = :A").arg(colunas),
                      {{"I", id}, {"A", ano}})
            .toString();
    }
    ConfiguracaoBancariaDeTeste banco;
};

TEST_F(GeracaoAnual, TlfChargesActiveInscriptionsWithDiscountFeeAndBankKeyAndARerunAddsNothing)
{
    core::VencimentoAnoMesDia = true;
    TFrm_Geracao f;
    roda(f, "1", "G", "2022", QDate(2022, 3, 15), "10");
    EXPECT_EQ(messages.last(), "Procedimento concluído com sucesso!\r\r2 cobrança(s) gerada(s) para o ano 2022.\r"
                               "0 já existente(s), mantida(s) sem alteração.\r0 recusada(s).");
    EXPECT_EQ(count("TLF"), 2);
    EXPECT_EQ(tlf("000123", "N_VALOR || ' ' || N_DESCONTO || ' ' || N_TEXPEDIENTE || ' ' || N_VALORFINAL || ' ' || "
                            "N_MULTA || ' ' || N_JUROS || ' ' || N_PAGAMENTO"),
              "200.00 20.00 5.00 185.00 0.00 0.00 0.00");
    EXPECT_EQ(tlf("000123", "D_VALIDADE || ' ' || D_VENCIMENTO || ' ' || IDRECEITA || ' ' || DIGITADO"),
              "2022-12-31 2022-03-15 1121010000000001 123.456.789-09 - MARIA");
    // The collection code carries the document key: due date, tribute, inscription, year and "00" in its filler.
    EXPECT_TRUE(tlf("000123", "BB_CBARRAS").endsWith("2022031505000123202200000")) << tlf("000123", "BB_CBARRAS").toStdString();
    EXPECT_EQ(tlf("000124", "N_VALOR || ' ' || N_DESCONTO"), "33.33 3.33");
    EXPECT_EQ(f.Gauge1->value(), 2);
    EXPECT_TRUE(f.Botao_Salvar->isEnabled());

    roda(f, "1", "G", "2022", QDate(2022, 3, 15), "10");
    EXPECT_EQ(messages.last(), "Procedimento concluído com sucesso!\r\r0 cobrança(s) gerada(s) para o ano 2022.\r"
                               "2 já existente(s), mantida(s) sem alteração.\r0 recusada(s).");
    EXPECT_EQ(count("TLF"), 2);
}

TEST_F(GeracaoAnual, DiscountOfAThirdRoundsHalfAwayAndZeroValueIsRefused)
{
    exec("UPDATE CALCULO_TLF SET N_VALOR = 0 WHERE ITEM = 'A1'");
    exec("DELETE FROM TEXPEDIENTE");
    TFrm_Geracao f;
    roda(f, "1", "G", "2022", QDate(2022, 3, 15), "7,5");
    EXPECT_EQ(tlf("000124", "N_DESCONTO || ' ' || N_VALORFINAL"), "2.50 30.83");
    EXPECT_EQ(count("TLF", "IDINSCRICAO = '000123'"), 0);
    EXPECT_TRUE(messages.last().contains("1 recusada(s).\r\rInscrição 000123")) << messages.last().toStdString();
}

TEST_F(GeracaoAnual, BadYearAndDiscountAreRefusedBeforeAnythingRuns)
{
    TFrm_Geracao f;
    for (const auto& [ano, desconto] : {std::pair{"22", "0"}, {"2022", "abc"}, {"2022", "150"}}) {
        messages.clear();
        roda(f, "1", "G", ano, QDate(2022, 3, 15), desconto);
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, esse valor não é válido!"}) << ano << desconto;
    }
    EXPECT_EQ(count("TLF"), 0);
}

TEST_F(GeracaoAnual, ATriggerRefusingARowUndoesTheWholeRunAndNamesIt)
{
    exec("CREATE EXCEPTION E_GERACAO 'recusado pelo teste'");
    exec("CREATE TRIGGER T_GERACAO FOR TLF BEFORE INSERT AS BEGIN IF (NEW.IDINSCRICAO = '000124') THEN "
         "EXCEPTION E_GERACAO; END");
    TFrm_Geracao f;
    roda(f, "1", "G", "2022", QDate(2022, 3, 15));
    EXPECT_EQ(count("TLF"), 0);
    EXPECT_TRUE(messages.last().contains("Inscrição 000124")) << messages.last().toStdString();
    EXPECT_TRUE(f.Botao_Salvar->isEnabled());
}

TEST_F(GeracaoAnual, RemovalTakesUnpaidYearlyRowsOnlyAfterYes)
{
    TFrm_Geracao f;
    roda(f, "1", "G", "2022", QDate(2022, 3, 15));
    exec("UPDATE TLF SET D_PAGAMENTO = '2022-03-01' WHERE IDINSCRICAO = '000124'");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000123', '01', '2022', 1)");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000125', '00', '2022', 1)");  // by hand
    messages.clear();
    messages.answer(false);
    roda(f, "1", "E", "2022");
    EXPECT_EQ(messages.texts(), QStringList{"Confirma a exclusão de 2 registro(s) ?"});
    EXPECT_EQ(count("TLF"), 4);
    messages.answer(true);
    roda(f, "1", "E", "2022");
    EXPECT_EQ(messages.last(), "Procedimento concluído com sucesso!\r\r2 registro(s) excluído(s).");
    EXPECT_EQ(count("TLF"), 2);
    EXPECT_EQ(count("TLF", "PARCELA = '01' OR D_PAGAMENTO IS NOT NULL"), 2);
    messages.clear();
    roda(f, "1", "E", "2022");
    EXPECT_EQ(messages.texts(), QStringList{"Nenhum registro em aberto a excluir no ano 2022."});
    EXPECT_EQ(f.Gauge1->value(), 0);
}

}  // namespace
