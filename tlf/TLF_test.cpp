// TLF charges of an inscription: the row's defaults, value and amounts, the save checks, the bank document,
// the printouts and the charge popup as the TLF form declares it.
#include "core/charges/AcoesCobranca.h"
#include "core/charges/Frm_MandaBradesco.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"
#include "tlf/InscricaoTLF.h"
#include "tlf/TLF.h"
#include "tlf/testing/TlfFixture.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QMenu>

using namespace tlf::testing;
using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::typeAndLeave;

namespace {

// A refused save shows this text with its reason straight after the carriage return, so the tests
// append the reason. The refusal for a paid charge in the last test is spelled out in full because
// it has two carriage returns.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r");
const QString kAlterar = QStringLiteral("Atenção, primeiro clique em Alterar.");

// Takes plain ASCII with a point as the decimal sign, unlike the form's controls, which show and
// accept a comma.
fw::Decimal dec(const char* texto) { return fw::Decimal::fromString(QString::fromLatin1(texto)); }

// Prepares one taxpayer with two inscriptions on item 4711: 000001 pays and 000002 is exempt. The
// item is worth 150.00 in 2024 and 140.00 in 2023, and the fee is 7.50, so an untouched charge of
// 000001 totals 157.50 or 147.50. The figures expected in the tests follow from these rows.
class Charges : public TlfFixture {
protected:
    void SetUp() override
    {
        TlfFixture::SetUp();
        authorisers();
        // Has to equal the code of the RECEITAS row inserted next, whose text a new charge is
        // expected to show.
        core::ReceitaTLF = "1121010000";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1121010000', 'TAXA DE LICENCA')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'JOSE', '529.982.247-25')");
        item("4711", "2024", "COMERCIO", "150.00");
        item("4711", "2023", "COMERCIO", "140.00");
        inscricao("000001", "N");
        inscricao("000002", "S");
        // Dated from the real clock, not from the working year, so the fee is already in force on
        // whatever day the tests run.
        exec("INSERT INTO TEXPEDIENTE (I_D, D_DATA, N_VALOR) VALUES (1, :D, 7.50)", {{"D", QDate::currentDate().addDays(-30)}});
        core::InscricaoSelecionada = "000001";
    }
    void TearDown() override
    {
        // The code is a global that outlives the fixture, so it is emptied before the next test
        // starts.
        core::ReceitaTLF.clear();
        TlfFixture::TearDown();
    }
    // NIVEL1 is fixed at the item whose values SetUp inserts, so every inscription made here finds
    // a value in 2023 and 2024, and `isento` ("S" or "N") alone decides whether it is charged.
    void inscricao(const QString& id, const QString& isento)
    {
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, NIVEL1, ISENTO, TIPOATIVIDADE) "
             "VALUES (:ID, 1, '4711', :S, 'COMERCIO')",
             {{"ID", id}, {"S", isento}});
    }
    // A new charge typed and saved: instalment, due date as typed.
    void nova(TFrm_TLF& f, const QString& parcela, const QString& ano = {})
    {
        // An empty `ano` keeps the year the form proposes. The focus moves to another control
        // before saving so that the field typed last is left and its text reaches the row. The
        // outcome is not checked here: callers look at the messages or the table.
        f.Botao_Novo->click();
        type(control(f, "K3"), parcela);
        if (!ano.isEmpty()) retype(control(f, "K2"), ano);
        control(f, "C111J")->setFocus();
        f.Botao_Salvar->click();
    }
    static void escolhe(TFrm_TLF& f, const QString& legenda)
    {
        // Looked up by caption, so a renamed menu item fails here with its name. The assertion
        // ends this helper only, and the calling test carries on.
        QAction* item = f.acoes->item(legenda);
        ASSERT_NE(item, nullptr) << legenda.toStdString();
        item->trigger();
    }
    // A column of a saved charge as text; amounts with two decimals ("147.50").
    QString gravado(const QString& coluna, const char* parcela = "01", const char* ano = "2024")
    {
        // Reads the table and not the form's dataset, so it proves what was really saved. A column
        // name cannot be bound and is joined into the SQL, while the instalment and year are
        // bound. The inscription is always 000001, and a null gives empty text.
        const QVariant v = scalar("SELECT " + coluna + " FROM TLF WHERE IDINSCRICAO = '000001' AND PARCELA = :P AND ANO = :A",
                                  {{"P", parcela}, {"A", ano}});
        return coluna.startsWith("N_") && !v.isNull() ? fw::Decimal::fromVariant(v).toString(2) : v.toString();
    }

    // Both members are built before SetUp and destroyed after TearDown, so they cover every form a
    // test opens.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(Charges, NewChargeTakesTheInscriptionsValueAndTheFeeInForce)
{
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "TLF");
    f.Botao_Novo->click();
    // A reference to the live dataset, so each later expectation reads the record as it stands
    // after the edits made in between.
    const ClientDataset& row = *f.cdsDados();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K3"));
    EXPECT_FALSE(f.DBGrid1->isEnabled());
    EXPECT_EQ(row["ANO"].asString(), "2024");
    EXPECT_EQ(row["D_VALIDADE"].asDate(), QDate(2024, 12, 31));
    EXPECT_EQ(row["RECEITA"].asString(), "TAXA DE LICENCA");
    EXPECT_EQ(row["CONTRIBUINTE"].asString(), "JOSE");
    EXPECT_EQ(shown(f, "DBN_VALOREdit"), "150,00");
    EXPECT_EQ(shown(f, "C500J"), "7,50");
    // 150.00 + 7.50, with fine, interest and discount still at zero.
    EXPECT_EQ(shown(f, "DBN_VALORFINALEdit"), "157,50");
    for (const char* travado : {"C500J", "C600J", "C700J", "C800J"})
        EXPECT_TRUE(static_cast<QLineEdit*>(control(f, travado))->isReadOnly()) << travado;

    type(control(f, "K3"), "1");
    retype(control(f, "K2"), "23");  // another year: that year's value, the validity stays
    control(f, "C111J")->setFocus();
    // Leaving the field pads the typed "1" to two digits.
    EXPECT_EQ(row["PARCELA"].asString(), "01");
    // A short year is padded with zeros and not moved into the current century: "23" becomes
    // "0023". The value table has no row for that year, so the value falls to 0 instead of keeping
    // the 150.00 of 2024.
    EXPECT_EQ(row["ANO"].asString(), "0023");
    EXPECT_EQ(row["N_VALOR"].asDecimal(), fw::Decimal());
    retype(control(f, "K2"), "2023");
    control(f, "C111J")->setFocus();
    EXPECT_EQ(row["N_VALOR"].asDecimal(), dec("140"));
    EXPECT_EQ(row["D_VALIDADE"].asDate(), QDate(2024, 12, 31));
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    // 140.00 of 2023 plus the 7.50 fee: the fee goes by today's date and does not follow the
    // charge's year.
    EXPECT_EQ(gravado("N_VALORFINAL", "01", "2023"), "147.50");
    EXPECT_TRUE(f.DBGrid1->isEnabled());
}

