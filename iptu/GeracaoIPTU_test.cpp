/*
 * Checks the yearly IPTU generation from the window's button down to the stored rows, and the
 * division of a property's amounts on its own. Most database tests seed properties, fill one of
 * the two windows through gera(), then read the IPTU table and the last message shown. Three tests
 * call GeraParcelasIPTU inside a BatchRun directly, to look at its counts, its failure or the
 * number of statements sent. The revenue code, bank code and step observer are global state, so
 * they are set before a run and must not leak into the next test.
 */
#include "iptu/GeracaoIPTU.h"
#include "iptu/CalculoIPTU.h"
#include "core/charges/CodigosGemeos.h"
#include "core/charges/DescritorCobranca.h"
#include "core/runs/BatchRun.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/testing/DatabaseFixtures.h"
#include "iptu/DocumentoIPTU.h"
#include "registers/testing/ImovelSeed.h"
#include "schema/SchemaBuilder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QElapsedTimer>
#include <QProgressBar>
#include <cstdio>
#include <QToolButton>

using namespace core;
using registers::testing::semeiaImovel;

namespace {

// Pads the number to three digits, so that keys compared as texts sort in the order of the
// numbers: imovel(2) is 1.001.002.0001.0001 and comes before imovel(10), 1.001.010.0001.0001. The
// range tests depend on this.
QString imovel(int i) { return QStringLiteral("1.001.%1.0001.0001").arg(i, 3, 10, QLatin1Char('0')); }

// Starts each test with six properties, of which only the first three are taxable. A test that
// expects 3 properties, or 3 times the number of instalments in rows, is counting on that seed.
class GeracaoIPTU : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        AnoTrabalho = QStringLiteral("2023");
        ReceitaIPTU = QStringLiteral("1112020000");
        for (int i = 1; i <= 3; ++i) semeiaImovel(*dm.KDConnection, imovel(i));
        semeiaImovel(*dm.KDConnection, imovel(4));
        semeiaImovel(*dm.KDConnection, imovel(5));
        semeiaImovel(*dm.KDConnection, imovel(6));
        // Each of the three extra properties falls out for a different reason: 4 is void, 5 has a
        // null ISENTOIMUNE and 6 is exempt. The null one matters because a null flag does not
        // count as "not exempt": the property gets no rows.
        exec("UPDATE IMOVEIS SET NULO = 'S' WHERE IDIMOVEL = :I", {{"I", imovel(4)}});
        exec("UPDATE IMOVEIS SET ISENTOIMUNE = NULL WHERE IDIMOVEL = :I", {{"I", imovel(5)}});
        exec("UPDATE IMOVEIS SET ISENTOIMUNE = 'S' WHERE IDIMOVEL = :I", {{"I", imovel(6)}});
    }
    void TearDown() override
    {
        // ReceitaIPTU is a global that outlives the fixture, so it is emptied here, before the
        // base class takes down its own part.
        ReceitaIPTU.clear();
        RecordFormFixture::TearDown();
    }

    // Fills the window and presses "&GERAR - I P T U".
    void gera(JanelaGeracaoIPTU& janela, const QString& parcelas, const QDate& vencimento, const QString& ano = "2023")
    {
        // Setting the text from code moves no focus, so the exit handler of the instalment field
        // is called by hand, after the text and before the click. The year and the date are set as
        // values; the test of the typed date goes through the keyboard instead.
        janela.show();
        janela.iParcelas->setText(parcelas);
        janela.iParcelasExit();
        janela.iAno->setText(ano);
        janela.dData->setDate(vencimento);
        janela.Botao_SalvarClick();
    }
    // Row count and total in one text, to compare the table before and after a run. COALESCE is
    // needed because the sum over an empty table is null, and a null operand would make the whole
    // concatenation null.
    QString soma() { return scalar("SELECT COUNT(*) || '/' || COALESCE(SUM(N_VALORFINAL), 0) FROM IPTU").toString(); }
    // The column name is put into the statement's text because a column cannot be a bound
    // parameter; the key values are bound. Property, instalment and year together pick one row.
    // Where no row exists, the tests rely on toDate() of the result being a null date.
    QVariant coluna(const char* nome, const QString& id, const char* parcela, const char* ano = "2023")
    {
        return scalar(QStringLiteral("SELECT %1 FROM IPTU WHERE IDIMOVEL = :I AND PARCELA = :P AND ANO = :A").arg(nome),
                      {{"I", id}, {"P", parcela}, {"A", ano}});
    }
    // Gives the amount as text with two decimals, so it compares directly with literals such as
    // "33.34". It reads the year 2023 only, the default of coluna().
    QString dinheiro(const char* nome, const QString& id, const char* parcela)
    {
        return coluna(nome, id, parcela).value<fw::Decimal>().toString(2);
    }

    // As a member it is built before SetUp() runs and destroyed after TearDown(), so it covers the
    // whole test.
    core::testing::ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

