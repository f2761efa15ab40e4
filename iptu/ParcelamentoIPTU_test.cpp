/*
 * Checks the agreement functions against a real database connection supplied by the fixture, and
 * the surcharge and preview functions on plain values. The database cases insert a debt with
 * chosen NULLs, move it, and compare the whole row as one joined text, so a lost or altered column
 * shows up in the comparison. One case makes the database refuse the delete halfway to see that
 * the copy is undone as well. The remaining cases pin down figures at their boundaries: day 29
 * against day 30, month ends, and one failing condition at a time.
 */
#include "core/debts/AtualizaValorDebito.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/Error.h"
#include "iptu/ParcelamentoIPTU.h"

using iptu::AcordoIPTU;
using iptu::DebitoIPTU;
using fw::Money;

namespace {

class AcordoIPTUAntigo : public core::testing::RecordFormFixture {
protected:
    fw::data::Connection& c() { return *dm.KDConnection; }
    // N_MULTA and ALTERADO are left NULL on purpose, so a move has an empty amount to turn into 0
    // and an empty text to turn into ''. The agreement columns start as NULL, which makes the
    // number written by the move visible.
    void debito(const QString& imovel, const QString& parcela, const QString& ano)
    {
        exec(QStringLiteral(
                 "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, N_MULTA, D_VENCIMENTO, BB_NOSSONUM, "
                 "DIGITADO, ALTERADO, IDRECEITA, BRADESCO_06, BRADESCO_07, BRADESCO_11, BRADESCO_12, PARCELAMENTO, "
                 "PARCELAMENTOANO) VALUES (:I, :P, :A, 100.00, 120.50, NULL, '2020-03-10', '12345678', 'D''ÁVILA', NULL, "
                 "'1.1.1.8.01.1.0.0', 'B06', 'B07', 'B11', 'S', NULL, NULL)"),
             {{"I", imovel}, {"P", parcela}, {"A", ano}});
    }
    QString linha(const QString& tabela, const QString& where)
    {
        QSqlQuery q(dm.KDConnection->database());
        q.exec(QStringLiteral("SELECT PARCELAMENTO, PARCELAMENTOANO, N_VALORFINAL, N_MULTA, D_VENCIMENTO, DIGITADO, "
                              "ALTERADO, BRADESCO_06, BRADESCO_07, BRADESCO_11, BRADESCO_12, D_PAGAMENTO FROM ") +
               tabela + QStringLiteral(" WHERE ") + where);
        if (!q.next()) return QStringLiteral("<none>");
        QStringList cells;
        // The bound must equal the number of columns selected above; a column added there is not
        // compared until this grows too.
        for (int i = 0; i < 12; ++i) cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return cells.join(QLatin1Char('|'));
    }
};

}  // namespace

TEST_F(AcordoIPTUAntigo, NumbersRunAcrossYearsAboveBothAgreementTables)
{
    // Both tables are still empty here, so MAX returns NULL and numbering starts at 1.
    EXPECT_EQ(iptu::NovoNumeroParcelamentoIPTU(c()), "000001");
    exec(QStringLiteral("INSERT INTO PARCELAMENTO_IPTU (PARCELAMENTO, ANO) VALUES ('000007', '2023')"));
    EXPECT_EQ(iptu::NovoNumeroParcelamentoIPTU(c()), "000008");
    // Now the wizard's table holds the greater number: 10 beats 7, so the next is 11 and not 8.
    exec(QStringLiteral("INSERT INTO SUPER_IPTU (IDREGISTRO) VALUES ('000010')"));
    EXPECT_EQ(iptu::NovoNumeroParcelamentoIPTU(c()), "000011");
}