TEST_F(Charges, ExemptChargesSaveAtZeroAndOthersMustBeAboveZero)
{
    // The only fee left is dated tomorrow, so a charge opened today must find none.
    exec("DELETE FROM TEXPEDIENTE");
    exec("INSERT INTO TEXPEDIENTE (I_D, D_DATA, N_VALOR) VALUES (1, :D, 9)", {{"D", QDate::currentDate().addDays(1)}});
    {
        TFrm_TLF f;  // no fee in force yet: 0
        f.Botao_AtivaDesativa->click();
        showActive(f);
        f.Botao_Novo->click();
        EXPECT_EQ(f.cdsDados()->field("N_TEXPEDIENTE").asDecimal(), fw::Decimal());
        // Set on the field itself, because the discount's control is locked. The change still
        // recomputes the total: 150.00 + 0 − 150.01 = −0.01, which shows that a negative total is
        // kept and not cut to zero. Only the save refuses it.
        f.cdsDados()->field("N_DESCONTO").setValue(QVariant::fromValue(dec("150.01")));
        EXPECT_EQ(f.cdsDados()->field("N_VALORFINAL").asDecimal(), dec("-0.01"));
        type(control(f, "K3"), "1");
        f.Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
        // A refused save leaves the new record open, so the same charge can be corrected and saved
        // again, as the next steps do.
        EXPECT_EQ(f.cdsDados()->state(), State::Insert);
        // Brings the total back to 150.00, so the empty due date is the only reason left for the
        // next refusal.
        f.cdsDados()->field("N_DESCONTO").setValue(QVariant::fromValue(fw::Decimal()));
        messages.clear();
        retype(control(f, "C11J"), "");
        control(f, "C111J")->setFocus();
        f.Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Data de Vencimento inválida!"});
        EXPECT_EQ(count("TLF"), 0);
    }
    // The fee moves from tomorrow to today, so the zero fee expected below comes from the
    // exemption and not from a missing fee.
    exec("UPDATE TEXPEDIENTE SET D_DATA = :D", {{"D", QDate::currentDate()}});
    messages.clear();
    core::InscricaoSelecionada = "000002";
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    // Instalment "00" is accepted like any other. The zero total, refused above for a paying
    // inscription, passes here because 000002 is exempt.
    nova(f, "00");
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TLF", "IDINSCRICAO = '000002' AND N_VALOR = 0 AND N_TEXPEDIENTE = 0 AND N_VALORFINAL = 0"), 1);
}

