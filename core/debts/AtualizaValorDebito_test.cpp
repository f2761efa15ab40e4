#include "core/debts/AtualizaValorDebito.h"
#include "framework/data/Connection.h"
#include "framework/testing/SystemDatabase.h"
#include <gtest/gtest.h>

using core::ArredondamentoEncargos;
using core::AtualizaValorDebito;
using core::IndicesPreco;
using core::ParametrosAtualizacao;
using core::RegraMulta;
using fw::Decimal;

namespace {

Decimal dec(const char* text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

QDate dia(int d, int m, int a)
{
    return QDate(a, m, d);
}

// IGPM and IPCA of a few months; December 2021 and April 2022 have no rows.
IndicesPreco indices()
{
    IndicesPreco i;
    for (const auto& [mes, ano, igpm, ipca] : std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"01", "2022", "1.00", "0.50"},
             {"02", "2022", "0.80", "0.70"},
             {"3", "2022", "0.40", "0.40"},  // no leading zero; both indexes equal
             {"05", "2022", "0.10", "0.20"},
         }) {
        i.adiciona(QString::fromLatin1(mes), QString::fromLatin1(ano), dec(igpm));
        i.adiciona(QString::fromLatin1(mes), QString::fromLatin1(ano), dec(ipca));
    }
    return i;
}

}  // namespace

TEST(AtualizaValorDebito, FineInterestAndCorrectionByDaysAndMonths)
{
    struct Caso {
        const char* nome;
        QDate vencimento, referencia;
        const char* multa;
        const char* juros;
        const char* correcao;
    };
    const Caso casos[] = {
        {"due today", dia(10, 1, 2022), dia(10, 1, 2022), "0", "0", "0"},
        {"not yet due", dia(10, 2, 2022), dia(10, 1, 2022), "0", "0", "0"},
        {"1 day, same month", dia(10, 1, 2022), dia(11, 1, 2022), "2", "0", "0"},
        {"29 days", dia(1, 1, 2022), dia(30, 1, 2022), "2", "0", "0"},
        {"30 days", dia(1, 1, 2022), dia(31, 1, 2022), "2", "1", "0"},
        {"59 days: January and February", dia(1, 1, 2022), dia(1, 3, 2022), "2", "1", "3.00"},
        {"60 days", dia(1, 1, 2022), dia(2, 3, 2022), "2", "2", "3.00"},
        {"month stored as \"3\" counts as March", dia(1, 3, 2022), dia(1, 4, 2022), "2", "1", "0.80"},
        {"missing due-month row keeps later months", dia(10, 12, 2021), dia(15, 3, 2022), "2", "3", "3.00"},
        {"missing reference-month row stops before it", dia(10, 3, 2022), dia(10, 6, 2022), "2", "3", "1.10"},
        {"reference month itself never counts", dia(10, 2, 2022), dia(31, 3, 2022), "2", "1", "1.50"},
    };
    const IndicesPreco i = indices();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = AtualizaValorDebito(dec("100.00"), c.vencimento, c.referencia, i);
        EXPECT_EQ(r.multa, dec(c.multa));
        EXPECT_EQ(r.juros, dec(c.juros));
        EXPECT_EQ(r.correcao, dec(c.correcao));
        EXPECT_EQ(r.jurosLancados, r.juros + r.correcao);
        EXPECT_EQ(r.total, dec("100.00") + r.multa + r.juros + r.correcao);
    }
}

TEST(AtualizaValorDebito, BothIndexesCountEvenWhenEqual)
{
    IndicesPreco i;
    i.adiciona("01", "2022", dec("0.50"));
    i.adiciona("01", "2022", dec("0.50"));
    EXPECT_EQ(i.somaPercentuais(dia(5, 1, 2022), dia(5, 2, 2022)), dec("1.00"));
}

TEST(AtualizaValorDebito, RowsThatAreNotMonthsAreLeftOut)
{
    IndicesPreco i;
    i.adiciona("13", "2022", dec("9"));
    i.adiciona("", "2022", dec("9"));
    i.adiciona("AB", "2022", dec("9"));
    i.adiciona("01", "20X2", dec("9"));
    i.adiciona(" 1", "2022 ", dec("0.25"));
    EXPECT_EQ(i.somaPercentuais(dia(1, 1, 2022), dia(1, 1, 2023)), dec("0.25"));
}

TEST(AtualizaValorDebito, NoticeExampleWithItsReferenceDate)
{
    // Today 15/03/2022, working year 2022: the notices update to 28/03/2022.
    const QDate r = core::DataReferenciaNotificacao(dia(15, 3, 2022), 2022);
    EXPECT_EQ(r, dia(28, 3, 2022));
    const auto d = AtualizaValorDebito(dec("100.00"), dia(10, 1, 2022), r, indices());
    EXPECT_EQ(d.multa, dec("2"));
    EXPECT_EQ(d.juros, dec("2"));
    EXPECT_EQ(d.correcao, dec("3.00"));
    EXPECT_EQ(d.total + dec("5.00"), dec("112.00"));
}

