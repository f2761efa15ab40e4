// The IPTU debt form: locked amounts, the property pick, its save checks and messages, the popup's fine and
// interest, settlement and remittance items, the search by property key, and the list of a property's debts.
#include "core/charges/AcoesCobranca.h"
#include "core/charges/Frm_MandaBradesco.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchDialog.h"
#include "framework/forms/SearchPages.h"
#include "iptu/Frm_IPTU.h"
#include "registers/testing/ImovelSeed.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QMenu>
#include <QTabWidget>

using namespace core;
using core::testing::key;
using core::testing::type;
using fw::data::ClientDataset;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

// The three keys differ in their last digit alone, so a search on their common start matches all
// of them.
const QString kImovel = QStringLiteral("1.001.002.0003.0004");   // taxable, total 108,00
const QString kIsento = QStringLiteral("1.001.002.0003.0005");   // exempt, total 0
const QString kZerado = QStringLiteral("1.001.002.0003.0006");   // taxable, total 0
// Object names of the seven amount edits. C600J is the one bound to N_MULTA, which the release
// test unlocks.
const char* const kValores[] = {"C801J", "C800J", "C500J", "C501J", "C502J", "C600J", "C700J"};

// Expected amounts are built from text, so no binary floating-point value enters a comparison:
// "3.50" stays exactly 3.50.
fw::Decimal dec(const char* texto) { return fw::Decimal::fromString(QString::fromLatin1(texto)); }

// Every test starts with three properties, no IPTU rows and the opening key 1.001.002.0003.0004 /
// 01 / 2023. Tests that need a stored debt add it with linha before they build the form.
class IPTUForm : public core::testing::RecordFormFixture {
protected:
    // The base class goes first, because the statements after it already use the connection.
    // ReceitaIPTU and the RECEITAS row must carry the same code.
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        AnoTrabalho = "2023";
        ReceitaIPTU = "1112020000";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1112020000', 'IPTU PROPRIO')");
        auto& c = *dm.KDConnection;
        semeiaImovel(c, kImovel);
        // This property and the next are seeded alike at 0.00. The update below makes only this
        // one exempt, which lets the save checks tell an exempt zero from a taxable zero.
        semeiaImovel(c, kIsento, 1, 1, "0.00");
        semeiaImovel(c, kZerado, 1, 1, "0.00");
        exec("UPDATE IMOVEIS SET ISENTOIMUNE = 'S' WHERE IDIMOVEL = :I", {{"I", kIsento}});
        authorisers();
        abreEm(kImovel, "01", "2023");
    }
    void TearDown() override
    {
        // ReceitaIPTU is a global and outlives the fixture object, so it is emptied by hand.
        ReceitaIPTU.clear();
        RecordFormFixture::TearDown();
    }
    // The form takes its opening key from these globals, so a call belongs before the form is
    // constructed.
    static void abreEm(const QString& imovel, const QString& parcela, const QString& ano)
    {
        ChaveIPTU1 = imovel;
        ChaveIPTU2 = parcela;
        ChaveIPTU3 = ano;
    }
    // A new row for the property, typed and saved.
    static void nova(TFrm_IPTU& form, const QString& imovel, const QDate& vencimento)
    {
        // Instalment and year are fixed at 01 and 2023, so a second call for the same property
        // repeats the key, which the duplicate case relies on. Nothing is returned: the caller
        // reads the outcome from the messages, the row count or the dataset state.
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["IDIMOVEL"] = imovel;
        row["PARCELA"] = "01";
        row["ANO"] = "2023";
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    // A stored row with every amount the form requires.
    void linha(const QString& imovel, const char* parcela, const char* ano, const QDate& vencimento, const char* valor,
               const QDate& pagamento = {})
    {
        semeiaIPTU(*dm.KDConnection, imovel, parcela, ano, vencimento, valor, pagamento);
        // The update is not tied to the new row. It selects by a null N_TEXPEDIENTE and then
        // writes zero to all three fees, whatever the other two held.
        exec("UPDATE IPTU SET N_TEXPEDIENTE = 0, N_TLIMPEZA = 0, N_TMELHORIA = 0 WHERE N_TEXPEDIENTE IS NULL");
    }
    static void escolhe(TFrm_IPTU& form, const QString& legenda)
    {
        // A failed ASSERT leaves this helper and not the calling test. That is enough to keep
        // trigger() away from a null item, but the test itself runs on.
        QAction* item = form.acoes->item(legenda);
        ASSERT_NE(item, nullptr) << legenda.toStdString();
        item->trigger();
    }
    // The lookup goes by object name, so a renamed control shows up when the test runs and not
    // when it compiles.
    static QLineEdit* edit(TFrm_IPTU& form, const char* nome) { return form.findChild<QLineEdit*>(nome); }

    // Both helpers are members, hence built anew for each test before SetUp and destroyed after
    // TearDown.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

// Locked amounts are checked twice, after Novo and after the property pick, because filling the
// fields from the property must not open them for typing.
TEST_F(IPTUForm, AfterNovoNoAmountTakesTypingAndThePickedPropertyFillsThem)
{
    TFrm_IPTU form;
    core::testing::showActive(form);
    form.Botao_AtivaDesativaClick();
    form.Botao_NovoClick();
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QWidget*>("K1"));
    for (const char* nome : kValores) EXPECT_TRUE(edit(form, nome)->isReadOnly()) << nome;
    // The keystroke goes to a read-only edit, so the field has to stay at 0 instead of becoming 9.
    type(edit(form, "C600J"), "9");
    EXPECT_EQ(form.cdsDados()->field("N_MULTA").asDecimal(), dec("0"));

    // The handler is registered before the click that opens the dialog, so that it is already
    // waiting when the dialog appears.
    quandoAparecer<fw::forms::SearchDialog>([](fw::forms::SearchDialog& d) {
        // The prefix is typed without its dots and fits all three properties; the double click is
        // expected to take the one ending in 0004.
        type(d.Procura, "1001002");
        d.DBGrid1DblClick();
    });
    form.SpeedButton3->click();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("IDIMOVEL").asString(), kImovel);
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("100"));
    EXPECT_EQ(row.field("N_DESCONTO").asDecimal(), dec("10"));
    EXPECT_EQ(row.field("N_TLIMPEZA").asDecimal(), dec("8"));
    // 100 less the discount of 10 plus 8 for cleaning makes 98; the missing 10 come from the other
    // two fees.
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("108"));
    EXPECT_EQ(edit(form, "DBEdit18")->text(), "JOSE DA SILVA 1");
    for (const char* nome : kValores) EXPECT_TRUE(edit(form, nome)->isReadOnly()) << nome;

}

