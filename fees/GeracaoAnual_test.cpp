#include "fees/GeracaoAnual.h"
#include "cemetery/CobrancasLote.h"
#include "core/Globals.h"
#include "core/menu/MenuCommands.h"
#include "core/runs/BatchRun.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "fees/Taxi.h"
#include "framework/ui/DBGrid.h"
#include "framework/testing/DatabaseFixtures.h"
#include "schema/SchemaBuilder.h"
#include "tlf/TLF.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QElapsedTimer>
#include <cstdio>
#include <QLabel>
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
    // The second grid shows the year's TLF charges the run wrote; the other two stay empty; none edits.
    EXPECT_EQ(f.DBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(f.DBGrid2->model()->index(0, 0).data().toString(), "000123");
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(f.DBGrid3->model()->rowCount(), 0);
    for (const fw::ui::DBGrid* grade : {f.DBGrid1, f.DBGrid2, f.DBGrid3})
        EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);

    roda(f, "1", "G", "2022", QDate(2022, 3, 15), "10");
    EXPECT_EQ(messages.last(), "Procedimento concluído com sucesso!\r\r0 cobrança(s) gerada(s) para o ano 2022.\r"
                               "2 já existente(s), mantida(s) sem alteração.\r0 recusada(s).");
    EXPECT_EQ(count("TLF"), 2);
}

TEST_F(GeracaoAnual, TheDueDateIsTheDateTypedAfterTab)
{
    const struct {
        const char* teclas;
        const char* vencimento;  // of the charges written; empty: refused, nothing written
        const char* mensagem;    // on leaving the field
    } casos[] = {
        {"10032022", "2022-03-10", ""},
        {"05/06/2022", "2022-06-05", ""},
        {"31022022", "", "Campo Dt.Vencimento: '31/02/2022' não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        exec("DELETE FROM TLF");
        TFrm_Geracao f;
        f.QualTributo->setText("1");
        f.GerarOuExcluir->setText("G");
        fw::testing::showActive(&f);
        messages.clear();
        ASSERT_TRUE(fw::testing::typeInto(f.dData, QString::fromLatin1(c.teclas)));
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.mensagem));
        messages.clear();
        f.Botao_SalvarClick();
        EXPECT_EQ(tlf("000123", "D_VENCIMENTO"), QString::fromLatin1(c.vencimento)) << messages.texts().join('|').toStdString();
    }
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

    // With an office fee in force the value-0 inscription is charged the fee alone, with no discount.
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2000-01-01')");
    roda(f, "1", "G", "2022", QDate(2022, 3, 15), "10");
    EXPECT_EQ(tlf("000123", "N_VALOR || ' ' || N_DESCONTO || ' ' || N_VALORFINAL"), "0.00 0.00 5.00");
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

TEST_F(GeracaoAnual, ATriggerRefusingTheThirdDebtorUndoesTheWholeRunAndNamesIt)
{
    inscricao("000128", "A1", "N", false);
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000123', '00', '2021', 1)");
    exec("CREATE EXCEPTION E_GERACAO 'recusado pelo teste'");
    exec("CREATE TRIGGER T_GERACAO FOR TLF BEFORE INSERT AS BEGIN IF (NEW.IDINSCRICAO = '000128') THEN "
         "EXCEPTION E_GERACAO; END");
    TFrm_Geracao f;
    roda(f, "1", "G", "2022", QDate(2022, 3, 15));
    EXPECT_EQ(count("TLF"), 1);
    EXPECT_EQ(count("TLF", "ANO = '2021'"), 1);
    EXPECT_TRUE(messages.last().contains("Inscrição 000128")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("recusado pelo teste")) << messages.last().toStdString();
    EXPECT_FALSE(messages.last().contains("Procedimento concluído com sucesso!"));
    EXPECT_TRUE(f.Botao_Salvar->isEnabled());
    EXPECT_TRUE(f.Botao_Fechar->isEnabled());
}