// Three taxable properties in 3 instalments make 9 rows, while the gauge counts properties and so
// ends at 3. The second half runs the same year again, to show that existing keys are kept.
TEST_F(GeracaoIPTU, WritesEveryTaxablePropertysInstalmentsOnceWithTrueCounts)
{
    TFrm_GerarIPTU janela;
    gera(janela, "3", QDate(2023, 1, 31));
    EXPECT_EQ(count("IPTU"), 9) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IPTU", "IDIMOVEL IN (:A, :B, :C)", {{"A", imovel(4)}, {"B", imovel(5)}, {"C", imovel(6)}}), 0);
    EXPECT_TRUE(messages.last().contains("9 parcela(s) gerada(s)")) << messages.last().toStdString();
    EXPECT_EQ(janela.Gauge1->value(), janela.Gauge1->maximum());
    EXPECT_EQ(janela.Gauge1->maximum(), 3);

    // Each amount split on its own, the first share taking the difference; monthly dates clamped to the month's end.
    const struct {
        const char* parcela;
        QDate vencimento;
        const char *valor, *desconto, *final;
    } linhas[] = {{"01", QDate(2023, 1, 31), "33.34", "3.34", "36.00"},
                  {"02", QDate(2023, 2, 28), "33.33", "3.33", "36.00"},
                  {"03", QDate(2023, 3, 31), "33.33", "3.33", "36.00"}};
    // The three rows are those of a property with IPTU 100,00, discount 10,00 and total 108,00, so
    // fees of 18,00, or 6,00 each. Instalment 01 is 33,34 - 3,34 + 6,00 = 36,00 and the others are
    // 33,33 - 3,33 + 6,00 = 36,00: the extra cent of the IPTU and that of the discount cancel out.
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.parcela);
        EXPECT_EQ(dinheiro("N_VALOR", imovel(2), l.parcela), l.valor);
        EXPECT_EQ(dinheiro("N_DESCONTO", imovel(2), l.parcela), l.desconto);
        EXPECT_EQ(dinheiro("N_VALORFINAL", imovel(2), l.parcela), l.final);
        EXPECT_EQ(dinheiro("N_ORIGINAL", imovel(2), l.parcela), l.final);
        EXPECT_EQ(dinheiro("N_MULTA", imovel(2), l.parcela), "0.00");
        EXPECT_EQ(coluna("D_VENCIMENTO", imovel(2), l.parcela).toDate(), l.vencimento);
        EXPECT_EQ(coluna("D_ORIGINAL", imovel(2), l.parcela).toDate(), l.vencimento);
        EXPECT_EQ(coluna("IDRECEITA", imovel(2), l.parcela).toString(), "1112020000");
        EXPECT_TRUE(coluna("DIGITADO", imovel(2), l.parcela).isNull());
        EXPECT_TRUE(coluna("D_PAGAMENTO", imovel(2), l.parcela).isNull());
        // The bank document is the IPTU row's, as the debt form builds it.
        const core::DocumentoGerado esperado = core::DocumentoDaLinha(
            iptu::DescritorIPTU(), iptu::LinhaIPTU(imovel(2), l.parcela, "2023", l.vencimento, fw::Money::fromString(l.final)));
        EXPECT_EQ(coluna("BB_CBARRAS", imovel(2), l.parcela).toString(), esperado.CodigoBarras);
        EXPECT_EQ(coluna("BB_CBARRASN", imovel(2), l.parcela).toString(), esperado.LinhaDigitavel);
        EXPECT_EQ(coluna("BB_ASC", imovel(2), l.parcela).toString(), esperado.TextoBarras);
        EXPECT_TRUE(coluna("BRADESCO_11", imovel(2), l.parcela).isNull());
    }

    // Running the year again writes nothing and counts every row as already there.
    const QString antes = soma();
    // One instalment is paid between the two runs. The payment changes neither the number of rows
    // nor N_VALORFINAL, so soma() can still be compared with the text read before it.
    exec("UPDATE IPTU SET D_PAGAMENTO = '2023-02-01', N_PAGAMENTO = 36 WHERE IDIMOVEL = :I AND PARCELA = '01'", {{"I", imovel(1)}});
    gera(janela, "3", QDate(2023, 1, 31));
    EXPECT_EQ(soma(), antes);
    EXPECT_TRUE(messages.last().contains("0 parcela(s) gerada(s)")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("9 parcela(s) já existente(s)")) << messages.last().toStdString();
    EXPECT_EQ(janela.Gauge1->value(), janela.Gauge1->maximum());
    EXPECT_TRUE(coluna("D_PAGAMENTO", imovel(1), "01").isValid());
}