TEST_F(AcordoIPTUAntigo, MovingInAndBackRestoresTheRowUnderTheAgreementOnly)
{
    debito(QStringLiteral("01.001"), QStringLiteral("01"), QStringLiteral("2021"));
    const AcordoIPTU acordo{QStringLiteral("000003"), QStringLiteral("2024")};
    const DebitoIPTU d{QStringLiteral("01.001"), QStringLiteral("01"), QStringLiteral("2021")};
    iptu::MoveDebitoParaAcordo(c(), acordo, d);
    EXPECT_EQ(count("IPTU"), 0);
    EXPECT_EQ(iptu::DebitosMovidos(c(), acordo), 1);
    // N_MULTA went in as NULL and comes out as 0. The empty cell after D'ÁVILA is ALTERADO, now an
    // empty text, while D_PAGAMENTO is copied unchanged and stays NULL.
    EXPECT_EQ(linha("IPTU_APARCELAR", "IDIMOVEL = '01.001'"),
              "000003|2024|120.5|0|2020-03-10|D'ÁVILA||B06|B07|B11|S|<null>");

    // The same debt parked under another agreement too: moving back takes only this agreement's row.
    exec(QStringLiteral("INSERT INTO IPTU_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDIMOVEL, PARCELA, ANO) VALUES "
                        "('000099', '2024', '01.001', '01', '2021')"));
    iptu::DevolveDebitoDoAcordo(c(), acordo, d);
    // What returns is not the row as first inserted: it keeps the agreement's number and year, and
    // the 0 and empty text that replaced the NULLs.
    EXPECT_EQ(linha("IPTU", "IDIMOVEL = '01.001'"), "000003|2024|120.5|0|2020-03-10|D'ÁVILA||B06|B07|B11|S|<null>");
    // The row left over belongs to agreement 000099; without the agreement filter the delete would
    // have matched both rows.
    EXPECT_EQ(count("IPTU_APARCELAR"), 1);
    EXPECT_EQ(count("IPTU_APARCELAR", "PARCELAMENTO = '000099'"), 1);
}

TEST_F(AcordoIPTUAntigo, AFailedStepLeavesTheDebtOnlyWhereItWas)
{
    debito(QStringLiteral("01.001"), QStringLiteral("01"), QStringLiteral("2021"));
    const AcordoIPTU acordo{QStringLiteral("000003"), QStringLiteral("2024")};
    const DebitoIPTU d{QStringLiteral("01.001"), QStringLiteral("01"), QStringLiteral("2021")};
    // The delete from IPTU is refused after the copy succeeded.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'remoção recusada'"));
    // The trigger fires on the DELETE, the second statement of the move, so the INSERT into
    // IPTU_APARCELAR has already succeeded when the error arrives.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR IPTU BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END"));
    try {
        iptu::MoveDebitoParaAcordo(c(), acordo, d);
        ADD_FAILURE() << "no failure";
    } catch (const fw::Error& erro) {
        // The database's own text must survive inside the message that the move wraps around it.
        EXPECT_TRUE(erro.message().contains(QStringLiteral("remoção recusada"))) << erro.message().toStdString();
    }
    // One row here and none in IPTU_APARCELAR show that the copy was rolled back together with the
    // refused delete.
    EXPECT_EQ(count("IPTU"), 1);
    EXPECT_EQ(count("IPTU_APARCELAR"), 0);
    exec(QStringLiteral("DROP TRIGGER T_TESTE"));

    // Moving back a debt that is not under the agreement changes nothing.
    EXPECT_THROW(iptu::DevolveDebitoDoAcordo(c(), acordo, d), fw::Error);
    // No SQL statement fails in this second half: IPTU_APARCELAR is empty, so zero rows are
    // copied, and it is the row count that raises the error.
    EXPECT_EQ(count("IPTU"), 1);
}