TEST_F(Charges, TheSavedRowCarriesTheTlfKeyAndEverySaveBuildsItAgain)
{
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    nova(f, "01");
    ASSERT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    // The key is the tribute, inscription, year and instalment run together: 05 + 000001 + 2024 +
    // 01.
    EXPECT_TRUE(gravado("BB_CBARRAS").contains("05000001202401")) << gravado("BB_CBARRAS").toStdString();
    EXPECT_EQ(gravado("BB_CBARRAS").size(), 44);
    const QString antes = gravado("BB_CBARRAS");
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicaoGravada());

    f.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C111J"));
    // Nothing was changed in this edit, yet the save must still leave a PIX request.
    f.Botao_Salvar->click();
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicaoGravada());
    f.Botao_Alterar->click();
    retype(control(f, "C11J"), fw::ptbr::formatDate(QDate::currentDate().addDays(10)));
    control(f, "C111J")->setFocus();
    f.Botao_Salvar->click();
    // Only the due date changed, and the key inside the barcode stays the same, so a different
    // barcode proves that the save built it again.
    EXPECT_NE(gravado("BB_CBARRAS"), antes);
}

TEST_F(Charges, PopupPrintsTheSlipTheLicenceAndTheInscriptionDocument)
{
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    nova(f, "01");
    ASSERT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    core::CNPJPrefeitura = "12.345.678/0001-90";  // the documents print their body under the organisation's row
    exec("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO) VALUES ('12.345.678/0001-90', 'PREFEITURA')");
    QStringList titulos;
    // Takes each preview in place of the window and gathers the text of all its pages into one
    // entry. The lambda refers to locals of this test, so the earlier interceptor must be put back
    // before the test ends.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        QString texto;
        for (int i = 0; i < preview.pageCount(); ++i)
            for (const auto& band : preview.page(i)->bands)
                for (const auto& item : band.items) texto += item.text + ' ';
        titulos << texto;
    });
    // The order here fixes the positions read below: slip, licence, inscription document.
    for (const char* legenda : {"Boleto", "Alvará de Licença para Localização e Funcionamento", "Inscrição Municipal"})
        escolhe(f, QString::fromUtf8(legenda));
    fw::report::ReportPreview::setInterceptor(anterior);
    // Stops the test when a printout is missing, since the lines below index the list directly.
    ASSERT_EQ(titulos.size(), 3);
    EXPECT_TRUE(titulos[0].contains("DAM TLF - Taxa de Localização e Funcionamento - 2024")) << titulos[0].toStdString();
    EXPECT_TRUE(titulos[1].contains("A L V A R Á")) << titulos[1].toStdString();
    EXPECT_TRUE(titulos[2].contains("I N S C R I Ç Ã O")) << titulos[2].toStdString();
    const QStringList ordem{"Alvará de Licença para Localização e Funcionamento", "Inscrição Municipal", "Boleto",
                            "Liberação - Taxa Expediente", "Liberação - Multa", "Liberação - Juros", "Liberação - Desconto",
                            "Calcular Multa e Juros", "Remessa Banco Bradesco", "Remessa Banco Bradesco - Período",
                            "Baixa Manual", "Remover Baixa"};
    QStringList itens;
    // Separators and accelerator marks are left out, so the comparison covers the captions and
    // their order alone. Adding or moving a menu item means changing the list above.
    for (QAction* a : f.acoes->PopupMenu1->actions())
        if (!a->isSeparator()) itens << fw::ui::withoutAccelerator(a->text());
    EXPECT_EQ(itens, ordem);
}