// A run that lost its server (its process stopped) is told once: the grid of the year's charges is not read again
// at once, which would wait for the stopped server a second time and tell a second failure. So too a run refused
// whose rollback finds the server stopped: its one message tells the refusal and the lost link.
TEST_F(GeracaoAnual, ARunThatLostItsServerIsToldOnceWithoutReadingTheGridAgain)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("GERACAO.FDB"));
    schema::createDatabase(nome);
    fw::data::Connection& c = *dm.KDConnection;
    c.close();
    servidor.openWatched(c, nome);
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2000-01-01')");
    exec("INSERT INTO CALCULO_TLF (ITEM, ANO, N_VALOR) VALUES ('A1', '2022', 200.00)");
    inscricao("000123", "A1", "N", false);
    inscricao("000124", "A1", "N", false);
    for (const bool recusada : {false, true}) {
        SCOPED_TRACE(recusada ? "refused, the rollback lost" : "a statement lost");
        messages.clear();
        core::BatchRun::setStepObserver([&](int passo) {
            if (passo != 1) return;
            servidor.freeze();
            if (recusada) throw fw::Error(QStringLiteral("recusado pelo teste"));
        });
        TFrm_Geracao f;
        QElapsedTimer relogio;
        relogio.start();
        roda(f, "1", "G", "2022", QDate(2022, 3, 15));
        const qint64 levou = relogio.elapsed();
        core::BatchRun::setStepObserver({});
        servidor.thaw();
        ASSERT_EQ(messages.messages().size(), 1u) << joined(messages.texts());
        EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!")) << messages.last().toStdString();
        EXPECT_EQ(messages.last().contains("recusado pelo teste"), recusada) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains("A conexão com o servidor de banco de dados foi perdida")) << messages.last().toStdString();
        EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs);
        std::fprintf(stderr, "[ measured ] yearly generation on a frozen server, %s, told in %lld ms\n",
                     recusada ? "refused" : "lost", levou);
        EXPECT_EQ(count("TLF"), 0);
    }
    db.openWith(c);  // back on the fixture's database before the server goes
}

