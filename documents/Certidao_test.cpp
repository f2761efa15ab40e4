// The certificate record and form: numbering, defaults, bank columns, the amounts and their releases, the
// administrator's guards and the print guards.
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MainMenu.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "documents/Certidao.h"
#include "framework/report/Preview.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

// Spelled out instead of taken from core::NaoAutorizadoPeloAdministrador, so a change of that text
// makes the tests fail.
const QString kRecusa = QStringLiteral("Atenção, procedimento não autorizado pelo ADMINISTRADOR.");

class Certidao : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The year and the date have to stand before a test uses its form: the settings read the
        // year at construction, the defaults read the date at Novo.
        core::AnoTrabalho = "2022";
        core::DefineHoje(QDate(2022, 1, 10));
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        officeFee();
        authorisers();
    }
    void TearDown() override
    {
        // Gives up the fixed date, which would otherwise carry over into the next test.
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    // A new certificate of taxpayer 1 due on `vencimento`, saved through the form.
    void emite(TFrm_Certidao& form, const QDate& vencimento)
    {
        // Novo comes first because its defaults set the due date to today; the assignment after it
        // is what gives the row another one.
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    QVariant ultima(const QString& coluna)
    {
        // The numbers are zero-filled text of equal length, so the highest in text order is also
        // the highest number.
        return scalar("SELECT " + coluna + " FROM CERTIDAO ORDER BY IDCERTIDAO DESC ROWS 1");
    }
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(Certidao, NewCertificateNumberDefaultsAndValidityByClient)
{
    const struct {
        int cliente;
        QDate validade;
    } clientes[] = {{1, QDate(2022, 7, 9)}, {25, QDate(2022, 4, 10)}, {7, QDate(2022, 3, 11)}};
    // An earlier year holds 000123, so a count restarting with each year would give 000001 for
    // 2022 instead of the expected 000124.
    exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO) VALUES ('000123', '2021')");
    for (const auto& c : clientes) {
        SCOPED_TRACE(c.cliente);
        // Set before Novo, because the validity is worked out when the row receives its defaults.
        core::CodigoCliente = c.cliente;
        TFrm_Certidao form;
        form.Botao_NovoClick();
        const ClientDataset& row = *form.cdsDados();
        EXPECT_EQ(row.field("IDCERTIDAO").asString(), "000124");
        EXPECT_EQ(row.field("ANO").asString(), "2022");
        EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate(2022, 1, 10));
        EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate(2022, 1, 10));
        EXPECT_EQ(row.field("D_VALIDADE").asDate(), c.validade);
        EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), fw::Decimal::fromString("5.00"));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("5.00"));
        // Nothing is saved, so the next client is offered 000124 again rather than 000125.
        form.Botao_CancelarClick();
    }
}

TEST_F(Certidao, BankColumnsOfTheExamples)
{
    // Certificate 000045 of 2022, due on 15/03/2022.
    const struct {
        const char* banco;
        bool anoMesDia;
        const char* convenio;
        const char* coluna;
        // Zero-based position where the comparison starts; 19 skips the first 19 digits of the bar
        // code, which these cases leave unchecked.
        int inicio;
        // Compared as a prefix. The bar code cases read as date, tribute code, number and year,
        // 20220315 10 000045 2022, and then zeros; with the day first the date part is 15032022.
        // The BRADESCO_11 case has the year as 22: 10 000045 22 0.
        const char* esperado;
    } casos[] = {
        {"001", true, "1234", "BB_CBARRAS", 19, "2022031510000045202200000"},
        {"001", false, "1234", "BB_CBARRAS", 19, "1503202210000045202200000"},
        {"104", false, "0000", "BB_NOSSONUM", 0, "24100000452022000"},  // the Caixa slip of the short key
        {"237", false, "0000", "BRADESCO_11", 0, "10000045220"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.anoMesDia ? " ano/mês/dia" : ""));
        exec("DELETE FROM CERTIDAO");
        // With 000044 as the highest number, the certificate saved next becomes 000045 in each
        // case; rows left from the case before would push it higher.
        exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO) VALUES ('000044', '2021')");
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        core::ConvenioArrecadacao = c.convenio;
        TFrm_Certidao form;
        emite(form, QDate(2022, 3, 15));
        // A refused save would leave 000044 as the latest row, so the messages are checked before
        // the columns are read.
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        const QString valor = ultima(c.coluna).toString().mid(c.inicio);
        EXPECT_TRUE(valor.startsWith(c.esperado)) << valor.toStdString();
    }
}