// A release needs an accepted authorisation and lasts for one entry: Return stores the value,
// moves the focus on and locks the edit again.
TEST_F(IPTUForm, ReleasedFineTakesOneValueAndTheTotalsFollow)
{
    linha(kImovel, "01", "2023", QDate(2023, 3, 5), "108.00");
    TFrm_IPTU form;
    core::testing::showActive(form);
    form.Botao_AtivaDesativaClick();
    form.Botao_AlterarClick();
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QWidget*>("C2"));
    QLineEdit* multa = edit(form, "C600J");

    // Empty credentials stand for a refused authorisation, after which the edit must still be
    // locked.
    authoriseWhenAsked("", "");
    escolhe(form, "Liberação - Multa");
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    EXPECT_TRUE(multa->isReadOnly());

    authoriseWhenAsked("0001", "CHEFE");
    escolhe(form, "Liberação - Multa");
    // The form is made the active window again after the authorisation, since the focus check
    // below depends on it.
    QApplication::setActiveWindow(&form);
    ASSERT_FALSE(multa->isReadOnly());
    core::testing::retype(multa, "3,50");
    key(multa, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), multa);
    EXPECT_TRUE(multa->isReadOnly());
    EXPECT_EQ(form.cdsDados()->field("N_MULTA").asDecimal(), dec("3.50"));
    // 108.00 + 3.50 = 111.50: the total follows as soon as the entry is left, before anything is
    // saved.
    EXPECT_EQ(form.cdsDados()->field("N_VALORFINAL").asDecimal(), dec("111.50"));
    form.Botao_SalvarClick();
    // The one message is the earlier refusal, so neither the accepted release nor the save added
    // another.
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento não autorizado."});
    EXPECT_EQ(count("IPTU", "N_MULTA = 3.50 AND N_VALORFINAL = 111.50"), 1);
}