TEST_F(GeracaoAnual, EachGenerationItemOfTheMenuOpensTheWindowDressedForItsTributeAndMode)
{
    core::UsuarioAdministrador = true;
    const struct {
        const char* legenda;
        const char* tributo;
        const char* modo;
        bool desconto, vencimento;
    } itens[] = {
        {"Gerar - T L F", "1", "G", true, true},           {"Excluir - T L F", "1", "E", false, false},
        {"Gerar - T Á X I", "2", "G", false, true},        {"Excluir - T Á X I ", "2", "E", false, false},
        {"Gerar - Taxa de Cemitério", "3", "G", false, true}, {"Excluir - Taxa de Cemitério", "3", "E", false, false},
    };
    for (const auto& item : itens) {
        const QString legenda = QString::fromUtf8(item.legenda);
        const auto& todos = core::menu::menuItems();
        const auto achado = std::find_if(todos.begin(), todos.end(), [&](const core::menu::MenuItem& i) {
            return i.caption == legenda && i.window == "TFrm_Geracao";
        });
        ASSERT_NE(achado, todos.end()) << item.legenda;
        QStringList visto;
        quandoAparecer<TFrm_Geracao>([&](TFrm_Geracao& f) {
            visto << f.windowTitle() << f.Botao_Salvar->text() << f.QualTributo->text() << f.GerarOuExcluir->text()
                  << QString::number(f.PDesconto->isVisible()) << QString::number(f.LDesconto->isVisible())
                  << QString::number(f.dData->isVisible()) << QString::number(f.LData->isVisible()) << f.iAno->text();
            f.close();
        });
        core::menu::runMenuItem(*achado, nullptr);
        const QString d = QString::number(item.desconto), v = QString::number(item.vencimento);
        EXPECT_EQ(visto, (QStringList{legenda, u'&' + legenda, item.tributo, item.modo, d, d, v, v, "2022"})) << item.legenda;
    }
    core::UsuarioAdministrador = false;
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

// Many debtors go to the database a block at a time: a server on another machine sees a few statements, not one
// per row, and a row paid after the keys were read stays and is counted as refused.
TEST_F(GeracaoAnual, GenerationAndRemovalOfManyDebtorsSendAFewStatements)
{
    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
         "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, NIVEL1, ISENTO) VALUES (LPAD(:I + 500000, 6, '0'), 'A1', 'N'); "
         "I = I + 1; END END");
    fw::data::Connection& c = *dm.KDConnection;
    const fees::PedidoGeracaoAnual pedido{.tributo = fees::TributoAnual::TLF, .ano = "2022", .vencimento = QDate(2022, 3, 15)};
    const auto porLinha = [&](const fw::data::Connection::StatementCount& antes, int linhas) {
        const auto depois = c.statementCount();
        return double(depois.executed - antes.executed + depois.prepared - antes.prepared) / linhas;
    };
    core::BatchRun run(nullptr, nullptr, c);
    auto antes = c.statementCount();
    ASSERT_TRUE(run.execute(1002, [&](core::BatchRun& r) { fees::GeraCobrancasAnuais(r, pedido); }));
    EXPECT_EQ(run.counts().done, 1002);
    // 22 statements for a thousand rows: the blocks, the keys and the values in force, which are counted now that
    // they are read through the connection like every other statement.
    std::fprintf(stderr, "[ measured ] statements per row of the generation: %.4f\n", porLinha(antes, 1002));
    EXPECT_LE(porLinha(antes, 1002), 0.023);
    EXPECT_EQ(tlf("500999", "N_VALORFINAL || ' ' || IDRECEITA"), "205.00 1121010000000001");

    const QList<QStringList> chaves = fees::CobrancasAnuaisAbertas(c, fees::TributoAnual::TLF, "2022");
    ASSERT_EQ(chaves.size(), 1002);
    exec("UPDATE TLF SET D_PAGAMENTO = '2022-03-01' WHERE IDINSCRICAO = '500500'");
    antes = c.statementCount();
    ASSERT_TRUE(run.execute(1002, [&](core::BatchRun& r) { fees::ExcluiCobrancasAnuais(r, fees::TributoAnual::TLF, "2022", chaves); }));
    std::fprintf(stderr, "[ measured ] statements per row of the removal: %.4f\n", porLinha(antes, 1002));
    EXPECT_LE(porLinha(antes, 1002), 0.02);
    EXPECT_EQ(run.counts().done, 1001);
    EXPECT_EQ(run.counts().refused, 1);
    EXPECT_EQ(run.counts().refusals, QStringList{"Inscrição 500500, 00/2022: pago ou excluído por outra estação"});
    EXPECT_EQ(count("TLF"), 1);
}

}  // namespace

namespace {

class GeracaoAnualTaxiLotes : public GeracaoAnual {
protected:
    void SetUp() override
    {
        GeracaoAnual::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (2, 0, '2023-01-01')");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'COMUM')");
        exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '01', 80, 1.50)");
        exec("INSERT INTO VEICULOS (IDVEICULO, N_AREA_OCUPACAO) VALUES ('000001', 12)");
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO, IDVEICULO) VALUES ('000045', '01', '000001')");
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO) VALUES ('000046', '01')");  // no vehicle
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO, D_FIMATIV) VALUES ('000047', '01', '2023-01-01')");  // ended
        exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_TAXAANUAL) VALUES ('2024', 50)");
        exec("INSERT INTO LOTES (IDLOTE, ISENTO) VALUES ('01.002.0015', 'NÃO')");
        exec("INSERT INTO LOTES (IDLOTE) VALUES ('01.002.0016')");                    // null: not charged
        exec("INSERT INTO LOTES (IDLOTE, ISENTO) VALUES ('01.002.0017', 'IMUNE')");
        exec("INSERT INTO LOTES (IDLOTE, ISENTO) VALUES ('1.2.3', 'N')");            // key out of format
    }
    QString linha(const char* tabela, const char* chave, const QString& id, const char* colunas)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I").arg(colunas, tabela, chave), {{"I", id}}).toString();
    }
};

