// Other fees: a new charge's defaults and number, the final value and the save checks, the bank columns of each
// bank, twin numbers, the popup (releases, fine and interest, manual settlement, remittance) and the searches.
#include "core/charges/Frm_MandaBradesco.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "fees/OutrasTaxas.h"
#include "framework/forms/SearchPages.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::dec;
using core::testing::dinheiro;

namespace {

// Opens the refusals raised on saving. The refusal for a paid document has other line breaks and
// is spelt out where it is tested.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

// The bank, year and account settings are globals of core, so a test sets them before it creates
// the form that reads them.
class OutrasTaxas : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2024";
        // Must be one of the accounts inserted below, or the account list would have no name to
        // show for a new charge.
        core::ReceitaOutrasTaxas = "1.1.1.3.03.1.3.0";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.3.03.1.3.0', 'OUTRAS TAXAS')");
        // A second account, so that a test can move a charge away from the default one.
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.3.03.1.4.0', 'TAXA DE CEMITÉRIO')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        officeFee();
        authorisers();
    }
    // A new charge of taxpayer 1 with its value and due date, saved through the form.
    void emite(TFrm_OutrasTaxas& form, const char* valor, const QDate& vencimento)
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        row["TIPOGUIA"] = "TAXA DE EVENTOS";
        row["N_VALOR"] = dinheiro(valor);
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    // Reads the stored row, not the form's copy. The column name is joined into the SQL because a
    // name cannot be a bound parameter, so pass fixed names only. The year is not part of the
    // condition, so the number must be unique in the test.
    QVariant coluna(const QString& nome, const QString& idtaxa = "000001")
    {
        return scalar("SELECT " + nome + " FROM OUTRASTAXAS WHERE IDTAXA = :K", {{"K", idtaxa}});
    }
    // The caption is given without its mnemonic mark: "Liberação - Desconto" finds the item shown
    // as "Liberação - &Desconto".
    void escolhe(TFrm_OutrasTaxas& form, const char* legenda) { form.Acoes->item(QString::fromUtf8(legenda))->trigger(); }
    // Call it before the action that asks for the authorisation.
    void autoriza(const QString& codigo, const QString& senha) { authoriseWith(codigo, senha); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(OutrasTaxas, NewChargeTakesTheFeeInForceAndTheNextNumberOverAllYears)
{
    TFrm_OutrasTaxas form;
    // The focus check below needs this: Qt reports a focus widget only for an active window.
    core::testing::showActive(form);
    EXPECT_EQ(form.windowTitle(), "Outras Taxas");
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);  // no 000001 of 2024 yet
    form.Botao_NovoClick();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("IDTAXA").asString(), "000001");
    EXPECT_EQ(row.field("ANO").asString(), "2024");
    EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("IDRECEITA").asString(), "1.1.1.3.03.1.3.0");
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), dec("5.00"));
    // No value has been entered yet, so the total is just the 5,00 fee, worked out before any
    // save.
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("5.00"));
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C21J"));
    EXPECT_EQ(form.C91J->currentText(), "OUTRAS TAXAS");
    // These amounts start locked and are opened through the popup's release items, as the popup
    // test does for the discount in C800J.
    for (const char* nome : {"C500J", "C600J", "C700J", "C800J"})
        EXPECT_TRUE(static_cast<QLineEdit*>(control(form, nome))->isReadOnly()) << nome;
    // The save insists on a taxpayer, the one required field that has no default.
    form.cdsDados()->field("I_IDCONTRIBUINTE") = 1;
    form.Botao_SalvarClick();  // value 0: the fee alone is the final value
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("OUTRASTAXAS", "IDTAXA = '000001' AND ANO = '2024' AND N_VALOR = 0 AND N_VALORFINAL = 5"), 1);

    // The highest number belongs to another year, yet the next charge of 2024 becomes 000008: the
    // count does not restart with the year.
    exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO) VALUES ('000007', '2023')");
    form.Botao_NovoClick();
    EXPECT_EQ(form.cdsDados()->field("IDTAXA").asString(), "000008");
    EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2024");
    form.Botao_CancelarClick();
}

