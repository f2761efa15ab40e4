/*
 * Drives the agreement form through its real buttons and pages against a test database, with today
 * fixed at 15/06/2024 and the working year at 2024. The tests follow an agreement from its first
 * save through moving debts in and back, previewing, and the refusals once debts or instalments
 * exist. They check both the fields on the form and the rows in the tables, because moves are
 * written before the agreement itself is saved.
 */
#include "core/Relogio.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/ui/DBGrid.h"
#include "iptu/Parcelamento_IPTU.h"
#include <QPlainTextEdit>
#include <QTabWidget>

using core::testing::showActive;
using State = fw::data::ClientDataset::State;

namespace {

// Supplies one property with four debts, two of which belong in the open list; the paid one and
// the one of the working year are there to be left out.
class OlderAgreementForm : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // Year and date are set before any form is built, since the form's constructor already
        // reads AnoTrabalho for its opening key.
        core::AnoTrabalho = QStringLiteral("2024");
        core::DefineHoje(QDate(2024, 6, 15));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'MARIA')"));
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, TIPO) VALUES ('01.001', 7, '01 - RESIDENCIAL')"));
        debito("2021", "01", "100.00", QDate(2024, 6, 15), false);  // due today: no surcharge
        // 14 days left in May plus 15 in June make the 29; the tests expect 4.00 of surcharge on
        // this 200.00.
        debito("2022", "01", "200.00", QDate(2024, 5, 17), false);  // 29 days: the fine only
        debito("2022", "02", "50.00", QDate(2024, 5, 1), true);     // paid: not listed
        debito("2024", "01", "80.00", QDate(2024, 3, 1), false);    // working year: not listed
    }
    void TearDown() override
    {
        // A null date replaces the fixed one, so 15/06/2024 does not carry over into other tests.
        core::DefineHoje(QDate());
        RecordFormFixture::TearDown();
    }
    // A paid debt gets its due date as payment date. An unpaid one gets a null QVariant, which the
    // list's D_PAGAMENTO IS NULL needs in order to find it.
    void debito(const char* ano, const char* parcela, const char* valor, const QDate& vencimento, bool pago)
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) VALUES "
                            "('01.001', :P, :A, :V, :D, :G)"),
             {{"P", parcela}, {"A", ano}, {"V", valor}, {"D", vencimento}, {"G", pago ? QVariant(vencimento) : QVariant()}});
    }
    static QString campo(TFrm_Parcelamento_IPTU& f, const char* nome) { return f.cdsDados()->field(nome).asString(); }
    // A new agreement of the property, saved by leaving its first page.
    void novoAcordo(TFrm_Parcelamento_IPTU& f)
    {
        f.Botao_Novo->click();
        f.cdsDados()->field("IDIMOVEL").setValue(QStringLiteral("01.001"));
        // Changing the page sets off PageControl1Change, which saves the row and opens it again,
        // so f comes back in Edit with its lists loaded.
        f.PageControl1->setCurrentWidget(f.TabSheet1);
    }
};

}  // namespace

TEST_F(OlderAgreementForm, ANewAgreementIsSavedWhenItsFirstPageIsLeftWithAProperty)
{
    TFrm_Parcelamento_IPTU f;
    showActive(f);
    EXPECT_TRUE(f.cdsDados()->isEmpty());
    f.Botao_Novo->click();
    // Both tables behind the key query are empty, so the highest number is 0 and the next is 1,
    // padded to six digits.
    EXPECT_EQ(campo(f, "PARCELAMENTO"), "000001");
    EXPECT_EQ(campo(f, "ANO"), "2024");
    EXPECT_EQ(campo(f, "I_PARCELAS"), "1");
    EXPECT_EQ(f.cdsDados()->field("D_VENCIMENTOP1").asDate(), QDate(2024, 6, 15));
    EXPECT_GE(f.PageControl1->indexOf(f.TabSheet1), 0);  // the calculation page stays while inserting
    // The first attempt has no property, so the form must return to page 0 and write nothing; the
    // second, below, succeeds.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    EXPECT_EQ(messages.last(), "Atenção, informe código do imóvel");
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(count("PARCELAMENTO_IPTU"), 0);

    f.cdsDados()->field("IDIMOVEL").setValue(QStringLiteral("01.001"));
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    EXPECT_EQ(count("PARCELAMENTO_IPTU", "PARCELAMENTO = '000001' AND ANO = '2024' AND IDIMOVEL = '01.001'"), 1)
        << core::testing::joined(messages.texts());
    EXPECT_EQ(f.cdsDados()->state(), State::Edit);
    // Open debts of past years only, unpaid.
    EXPECT_EQ(f.dm()->cdsAberto->recordCount(), 2);
}