TEST(AtualizaValorDebito, ChargeWithoutDueDate)
{
    const IndicesPreco i = indices();
    const auto relatorio = AtualizaValorDebito(dec("50.00"), QDate(), dia(1, 6, 2022), i);
    EXPECT_EQ(relatorio.multa, dec("1"));
    EXPECT_EQ(relatorio.juros, dec("0"));
    EXPECT_EQ(relatorio.correcao, dec("0"));
    ParametrosAtualizacao notificacao;
    notificacao.multaSemVencimento = false;
    EXPECT_EQ(AtualizaValorDebito(dec("50.00"), QDate(), dia(1, 6, 2022), i, notificacao).multa, dec("0"));
}

TEST(AtualizaValorDebito, FinePercentageOnceOrPerWholeYear)
{
    ParametrosAtualizacao acordo;
    acordo.percentualMulta = 10;
    EXPECT_EQ(AtualizaValorDebito(dec("80.00"), dia(1, 1, 2020), dia(1, 1, 2023), IndicesPreco(), acordo).multa, dec("8"));

    ParametrosAtualizacao dialogo;
    dialogo.regraMulta = RegraMulta::PorAnoCompleto;
    struct Caso { int dias; const char* multa; };
    for (const Caso c : {Caso{1, "0"}, Caso{364, "0"}, Caso{365, "2"}, Caso{729, "2"}, Caso{730, "4"}, Caso{1095, "6"}}) {
        SCOPED_TRACE(c.dias);
        const QDate d = dia(1, 1, 2020);
        EXPECT_EQ(AtualizaValorDebito(dec("100.00"), d, d.addDays(c.dias), IndicesPreco(), dialogo).multa, dec(c.multa));
    }
}

TEST(AtualizaValorDebito, RoundsOnlyWhereAsked)
{
    // 33.33 a month and a half late with 0.25% correction: fine 0.6666, interest 0.3333, correction 0.083325.
    IndicesPreco i;
    i.adiciona("01", "2022", dec("0.25"));
    const QDate d = dia(1, 1, 2022), r = dia(15, 2, 2022);
    ParametrosAtualizacao p;
    const auto exato = AtualizaValorDebito(dec("33.33"), d, r, i, p);
    EXPECT_EQ(exato.encargos, dec("1.083225"));
    EXPECT_EQ(exato.total, dec("34.413225"));

    p.arredondamento = ArredondamentoEncargos::SomaEmCentavos;
    const auto soma = AtualizaValorDebito(dec("33.33"), d, r, i, p);
    EXPECT_EQ(soma.multa, dec("0.6666"));
    EXPECT_EQ(soma.encargos, dec("1.08"));
    EXPECT_EQ(soma.total, dec("34.41"));

    p.arredondamento = ArredondamentoEncargos::MultaEJurosEmCentavos;
    const auto colunas = AtualizaValorDebito(dec("33.33"), d, r, i, p);
    EXPECT_EQ(colunas.multaLancada, dec("0.67"));
    EXPECT_EQ(colunas.jurosLancados, dec("0.42"));
    EXPECT_EQ(colunas.encargos, dec("1.09"));
}

// What the lists print and add: each debt's charges in cents, halves away from zero.
TEST(AtualizaValorDebito, ListsTakeEachUpdatedValueInCents)
{
    const QDate hoje = dia(31, 7, 2022);
    struct Caso {
        const char* valor;
        QDate vencimento;
        const char* exato;
        const char* emCentavos;
    };
    for (const Caso& c : {Caso{"33.33", dia(1, 6, 2022), "34.6632", "34.66"},    // 60 days: fine and two periods
                          Caso{"10.75", dia(30, 7, 2022), "10.965", "10.97"},    // the fine alone: a half cent, up
                          Caso{"-10.75", dia(30, 7, 2022), "-10.965", "-10.97"}, // and away from zero below it
                          Caso{"100.00", hoje, "100.00", "100.00"}}) {           // not late: the value
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(AtualizaValorDebito(dec(c.valor), c.vencimento, hoje, IndicesPreco()).total, dec(c.exato));
        EXPECT_EQ(core::ValorAtualizadoEmCentavos(dec(c.valor), c.vencimento, hoje, IndicesPreco()), dec(c.emCentavos));
    }
}

// A notice's line: each column in cents, the line their sum.
TEST(AtualizaValorDebito, ALineOfColumnsTakesEachInCentsAndAddsThem)
{
    // 33.33 a month and a half late with 0.25% correction and the fee 2.00: 0.6666, 0.3333 and 0.083325 exact.
    IndicesPreco i;
    i.adiciona("01", "2022", dec("0.25"));
    const auto linha = core::EmCentavos(AtualizaValorDebito(dec("33.33"), dia(1, 1, 2022), dia(15, 2, 2022), i, {.taxa = dec("2")}));
    EXPECT_EQ(linha.multa, dec("0.67"));
    EXPECT_EQ(linha.juros, dec("0.33"));
    EXPECT_EQ(linha.correcao, dec("0.08"));
    EXPECT_EQ(linha.taxa, dec("2.00"));
    EXPECT_EQ(linha.total, dec("36.41"));  // exact, 36.413225; the columns printed add to 36.41
}