TEST_F(Certidao, FeeTypedOnANewRowAmountsReleasedByTheAdministratorOnly)
{
    TFrm_Certidao form;
    // Focus is checked below, and Qt gives keyboard focus to widgets of the active window.
    core::testing::showActive(form);
    const auto escolhe = [&](const char* legenda) { form.Acoes->item(QString::fromUtf8(legenda))->trigger(); };
    auto* taxa = static_cast<QLineEdit*>(control(form, "C500J"));
    auto* multa = static_cast<QLineEdit*>(control(form, "C600J"));
    QWidget* vencimento = control(form, "C50J");

    // New row: the fee is typed without a release and stays open; the fine is locked.
    form.Botao_NovoClick();
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C21J"));
    EXPECT_FALSE(taxa->isReadOnly());
    EXPECT_TRUE(multa->isReadOnly());
    form.cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);
    // The field is left as well as typed in: leaving is the moment a released amount would lock
    // again, and C500J must not.
    core::testing::typeAndLeave(taxa, "0,00", vencimento);
    EXPECT_FALSE(taxa->isReadOnly());
    // No amount is checked: a certificate of 0 is saved, with no bar code and no PIX request.
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // COALESCE accepts a null and an empty bar code alike.
    EXPECT_EQ(count("CERTIDAO", "N_VALORFINAL = 0 AND COALESCE(BB_CBARRAS, '') = ''"), 1);

    // A changed row locks all four; a released fine locks again when left, a released fee does not.
    form.Botao_AlterarClick();
    EXPECT_TRUE(taxa->isReadOnly());
    EXPECT_TRUE(multa->isReadOnly());
    authoriseWith("0002", "PERITO");
    escolhe("Liberação - Multa");
    EXPECT_EQ(messages.last(), kRecusa);
    EXPECT_TRUE(multa->isReadOnly());
    authoriseWith("0001", "CHEFE");
    escolhe("Liberação - Multa");
    // Made active again so that typeAndLeave can move the focus out of C600J.
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(multa->isReadOnly());
    core::testing::typeAndLeave(multa, "2,00", vencimento);
    EXPECT_TRUE(multa->isReadOnly());
    authoriseWith("0001", "CHEFE");
    escolhe("Liberação - Taxa Expediente");
    QApplication::setActiveWindow(&form);
    core::testing::typeAndLeave(taxa, "8,00", vencimento);
    EXPECT_FALSE(taxa->isReadOnly());
    // The fee of 8.00 replaces the 0.00 saved before, and with 2.00 of fine the total is 10.00.
    EXPECT_EQ(form.cdsDados()->field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("10.00"));

    // The settlement's removal asks the administrator, not an advanced user.
    messages.clear();
    authoriseWith("0002", "PERITO");
    // The manual settlement accepts the advanced user's authorisation, unlike its removal below.
    escolhe("Baixa Manual");
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_FALSE(form.cdsDados()->field("D_PAGAMENTO").isNull());
    authoriseWith("0002", "PERITO");
    escolhe("Remover Baixa");
    EXPECT_EQ(messages.last(), kRecusa);
    // The refusal has to leave the payment date in place, not just show a message.
    EXPECT_FALSE(form.cdsDados()->field("D_PAGAMENTO").isNull());
    authoriseWith("0001", "CHEFE");
    escolhe("Remover Baixa");
    EXPECT_TRUE(form.cdsDados()->field("D_PAGAMENTO").isNull());
    form.Botao_SalvarClick();
    // The amounts survive the removal, while the payment date is gone from the table as well.
    EXPECT_EQ(count("CERTIDAO", "N_VALORFINAL = 10 AND D_PAGAMENTO IS NULL"), 1);

    // Deleting asks the administrator too.
    authoriseWith("0002", "PERITO");
    form.Botao_ExcluirClick();
    EXPECT_EQ(messages.last(), kRecusa);
    EXPECT_EQ(count("CERTIDAO"), 1);
}