TEST_F(OutrasTaxas, FinalValueAndTheSaveChecks)
{
    TFrm_OutrasTaxas form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // Every amount is set without saving, so the total checked below has to follow the assignments
    // themselves.
    row["N_VALOR"] = dinheiro("50.00");
    row["N_MULTA"] = dinheiro("1.00");
    row["N_JUROS"] = dinheiro("0.50");
    row["N_DESCONTO"] = dinheiro("6.50");
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("50.00"));  // 50 + 5 + 1 + 0,50 - 6,50
    form.Botao_CancelarClick();

    // With the 5,00 fee the first case gives 1,00 + 5,00 - 6,01 = -0,01 and the second exactly
    // 0,00, so both sides of the limit are covered. The third has a good total of 15,00 and lacks
    // only its due date.
    const struct {
        const char *valor, *desconto;
        QDate vencimento;
        QString mensagem;
    } recusas[] = {
        {"1.00", "6.01", QDate(2024, 5, 2), kCancelado + "Valor final igual ou inferior a zero."},
        {"0.00", "5.00", QDate(2024, 5, 2), kCancelado + "Valor final igual ou inferior a zero."},
        {"10.00", "0.00", QDate(), kCancelado + "Data de Vencimento inválida!"},
    };
    for (const auto& r : recusas) {
        messages.clear();
        form.Botao_NovoClick();
        row["I_IDCONTRIBUINTE"] = 1;
        row["N_VALOR"] = dinheiro(r.valor);
        row["N_DESCONTO"] = dinheiro(r.desconto);
        // A new charge already has today as its due date, so the missing date must be written as a
        // null to clear it.
        row["D_VENCIMENTO"] = r.vencimento.isValid() ? QVariant(r.vencimento) : QVariant();
        form.Botao_SalvarClick();
        EXPECT_EQ(messages.texts(), QStringList{r.mensagem});
        // A refused charge stays in insertion with its data, so it can be corrected. The test has
        // to cancel it before starting the next one.
        EXPECT_EQ(row.state(), State::Insert);
        form.Botao_CancelarClick();
    }
    // The taxpayer is asked for first.
    messages.clear();
    // The defaults already give a total of 5,00 and a due date, so the taxpayer is all that stops
    // this save.
    form.Botao_NovoClick();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{"Campo com preenchimento obrigatório!"});
    form.Botao_CancelarClick();
    EXPECT_EQ(count("OUTRASTAXAS"), 0);
}

TEST_F(OutrasTaxas, BankColumnsOfEachBank)
{
    // Charge 000001 of 2024 due on 05/03/2024.
    const struct {
        // The expected text is compared from position inicio of the column, and only as a prefix.
        // In the first case it reads 20240305, the due date, then 11, the tribute code, 000001,
        // the charge, 2024, its year, and zeros. In the Bradesco case 11, 000001 and 24 are the
        // tribute, the charge and the short year, followed by a 0.
        const char* banco;
        bool anoMesDia;
        const char *convenio, *beneficiario, *coluna;
        int inicio;
        const char* esperado;
    } casos[] = {
        {"001", true, "1234", "123456", "BB_CBARRAS", 19, "2024030511000001202400000"},
        {"001", false, "1234", "123456", "BB_CBARRAS", 19, "0503202411000001202400000"},
        {"341", true, "1234", "123456", "BB_CBARRAS", 19, "0503202411000001202400000"},  // another bank: day first
        {"237", false, "1234", "123456", "BRADESCO_11", 0, "11000001240"},
        {"104", false, "0000", "123456", "BB_NOSSONUM", 0, "24110000012024000-"},  // the Caixa slip
        {"104", false, "0000", "000000", "BB_NOSSONUM", 0, "80"},  // no agreement of any kind: the document number
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.beneficiario);
        // Emptying the table makes each case start again at 000001, the number that the expected
        // texts contain and that coluna looks up by default.
        exec("DELETE FROM OUTRASTAXAS");
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        core::ConvenioArrecadacao = c.convenio;
        core::CodigoBeneficiario = c.beneficiario;
        // Created inside the loop, after the globals of the case are in place.
        TFrm_OutrasTaxas form;
        emite(form, "100.00", QDate(2024, 3, 5));
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        const QString valor = coluna(c.coluna).toString().mid(c.inicio);
        EXPECT_TRUE(valor.startsWith(c.esperado)) << valor.toStdString();
        const bool bradesco = QString(c.banco) == "237";
        // For bank 237 all three columns must be filled; for the others it is enough that one of
        // them is null.
        EXPECT_EQ(!coluna("BRADESCO_06").isNull() && !coluna("BRADESCO_07").isNull() && !coluna("BRADESCO_12").isNull(),
                  bradesco);
        if (QString(c.beneficiario) == "000000") EXPECT_EQ(coluna("BB_NOSSONUM").toString().size(), 17);
    }
    const QByteArray requisicao = core::testing::PastaPixDeTeste::requisicao();
    EXPECT_TRUE(requisicao.contains("\"descricaoPagamento\": \"Outras Taxas\""));
}