// One form goes through all the cases in turn, so their order matters: the last case is a
// duplicate only because the one before it was stored.
TEST_F(IPTUForm, SaveChecksAndItsMessages)
{
    const QString cancelado = "Atenção, procedimento cancelado!\r";
    // An empty mensagem means the save is expected to succeed; otherwise it is the exact text of
    // the single message.
    struct Caso { QString imovel; bool vencimento; QString mensagem; };
    const Caso casos[] = {
        {kIsento, true, {}},                                        // exempt: 0 is saved
        {kZerado, true, cancelado + "Valor final igual ou inferior a zero."},
        {kImovel, false, cancelado + "Data de Vencimento inválida!"},
        {kImovel, true, {}},
        {kImovel, true, "Atenção, esse registro já existe, confirme informações!"},  // the same key again
    };
    TFrm_IPTU form;
    form.Botao_AtivaDesativaClick();
    // Rows expected in IPTU so far. It grows on an accepted case and must stay put on a refused
    // one.
    int gravadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.imovel.toStdString() + " " + c.mensagem.toStdString());
        messages.clear();
        nova(form, c.imovel, c.vencimento ? QDate(2023, 3, 5) : QDate());
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
            EXPECT_EQ(count("IPTU"), ++gravadas);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.mensagem});
            // A refused save keeps the typed row in insert state, so the case has to cancel it
            // before the next one presses Novo.
            EXPECT_EQ(form.cdsDados()->state(), ClientDataset::State::Insert);
            EXPECT_EQ(count("IPTU"), gravadas);
            form.Botao_CancelarClick();
        }
    }
    // Any other refusal: this form's own text, then the reason.
    form.Botao_NovoClick();
    (*form.cdsDados())["IDIMOVEL"] = kImovel;
    (*form.cdsDados())["PARCELA"] = "02";
    // The constraint provokes a database refusal that is not a duplicate key. It can be added at
    // this point because the row stored so far has instalment 01.
    exec("ALTER TABLE IPTU ADD CONSTRAINT CK_TESTE CHECK (PARCELA <> '02')");
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.last().startsWith("Atenção, esse registro tem informações confusas, provavelmente este imóvel "
                                           "não faz parte do cadastro, confirme informações ou cancele procedimento!\n"))
        << messages.last().toStdString();
}

TEST_F(IPTUForm, FineAndInterestDropTheDiscount)
{
    TFrm_IPTU form;
    form.Botao_AtivaDesativaClick();
    const QDate vencido = QDate::currentDate().addDays(-400);  // one whole year, 13 whole months of 30 days
    nova(form, kImovel, vencido);
    // The row is long overdue and still carries its discount, so the zero found later must come
    // from the calculation and not from the save.
    ASSERT_EQ(form.cdsDados()->field("N_DESCONTO").asDecimal(), dec("10"));
    form.Botao_AlterarClick();
    quandoAparecer<TFrm_MultaJuros>([this](TFrm_MultaJuros& d) {
        // 100 + 8 + 5 = 113. The discount and the remaining fee of 5 stay out of the base.
        EXPECT_EQ(ValorBaseMultaJuros, dec("113"));  // value + cleaning + improvement
        // Both answers and the authorisation are queued before the click, as the calculation asks
        // for them while it runs.
        messages.answer(true);
        messages.answer(true);
        authoriseWhenAsked("0002", "PERITO");
        d.Botao_CalcularClick();
    });
    escolhe(form, "Calcular Multa e Juros");
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("N_DESCONTO").asDecimal(), dec("0"));
    // 2.26 is 2 % of 113. The interest of 14.69 is 13 % of it, one for each whole month: 400 days
    // hold 13 times 30 days.
    EXPECT_EQ(row.field("N_MULTA").asDecimal(), dec("2.26"));
    EXPECT_EQ(row.field("N_JUROS").asDecimal(), dec("14.69"));
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    // Net IPTU without discount + fees + fine + interest.
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("134.95"));
}