TEST_F(Certidao, DueDateRequiredAndThePrintGuards)
{
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_Certidao"));
    TFrm_Certidao form;
    form.Botao_NovoClick();
    form.cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);
    // Novo filled in today's date, so it has to be emptied to reach the check.
    form.cdsDados()->field("D_VENCIMENTO").setValue(QVariant());
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\nData de Vencimento inválida!");
    // The failed save keeps the row in insertion, and that state is why the print attempt below is
    // refused.
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    form.CeridoNegativadeBoletos1Click();
    EXPECT_EQ(messages.last(), "Atenção, primeiro conclua a digitação.");
    form.Botao_CancelarClick();

    QStringList vistos;
    // Records one title per preview opened. The former interceptor is put back further down, since
    // the setting outlives this test.
    const auto anterior = fw::report::ReportPreview::setInterceptor(
        [&](fw::report::ReportPreview& p) { vistos << p.report().title; });
    exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, D_PAGAMENTO) "
         "VALUES ('000001', '2022', 1, 5, '2022-01-10', '2022-01-10', '2022-01-10')");
    form.module()->openRow({"000001", "2022"});
    messages.clear();
    form.Boleto1Click();
    // The whole list is compared, so a second message after the refusal would fail the test too.
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
    form.CeridoNegativadeBoletos1Click();  // a settled fee: the certificate still prints
    exec("UPDATE CERTIDAO SET D_PAGAMENTO = NULL");
    // The form works on its loaded copy of the row, so the payment cleared in the table shows
    // after reopening.
    form.module()->openRow({"000001", "2022"});
    form.Boleto1Click();
    fw::report::ReportPreview::setInterceptor(anterior);
    // The certificate of the settled fee and the slip of the open one; the refused slip opened no
    // preview.
    EXPECT_EQ(vistos.size(), 2);
}

// The slip of a settled fee is refused as settled before anything else, also while its row is being edited; an open
// fee's slip waits for the edit to end.
TEST_F(Certidao, TheSlipOfASettledFeeIsRefusedAsSettledWhileEditedToo)
{
    exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, D_PAGAMENTO) "
         "VALUES ('000001', '2022', 1, 5, '2022-01-10', '2022-01-10', :P)",
         {{"P", QDate(2022, 1, 10)}});
    TFrm_Certidao form;
    form.module()->openRow({"000001", "2022"});
    for (const auto& [pago, esperado] : {std::pair{true, "Atenção, procedimento cancelado, documento já foi baixado."},
                                         std::pair{false, "Atenção, primeiro conclua a digitação."}}) {
        if (!pago) {
            // The edit of the first round is dropped before the row is changed in the table and
            // loaded again.
            form.Botao_CancelarClick();
            exec("UPDATE CERTIDAO SET D_PAGAMENTO = NULL");
            form.module()->openRow({"000001", "2022"});
        }
        form.Botao_AlterarClick();
        ASSERT_EQ(form.cdsDados()->state(), State::Edit) << core::testing::joined(messages.texts());
        // Cleared after entering the edit, so the comparison sees what the slip alone said.
        messages.clear();
        form.Boleto1Click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(esperado)}) << pago;
    }
    form.Botao_CancelarClick();
}

TEST_F(Certidao, TheMenuItemsFindTheFormAndTheList)
{
    const QStringList esperando = core::countMainMenuItems().waitingTargets();
    for (const char* nome : {"TFrm_Certidao", "TFrm_Relatorio91"}) EXPECT_FALSE(esperando.contains(QString::fromLatin1(nome))) << nome;
}

// By keyboard: the context-menu key and Shift+F10 open the certificate's menu from a field or a button of the
// record, its letters choose the certificate or its slip, and Ctrl+P prints the certificate from anywhere.
TEST_F(Certidao, ThePrintoutsOpenFromTheKeyboard)
{
    // The fee is unpaid, so the slip is not refused as settled.
    exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO) "
         "VALUES ('000001', '2022', 1, 5, '2022-01-10', '2022-01-10')");
    TFrm_Certidao form;
    core::testing::showActive(form);
    form.module()->openRow({"000001", "2022"});
    QStringList vistos;
    const auto anterior = fw::report::ReportPreview::setInterceptor(
        [&](fw::report::ReportPreview& p) { vistos << p.report().title; });

    const struct {
        const char* foco;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        Qt::Key letra;
    } casos[] = {{"C21J", Qt::Key_Menu, Qt::NoModifier, Qt::Key_C},
                 {"Botao_Novo", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_B}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.foco);
        form.findChild<QWidget*>(c.foco)->setFocus();
        // The key goes to the focused widget, not to the form, so the case shows that the field or
        // button lets it through to the menu.
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.modificadores);
        // Asserted rather than expected, since the letter is sent to the popup next.
        ASSERT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(form.Acoes->PopupMenu1));
        QTest::keyClick(form.Acoes->PopupMenu1, c.letra);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // C100 is a multi-line editor, a control that could have kept the key for itself.
    form.findChild<QWidget*>("C100")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    fw::report::ReportPreview::setInterceptor(anterior);

    // The size is asserted before the entries are indexed; two printouts from the popup and one
    // from Ctrl+P make three.
    ASSERT_EQ(vistos.size(), 3) << core::testing::joined(messages.texts());
    EXPECT_NE(vistos[0], vistos[1]);  // the certificate, then its slip
    EXPECT_EQ(vistos[2], vistos[0]);
}