TEST_F(OutrasTaxas, AnOpenChargeHoldingTheSameBankNumberRefusesTheSave)
{
    // The bank number is made from the charge number and a two-digit year. The next charge is
    // 000051, one above the 000050 inserted here, so it would get 11 + 000051 + 24 + 0 =
    // 11000051240, which the older row already holds.
    core::CodigoBanco = "237";
    // An older open charge that holds the number 000051 of 2024 would get.
    exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, BRADESCO_11) VALUES ('000050', '2014', '11000051240')");
    TFrm_OutrasTaxas form;
    emite(form, "30.00", QDate(2024, 3, 5));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kCancelado)) << messages.last().toStdString();
    // The message names the charge that holds the number, so the clerk can find it.
    EXPECT_TRUE(messages.last().contains("000050")) << messages.last().toStdString();
    // Nothing was written: the new charge is still being inserted and the older row remains the
    // only one in the table.
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("OUTRASTAXAS"), 1);
    form.Botao_CancelarClick();

    // The number 000051 was never stored, so the second attempt gets it again and meets the same
    // bank number, this time on a paid charge.
    exec("UPDATE OUTRASTAXAS SET D_PAGAMENTO = '2014-05-01'");  // paid: its number is free again
    messages.clear();
    emite(form, "30.00", QDate(2024, 3, 5));
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(coluna("BRADESCO_11", "000051").toString(), "11000051240");
}