TEST_F(GeracaoAnualTaxiLotes, TaxiTakesIssPlusTheOccupationOfTheChargeRuleAndTheBradescoNumber)
{
    core::CodigoBanco = "237";
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2017', '01', 80, 1.50)");
    TFrm_Geracao f;
    // After 2017 the type's price is the occupation itself, whatever the vehicle.
    roda(f, "2", "G", "2024", QDate(2024, 3, 10));
    EXPECT_EQ(count("TAXI"), 2);
    EXPECT_EQ(linha("TAXI", "IDPONTO", "000045",
                    "PARCELA || ' ' || N_ISSQN || ' ' || N_OCUPACAO || ' ' || N_VALOR || ' ' || N_VALORFINAL || ' ' || "
                    "IDRECEITAOCUPACAO || ' ' || IDRECEITAISSQN || ' ' || D_VALIDADE || ' ' || BRADESCO_11"),
              "00 80.00 1.50 81.50 81.50 1121020000000002 1113050000000003 2024-12-31 06000045004");
    EXPECT_EQ(linha("TAXI", "IDPONTO", "000046", "N_OCUPACAO || ' ' || N_VALORFINAL"), "1.50 81.50");
    // Up to 2017 it is a price per m² of the vehicle: 1,50 × 12 m², none without a vehicle.
    exec("DELETE FROM TAXI");
    roda(f, "2", "G", "2017", QDate(2017, 3, 10));
    EXPECT_EQ(linha("TAXI", "IDPONTO", "000045", "N_OCUPACAO || ' ' || N_VALORFINAL"), "18.00 98.00");
    EXPECT_EQ(linha("TAXI", "IDPONTO", "000046", "N_OCUPACAO || ' ' || N_VALORFINAL"), "0.00 80.00");
}

// A point with an 8 m² vehicle and a 2024 price of 120,00: the run charges what the taxi charge form charges.
TEST_F(GeracaoAnualTaxiLotes, TheRunAndTheChargeFormChargeAPointAlike)
{
    exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('02', 'VAN')");
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '02', 0, 120)");
    exec("INSERT INTO VEICULOS (IDVEICULO, N_AREA_OCUPACAO) VALUES ('000002', 8)");
    exec("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO, IDVEICULO) VALUES ('000050', '02', '000002')");
    TFrm_Geracao f;
    roda(f, "2", "G", "2024", QDate(2024, 3, 10));
    EXPECT_EQ(linha("TAXI", "IDPONTO", "000050", "N_OCUPACAO || ' ' || N_VALOR"), "120.00 120.00");

    TdmTaxi modulo;
    fw::data::ClientDataset& cds = *modulo.cdsDados;
    cds.close();
    cds.setParam("UM", "000050");
    cds.open();
    ASSERT_EQ(cds.recordCount(), 1);
    cds.edit();
    cds.field("ANO").setValue("2024");
    EXPECT_EQ(cds.field("N_OCUPACAO").asDecimal(), fw::Decimal::fromString("120.00"));
    EXPECT_EQ(cds.field("N_VALOR").asDecimal(), fw::Decimal::fromString("120.00"));
    cds.cancel();
}