// Each instalment's final value is the sum of its own parts, so its stub, its bar code and its row agree; the
// first instalment takes the rest of every part.
TEST(DivisaoValoresIPTU, EachInstalmentAddsUpAndEachColumnMakesThePropertys)
{
    const auto m = [](const char* v) { return fw::Money::fromString(v); };
    // One property's amounts, the number of instalments and the final values expected, in order.
    // An empty `finais` leaves the single values unchecked and tests only the sums.
    struct Caso {
        const char *iptu, *desconto, *liquido, *expediente, *limpeza, *melhoria, *taxas, *total;
        int parcelas;
        QStringList finais;
    };
    // The fees 5, 8 and 5 in 3 instalments need the evening by cents: 18 gives 6,00 per
    // instalment, but 5/3 and 8/3 are not whole cents. Rounded shares would make 1,67 + 2,67 +
    // 1,67 = 6,01 and truncated ones 5,98. The fee of 0,01 in 12 instalments has fewer cents than
    // shares, so most of its shares must be zero.
    const Caso casos[] = {
        // IPTU 100,00 and fees 10,00 in 3: 33,34 + 3,34 = 36,68, then 33,33 + 3,33 = 36,66 twice.
        {"100", "0", "100", "10", "0", "0", "10", "110", 3, {"36.68", "36.66", "36.66"}},
        {"100", "0", "100", "5", "5", "0", "10", "110", 3, {"36.68", "36.66", "36.66"}},
        {"100", "10", "90", "5", "8", "5", "18", "108", 3, {"36.00", "36.00", "36.00"}},
        {"100", "10", "90", "5", "8", "5", "18", "108", 1, {"108.00"}},
        {"1234.57", "123.46", "1111.11", "7.77", "33.33", "0.01", "41.11", "1152.22", 12, {}},
        // Fees stored without their parts are split as they stand.
        {"100", "0", "100", "0", "0", "0", "10", "110", 3, {"36.68", "36.66", "36.66"}},
        {"0", "0", "0", "0", "0", "0", "0", "0", 2, {"0.00", "0.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 em %2").arg(c.total).arg(c.parcelas).toStdString());
        const iptu::ValoresIPTU imovel{m(c.iptu),    m(c.desconto), m(c.liquido), m(c.expediente),
                                       m(c.limpeza), m(c.melhoria), m(c.taxas),   m(c.total)};
        const QList<iptu::ValoresIPTU> partes = iptu::DivideValoresIPTU(imovel, c.parcelas);
        ASSERT_EQ(partes.size(), c.parcelas);
        iptu::ValoresIPTU soma;
        QStringList finais;
        for (const iptu::ValoresIPTU& p : partes) {
            EXPECT_EQ(p.liquido, p.iptu - p.desconto);
            EXPECT_EQ(p.total, p.iptu - p.desconto + p.taxas);
            // Holds only where the stored fees match their parts. In the case with fees 10 and
            // parts 0, 0, 0 the fees are still split, but there is nothing in the parts that could
            // add up to them.
            if (imovel.expediente + imovel.limpeza + imovel.melhoria == imovel.taxas)
                EXPECT_EQ(p.expediente + p.limpeza + p.melhoria, p.taxas);
            // Moving single cents between the three fees must not push a share below zero, which
            // is a risk where a share is already 0,00, as with the fee of 0,01 in 12.
            for (const fw::Money* v : {&p.expediente, &p.limpeza, &p.melhoria}) EXPECT_GE(*v, fw::Money());
            soma.iptu += p.iptu;
            soma.desconto += p.desconto;
            soma.liquido += p.liquido;
            soma.expediente += p.expediente;
            soma.limpeza += p.limpeza;
            soma.melhoria += p.melhoria;
            soma.taxas += p.taxas;
            soma.total += p.total;
            finais << p.total.toString(2);
        }
        if (!c.finais.isEmpty()) EXPECT_EQ(finais, c.finais);
        // The columns are compared for properties with something to charge; the generation writes
        // no rows for a total of 0,00.
        if (imovel.total > fw::Money()) {
            EXPECT_EQ(soma.iptu, imovel.iptu);
            EXPECT_EQ(soma.desconto, imovel.desconto);
            EXPECT_EQ(soma.liquido, imovel.liquido);
            EXPECT_EQ(soma.taxas, imovel.taxas);
            EXPECT_EQ(soma.total, imovel.total);
            // The same condition as for the single instalment: without matching parts, only the
            // column of the fees is expected to add up.
            if (imovel.expediente + imovel.limpeza + imovel.melhoria == imovel.taxas) {
                EXPECT_EQ(soma.expediente, imovel.expediente);
                EXPECT_EQ(soma.limpeza, imovel.limpeza);
                EXPECT_EQ(soma.melhoria, imovel.melhoria);
            }
        }
    }
}

