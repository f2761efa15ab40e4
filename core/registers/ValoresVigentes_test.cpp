#include "core/registers/ValoresVigentes.h"
#include "core/startup/dmPrincipal.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "framework/testing/SystemDatabase.h"
#include <gtest/gtest.h>
#include <functional>

using core::ValoresVigentes;
using fw::Decimal;

namespace {

Decimal d(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }

class ValoresVigentesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.KDConnection->setDatabaseName(db.path());
        dm.KDConnection->setRole({});
        dm.KDConnection->open();
    }
    void dated(const QString& table, const QString& column, int id, const char* value, const QDate& date)
    {
        core::testing::valorDatado(*dm.KDConnection, table, column, id, value, date);
    }
    // A cleaning-fee row: band value n (1..25, table order) is n, plus the per-m² rule.
    void limpeza(int id, const QDate& date, const QString& porArea, const char* porM2)
    {
        core::testing::linhaLimpeza(*dm.KDConnection, id, date, porArea, porM2);
    }

    fw::testing::SystemDatabase db;
    core::TdmPrincipal dm;
};

}  // namespace

// Every case is asked twice: one query for the date, and the tables read once for a batch run.
TEST_F(ValoresVigentesTest, ExpedientFeeAtTheDateBoundaries)
{
    EXPECT_EQ(core::TaxaExpedienteVigente(QDate(2022, 1, 1)), Decimal());  // empty table
    dated("TEXPEDIENTE", "N_VALOR", 1, "10.00", QDate(2021, 1, 1));
    dated("TEXPEDIENTE", "N_VALOR", 2, "12.00", QDate(2022, 1, 1));
    dated("TEXPEDIENTE", "N_VALOR", 3, "99.00", QDate());  // a row without date is never in force
    dated("TMELHORIA", "N_VALOR", 1, "7.50", QDate(2021, 6, 1));
    const ValoresVigentes lote = ValoresVigentes::carrega();
    struct Case { QDate data; const char* expediente; const char* melhoria; };
    const Case cases[] = {
        {QDate(2020, 12, 31), "0", "0"},
        {QDate(2021, 12, 31), "10.00", "7.50"},
        {QDate(2022, 1, 1), "12.00", "7.50"},
        {QDate(2030, 1, 1), "12.00", "7.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(core::TaxaExpedienteVigente(c.data), d(c.expediente));
        EXPECT_EQ(lote.taxaExpediente(c.data), d(c.expediente));
        EXPECT_EQ(core::TaxaMelhoriaVigente(c.data), d(c.melhoria));
        EXPECT_EQ(lote.taxaMelhoria(c.data), d(c.melhoria));
    }
}

TEST_F(ValoresVigentesTest, SameDateTakesTheHighestKeyAndFutureRowsWait)
{
    dated("TEXPEDIENTE", "N_VALOR", 5, "15.00", QDate(2023, 3, 1));
    dated("TEXPEDIENTE", "N_VALOR", 4, "14.00", QDate(2023, 3, 1));
    dated("TEXPEDIENTE", "N_VALOR", 6, "20.00", QDate::currentDate().addDays(1));
    const ValoresVigentes lote = ValoresVigentes::carrega();
    EXPECT_EQ(core::TaxaExpedienteVigente(), d("15.00"));
    EXPECT_EQ(lote.taxaExpediente(QDate::currentDate()), d("15.00"));
    EXPECT_EQ(lote.taxaExpediente(QDate::currentDate().addDays(1)), d("20.00"));
}

TEST_F(ValoresVigentesTest, RateOfLandOrBuildingInForce)
{
    dated("ALIQUOTAT", "N_ALIQUOTA", 1, "1.00", QDate(2020, 1, 1));
    dated("ALIQUOTAT", "N_ALIQUOTA", 2, "1.50", QDate(2023, 1, 1));
    dated("ALIQUOTAE", "N_ALIQUOTA", 1, "0.80", QDate(2020, 1, 1));
    const ValoresVigentes lote = ValoresVigentes::carrega();
    struct Case { const char* area; QDate data; const char* aliquota; };
    const Case cases[] = {
        {"0", QDate(2022, 12, 31), "1.00"},
        {"0", QDate(2023, 1, 1), "1.50"},
        {"0", QDate(2019, 12, 31), "0"},
        {"0.01", QDate(2023, 1, 1), "0.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(core::AliquotaVigente(d(c.area), c.data), d(c.aliquota));
        EXPECT_EQ(lote.aliquota(d(c.area), c.data), d(c.aliquota));
    }
    EXPECT_EQ(core::TabelaAliquota(d("0")), QStringLiteral("ALIQUOTAT"));
    EXPECT_EQ(core::TabelaAliquota(d("0.01")), QStringLiteral("ALIQUOTAE"));
}

TEST_F(ValoresVigentesTest, OnlyAFutureRateGivesZeroToday)
{
    dated("ALIQUOTAE", "N_ALIQUOTA", 1, "2.00", QDate::currentDate().addDays(1));
    EXPECT_EQ(core::AliquotaVigente(d("100")), Decimal());
    EXPECT_EQ(ValoresVigentes::carrega().aliquota(d("100"), QDate::currentDate()), Decimal());
}

TEST_F(ValoresVigentesTest, CleaningFeeByUseAndBand)
{
    limpeza(1, QDate(2021, 1, 1), "N", "0");
    const ValoresVigentes lote = ValoresVigentes::carrega();
    // Band value n is the n-th column: R A..E = 1..5, C = 6..10, I = 11..15, S = 16..20, O = 21..25.
    struct Case { const char* tipo; const char* area; const char* coluna; int valor; };
    const Case cases[] = {
        {"03 - INDUSTRIAL", "250", "N_I_D", 14},
        {"03 - INDUSTRIAL", "50", "N_I_A", 11},
        {"03 - INDUSTRIAL", "50.01", "N_I_B", 12},
        {"01 - RESIDENCIAL", "0.01", "N_R_A", 1},
        {"02 - COMERCIAL", "100", "N_C_B", 7},
        {"04 - SERVICOS", "200.01", "N_S_D", 19},
        {"05 - OUTRAS ATIVIDADES", "300.01", "N_O_E", 25},
        {"07", "120", "N_R_C", 3},  // a use not listed takes the residential row
        {"", "120", "N_R_C", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.area);
        EXPECT_EQ(core::ColunaTaxaLimpeza(QString::fromLatin1(c.tipo), d(c.area)), QString::fromLatin1(c.coluna));
        EXPECT_EQ(core::TaxaLimpezaVigente(QString::fromLatin1(c.tipo), d(c.area), QDate(2022, 1, 1)), Decimal(c.valor));
        EXPECT_EQ(lote.taxaLimpeza(QString::fromLatin1(c.tipo), d(c.area), QDate(2022, 1, 1)), Decimal(c.valor));
    }
    // No built area: no cleaning fee; no row in force: none either.
    EXPECT_EQ(core::TaxaLimpezaVigente(QStringLiteral("03"), d("0"), QDate(2022, 1, 1)), Decimal());
    EXPECT_EQ(lote.taxaLimpeza(QStringLiteral("03"), d("250"), QDate(2020, 1, 1)), Decimal());
}

TEST_F(ValoresVigentesTest, CleaningFeePerSquareMetreReplacesTheBands)
{
    limpeza(1, QDate(2021, 1, 1), "S", "1.50");
    limpeza(2, QDate(2022, 1, 1), "S", "1.23456");
    const ValoresVigentes lote = ValoresVigentes::carrega();
    struct Case { const char* area; QDate data; const char* taxa; };
    const Case cases[] = {
        {"120", QDate(2021, 6, 1), "180.00"},
        {"0", QDate(2021, 6, 1), "0"},
        {"100.55", QDate(2022, 6, 1), "124.14"},  // 124.135008 to the cent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(core::TaxaLimpezaVigente(QStringLiteral("02"), d(c.area), c.data), d(c.taxa));
        EXPECT_EQ(lote.taxaLimpeza(QStringLiteral("02"), d(c.area), c.data), d(c.taxa));
    }
}

TEST(IPTUPelaAliquota, VenalValueTimesTheRateToTheCent)
{
    struct Case { const char* venal; const char* aliquota; const char* isento; const char* nulo; const char* iptu; };
    const Case cases[] = {
        {"100000.00", "1.00", "N", "N", "1000.00"},
        {"12345.67", "1.50", "N", "", "185.19"},   // 185.18505
        {"12345.67", "0.80", "", "N", "98.77"},    // 98.76536
        {"12345.67", "1.00", "N", "N", "123.46"},  // 123.4567
        {"12.50", "1.00", "N", "N", "0.12"},       // exactly half a cent: to the even cent
        {"13.50", "1.00", "N", "N", "0.14"},
        {"12345.67", "1.50", "S", "N", "0.00"},    // exempt or immune
        {"12345.67", "1.50", "N", "S", "0.00"},    // void
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venal);
        const Decimal aliquota = core::AliquotaCobrada(d(c.aliquota), QString::fromLatin1(c.isento), QString::fromLatin1(c.nulo));
        EXPECT_EQ(core::IPTUPelaAliquota(d(c.venal), aliquota), d(c.iptu));
    }
}

namespace {

QString emTexto(const core::ValoresAvaliacao& v)
{
    QStringList t;
    for (const Decimal& x : {v.fatorLocalizacao, v.fatorConservacao, v.fatorPedologia, v.fatorTopografia,
                             v.fatorSituacao, v.fatorTerreno, v.fatorTipo, v.taxaExpediente, v.taxaMelhoria, v.aliquota,
                             v.limpezaFaixa})
        t << x.toString(2);
    return t.join(QLatin1Char(' ')) + (v.limpezaPorArea ? QStringLiteral(" S ") : QStringLiteral(" N ")) +
           v.limpezaPorM2.toString(5);
}

}  // namespace

// One property is read with a query per table, a run from the tables read once: both give the same eleven values.
TEST_F(ValoresVigentesTest, ElevenValuesOfAPropertyInForce)
{
    using core::Fator;
    auto& c = *dm.KDConnection;
    const QDate d2021(2021, 1, 1), d2023(2023, 1, 1);
    core::testing::valorFator(c, Fator::Localizacao, {"1", "001"}, 1, "1.10", d2021);
    core::testing::valorFator(c, Fator::Localizacao, {"1", "001"}, 2, "1.20", d2023);
    core::testing::valorFator(c, Fator::Localizacao, {"1", "002"}, 1, "9.99", d2021);
    core::testing::valorFator(c, Fator::Localizacao, {"2", "001"}, 1, "8.88", d2021);
    core::testing::valorFator(c, Fator::Conservacao, {"0001"}, 1, "0.90", d2021);
    core::testing::valorFator(c, Fator::Pedologia, {"0001"}, 1, "1.01", d2021);
    core::testing::valorFator(c, Fator::Topografia, {"0001"}, 1, "0.95", d2021);
    core::testing::valorFator(c, Fator::Situacao, {"0001"}, 1, "1.05", d2021);
    core::testing::valorFator(c, Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "20.00", d2021);
    core::testing::valorFator(c, Fator::TipoImovel, {"0003"}, 1, "300.00", d2021);
    core::testing::valorFator(c, Fator::TipoImovel, {"0004"}, 1, "400.00", d2021);
    dated("TEXPEDIENTE", "N_VALOR", 1, "5.00", d2021);
    dated("TMELHORIA", "N_VALOR", 1, "3.00", d2021);
    dated("ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", d2021);
    dated("ALIQUOTAT", "N_ALIQUOTA", 1, "2.00", d2021);
    limpeza(1, d2021, "N", "0.5");
    limpeza(2, d2023, "S", "0.75");
    const ValoresVigentes lote = ValoresVigentes::carrega();

    const core::ChavesAvaliacao comercial{.distrito = "1", .setor = "001", .idConservacao = "0001",
                                          .idPedologia = "0001", .idTopografia = "0001", .idSituacao = "0001",
                                          .idTipoImovel = "0003", .tipo = "02 - COMERCIAL", .areaConstruida = d("80")};
    struct Case {
        const char* caso;
        std::function<void(core::ChavesAvaliacao&)> ajuste;
        QDate data;
        // localização conservação pedologia topografia situação terreno tipo expediente melhoria alíquota faixa porÁrea porM2
        const char* esperado;
    };
    const Case cases[] = {
        {"all in force", [](auto&) {}, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"later location value and cleaning row", [](auto&) {}, QDate(2023, 6, 1),
         "1.20 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 7.00 S 0.75000"},
        {"nothing in force yet", [](auto&) {}, QDate(2020, 12, 31),
         "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 N 0.00000"},
        {"district and sector together", [](auto& k) { k.setor = "002"; }, QDate(2022, 6, 1),
         "9.99 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"another district", [](auto& k) { k.distrito = "2"; }, QDate(2022, 6, 1),
         "8.88 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"codes without rows", [](auto& k) { k.idConservacao = "0009", k.idTipoImovel = "", k.setor = "009"; },
         QDate(2022, 6, 1), "0.00 0.00 1.01 0.95 1.05 20.00 0.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"another building type", [](auto& k) { k.idTipoImovel = "0004"; }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 400.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"no built area: land rate, band A", [](auto& k) { k.areaConstruida = {}; }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 2.00 6.00 N 0.50000"},
        {"50 m² is band A", [](auto& k) { k.areaConstruida = d("50"); }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 6.00 N 0.50000"},
        {"50.01 m² is band B", [](auto& k) { k.areaConstruida = d("50.01"); }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 7.00 N 0.50000"},
        {"300 m² is band D", [](auto& k) { k.areaConstruida = d("300"); }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 9.00 N 0.50000"},
        {"300.01 m² is band E", [](auto& k) { k.areaConstruida = d("300.01"); }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 10.00 N 0.50000"},
        {"use empty reads R", [](auto& k) { k.tipo = ""; }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 2.00 N 0.50000"},
        {"use 07 reads R", [](auto& k) { k.tipo = "07"; }, QDate(2022, 6, 1),
         "1.10 0.90 1.01 0.95 1.05 20.00 300.00 5.00 3.00 1.00 2.00 N 0.50000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caso);
        core::ChavesAvaliacao chaves = comercial;
        k.ajuste(chaves);
        EXPECT_EQ(emTexto(core::ValoresAvaliacaoVigentes(c, chaves, k.data)), QString::fromUtf8(k.esperado));
        EXPECT_EQ(emTexto(lote.avaliacao(chaves, k.data)), QString::fromUtf8(k.esperado));
    }
    EXPECT_EQ(core::FatorVigente(c, Fator::Localizacao, {"1", "001"}), d("1.20"));
    EXPECT_EQ(lote.fator(Fator::TipoImovel, {core::CodigoFatorTerreno}, QDate::currentDate()), d("20.00"));
}

// The ISSQN rate row and the income-tax bracket row in force: the latest date not after the day, ties to the
// highest key; empty amounts read as 0 and a day before every row finds none.
TEST_F(ValoresVigentesTest, RateAndBracketRowsInForce)
{
    auto& c = *dm.KDConnection;
    c.execute("INSERT INTO ALIQUOTAISSQN (I_D, D_DATA, N_ALIQUOTA1, PALIQUOTA1, N_ALIQUOTA3, PALIQUOTA3) "
              "VALUES (1, '2022-01-01', 2, 'N', 4, 'S')");
    c.execute("INSERT INTO ALIQUOTAISSQN (I_D, D_DATA, N_ALIQUOTA2, PALIQUOTA2) VALUES (2, '2022-01-01', 3, 'S')");
    c.execute("INSERT INTO IRRF (IDIRRF, D_DATA, N_FINAL1, N_ALIQUOTA1, N_ALIQUOTAJURIDICA) VALUES ('0002', '2022-01-01', 100, 5, 1.5)");
    c.execute("INSERT INTO IRRF (IDIRRF, D_DATA, N_FINAL1, N_ALIQUOTA1, N_ALIQUOTAJURIDICA) VALUES ('0001', '2022-01-01', 200, 7, 2)");

    const core::AliquotasISSQN antes = core::AliquotasISSQNVigentes(c, QDate(2021, 12, 31));
    EXPECT_FALSE(antes.vigente);
    EXPECT_EQ(antes.aliquotaPadrao(), Decimal());
    EXPECT_TRUE(antes.aliquotasOferecidas().isEmpty());
    const core::AliquotasISSQN linha = core::AliquotasISSQNVigentes(c, QDate(2022, 1, 1));
    EXPECT_TRUE(linha.vigente);
    EXPECT_EQ(linha.aliquota[0], Decimal());  // the row of the highest I_D
    EXPECT_EQ(linha.aliquotaPadrao(), d("3"));
    EXPECT_EQ(linha.aliquotasOferecidas(), QList<Decimal>{d("3")});

    EXPECT_FALSE(core::FaixasIRRFVigentes(c, QDate(2021, 12, 31)).vigente);
    const core::FaixasIRRF faixas = core::FaixasIRRFVigentes(c, QDate(2023, 5, 1));
    EXPECT_TRUE(faixas.vigente);
    EXPECT_EQ(faixas.faixas[0].final, d("100"));  // the highest IDIRRF of the day
    EXPECT_EQ(faixas.faixas[0].aliquota, d("5"));
    EXPECT_EQ(faixas.faixas[1].final, Decimal());
    EXPECT_EQ(faixas.deducaoDependente, Decimal());
    EXPECT_EQ(faixas.aliquotaJuridica, d("1.5"));
}