TEST_F(OlderAgreementForm, MovesRecalculateAndFreezeCancelAndDeletion)
{
    TFrm_Parcelamento_IPTU f;
    showActive(f);
    novoAcordo(f);
    ASSERT_EQ(f.dm()->cdsAberto->recordCount(), 2);
    f.dm()->cdsAberto->first();
    f.DBGrid3DblClick();  // 2021/01, due today
    // The lists were reopened by the first move, so the cursor is set again. With 2021/01 gone,
    // the first row by year and instalment is 2022/01.
    f.dm()->cdsAberto->first();
    f.DBGrid3DblClick();  // 2022/01, 29 days late
    EXPECT_EQ(count("IPTU_APARCELAR", "PARCELAMENTO = '000001' AND PARCELAMENTOANO = '2024'"), 2);
    // A moved debt leaves IPTU altogether; only the paid row and the one of 2024 remain there.
    EXPECT_EQ(count("IPTU", "ANO < '2024' AND D_PAGAMENTO IS NULL"), 0);
    EXPECT_EQ(f.dm()->cdsAParcelar->recordCount(), 2);
    EXPECT_EQ(campo(f, "N_APARCELAR"), "300.00");
    EXPECT_EQ(campo(f, "N_JUROS"), "4.00");
    EXPECT_EQ(campo(f, "N_VALORTOTAL"), "304.00");

    f.Botao_Cancelar->click();
    EXPECT_EQ(messages.last(), "Atenção, cancelamento cancelado, já existe parcelas a parcelar");
    EXPECT_EQ(f.cdsDados()->state(), State::Edit);

    // The preview: three instalments from the 31st, twice into the memo.
    f.cdsDados()->field("I_PARCELAS").setValue(3);
    // 31 January tests both roundings: February 2024 has 29 days, and 304.00 does not divide
    // evenly by three.
    f.cdsDados()->field("D_VENCIMENTOP1").setValue(QDate(2024, 1, 31));
    f.BitBtn5->click();
    f.BitBtn5->click();
    EXPECT_EQ(f.Memo1->toPlainText().split('\n'),
              (QStringList{"31/01/2024", "101,34", "29/02/2024", "101,33", "31/03/2024", "101,33", "31/01/2024", "101,34",
                           "29/02/2024", "101,33", "31/03/2024", "101,33"}));

    f.Botao_Salvar->click();
    EXPECT_EQ(f.cdsDados()->state(), State::Browse);
    EXPECT_EQ(count("PARCELAMENTO_IPTU", "N_APARCELAR = 300 AND N_JUROS = 4 AND N_VALORTOTAL = 304"), 1);
    // Salvar has put the row in Browse, so the move is refused although the list has rows and
    // there are no instalments.
    f.DBGrid4DblClick();
    EXPECT_EQ(messages.last(), "Atenção,\rprimeiro clique em Alterar.");
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada, já existe(m) parcela(s) a parcelar");
    EXPECT_EQ(count("PARCELAMENTO_IPTU"), 1);

    // Moving one back restores it with the agreement's number and year.
    f.Botao_Alterar->click();
    f.dm()->cdsAParcelar->first();
    f.DBGrid4DblClick();
    EXPECT_EQ(count("IPTU", "ANO = '2021' AND PARCELAMENTO = '000001' AND PARCELAMENTOANO = '2024'"), 1);
    // The 100.00 that went back bore no surcharge, so the amount drops from 300.00 to 200.00 while
    // the 4.00 stays.
    EXPECT_EQ(campo(f, "N_APARCELAR"), "200.00");
    EXPECT_EQ(campo(f, "N_JUROS"), "4.00");

    // An instalment of the wizard under the same number and year freezes it.
    exec(QStringLiteral("INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000001', '2024', '001')"));
    f.BAtivaTabelasClick();
    // 2021/01 is open again, so the list is not empty and the refusal comes from the instalment
    // count.
    f.DBGrid3DblClick();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado, já existe parcelamento.");
    f.BitBtn5->click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado, já existe parcelamento.");
    // Still the 12 lines of the earlier previews: two runs of three instalments, each a date and
    // an amount. The refused run added none.
    EXPECT_EQ(f.Memo1->toPlainText().split('\n').size(), 12);
}

TEST_F(OlderAgreementForm, DeletionAsksTheAdministratorWithTheFormsOwnRefusal)
{
    // Inserted before the form is built, with the form's opening key, so this agreement is on
    // screen from the start. It has no debts or instalments, so the click gets past those checks
    // to the authorisation.
    exec(QStringLiteral("INSERT INTO PARCELAMENTO_IPTU (PARCELAMENTO, ANO, IDIMOVEL) VALUES ('000001', '2024', '01.001')"));
    TFrm_Parcelamento_IPTU f;
    showActive(f);
    ASSERT_EQ(campo(f, "PARCELAMENTO"), "000001");
    authoriseWith({}, {});
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado pelo ADMINISTRADOR.");
    EXPECT_EQ(count("PARCELAMENTO_IPTU"), 1);
}

TEST_F(OlderAgreementForm, ThePropertyStaysOnceDebtsAreMovedOrInstalmentsExist)
{
    TFrm_Parcelamento_IPTU f;
    showActive(f);
    novoAcordo(f);
    f.dm()->cdsAberto->first();
    f.DBGrid3DblClick();
    f.SpeedButton3->click();
    EXPECT_EQ(messages.last(), "Atenção, mudança de imóvel cancelada, já existe parcelas a parcelar");
    f.dm()->cdsAParcelar->first();
    // Moving the debt back clears the first check, so the refusals that follow can only come from
    // the instalment inserted next.
    f.DBGrid4DblClick();
    exec(QStringLiteral("INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000001', '2024', '001')"));
    f.SpeedButton3->click();
    EXPECT_EQ(messages.last(), "Atenção, mudança de imóvel cancelada, já existe parcelamento.");
    f.Botao_Cancelar->click();
    EXPECT_EQ(messages.last(), "Atenção, cancelamento cancelado, já existe parcelamento.");
    EXPECT_EQ(campo(f, "IDIMOVEL"), "01.001");
}