// The stored rows of 1, 3 and 12 instalments: each adds up as its stub does, and together they make the assessed
// amounts of the property.
TEST_F(GeracaoIPTU, StoredInstalmentsAddUpAndMakeTheAssessedAmounts)
{
    // With a single property left, its instalments are the whole IPTU table, so the counts and
    // sums below need no filter by property.
    exec("DELETE FROM IMOVEIS WHERE IDIMOVEL <> :I", {{"I", imovel(2)}});
    exec("UPDATE IMOVEIS SET N_IPTU = 100, N_VDESCONTO = 0, N_IPTULIQUIDO = 100, N_TEXPEDIENTE = 4, N_TLIMPEZA = 3, "
         "N_TMELHORIA = 3, N_TAXAS = 10, N_IPTUTOTAL = 110");
    for (const char* n : {"3", "1", "12"}) {
        SCOPED_TRACE(n);
        // The rows of the previous round must go first. Instalment 01 of the round in 3 would
        // otherwise be found as an existing key in the next round and keep its old amounts.
        exec("DELETE FROM IPTU");
        TFrm_GerarIPTU_Inscricao janela;
        janela.sInicio->setText(imovel(2));
        janela.sFim->setText(imovel(2));
        gera(janela, n, QDate(2023, 1, 10));
        EXPECT_EQ(count("IPTU"), QString(n).toInt()) << core::testing::joined(messages.texts());
        // The identities are in the filter, so the count equals the number of instalments only if
        // each row meets all of them. The comparison is done by the database on the stored values,
        // not on values rounded again here.
        EXPECT_EQ(count("IPTU", "N_VALOR - N_DESCONTO + N_TAXAS + N_MULTA + N_JUROS = N_VALORFINAL AND N_ORIGINAL = N_VALORFINAL "
                                "AND N_TEXPEDIENTE + N_TLIMPEZA + N_TMELHORIA = N_TAXAS AND N_IPTULIQUIDO = N_VALOR - N_DESCONTO"),
                  QString(n).toInt());
        EXPECT_EQ(scalar("SELECT SUM(N_VALOR) || ' ' || SUM(N_TEXPEDIENTE) || ' ' || SUM(N_TLIMPEZA) || ' ' || SUM(N_TMELHORIA) "
                         "|| ' ' || SUM(N_TAXAS) || ' ' || SUM(N_VALORFINAL) FROM IPTU").toString(),
                  "100.00 4.00 3.00 3.00 10.00 110.00");
        if (QString(n) == "3") {
            EXPECT_EQ(dinheiro("N_VALORFINAL", imovel(2), "01"), "36.68");
            EXPECT_EQ(dinheiro("N_VALORFINAL", imovel(2), "02"), "36.66");
            EXPECT_EQ(dinheiro("N_VALORFINAL", imovel(2), "03"), "36.66");
            // The bar code carries the row's final value.
            const core::DocumentoGerado esperado = core::DocumentoDaLinha(
                iptu::DescritorIPTU(), iptu::LinhaIPTU(imovel(2), "01", "2023", QDate(2023, 1, 10), fw::Money::fromString("36.68")));
            EXPECT_EQ(coluna("BB_CBARRAS", imovel(2), "01").toString(), esperado.CodigoBarras);
        }
    }
}

// The first due date as the clerk types it: Tab into "Dt.Vencimento", the keys, Tab out, then the run.
TEST_F(GeracaoIPTU, TheFirstDueDateIsTheDateTypedAfterTab)
{
    // The keys are read as day, month, year, with or without slashes: 05/06/2023 is 5 June. "1003"
    // has no year, and 29 February does not exist in 2023, so both are refused on leaving the
    // field and the run then writes nothing.
    const struct {
        const char* teclas;
        QDate primeiro;        // of instalment 01 written; null: nothing written
        const char* mensagem;  // on leaving the field
    } casos[] = {
        {"10032023", QDate(2023, 3, 10), ""},
        {"05/06/2023", QDate(2023, 6, 5), ""},
        {"1003", {}, "Campo Dt.Vencimento: '10/03/' não é uma data válida."},
        {"29022023", {}, "Campo Dt.Vencimento: '29/02/2023' não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        exec("DELETE FROM IPTU");
        TFrm_GerarIPTU janela;
        // The window must be shown and active, because the keys are typed into the field that has
        // the focus.
        fw::testing::showActive(&janela);
        janela.iParcelas->setText("3");
        // Cleared before typing, so that the joined texts hold just what leaving the field
        // reports; an empty expected text means no message at all.
        messages.clear();
        ASSERT_TRUE(fw::testing::typeInto(janela.dData, QString::fromLatin1(c.teclas)));
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.mensagem));
        messages.clear();
        janela.Botao_SalvarClick();
        // For a refused date both sides are null dates: the case has none and there is no row to
        // read.
        EXPECT_EQ(coluna("D_VENCIMENTO", imovel(2), "01").toDate(), c.primeiro) << core::testing::joined(messages.texts());
        if (!c.primeiro.isValid()) EXPECT_EQ(count("IPTU"), 0);
    }
}