TEST_F(AcordoIPTUAntigo, SurchargesFollowTheDaysLateAndTheIndexes)
{
    const QDate hoje(2024, 6, 15);
    // With no index entries the correction is zero, which leaves the fine and the interest alone
    // in the figures.
    core::IndicesPreco semIndices;
    struct Caso {
        int diasAtraso;
        const char* juros;
    };
    // On 100.00: due today costs nothing; 29 days late costs the 2 % fine only; 30 days add the
    // first 1 %; 65 days hold two whole periods of 30, so 2.00 + 2.00 = 4.00.
    for (const Caso& caso : {Caso{0, "0.00"}, Caso{29, "2.00"}, Caso{30, "3.00"}, Caso{65, "4.00"}}) {
        const auto e = iptu::CalculaEncargos({{Money(100), hoje.addDays(-caso.diasAtraso)}}, hoje, semIndices);
        EXPECT_EQ(e.aParcelar, Money(100));
        EXPECT_EQ(e.juros.toString(), caso.juros) << caso.diasAtraso;
    }
    // No due date: the fine only.
    EXPECT_EQ(iptu::CalculaEncargos({{Money(100), QDate()}}, hoje, semIndices).juros.toString(), "2.00");

    // Both indexes from the due month to the month before today; the charges of each debt rounded once.
    core::IndicesPreco indices;
    indices.adiciona("03", "2024", fw::Decimal::fromString("0.50"));
    indices.adiciona("04", "2024", fw::Decimal::fromString("0.25"));
    indices.adiciona("06", "2024", fw::Decimal::fromString("9.00"));  // the current month: not counted
    // 20 March to 15 June is 87 days, hence two whole periods of interest on the first debt. May
    // has no index entry and adds nothing, so the correction is 0.50 + 0.25. The second debt is
    // due today and bears no charge.
    const auto e = iptu::CalculaEncargos({{fw::Decimal::fromString("33.33"), QDate(2024, 3, 20)},
                                          {fw::Decimal::fromString("10.01"), QDate(2024, 6, 15)}},
                                         hoje, indices);
    // 33.33: fine 0.6666 + interest 2 × 0.3333 + correction 0.75 % = 0.249975 → 1.583175 → 1.58; 10.01: nothing.
    EXPECT_EQ(e.aParcelar.toString(), "43.34");
    EXPECT_EQ(e.juros.toString(), "1.58");
}

TEST_F(AcordoIPTUAntigo, PreviewSplitsWithMonthlyDueDatesAfterItsSevenChecks)
{
    // 100.00 does not divide by 3: the leftover cent goes to the first instalment, and 33,34 +
    // 33,33 + 33,33 gives back the total.
    EXPECT_EQ(iptu::PrevisaoParcelas(Money(100), 3, QDate(2024, 1, 10)),
              (QStringList{"10/01/2024", "33,34", "10/02/2024", "33,33", "10/03/2024", "33,33"}));
    const QStringList fimDeMes = iptu::PrevisaoParcelas(fw::Decimal::fromString("1234.56"), 4, QDate(2024, 1, 31));
    // The third date returns to the 31st after 29 February, which shows that a short month does
    // not shift the later due dates.
    EXPECT_EQ(fimDeMes, (QStringList{"31/01/2024", "308,64", "29/02/2024", "308,64", "31/03/2024", "308,64", "30/04/2024",
                                     "308,64"}));
    // Index 2 is the second instalment's date, as dates and values alternate; 2023 is not a leap
    // year, so the 31st falls back to the 28th.
    EXPECT_EQ(iptu::PrevisaoParcelas(Money(10), 2, QDate(2023, 1, 31))[2], "28/02/2023");

    // A set of values that passes each check, filled in the order the fields are declared;
    // reordering DadosPrevisao would break this line.
    iptu::DadosPrevisao ok{false, 2, 0, 3, QDate(2024, 2, 1), "2024", Money(100)};
    EXPECT_EQ(iptu::RecusaPrevisao(ok), QString());
    struct Caso {
        std::function<void(iptu::DadosPrevisao&)> muda;
        const char* mensagem;
    };
    const Caso casos[] = {
        {[](auto& d) { d.navegando = true; }, "Atenção,\rprimeiro clique em Alterar."},
        {[](auto& d) { d.debitosMovidos = 0; }, "Atenção, sem documentos a parcelar"},
        {[](auto& d) { d.parcelasExistentes = 1; }, "Atenção, procedimento cancelado, já existe parcelamento."},
        {[](auto& d) { d.parcelas = 0; }, "Atenção, procedimento cancelado, quantidade de parcelas inválida!"},
        {[](auto& d) { d.primeiroVencimento = QDate(); }, "Atenção, procedimento cancelado, informe vencimento da primeira parcela!"},
        {[](auto& d) { d.primeiroVencimento = QDate(2025, 1, 1); },
         "Atenção, procedimento cancelado, informe vencimento da primeira parcela no exercício atual;"},
        {[](auto& d) { d.valorTotal = Money(); }, "Atenção, procedimento cancelado, valor total a parcelar menor ou igual a zero."},
    };
    // Each case starts from a fresh copy of the valid set and spoils a single field, so the
    // message can come from that check alone. The order of the checks when several fail is not
    // covered here.
    for (const Caso& caso : casos) {
        iptu::DadosPrevisao d = ok;
        caso.muda(d);
        EXPECT_EQ(iptu::RecusaPrevisao(d), QString::fromUtf8(caso.mensagem));
    }
}