TEST_F(IPTUForm, SettlementItemsWriteWholeOrNothingAndTheRemovalClearsTheBank)
{
    linha(kImovel, "01", "2023", QDate(2023, 3, 5), "108.00", QDate(2023, 3, 1));
    // Fills the remaining settlement columns, so that both the untouched row and the cleared one
    // can be told from empty defaults.
    exec("UPDATE IPTU SET D_LIBERACAO = '2023-03-03', N_PAGAMENTO = 108, BB_BANCOBAIXA = '001'");
    TFrm_IPTU form;
    form.Botao_AtivaDesativaClick();
    EXPECT_TRUE(form.acoes->PopupMenu2->actions().contains(form.acoes->item("Baixa Manual")));
    form.Botao_AlterarClick();

    // The credentials are good, as the removal below is accepted with the same pair, which leaves
    // the impossible date as the reason for the refusal. The dialog stays open after it and has to
    // be cancelled.
    quandoAparecer<TFrm_SenhaAdministradorBaixa>([](TFrm_SenhaAdministradorBaixa& d) {
        d.E_DPagamento->setText("99/99/2023");
        d.Campo1->setText("0002");
        d.Campo1Exit();
        d.Campo2->setText("PERITO");
        d.Botao_Entrar->click();
        d.Botao_Cancelar->click();
    });
    escolhe(form, "Baixa Manual");
    // Payment and release dates are both checked, since a settlement that stopped halfway could
    // have changed one of them.
    EXPECT_EQ(form.cdsDados()->field("D_PAGAMENTO").asDate(), QDate(2023, 3, 1));
    EXPECT_EQ(form.cdsDados()->field("D_LIBERACAO").asDate(), QDate(2023, 3, 3));

    authoriseWhenAsked("0002", "PERITO");
    escolhe(form, "Remover Baixa");
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList({"Atenção, data inválida!", "Atenção, procedimento não autorizado."}));
    // The removal empties the dates and the bank to NULL but sets the paid amount to 0.
    EXPECT_EQ(count("IPTU", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
}

TEST_F(IPTUForm, ClientEighteenFindsAPropertyByItsUnit)
{
    // CodigoCliente is set before the form is built, and the three properties differ in their last
    // block alone.
    CodigoCliente = 18;
    for (const char* id : {"0.000.000.0000.0004", "0.000.000.0000.0005", "0.000.000.0000.0006"}) {
        semeiaImovel(*dm.KDConnection, id);
        linha(id, "01", "2023", QDate(2023, 3, 5), "10.00");
    }
    TFrm_IPTU form;
    core::testing::showActive(form);
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    form.TabPesquisaS->DBGrid1TitleClick(0);
    // The key starts with 0, so finding ...0005 by a typed 5 shows that the search does not
    // compare from the start of the key.
    type(form.TabPesquisaS->Procura, "5");
    EXPECT_EQ(form.TabPesquisaS->DBGrid1->dataset()->field("IDIMOVEL").asString(), "0.000.000.0000.0005");
}

TEST_F(IPTUForm, RemittancesOpenWithTheRowsBradescoColumns)
{
    linha(kImovel, "03", "2022", QDate(2022, 3, 5), "108.00");
    exec("UPDATE IPTU SET BRADESCO_06 = '00090123400123457', BRADESCO_07 = '1234567890123456789012345'");
    // Replaces the key from SetUp, so that the form opens on the 03/2022 row that holds the bank
    // columns.
    abreEm(kImovel, "03", "2022");
    TFrm_IPTU form;
    form.Botao_AtivaDesativaClick();
    quandoAparecer<TFrm_MandaBradesco>([](TFrm_MandaBradesco& d) {
        EXPECT_EQ(d.E_Identificacao->text(), "00090123400123457");
        EXPECT_EQ(d.E_Documento->text(), "1234567890123456789012345");
        const QStringList esperados = {kImovel, "000000", "03", "2022", "I P T U"};
        QStringList params;
        for (const char* p : {"UM", "DOIS", "TRES", "QUATRO", "TTRIBUTO"}) params << d.cdsDados->param(p).toString();
        EXPECT_EQ(params, esperados);
        EXPECT_EQ(d.cdsDados->recordCount(), 1);
        d.close();
    });
    escolhe(form, "Remessa Banco Bradesco");
    quandoAparecer<TFrm_MandaBradescoVarios>([](TFrm_MandaBradescoVarios& d) {
        EXPECT_EQ(d.E_Documento->text(), "1234567890123456789012345");
        EXPECT_EQ(d.cdsDados->param("UM").toDate(), QDate::currentDate());
        // This is the row's year, not the working year 2023. The window by date gets today and
        // that year, where the single one gets the property key.
        EXPECT_EQ(d.cdsDados->param("DOIS").toString(), "2022");
        d.close();
    });
    escolhe(form, "Remessa Banco Bradesco - Data");
    // Both handlers merely close their windows, yet the folder has to exist by now.
    EXPECT_TRUE(QDir(pasta.caminho() + "/REMESSA_BRADESCO").exists());
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
}

// The whole caption list is compared, so order and separators count too; accelerator marks are
// stripped first.
TEST_F(IPTUForm, PopupAsDeclaredAndInertItems)
{
    TFrm_IPTU form;
    QStringList legendas;
    for (QAction* a : form.acoes->PopupMenu1->actions()) legendas << (a->isSeparator() ? "-" : fw::ui::withoutAccelerator(a->text()));
    EXPECT_EQ(legendas, QStringList({"Boleto", "Liberação - IPTU", "Liberação - Desconto", "Liberação - Taxa Expediente",
                                     "Liberação - Taxa Limpeza", "Liberação - Taxa Melhoria", "Liberação - Multa",
                                     "Liberação - Juros", "CND - Certidão Negativa de Débitos", "Calcular Multa e Juros",
                                     "Gerar Boleto um a um", "-", "Parcelamento do IPTU", "-", "Remessa Banco Bradesco",
                                     "Remessa Banco Bradesco - Data", "-", "Baixa Manual", "Remover Baixa"}));
    for (const char* inerte : {"Gerar Boleto um a um", "Parcelamento do IPTU"}) escolhe(form, inerte);
    EXPECT_TRUE(messages.texts().isEmpty());
    for (const char* nome : {"TFrm_IPTU", "TFrm_MostraIPTU"}) EXPECT_TRUE(FeatureRegistry::has(nome)) << nome;
    for (const char* nome : {"TFrm_CarneCompletoNovoUnid", "CertidaoImovelIPTU"})
        EXPECT_TRUE(FeatureRegistry::hasReport(nome)) << nome;
}

TEST_F(IPTUForm, ListOfAPropertysDebtsOpensTheFormOnTheRowAndIsNotReadAgain)
{
    // Inserted as 02 before 01, so reading 01 first shows that the list sorts. The row of the
    // other property must not be counted.
    linha(kImovel, "02", "2023", QDate(2023, 4, 5), "54.00");
    linha(kImovel, "01", "2023", QDate(2023, 3, 5), "54.00");
    linha(kIsento, "01", "2023", QDate(2023, 3, 5), "0.00");
    TFrm_MostraIPTU lista;
    lista.abre({{"UM", kImovel}});
    ASSERT_EQ(lista.cdsDados->recordCount(), 2);
    EXPECT_EQ(lista.cdsDados->field("PARCELA").asString(), "01");
    EXPECT_EQ(lista.DBGrid1->columnTitle(3), "Valor Final");
    EXPECT_EQ(lista.cdsDados->field("N_VALORFINAL").displayText(), "54,00");

    lista.cdsDados->next();
    quandoAparecer<TFrm_IPTU>([this](TFrm_IPTU& form) {
        EXPECT_EQ(form.cdsDados()->field("PARCELA").asString(), "02");
        // The table changes behind the open list. The check after the form closes still expects
        // 54,00, the value read at the start.
        exec("UPDATE IPTU SET N_VALORFINAL = 60 WHERE PARCELA = '02'");
        form.Botao_Fechar->click();
    });
    lista.DBGrid1DblClick();
    EXPECT_EQ(lista.cdsDados->field("N_VALORFINAL").displayText(), "54,00");

    TFrm_MostraIPTU vazia;
    // A null key gives an empty list, not the debts of every property.
    vazia.abre({{"UM", QString()}});
    EXPECT_EQ(vazia.cdsDados->recordCount(), 0);
}