TEST_F(GeracaoIPTU, AFailingRowLeavesEverythingAsItWasAndIsNamed)
{
    // Sixty more properties make 63, or 252 rows in 4 instalments. Rows are sent in blocks, so the
    // message has to find the one failing row among many others.
    for (int i = 10; i < 70; ++i) semeiaImovel(*dm.KDConnection, imovel(i));
    exec("CREATE EXCEPTION TESTE_RECUSA 'recusado pelo teste'");
    // The refusal comes from the database itself, not from the charge layer. It therefore must end
    // the run and undo everything, instead of being counted as a refused row while the rest is
    // kept.
    exec(QStringLiteral("CREATE TRIGGER TESTE_IPTU FOR IPTU BEFORE INSERT AS BEGIN "
                        "IF (NEW.IDIMOVEL = '%1' AND NEW.PARCELA = '02') THEN EXCEPTION TESTE_RECUSA; END")
             .arg(imovel(3)));
    const QString antes = soma();
    TFrm_GerarIPTU janela;
    gera(janela, "4", QDate(2023, 3, 10));
    EXPECT_EQ(soma(), antes);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Imóvel %1, parcela 02/2023").arg(imovel(3))))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("recusado pelo teste")) << messages.last().toStdString();
    // Both buttons must be usable again after a failed run, or the clerk could neither retry nor
    // close the window.
    EXPECT_TRUE(janela.Botao_Salvar->isEnabled());
    EXPECT_TRUE(janela.Botao_Fechar->isEnabled());
}

TEST_F(GeracaoIPTU, NumberingAndTheChecksBeforeTheRun)
{
    // The typed text decides the numbering of a single instalment: in the window for all
    // properties "1" and "01" write "00", but "001" writes "01"; the range window writes "01" for
    // "1". A due date in 2023 passes with 2024 typed as the year, while one in 2024 is refused
    // with 2023 typed, so the check is not a comparison of those two fields.
    const struct {
        bool porFaixa;
        const char* parcelas;
        QDate vencimento;
        const char* ano;
        const char* mensagem;       // start of the refusal; none: the run writes `parcela`
        const char* parcela;
        int linhas;
    } casos[] = {
        {false, "1", QDate(2023, 5, 10), "2023", nullptr, "00", 3},
        {true, "1", QDate(2023, 5, 10), "2023", nullptr, "01", 3},
        {false, "001", QDate(2023, 5, 10), "2023", nullptr, "01", 3},
        {false, "01", QDate(2023, 5, 10), "2024", nullptr, "00", 3},  // the typed year may differ from the due date's
        {false, "", QDate(2023, 5, 10), "2023", "Atenção, procedimento cancelado, quantidade de parcelas inválida!", "", 0},
        {false, "0", QDate(2023, 5, 10), "2023", "Atenção, procedimento cancelado, quantidade de parcelas inválida!", "", 0},
        {false, "100", QDate(2023, 5, 10), "2023", "Atenção, procedimento cancelado, quantidade de parcelas inválida!", "", 0},
        {false, "2", QDate(2024, 1, 10), "2023", "Atenção, procedimento cancelado, informe vencimento da primeira parcela", "", 0},
        {false, "2", QDate(2023, 1, 10), "23", "Atenção, procedimento cancelado! \r Ano inválido!", "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.parcelas) + (c.porFaixa ? " range" : " all") + " " + c.ano);
        exec("DELETE FROM IPTU");
        messages.clear();
        std::unique_ptr<JanelaGeracaoIPTU> janela;
        if (c.porFaixa) {
            janela = std::make_unique<TFrm_GerarIPTU_Inscricao>();
            janela->sInicio->setText(imovel(1));
            // The end of the range need not be an existing property. Properties 4 to 6 lie inside
            // it and still get no rows, hence the same 3 as in the other window.
            janela->sFim->setText(imovel(9));
        } else {
            janela = std::make_unique<TFrm_GerarIPTU>();
        }
        gera(*janela, c.parcelas, c.vencimento, c.ano);
        EXPECT_EQ(count("IPTU"), c.linhas);
        if (c.mensagem) {
            EXPECT_TRUE(messages.last().startsWith(c.mensagem)) << messages.last().toStdString();
        } else {
            EXPECT_EQ(count("IPTU", "PARCELA = :P AND ANO = :A", {{"P", c.parcela}, {"A", c.ano}}), 3);
        }
        EXPECT_TRUE(janela->Botao_Salvar->isEnabled());
    }
}

TEST_F(GeracaoIPTU, TheRangeIsCheckedAndBounded)
{
    // An empty range is not taken as "all properties", and a reversed one is not swapped: both
    // find nothing and cancel with the same message. Both ends belong to the range, so 002 to 003
    // gives 2 rows.
    const struct {
        const char *inicio, *fim;
        int linhas;
    } casos[] = {{"", "", 0}, {"1.001.003.0001.0001", "1.001.001.0001.0001", 0}, {"1.001.002.0001.0001", "1.001.003.0001.0001", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + ".." + c.fim);
        exec("DELETE FROM IPTU");
        messages.clear();
        TFrm_GerarIPTU_Inscricao janela;
        janela.sInicio->setText(c.inicio);
        janela.sFim->setText(c.fim);
        gera(janela, "1", QDate(2023, 5, 10));
        EXPECT_EQ(count("IPTU"), c.linhas);
        if (c.linhas == 0)
            EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado! Nenhum imóvel a gerar no intervalo informado."));
    }
}

TEST_F(GeracaoIPTU, ARowWhoseBankNumberAnOpenRowHoldsIsRefusedAndNamed)
{
    CodigoBanco = QStringLiteral("237");
    // Bradesco numbers take the last digit of instalment and year: 11/2023 of the same property holds 01/2023's.
    TFrm_GerarIPTU_Inscricao janela;
    janela.sInicio->setText(imovel(1));
    janela.sFim->setText(imovel(1));
    gera(janela, "11", QDate(2023, 1, 10));
    // Instalment 11 shares its last digit, 1, with instalment 01, and the year is the same, so
    // their numbers meet. A refused row does not undo the run: the other 10 stay written.
    EXPECT_EQ(count("IPTU"), 10);
    EXPECT_TRUE(messages.last().contains("10 parcela(s) gerada(s)")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("1 parcela(s) recusada(s):\rImóvel %1, parcela 11/2023").arg(imovel(1))))
        << messages.last().toStdString();
    EXPECT_FALSE(coluna("BRADESCO_11", imovel(1), "01").toString().isEmpty());
    EXPECT_FALSE(coluna("BRADESCO_06", imovel(1), "01").toString().isEmpty());
}