TEST_F(OutrasTaxas, PopupReleasesFinesSettlesAndRemits)
{
    core::CodigoBanco = "237";
    TFrm_OutrasTaxas form;
    core::testing::showActive(form);
    QStringList itens;
    // Separators have no text to compare. The captions are checked with their mnemonic marks, so a
    // changed shortcut letter fails too.
    for (QAction* a : form.Acoes->PopupMenu1->actions())
        if (!a->isSeparator()) itens << a->text();
    EXPECT_EQ(itens, (QStringList{"&Boleto", "&Liberação - Taxa Expediente", "Liberação - &Multa", "Liberação - &Juros",
                                  "Liberação - &Desconto", "&Calcular Multa e Juros", "&Remessa do Banco Bradesco",
                                  "B&aixa Manual", "R&emover Baixa"}));
    itens.clear();
    for (QAction* a : form.Acoes->PopupMenu2->actions()) itens << a->text();
    EXPECT_EQ(itens, (QStringList{"B&aixa Manual", "R&emover Baixa"}));

    // Due 400 days ago, so that the later calculation certainly finds a fine and interest to
    // charge.
    emite(form, "100.00", QDate::currentDate().addDays(-400));
    ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());

    // The remittance of the row: its Bradesco columns, and the charge found under "OUTRAS TAXAS".
    quandoAparecer<core::TFrm_MandaBradesco>([this](core::TFrm_MandaBradesco& d) {
        // The handler is set up before the menu item is triggered, since it acts on the window
        // that the item opens.
        EXPECT_EQ(d.E_Identificacao->text(), coluna("BRADESCO_06").toString());
        EXPECT_EQ(d.E_Documento->text(), coluna("BRADESCO_07").toString());
        // Together the five parameters must select just the saved charge; DOIS and QUATRO are its
        // number and year.
        EXPECT_EQ(d.cdsDados->param("UM").toString(), "0.000.000.0000.0000");
        EXPECT_EQ(d.cdsDados->param("DOIS").toString(), "000001");
        EXPECT_EQ(d.cdsDados->param("TRES").toString(), "00");
        EXPECT_EQ(d.cdsDados->param("QUATRO").toString(), "2024");
        EXPECT_EQ(d.cdsDados->param("TTRIBUTO").toString(), "OUTRAS TAXAS");
        EXPECT_EQ(d.cdsDados->recordCount(), 1);
        // The handler closes the window itself, otherwise the test could not go on past the menu
        // item.
        d.close();
    });
    escolhe(form, "Remessa do Banco Bradesco");
    EXPECT_EQ(core::FiltroTributo, "OUTRAS TAXAS");
    EXPECT_TRUE(QDir(pasta.caminho()).exists("REMESSA_BRADESCO"));

    // Release of the discount, by an administrator.
    form.Botao_AlterarClick();
    // The charge is put into edition first, and the authorisation is prepared before the item that
    // asks for it.
    autoriza("0001", "CHEFE");
    escolhe(form, "Liberação - Desconto");
    EXPECT_FALSE(static_cast<QLineEdit*>(control(form, "C800J"))->isReadOnly());

    // Fine and interest on the value, confirmed by an advanced user.
    quandoAparecer<core::TFrm_MultaJuros>([this](core::TFrm_MultaJuros& d) {
        // Fine and interest are taken on the 100,00 alone, without the 5,00 fee that is part of
        // the final value.
        EXPECT_EQ(core::ValorBaseMultaJuros, dec("100.00"));
        // The two answers and the authorisation are lined up first, because the calculation asks
        // for them while the click is still running.
        messages.answer(true);
        messages.answer(true);
        autoriza("0002", "PERITO");
        d.Botao_CalcularClick();
    });
    escolhe(form, "Calcular Multa e Juros");
    // Only the sign is checked, as the exact amounts depend on the day the test runs.
    EXPECT_GT(form.cdsDados()->field("N_MULTA").asDecimal(), fw::Decimal());
    // The calculation also moves the due date from 400 days ago to today.
    EXPECT_EQ(form.cdsDados()->field("D_VENCIMENTO").asDate(), QDate::currentDate());
    form.Botao_SalvarClick();
    // 100,00 and the 5,00 fee make 105,00, so anything above that comes from the fine and
    // interest.
    EXPECT_EQ(count("OUTRASTAXAS", "N_MULTA > 0 AND N_VALORFINAL > 105 AND D_VENCIMENTO = CURRENT_DATE"), 1);

    // Settled by hand, then the settlement removed (the settling bank with it).
    form.Botao_AlterarClick();
    autoriza("0002", "PERITO");
    // The settlement takes today as the payment date and the whole final value as the amount paid;
    // both reach the table with the save.
    escolhe(form, "Baixa Manual");
    form.Botao_SalvarClick();
    EXPECT_EQ(count("OUTRASTAXAS", "D_PAGAMENTO = CURRENT_DATE AND N_PAGAMENTO = N_VALORFINAL"), 1);
    messages.clear();
    // From here the charge is paid, so calculating is refused before any window opens.
    escolhe(form, "Calcular Multa e Juros");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rDocumento pago."});
    exec("UPDATE OUTRASTAXAS SET BB_BANCOBAIXA = '237'");
    // The settling bank was written straight to the table, so the row is read again; the form's
    // copy would not know of it.
    form.module()->openRow({"000001", "2024"});
    form.Botao_AlterarClick();
    autoriza("0002", "PERITO");
    escolhe(form, "Remover Baixa");
    form.Botao_SalvarClick();
    // The amount paid goes back to 0, while the dates and the settling bank become null.
    EXPECT_EQ(count("OUTRASTAXAS", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
}

TEST_F(OutrasTaxas, SearchPages)
{
    // The rows are crossed on purpose: the one issued on 15/03/2024 belongs to 2023, and the one
    // of 2024 was issued a day later. Each condition below therefore finds a different charge.
    exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, D_EMISSAO) VALUES ('000012', '2023', 1, '2024-03-15')");
    exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, D_EMISSAO) VALUES ('000013', '2024', 1, '2024-03-16')");
    TFrm_OutrasTaxas form;
    auto& simples = *form.TabPesquisaS;
    const QStringList titulos{"Código", "Ano", "Contribuinte", "CPF", "CNPJ", "Dt.Emissão"};
    for (int i = 0; i < titulos.size(); ++i) EXPECT_EQ(simples.DBGrid1->columnTitle(i), titulos[i]);
    EXPECT_EQ(simples.normalised("IDTAXA", "12"), "000012");
    // Only the code has a padding rule; other columns are searched with the text unchanged.
    EXPECT_EQ(simples.normalised("CPF", "111"), "111");  // as typed

    // Composed: a date typed as eight digits, then a condition on the year; removing the first still runs.
    auto& composta = *form.TabPesquisaC;
    form.PageControl1->setCurrentWidget(&composta);
    EXPECT_EQ(composta.Campo->count(), 3);
    composta.Campo->setCurrentText("Data de Emissão");
    // The choice is made in code, so the handler of a changed field is called directly. It must
    // run before the value is typed, which is read according to the column chosen.
    composta.CampoChange();
    composta.ProcuraC->setText("15032024");
    EXPECT_EQ(composta.ProcuraCValor->text(), "15/03/2024");
    // A ninth digit makes the date invalid. The field is emptied along with the message, which is
    // why the date is typed again below.
    composta.ProcuraC->setText("150320241");
    EXPECT_EQ(messages.last(), "Atenção, esse valor não é válido!");
    EXPECT_TRUE(composta.ProcuraC->text().isEmpty());
    composta.ProcuraC->setText("15032024");
    composta.BitBtn3Click();
    // Joined by OR, the conditions find both charges; joined by AND they would find none.
    composta.LOGICA->setCurrentText("OU");
    composta.Campo->setCurrentText("Ano");
    composta.CampoChange();
    composta.ProcuraC->setText("2024");
    composta.BitBtn3Click();
    ASSERT_EQ(composta.Consulta->count(), 2);
    composta.BitBtn4Click();
    EXPECT_EQ(composta.DBGrid2->dataset()->recordCount(), 2);
    composta.Consulta->setCurrentRow(0);
    // What remains is the condition on the year, which was added with an OR and now has nothing
    // before it. The query must still be valid, and it finds only the charge of 2024.
    composta.BitBtn2Click();
    messages.clear();
    composta.BitBtn4Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(composta.DBGrid2->dataset()->recordCount(), 1);
    // A double click on the result opens that charge in the form.
    composta.DBGrid2DblClick();
    EXPECT_EQ(form.cdsDados()->field("IDTAXA").asString(), "000013");

    // A number typed as the clerk writes it (the page's rule for "N_" columns).
    const auto numero = fw::forms::composedValue(fw::forms::ColumnKind::Number, "1234,5");
    ASSERT_TRUE(numero);
    // The text shown is completed to two decimals and grouped by thousands; the value for the
    // query is kept apart in forQuery.
    EXPECT_EQ(numero->shown, "1.234,50");
    fw::forms::ComposedQuery valor;  // written into the condition as the exact number 1234.50
    valor.add({false, "N_VALOR", "Valor", 0, numero->shown, numero->forQuery});
    EXPECT_EQ(valor.params()->value("C1").value<fw::Decimal>(), dec("1234.50"));
    // The check on single keys is looser than the check on the finished value: a question mark may
    // be typed in a number, yet it is refused as a value by itself.
    EXPECT_TRUE(fw::forms::composedKeyAccepted(fw::forms::ColumnKind::Number, '?'));
    EXPECT_FALSE(fw::forms::composedValue(fw::forms::ColumnKind::Number, "?"));
    EXPECT_FALSE(fw::forms::composedKeyAccepted(fw::forms::ColumnKind::Number, 'a'));
}