TEST_F(GeracaoAnualTaxiLotes, LotsTakeTheYearlyFeeUnderDocument00AndYearAndRemovalTakesThem)
{
    core::VencimentoAnoMesDia = true;
    TFrm_Geracao f;
    roda(f, "3", "G", "2024", QDate(2024, 3, 10));
    EXPECT_EQ(count("LOTESTAXAS"), 1);  // "NÃO" is charged; null, "IMUNE" and the malformed key are not
    EXPECT_EQ(linha("LOTESTAXAS", "IDLOTE", "01.002.0015", "DOCUMENTO || ' ' || N_VALOR || ' ' || N_VALORFINAL || ' ' || IDRECEITA"),
              "002024 50.00 50.00 1121030000000004");
    EXPECT_TRUE(linha("LOTESTAXAS", "IDLOTE", "01.002.0015", "BB_CBARRAS").endsWith("2024031021010020015242024"));
    EXPECT_TRUE(messages.last().contains("1 recusada(s).\r\rLote 1.2.3")) << messages.last().toStdString();

    core::CodigoBanco = "237";
    exec("DELETE FROM LOTESTAXAS");
    roda(f, "3", "G", "2024", QDate(2024, 3, 10));
    EXPECT_EQ(linha("LOTESTAXAS", "IDLOTE", "01.002.0015", "BRADESCO_11"), "21102015244");

    messages.answer(true);
    roda(f, "3", "E", "2024");
    EXPECT_EQ(count("LOTESTAXAS"), 0);
}

// Each tribute's own charge module, posting the generated row again, builds the very bank columns the run wrote.
TEST_F(GeracaoAnualTaxiLotes, GeneratedRowsCarryTheBankColumnsTheirFormModuleBuildsAndNoPixRequest)
{
    core::testing::PastaPixDeTeste pasta;
    const QStringList bancarias{"BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC",
                                "BRADESCO_06", "BRADESCO_07", "BRADESCO_11", "BRADESCO_12"};
    // Posts the debtor's only row again in `modulo` after emptying its bank columns, then compares them all.
    auto confere = [&](core::ModuloCobranca& modulo, const char* tabela, const char* chave, const QString& id,
                       const char* banco) {
        fw::data::ClientDataset& cds = *modulo.cdsDados;
        cds.close();
        cds.setParam("UM", id);
        cds.open();
        ASSERT_EQ(cds.recordCount(), 1) << tabela << banco;
        cds.edit();
        for (const QString& coluna : bancarias) cds.field(coluna).clear();
        cds.post();
        for (const QString& coluna : bancarias)
            EXPECT_EQ(cds.field(coluna).asString().toStdString(),
                      linha(tabela, chave, id, coluna.toLatin1().constData()).toStdString())
                << tabela << " " << banco << " " << coluna.toStdString();
        EXPECT_FALSE(cds.field("BB_CBARRAS").asString().isEmpty()) << tabela << banco;
        EXPECT_EQ(cds.field("BRADESCO_11").asString().isEmpty(), QString(banco) != "237") << tabela << banco;
        cds.cancelUpdates();
    };
    TdmTLF moduloTLF;
    TdmTaxi moduloTaxi;
    TdmLotesCobranca moduloLotes(cemetery::Taxas);
    TFrm_Geracao f;
    for (const char* banco : {"001", "104", "237"}) {
        core::CodigoBanco = banco;
        core::ConvenioArrecadacao = "0000";  // under "104" the TLF takes the Caixa slip of its beneficiary
        for (const char* tabela : {"TLF", "TAXI", "LOTESTAXAS"}) exec(QStringLiteral("DELETE FROM %1").arg(tabela));
        roda(f, "1", "G", "2022", QDate(2022, 3, 15), "10");
        roda(f, "2", "G", "2024", QDate(2024, 3, 10));
        roda(f, "3", "G", "2024", QDate(2024, 3, 10));
        ASSERT_EQ(count("TLF") + count("TAXI") + count("LOTESTAXAS"), 5) << banco;
        EXPECT_FALSE(pasta.requisicaoGravada()) << banco;
        confere(moduloTLF, "TLF", "IDINSCRICAO", "000123", banco);
        confere(moduloTaxi, "TAXI", "IDPONTO", "000045", banco);
        confere(moduloLotes, "LOTESTAXAS", "IDLOTE", "01.002.0015", banco);
        if (QString(banco) == "237") EXPECT_EQ(tlf("000123", "BRADESCO_11"), "05000123002");
    }
    EXPECT_FALSE(QFile::exists(QDir(pasta.caminho()).filePath("pix-arrecacao-bb/qrcode/envio.json")));
}

}  // namespace