// The guard keeps only a hash of each code the run has written: a twin of a row of a block already written is still
// refused and named after it, whether or not hashes meet. 26 properties of 11 instalments, each 11th holding its 1st's
// Bradesco number: blocks are sent (at 256 rows or fewer) long before the last properties' 11th are checked.
TEST_F(GeracaoIPTU, ATwinOfARowOfABlockAlreadyWrittenIsRefusedAndNamed)
{
    CodigoBanco = QStringLiteral("237");
    // Adds the properties 7 to 29, which with the three seeded ones make 26. In 11 instalments
    // that is 286 rows: 260 written and 26 refused.
    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 7; BEGIN WHILE (I <= 29) DO BEGIN "
         "INSERT INTO IMOVEIS (IDIMOVEL, ISENTOIMUNE, NULO, N_IPTU, N_VDESCONTO, N_IPTULIQUIDO, N_TEXPEDIENTE, "
         "N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_IPTUTOTAL) VALUES ('1.001.' || LPAD(:I, 3, '0') || '.0001.0001', 'N', 'N', "
         "100, 0, 100, 5, 0, 0, 5, 105); I = I + 1; END END");
    const iptu::PedidoGeracaoIPTU pedido{.parcelas = 11, .ano = "2023", .primeiroVencimento = QDate(2023, 1, 10)};
    for (const bool colidem : {false, true}) {
        SCOPED_TRACE(colidem ? "every code with the same hash" : "the guard's own hash");
        // With a constant as the hash every code seems to be a twin, so the guard must tell real
        // twins apart by the codes themselves; the counts must not change. The plus sign turns the
        // lambda into a function pointer, which gives both arms of the conditional a common type.
        // Null brings back the guard's own hash.
        GuardaCodigosGemeos::setMarcaDeTeste(colidem ? +[](const QString&, const QString&) { return quint64(42); } : nullptr);
        exec("DELETE FROM IPTU");
        BatchRun run(nullptr, nullptr, *dm.KDConnection);
        ASSERT_TRUE(run.execute(26, [&](BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); })) << messages.last().toStdString();
        EXPECT_EQ(run.counts().done, 260);
        // An assertion that stops the test, because first() and last() below need a list that is
        // not empty.
        ASSERT_EQ(run.counts().refused, 26);
        EXPECT_EQ(run.counts().refusals.first(),
                  QStringLiteral("Imóvel %1, parcela 11/2023: O nosso número do Bradesco é o mesmo do documento em aberto %1/01/2023.")
                      .arg(imovel(1)));
        EXPECT_EQ(run.counts().refusals.last(),
                  QStringLiteral("Imóvel %1, parcela 11/2023: O nosso número do Bradesco é o mesmo do documento em aberto %1/01/2023.")
                      .arg(imovel(29)));
        EXPECT_EQ(count("IPTU"), 260);
    }
    // The replaced hash is static and would otherwise stay in force for later tests.
    GuardaCodigosGemeos::setMarcaDeTeste(nullptr);
}