TEST_F(Charges, ActionsRefuseWhileBrowsingAndUnlockTheFeeForOneVisit)
{
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    nova(f, "01");
    ASSERT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    // The charge is saved and the form is only browsing, so each of these actions must answer with
    // the request to press Alterar first.
    for (const char* legenda : {"Liberação - Taxa Expediente", "Calcular Multa e Juros", "Baixa Manual", "Remover Baixa"}) {
        messages.clear();
        escolhe(f, QString::fromUtf8(legenda));
        EXPECT_EQ(messages.texts(), QStringList{kAlterar}) << legenda;
    }

    f.Botao_Alterar->click();
    messages.clear();
    // Sets who answers the next authorisation. The refusal must come from the person's role, as
    // the form is already in edit mode.
    authoriseWith("0002", "PERITO");  // not an administrator
    escolhe(f, "Liberação - Taxa Expediente");
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    authoriseWith("0001", "CHEFE");
    escolhe(f, "Liberação - Taxa Expediente");
    showActive(f);
    QWidget* taxa = control(f, "C500J");
    ASSERT_FALSE(static_cast<QLineEdit*>(taxa)->isReadOnly());
    // Leaving the field both applies the amount and locks it again, so another change needs a new
    // unlock. The total becomes 150.00 + 10.00.
    typeAndLeave(taxa, "10,00", control(f, "C11J"));
    EXPECT_TRUE(static_cast<QLineEdit*>(taxa)->isReadOnly());
    EXPECT_EQ(shown(f, "DBN_VALORFINALEdit"), "160,00");
    f.Botao_Salvar->click();
    EXPECT_EQ(gravado("N_VALORFINAL"), "160.00");
}

TEST_F(Charges, FineAndInterestOnTheValueAndTheRemittanceOfTheOneCharge)
{
    // Set before the charge is saved, because the save is what fills the BRADESCO columns checked
    // below.
    core::CodigoBanco = "237";
    TFrm_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    nova(f, "01");
    ASSERT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(gravado("BRADESCO_11"), "05000001014");  // tribute, inscription, instalment, 4th digit of the year
    EXPECT_FALSE(gravado("BRADESCO_06").isEmpty());
    f.Botao_Alterar->click();
    // Makes the charge long overdue whatever day the test runs, so that a fine is due.
    f.cdsDados()->field("D_VENCIMENTO").setValue(QDate::currentDate().addDays(-400));
    messages.clear();
    // Registered before the menu item is triggered, because the dialog is handled while that call
    // is still running. The two answers are used in the order they are queued: yes to calculating,
    // no to applying the result.
    quandoAparecer<core::TFrm_MultaJuros>([this](core::TFrm_MultaJuros& d) {
        EXPECT_EQ(core::ValorBaseMultaJuros, dec("150"));  // the value, not the final amount
        messages.answer(true);   // "Calcular Multa e Juros ?"
        messages.answer(false);  // "Confirma multa, juros …"
        d.Botao_CalcularClick();
    });
    escolhe(f, "Calcular Multa e Juros");
    ASSERT_GE(messages.messages().size(), 2u);
    // The fine of 3,00 is 2% of the base of 150. On the final amount of 157.50 it would have been
    // 3,15.
    EXPECT_TRUE(messages.messages()[1].text.startsWith("Multa : " + QString(28, ' ') + "3,00\rJuros : "))
        << messages.messages()[1].text.toStdString();
    // Answering no must leave the fine and the due date of the open row as they were.
    EXPECT_EQ(f.cdsDados()->field("N_MULTA").asDecimal(), fw::Decimal());
    EXPECT_EQ(f.cdsDados()->field("D_VENCIMENTO").asDate(), QDate::currentDate().addDays(-400));
    f.Botao_Cancelar->click();

    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
         "VALUES ('000002', '01', '2024', 5, 5, '2024-03-10')");  // another inscription's charge
    // Starts at −1, so a window that never opened is told apart from one that opened with no rows.
    int linhas = -1;
    quandoAparecer<core::TFrm_MandaBradesco>([&linhas](core::TFrm_MandaBradesco& d) {
        linhas = d.cdsDados->recordCount();
        d.close();
    });
    escolhe(f, "Remessa Banco Bradesco - Período");
    // Two charges are in the table, and the window may list only the one of the selected
    // inscription.
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(core::FiltroTributo, "T L F");

    exec("UPDATE TLF SET D_PAGAMENTO = '2024-03-01' WHERE IDINSCRICAO = '000001'");
    // The payment was written behind the form's back, so the row is opened again for the form to
    // see it.
    f.module()->openRow({"000001"});
    messages.clear();
    escolhe(f, "Calcular Multa e Juros");
    // The form is not editing here, yet the answer is about the payment and not about Alterar: the
    // paid check comes first.
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rDocumento pago."});
}