TEST(AtualizaValorDebito, ReadsBothIndexTablesOnce)
{
    fw::testing::SystemDatabase banco;
    fw::data::Connection conexao;
    conexao.setDatabaseName(banco.path());
    conexao.open();
    const char* inserir[] = {
        "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES (:MES, :ANO, :P)",
        "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES (:MES, :ANO, :P)",
    };
    struct Linha { int tabela; const char* mes; const char* ano; const char* p; };
    for (const Linha& l : {Linha{0, "01", "2022", "0.50"}, Linha{1, "01", "2022", "0.50"}, Linha{0, "5", "2022", "1.25"},
                           Linha{1, "02", "2022", "0.30"}, Linha{0, "12", "2021", "7.00"}}) {
        conexao.execute(QString::fromLatin1(inserir[l.tabela]),
                        {{"MES", QString::fromLatin1(l.mes)}, {"ANO", QString::fromLatin1(l.ano)}, {"P", QVariant::fromValue(dec(l.p))}});
    }
    const IndicesPreco i = IndicesPreco::carrega(conexao);
    EXPECT_EQ(i.somaPercentuais(dia(1, 1, 2022), dia(1, 6, 2022)), dec("2.55"));
    EXPECT_EQ(i.somaPercentuais(dia(1, 1, 2022), dia(1, 1, 2022)), dec("0"));
    EXPECT_EQ(i.somaPercentuais(dia(31, 12, 2021), dia(1, 1, 2022)), dec("7.00"));
}

// The debt notices' parameters on a debt of 100,00 (reference dates chosen for each case).
TEST(AtualizaValorDebito, NoticeLinesOfAHundredWithTheFeeAndTheCorrectionEndingAtApril2013)
{
    IndicesPreco i;
    i.adiciona("02", "2013", dec("0.30"));  // January 2013 has no rows
    i.adiciona("03", "2013", dec("0.50"));
    i.adiciona("03", "2013", dec("0.50"));  // IPCA equal to IGPM: both count
    i.adiciona("04", "2013", dec("0.70"));
    i.adiciona("05", "2013", dec("0.20"));
    i.adiciona("07", "2013", dec("0.10"));
    struct Caso {
        const char* nome;
        QDate vencimento, referencia;
        const char* multa;
        const char* juros;
        const char* correcao;
        const char* total;
    };
    const Caso casos[] = {
        {"one day late", dia(9, 6, 2024), dia(10, 6, 2024), "2", "0", "0", "104"},
        {"30 days", dia(1, 5, 2024), dia(31, 5, 2024), "2", "1", "0", "105"},
        {"59 days", dia(1, 5, 2024), dia(29, 6, 2024), "2", "1", "0", "105"},
        {"60 days", dia(1, 5, 2024), dia(30, 6, 2024), "2", "2", "0", "106"},
        {"not yet due: only the fee", dia(1, 7, 2024), dia(30, 6, 2024), "0", "0", "0", "102"},
        {"no due date: no fine", QDate(), dia(30, 6, 2024), "0", "0", "0", "102"},
        {"due in March 2013", dia(20, 3, 2013), dia(21, 3, 2013), "2", "0", "1.00", "105"},
        {"due in January 2013: February and March", dia(20, 1, 2013), dia(21, 1, 2013), "2", "0", "1.30", "105.30"},
        {"due in April 2013: no correction", dia(10, 4, 2013), dia(30, 4, 2013), "2", "0", "0", "104"},
        {"due in May 2013: to the last month", dia(10, 5, 2013), dia(30, 4, 2013), "0", "0", "0.30", "102.30"},
        {"ISSQN: due 15/03/2013 is 46 days late", dia(15, 3, 2013), dia(30, 4, 2013), "2", "1", "1.00", "106"},
    };
    for (const Caso& c : casos) {
        const auto r = AtualizaValorDebito(Decimal(100), c.vencimento, c.referencia, i, core::ParametrosNotificacaoDebito());
        EXPECT_EQ(r.multa, dec(c.multa)) << c.nome;
        EXPECT_EQ(r.juros, dec(c.juros)) << c.nome;
        EXPECT_EQ(r.correcao, dec(c.correcao)) << c.nome;
        EXPECT_EQ(r.taxa, Decimal(2)) << c.nome;
        EXPECT_EQ(r.total, dec(c.total)) << c.nome;
    }
    // Nothing is rounded before the sums: 0,33 % of 33,33 keeps its decimals.
    IndicesPreco terco;
    terco.adiciona("3", "2013", dec("0.33"));
    const auto r = AtualizaValorDebito(dec("33.33"), dia(1, 3, 2013), dia(2, 3, 2013), terco, core::ParametrosNotificacaoDebito());
    EXPECT_EQ(r.correcao, dec("0.109989"));
}