// A property whose valuation came to 0,00 (or was never made) gets no instalments of 0,00: the run goes past it and
// the closing message counts and names it, in both windows.
TEST_F(GeracaoIPTU, APropertyWithNothingToChargeGetsNoInstalmentsAndIsCountedAsSkipped)
{
    exec("UPDATE IMOVEIS SET N_IPTU = 0, N_VDESCONTO = 0, N_IPTULIQUIDO = 0, N_TEXPEDIENTE = 0, N_TLIMPEZA = 0, "
         "N_TMELHORIA = 0, N_TAXAS = 0, N_IPTUTOTAL = 0 WHERE IDIMOVEL = :I",
         {{"I", imovel(2)}});
    // Only the total is null here and the other amounts stay as seeded, so it is the total that
    // decides. Null is treated and reported as 0,00.
    exec("UPDATE IMOVEIS SET N_IPTUTOTAL = NULL WHERE IDIMOVEL = :I", {{"I", imovel(3)}});
    TFrm_GerarIPTU janela;
    gera(janela, "2", QDate(2023, 1, 31));
    EXPECT_EQ(count("IPTU"), 2);
    EXPECT_EQ(count("IPTU", "IDIMOVEL = :I", {{"I", imovel(1)}}), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\r2 parcela(s) gerada(s) para o ano 2023.\r"
                                              "0 parcela(s) já existente(s), mantida(s) sem alteração.\r"
                                              "2 imóvel(is) sem valor a cobrar, não gerado(s):\r"
                                              "Imóvel 1.001.002.0001.0001: valor total 0,00\r"
                                              "Imóvel 1.001.003.0001.0001: valor total 0,00"));
    EXPECT_EQ(janela.Gauge1->value(), janela.Gauge1->maximum());
    EXPECT_EQ(janela.Gauge1->maximum(), 3);

    // A range whose only property has nothing to charge still ends as a success with 0 rows,
    // unlike a range that holds no taxable property, which is cancelled. The 2 rows counted below
    // are those of the first window.
    TFrm_GerarIPTU_Inscricao faixa;
    faixa.sInicio->setText(imovel(2));
    faixa.sFim->setText(imovel(2));
    gera(faixa, "1", QDate(2023, 5, 10));
    EXPECT_EQ(count("IPTU"), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\r0 parcela(s) gerada(s) para o ano 2023.\r"
                                              "0 parcela(s) já existente(s), mantida(s) sem alteração.\r"
                                              "1 imóvel(is) sem valor a cobrar, não gerado(s):\r"
                                              "Imóvel 1.001.002.0001.0001: valor total 0,00"));
}