TEST_F(OutrasTaxas, RegisteredWithItsPrintouts)
{
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_OutrasTaxas"));
    // Printouts are found by class name at run time, so one that was not registered would show up
    // here and not when the program is built.
    for (const char* classe : {"TFrm_Boleto5", "TFrm_Relatorio61", "TFrm_Relatorio58"})
        EXPECT_TRUE(core::FeatureRegistry::hasReport(classe)) << classe;
}

TEST_F(OutrasTaxas, RevenueAccountByListOrRegisterAndTheBurialColumnsKept)
{
    // The key is the form's opening key, 000001 of 2024, so the form shows this charge as soon as
    // it is created.
    exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, IDRECEITA, FALECIDO, D_SEPULTAMENTO, LOCALSEPULTAMENTO, "
         "N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_EMISSAO) VALUES ('000001', "
         "'2024', 1, '1.1.1.3.03.1.3.0', 'JOSE', '2024-01-02', 'CEMITERIO SAO JOSE', 10, 5, 0, 0, 0, 15, '2024-03-05', "
         "'2024-02-01')");
    TFrm_OutrasTaxas form;
    core::testing::showActive(form);
    ClientDataset& row = *form.cdsDados();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(form.C91J->currentText(), "OUTRAS TAXAS");
    const int cemiterio = form.C91J->findText("TAXA DE CEMITÉRIO");
    form.C91J->setCurrentIndex(cemiterio);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it. Here and after Alterar the same choice is made, and only the state of the row
    // differs.
    emit form.C91J->activated(cemiterio);  // browsing: the row does not change
    EXPECT_EQ(row.field("IDRECEITA").asString(), "1.1.1.3.03.1.3.0");
    EXPECT_EQ(row.state(), State::Browse);

    form.Botao_AlterarClick();
    form.C91J->setCurrentIndex(cemiterio);
    emit form.C91J->activated(cemiterio);
    EXPECT_EQ(row.field("IDRECEITA").asString(), "1.1.1.3.03.1.4.0");
    // The code field is bound to the same column, so it follows the choice made in the list.
    EXPECT_EQ(shown(form, "C2J"), "1.1.1.3.03.1.4.0");

    // Alt+2: the revenue register, where an account is included; Yes copies it and the list offers it.
    QTimer::singleShot(0, &guard, [this] {
        // Runs from a zero timer inside the register's modal loop, while the click that opened it
        // is still waiting.
        auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(registro, nullptr);
        // Inserted after the form has loaded its accounts, so the list can offer it only if it is
        // queried again.
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.3.03.1.5.0', 'TAXA DE FEIRA')");
        registro->module()->openRow({"1.1.1.3.03.1.5.0"});
        registro->Botao_Fechar->click();
    });
    // The Yes has to be ready before the click, because the question comes up before the click
    // returns.
    messages.answer(true);
    form.SpeedButton1->click();
    EXPECT_EQ(row.field("IDRECEITA").asString(), "1.1.1.3.03.1.5.0");
    // The two accounts of SetUp and the one just included.
    EXPECT_EQ(form.C91J->count(), 3);
    EXPECT_EQ(form.C91J->currentText(), "TAXA DE FEIRA");

    row["TIPOGUIA"] = "SEPULTAMENTO";
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The burial columns have no field in the window and must come through an edit unchanged. The
    // bar code was null in the inserted row, so its presence shows that the save filled in the
    // bank columns.
    EXPECT_EQ(count("OUTRASTAXAS", "IDRECEITA = '1.1.1.3.03.1.5.0' AND FALECIDO = 'JOSE' AND D_SEPULTAMENTO = '2024-01-02' "
                                   "AND LOCALSEPULTAMENTO = 'CEMITERIO SAO JOSE' AND BB_CBARRAS IS NOT NULL"),
              1);
}

TEST_F(OutrasTaxas, WindowFitsTheScreenAndTabsThroughItsFields)
{
    TFrm_OutrasTaxas form;
    core::testing::showActive(form);
    EXPECT_LE(form.width(), 1366);
    EXPECT_LE(form.height(), 768);
    // The order is read on a new charge, where the amounts not yet released are locked.
    form.Botao_NovoClick();
    QStringList ordem;
    // The focus chain is a ring, so the walk needs the Save button as its end. It also contains
    // widgets that Tab does not stop at, and the focus policy sorts those out.
    for (QWidget* w = control(form, "C21J"); w && w != form.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    EXPECT_EQ(ordem, (QStringList{"C21J", "C1J", "C90J", "C2J", "C91J", "C50", "C23", "c100", "C50J"}));  // the locked amounts passed by
}