// On a server every block is one round trip: far fewer statements than rows, for the generation and the calculation.
TEST(GeracaoIPTURede, SendsItsRowsInBlocksToTheServer)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("REDE.FDB"));
    schema::createDatabase(nome);
    fw::data::Connection c;
    c.setDatabaseName(nome);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(servidor.password());
    c.open();
    core::testing::ConfiguracaoBancariaDeTeste banco;
    fw::testing::MessageRecorder mensagens;
    ReceitaIPTU = QStringLiteral("1112020000");
    // The key is built from the quotient and the remainder by 100, so it is unique: 123 gives
    // 1.001.023.0001.0001.
    c.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
              "INSERT INTO IMOVEIS (IDIMOVEL, ISENTOIMUNE, NULO, N_IPTU, N_VDESCONTO, N_IPTULIQUIDO, N_TEXPEDIENTE, "
              "N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_IPTUTOTAL) VALUES ('1.0' || LPAD(:I / 100, 2, '0') || '.' || "
              "LPAD(MOD(:I, 100), 3, '0') || '.0001.0001', 'N', 'N', 100, 0, 100, 5, 0, 0, 5, 105); I = I + 1; END END");
    const auto antes = c.statementCount();
    BatchRun run(nullptr, nullptr, c);
    const iptu::PedidoGeracaoIPTU pedido{.parcelas = 10, .ano = "2023", .primeiroVencimento = QDate(2023, 2, 10)};
    ASSERT_TRUE(run.execute(300, [&](BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); })) << mensagens.last().toStdString();
    const auto depois = c.statementCount();
    EXPECT_EQ(run.counts().done, 3000);
    // Prepared and executed statements both count. The limit of 0.02 over 3000 rows allows 60
    // statements; one per property would already be 300, or 0.1 per row.
    const double porLinha = double(depois.executed - antes.executed + depois.prepared - antes.prepared) / 3000;
    EXPECT_LE(porLinha, 0.02);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM IPTU").toInt(), 3000);
    ReceitaIPTU.clear();

    // Adds 1700 properties under another prefix, so their keys cannot meet the first 300. The
    // calculation then goes over 2000.
    c.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 301; BEGIN WHILE (I <= 2000) DO BEGIN "
              "INSERT INTO IMOVEIS (IDIMOVEL, ISENTOIMUNE, NULO) VALUES ('2.0' || LPAD(:I / 100, 2, '0') || '.' || "
              "LPAD(MOD(:I, 100), 3, '0') || '.0001.0001', 'N', 'N'); I = I + 1; END END");
    const auto antesCalculo = c.statementCount();
    ASSERT_TRUE(run.execute(2000, [&](BatchRun& r) { iptu::CalculaIPTU(r, fw::Decimal(10)); })) << mensagens.last().toStdString();
    const auto depoisCalculo = c.statementCount();
    // The same run object is used twice; 2000, not 5000, shows that its counts start again with
    // each execute().
    EXPECT_EQ(run.counts().done, 2000);
    // The values in force are read once per run (eleven tables), through the connection like every statement: 33
    // statements for the 2000 properties.
    const double porImovel =
        double(depoisCalculo.executed - antesCalculo.executed + depoisCalculo.prepared - antesCalculo.prepared) / 2000;
    std::fprintf(stderr, "[ measured ] statements per row: generation %.4f, calculation %.4f\n", porLinha, porImovel);
    // 33 statements over 2000 properties are 0.0165 each; the limit allows 35, so even one further
    // read per block of properties may break it.
    EXPECT_LE(porImovel, 0.0175);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM IMOVEIS WHERE N_PDESCONTO = 10").toInt(), 2000);
}

// A server frozen in the middle of the generation ends the run within the watch's bound, told as a lost
// connection, and leaves no instalment of the year behind.
TEST(GeracaoIPTURede, AFrozenServerEndsTheRunInBoundedTimeWithNothingWritten)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("REDE.FDB"));
    schema::createDatabase(nome);
    fw::data::Connection c;
    servidor.openWatched(c, nome);
    core::testing::ConfiguracaoBancariaDeTeste banco;
    fw::testing::MessageRecorder mensagens;
    ReceitaIPTU = QStringLiteral("1112020000");
    c.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
              "INSERT INTO IMOVEIS (IDIMOVEL, ISENTOIMUNE, NULO, N_IPTU, N_VDESCONTO, N_IPTULIQUIDO, N_TEXPEDIENTE, "
              "N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_IPTUTOTAL) VALUES ('1.0' || LPAD(:I / 100, 2, '0') || '.' || "
              "LPAD(MOD(:I, 100), 3, '0') || '.0001.0001', 'N', 'N', 100, 0, 100, 5, 0, 0, 5, 105); I = I + 1; END END");
    // Frozen after the reads, at the first step of the run.
    BatchRun::setStepObserver([&](int passo) {
        if (passo == 1) servidor.freeze();
    });
    QElapsedTimer relogio;
    BatchRun run(nullptr, nullptr, c);
    const iptu::PedidoGeracaoIPTU pedido{.parcelas = 10, .ano = "2023", .primeiroVencimento = QDate(2023, 2, 10)};
    relogio.start();
    const bool gravou = run.execute(300, [&](BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); });
    // Read before the server is thawed, so the time is that of the run alone. The thaw must still
    // come before the final count, which needs a server that answers.
    const qint64 levou = relogio.elapsed();
    BatchRun::setStepObserver({});
    servidor.thaw();
    ReceitaIPTU.clear();
    EXPECT_FALSE(gravou);
    // Stops the test if there is no failure, since the next lines read through it.
    ASSERT_TRUE(run.failure());
    EXPECT_TRUE(run.failure()->reason.contains(QStringLiteral("A conexão com o servidor de banco de dados foi perdida")))
        << run.failure()->reason.toStdString();
    EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs + 1000);
    std::fprintf(stderr, "[ measured ] IPTU generation on a frozen server ended in %lld ms\n", levou);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM IPTU").toInt(), 0);
}
