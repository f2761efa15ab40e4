// The three charges of a cemetery lot: what Novo proposes, the price of a typed year, the bank documents of a
// saved row, a key already stored or a twin code, a lot key out of its layout, the guide's mandatory boxes, the
// popups, the owner's statement and the order of the rows; the slips, the burial guide and the vault licence.
#include "cemetery/CobrancasLote.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/charges/AcoesCobranca.h"
#include "framework/testing/Typing.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QWindow>
#include "framework/testing/Typing.h"

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

QVariant dinheiro(const char* valor) { return QVariant::fromValue(fw::Money::fromString(valor)); }
// Builds the expected amount straight from its text, so a value such as 1505.00 is compared as a
// decimal and never passes through a binary double.
fw::Decimal dec(const char* valor) { return fw::Decimal::fromString(QString::fromLatin1(valor)); }

// Base of the form tests: one lot with its owner, cemetery, revenue account and two years of
// prices, over a test bank configuration. Each test builds its own form on this data, types into
// it through the dataset or the keyboard, and then reads back three things: the table, the
// collected messages and the focus.
class CobrancasLote : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The working year is what Novo puts in ANO, so it also decides which price row is read
        // first.
        core::AnoTrabalho = "2024";
        // Must equal the key inserted into RECEITAS below: a new row carries this account, and its
        // name is looked up from there.
        core::ReceitaCemiterio = "1.1.2.2.01.1.1.0";
        // A form shows and creates rows for the lot held in this global. It has to be set before
        // the form is built, and to name the lot inserted below.
        core::InscricaoSelecionada = "01.002.0015";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.2.01.1.1.0', 'TAXA DE CEMITERIO')");
        // The office fee is added to every price to give the final value: 1500.00 + 5.00 = 1505.00
        // for a sale. Tests that need a final value of zero have to delete this row as well.
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2020-01-01')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO) "
             "VALUES (7, 'MARIA DO LOTE', '111.444.777-35', 'RUA DA PAZ, 1')");
        exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES ('001', 'CEMITERIO SAO JOSE')");
        // The lot leads to the other look-ups: contributor 7 gives the owner's name and cemetery
        // 001 the cemetery's. Its key follows the ##.###.#### layout that the bank document
        // requires.
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, IDQUADRA, IDLOTENUMERO, I_IDCONTRIBUINTE, N_AREALOTE) "
             "VALUES ('01.002.0015', '001', '002', '0015', 7, 12.50)");
        // Three different prices in one row, so a charge that read another's column would show it
        // by its value.
        exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) "
             "VALUES ('2024', 120.00, 1500.00, 50.00)");
        // Every price of this year differs from the one above, so reading the year again is
        // visible in N_VALOR.
        exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) "
             "VALUES ('2023', 100.00, 1400.00, 45.00)");
    }
    // A row typed through the form: document and year, due 05/03/2024.
    void emite(TFrm_LotesCobranca& f, const char* documento, const char* ano = "2024")
    {
        // Puts the dataset into insertion. The year assigned below depends on this, since a price
        // is read for a typed year only while inserting.
        f.Botao_NovoClick();
        ClientDataset& row = *f.cdsDados();
        row["DOCUMENTO"] = documento;
        // Setting the year reads its price: "2023" gives a sale 1400.00, while "2019" or "2033",
        // which have no row, give zero.
        row["ANO"] = ano;
        row["D_VENCIMENTO"] = QDate(2024, 3, 5);
        // A refused save leaves the row in Insert with the reason in `messages`. A caller that
        // expects a refusal must cancel before it goes on; after a successful save the dataset is
        // back in Browse.
        f.Botao_SalvarClick();
    }

    // Both helpers are members, so they exist before SetUp runs and outlive every form that a test
    // builds on its stack.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

// Runs one script over the three registered forms; only the caption and the amounts differ. The
// final value is always the price plus the 5.00 fee: 1505.00, 55.00 and 125.00.
TEST_F(CobrancasLote, NovoProposesTheLotAndThePriceOfItsYear)
{
    struct Caso {
        const char* janela;
        const char* titulo;
        const char* valor;
        const char* final;
    };
    for (const Caso& c : {Caso{"TFrm_LotesVendas", "Vendas de Lote", "1500.00", "1505.00"},
                          Caso{"TFrm_LotesTaxas", "Taxas de Cemitério", "50.00", "55.00"},
                          Caso{"TFrm_LotesGuias", "Guias de Sepultamento", "120.00", "125.00"}}) {
        SCOPED_TRACE(c.janela);
        // Created by its registered name, so the test also proves that the name leads to this
        // class. With no owner widget passed, the unique_ptr is what destroys the window.
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(c.janela, nullptr));
        auto* f = qobject_cast<TFrm_LotesCobranca*>(janela.get());
        ASSERT_NE(f, nullptr);
        // The focus check further down needs an active window; without one
        // QApplication::focusWidget() returns null.
        core::testing::showActive(*f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
        f->Botao_NovoClick();
        ClientDataset& row = *f->cdsDados();
        EXPECT_EQ(row.field("IDLOTE").asString(), "01.002.0015");
        EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "MARIA DO LOTE");
        EXPECT_EQ(row.field("CEMITERIO").asString(), "CEMITERIO SAO JOSE");
        EXPECT_EQ(row.field("RECEITA").asString(), "TAXA DE CEMITERIO");
        EXPECT_EQ(row.field("ANO").asString(), "2024");
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec(c.valor));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec(c.final));
        EXPECT_EQ(row.field("D_EMISSAO").value().toDate(), QDate::currentDate());
        // The proposed due date is today's, which is what lets a row be saved when the clerk types
        // none.
        EXPECT_EQ(row.field("D_VENCIMENTO").value().toDate(), QDate::currentDate());
        EXPECT_EQ(QApplication::focusWidget(), control(*f, "K3"));
        row["ANO"] = "2023";  // a year typed while inserting reads its price again
        // Only the change is asserted here: the price of 2024 must have given way to that of 2023,
        // for a sale 1500.00 to 1400.00.
        EXPECT_NE(row.field("N_VALOR").asDecimal(), dec(c.valor));
        row["ANO"] = "2019";  // a year without prices: the fee alone
        // The missing year must bring the value down to zero rather than leave the 2023 price
        // standing; the final value is then 0 + 5.00.
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("0"));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("5.00"));
        // Ends the insertion before the window is destroyed at the end of the pass.
        f->Botao_CancelarClick();
    }
}

// Follows one fee through its life: saved with its bank document, refused when its key is typed
// again, then edited after the price table has changed.
TEST_F(CobrancasLote, ASavedFeeGetsItsDocumentAndKeepsItsPriceWhenEdited)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Taxas);
    emite(f, "7");
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The typed "7" is stored padded to six digits, and 50 + 5 makes the 55 of the final value.
    EXPECT_EQ(count("LOTESTAXAS", "DOCUMENTO = '000007' AND ANO = '2024' AND N_VALOR = 50 AND N_VALORFINAL = 55"), 1);
    // A Brazilian bank slip's bar code has exactly 44 digits, so the length shows that the
    // document was generated and stored with the row.
    EXPECT_EQ(scalar("SELECT CHAR_LENGTH(BB_CBARRAS) FROM LOTESTAXAS").toInt(), 44);
    EXPECT_EQ(f.cdsDados()->recordCount(), 1);

    // The same key in its padded form: "7" and "000007" are one document, so lot, document and
    // year already exist and the save is refused.
    emite(f, "000007");
    EXPECT_EQ(messages.last(), "Atenção, esse registro já existe, confirme informações!");
    EXPECT_EQ(count("LOTESTAXAS"), 1);
    // The refused row is still being inserted; it has to be dropped so that Alterar below works on
    // the saved one.
    f.Botao_CancelarClick();

    // Raises the price to 80 behind the saved row. If editing read the table, N_VALOR would turn
    // from 50 into 80 when the year is assigned.
    exec("UPDATE CALCULO_CEMITERIO SET N_TAXAANUAL = 80 WHERE ANO = '2024'");
    f.Botao_AlterarClick();
    f.cdsDados()->field("ANO") = "2024";
    EXPECT_EQ(f.cdsDados()->field("N_VALOR").asDecimal(), dec("50.00"));  // editing never reads the price
    f.Botao_CancelarClick();
}

// With document and due date given but no burial data, saving must stop before the table is
// touched, tell the clerk and put the cursor in the first box to fill.
TEST_F(CobrancasLote, AGuideStopsAtItsFirstEmptyMandatoryBox)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Guias);
    core::testing::showActive(f);
    f.Botao_NovoClick();
    ClientDataset& row = *f.cdsDados();
    row["DOCUMENTO"] = "1";
    row["D_VENCIMENTO"] = QDate(2024, 3, 5);
    f.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Campo com preenchimento obrigatório!");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    // The row stays in insertion, so what was typed is kept and the clerk can complete it and save
    // again.
    EXPECT_EQ(row.state(), State::Insert);
    EXPECT_EQ(count("LOTESGUIAS"), 0);
    f.Botao_CancelarClick();
}

// The burial data of a guide, every mandatory box filled; `hora` the hour of death as typed.
void preencheSepultamento(ClientDataset& row, const QVariant& hora = QTime(14, 30))
{
    // One letter is enough for each of these ten text columns. Values typed earlier are
    // overwritten, so a declarant entered before this call becomes "X".
    for (const char* coluna : {"DECLARANTE", "FALECIDO", "FALECIDO_IDADE", "FALECIDO_NATURALIDADE", "FALECIDO_LOCAL",
                               "FALECIDO_CAUSA_MORTE", "FALECIDO_ENDERECO", "FALECIDO_CIDADE", "FALECIDO_PAI", "FALECIDO_MAE"})
        row[coluna] = "X";
    row["DECLARANTE_CPF"] = "111.444.777-35";
    row["D_FALECIDO_NASC"] = QDate(1950, 1, 2);
    row["D_FALECIDO_OBITO"] = QDate(2024, 3, 1);
    row["T_FALECIDO_HORA"] = hora;
}

// Saves each charge with only its document typed and reads the due date back from the table,
// proving that the date proposed by Novo reaches the stored row.
TEST_F(CobrancasLote, EachChargeSavesDueTodayWithoutADueDateTyped)
{
    for (const cemetery::CobrancaLote* c : {&cemetery::Vendas, &cemetery::Taxas, &cemetery::Guias}) {
        SCOPED_TRACE(c->cobranca.Tabela.toStdString());
        TFrm_LotesCobranca f(nullptr, *c);
        core::testing::showActive(f);
        // `messages` is shared by the three passes; cleared here, the emptiness check below speaks
        // of this pass alone.
        messages.clear();
        f.Botao_NovoClick();
        ClientDataset& row = *f.cdsDados();
        row["DOCUMENTO"] = "3";
        // Only the guide has mandatory burial boxes; without this its save would stop at the first
        // of them.
        if (c->sepultamento) preencheSepultamento(row);
        f.Botao_SalvarClick();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        // The typed "3" has to be looked for as '000003', the padded form in which it is stored.
        EXPECT_EQ(scalar(QStringLiteral("SELECT D_VENCIMENTO FROM %1 WHERE DOCUMENTO = '000003'").arg(c->cobranca.Tabela))
                      .toDate(),
                  QDate::currentDate());
    }
}

// A sale and a guide offer their own document first and the slip second; the yearly fee has no
// document of its own, so its slip comes first.
TEST_F(CobrancasLote, EachPopupBeginsWithTheRowsOwnDocument)
{
    for (const auto& [cobranca, primeiro] : {std::pair{&cemetery::Vendas, "Alvará de Licença"},
                                            std::pair{&cemetery::Guias, "Guia do Sepultamento"},
                                            std::pair{&cemetery::Taxas, "Boleto"}}) {
        TFrm_LotesCobranca f(nullptr, *cobranca);
        const QList<QAction*> itens = f.Acoes->PopupMenu1->actions();
        // Asserted rather than expected, because the lines below index the first two items.
        ASSERT_GE(itens.size(), 2);
        // The accelerator mark is removed before comparing, so the test does not depend on which
        // letter the menu underlines.
        EXPECT_EQ(fw::ui::withoutAccelerator(itens[0]->text()), QString::fromUtf8(primeiro));
        // The fee is left out because its "Boleto" is already item 0. The configurations are told
        // apart by address, as each is a single global object.
        if (cobranca != &cemetery::Taxas) EXPECT_EQ(fw::ui::withoutAccelerator(itens[1]->text()), "Boleto");
    }
}

// The menu key on the grid of the rows opens the rows' menu with its first item, the row's own document, chosen:
// Return takes it. Keys reach the window as the window system hands them over.
TEST_F(CobrancasLote, TheGridsMenuKeyOpensThePopupWithTheRowsDocumentChosen)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Vendas);
    emite(f, "1");
    // Browse proves that the row was saved; a refusal would have left Insert, and the collected
    // messages then give the reason.
    ASSERT_EQ(f.cdsDados()->state(), State::Browse) << core::testing::joined(messages.texts());
    // Showing the form also creates its native window: windowHandle() returns null before that,
    // and the keys below are sent to it.
    core::testing::showActive(f);
    // A key sent to the window goes on to whichever widget has the focus, so the grid must have it
    // for its own menu to open.
    f.DBGrid1->setFocus();
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_Menu);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, f.Acoes->PopupMenu1);
    // The active action is the one Return would trigger; a menu merely opened may have none.
    ASSERT_TRUE(menu->activeAction());
    EXPECT_EQ(fw::ui::withoutAccelerator(menu->activeAction()->text()), QString::fromUtf8("Alvará de Licença"));
    // An open popup takes the keyboard, so it is closed before the form goes away.
    menu->close();
}

// Typing a sale, Tab goes from "Valor" to "Data Vencimento": the four locked amounts are passed by. One released
// takes the focus for its visit; from it Tab passes the other three by, and once left it is passed by again.
TEST_F(CobrancasLote, TabPassesTheLockedAmountsByOutsideAReleasedOnesVisit)
{
    // Puts in place the people who may authorise a release; the code answered below belongs to one
    // of them.
    authorisers();
    TFrm_LotesCobranca f(nullptr, cemetery::Vendas);
    core::testing::showActive(f);
    f.Botao_NovoClick();
    QWidget* valor = f.findChild<QWidget*>("c100");
    QWidget* multa = f.findChild<QWidget*>("C600J");
    QWidget* vencimento = f.findChild<QWidget*>("C50J");
    valor->setFocus();
    // The four locked amounts lie between these two boxes in the tab order, so one Tab landing on
    // the due date shows that all four were passed over.
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), vencimento);

    // The answer is prepared before the action is triggered, because the authorisation is asked
    // for while the trigger is still running.
    authoriseWhenAsked("0001", "CHEFE");
    f.Acoes->item(QString::fromUtf8("Liberação - Multa"))->trigger();
    QApplication::setActiveWindow(&f);  // back from the dialog, as the window system does
    // Both the release and the return to the box are needed for the next Tab to mean anything,
    // hence an assertion that ends the test.
    ASSERT_EQ(QApplication::focusWidget(), multa) << core::testing::joined(messages.texts());
    EXPECT_FALSE(static_cast<QLineEdit*>(multa)->isReadOnly());
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), vencimento);
    // Leaving the box is what locks it again: an authorisation covers a single visit.
    EXPECT_TRUE(static_cast<QLineEdit*>(multa)->isReadOnly());
    // Repeats the first step, to show that the box is not only read-only again but also out of the
    // tab order.
    valor->setFocus();
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), vencimento);
    f.Botao_CancelarClick();
}

// A lot with no fee yet: Shift+F10 and Return (the first item, the slip) or Ctrl+P print no blank slip; the clerk is
// told there is no row.
TEST_F(CobrancasLote, WithNoRowTheSlipIsRefusedByThePopupAndByCtrlP)
{
    // Held for the whole test: the report registered below captures a local counter and must not
    // stay in the registry once that counter is gone.
    core::FeatureRegistry::Restorer registro;
    int boletos = 0;
    // Takes the place of the real slip and only counts the calls, so a slip that slipped past the
    // refusal would be seen at the end.
    core::FeatureRegistry::addReport(QStringLiteral("TFrm_Boleto13"), [&boletos](QWidget*, const QVariantMap&) { ++boletos; });
    TFrm_LotesCobranca f(nullptr, cemetery::Taxas);
    core::testing::showActive(f);
    // The whole test rests on the lot having no fee; the fixture inserts none.
    ASSERT_TRUE(f.cdsDados()->isEmpty());
    f.DBGrid1->setFocus();
    // Shift+F10 is the other usual way to ask for a context menu, and must open the same popup as
    // the menu key.
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, f.Acoes->PopupMenu1);
    ASSERT_TRUE(menu->activeAction());
    EXPECT_EQ(fw::ui::withoutAccelerator(menu->activeAction()->text()), QStringLiteral("Boleto"));
    // An open menu has a window of its own, so Return is sent there and not to the form. It
    // carries the "\r" text that a real key press has.
    fw::testing::typeAsTheWindowSystem(menu->windowHandle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The message may only come once events have been processed, so they are run for up to two
    // seconds. The result is not looked at: a missing message fails the comparison below.
    QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 2000);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{core::SemRegistro});
    // Cleared so that the list of exactly one message below can come only from Ctrl+P.
    messages.clear();
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 2000);
    EXPECT_EQ(messages.texts(), QStringList{core::SemRegistro});
    EXPECT_EQ(boletos, 0);
}

// Under the Bradesco bank the sale of 2033 shares the nosso número (last digit of the year) of the open one of
// 2023: the second is refused. A year and office fee without price leave nothing to charge: refused too.
TEST_F(CobrancasLote, ATwinCodeOrANothingToChargeRowIsRefused)
{
    // Set before the form is built and a document made, because the bank decides how the nosso
    // número is composed.
    core::CodigoBanco = "237";
    TFrm_LotesCobranca f(nullptr, cemetery::Vendas);
    emite(f, "3", "2023");
    ASSERT_EQ(count("LOTESVENDAS"), 1) << core::testing::joined(messages.texts());
    // Document 3 with year digit 3 again, 2023 and 2033 giving the same number. The year 2033 has
    // no price, but the 5.00 fee keeps the final value above zero, so the row is refused for its
    // number and not for its amount.
    emite(f, "3", "2033");
    // The message names the row in the way as lot, document and year, so the clerk can find it.
    EXPECT_TRUE(messages.last().contains("é o mesmo do documento em aberto 01.002.0015/000003/2023"))
        << messages.last().toStdString();
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);
    f.Botao_CancelarClick();
    EXPECT_EQ(count("LOTESVENDAS"), 1);

    // Without the office fee, a 2019 sale comes to 0 + 0; with it the row would still be worth
    // 5.00 and would pass.
    exec("DELETE FROM TEXPEDIENTE");
    emite(f, "4", "2019");
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\nValor final igual ou inferior a zero.");
    f.Botao_CancelarClick();
    EXPECT_EQ(count("LOTESVENDAS"), 1);
}

// A lot imported under another layout would give a code of the wrong digits: the builder refuses it.
TEST_F(CobrancasLote, ALotKeyOutOfItsLayoutGetsNoDocument)
{
    // Two ways to miss the layout: eleven digits without any separator, and separators around
    // groups that are too short. The valid key 01.002.0015 has groups of two, three and four
    // digits.
    for (const char* lote : {"01002001500", "1.2.15"}) {
        SCOPED_TRACE(lote);
        // The lot is really inserted, with owner and cemetery, so the refusal can only come from
        // the layout of its key and not from a missing lot.
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, I_IDCONTRIBUINTE) VALUES (:L, '001', 7)", {{"L", lote}});
        // Changed before the form is built, since the form takes its lot from here.
        core::InscricaoSelecionada = lote;
        TFrm_LotesCobranca f(nullptr, cemetery::Taxas);
        emite(f, "1");
        EXPECT_EQ(messages.last(), QString::fromUtf8("Atenção, esse registro tem informações confusas, confirme informações "
                                                     "ou cancele procedimento!\nO lote \"%1\" não segue o formato ##.###.####.")
                                       .arg(lote));
        EXPECT_EQ(f.cdsDados()->state(), State::Insert);
        f.Botao_CancelarClick();
        // Nothing is stored in either pass: the document is built before the row is written, so
        // its failure stops the save.
        EXPECT_EQ(count("LOTESTAXAS"), 0);
    }
}

// The text boxes are tested in their own order, not the order they are typed: with the declarant alone typed the
// deceased's name is asked before the declarant's CPF beside it. The masked boxes keep their separators, so the
// declarant's CPF, the dates of birth and death and the hour of death, cleared, do not stop the guide: it is saved
// with them empty.
TEST_F(CobrancasLote, AGuideStopsAtTheFirstEmptyTextBoxAndSavesWithoutItsMaskedBoxes)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Guias);
    core::testing::showActive(f);
    f.Botao_NovoClick();
    ClientDataset& row = *f.cdsDados();
    row["DOCUMENTO"] = "1";
    row["D_VENCIMENTO"] = QDate(2024, 3, 5);
    row["DECLARANTE"] = "JOSE DECLARANTE";
    f.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Campo com preenchimento obrigatório!");
    // C81J rather than the CPF box C70J: the declarant is filled, and the empty CPF box is passed
    // over by the test for mandatory boxes.
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C81J"));
    EXPECT_EQ(count("LOTESGUIAS"), 0);

    // Fills the masked columns too, so the nulls found at the end come from clearing the boxes and
    // not from never having filled them. The declarant typed above becomes "X", as the final count
    // expects.
    preencheSepultamento(row);
    for (const char* mascarado : {"C70J", "C84J", "C86J", "C87J"}) {
        // Each box is emptied and then left for C88J, as a clerk would do it.
        core::testing::typeAndLeave(control(f, mascarado), "", control(f, "C88J"));
        const auto* caixa = static_cast<QLineEdit*>(control(f, mascarado));
        EXPECT_FALSE(caixa->displayText().trimmed().isEmpty()) << mascarado;  // the separators stay
        // Once no digit is left, what the box still shows is its mask alone.
        EXPECT_FALSE(caixa->displayText().contains(QRegularExpression("[0-9]"))) << mascarado;
    }
    // Drops the message of the first, refused save, so the list below belongs to the second.
    messages.clear();
    f.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The separators must not reach the table: the four cleared columns are stored as null, while
    // the text columns keep their "X".
    EXPECT_EQ(count("LOTESGUIAS", "DECLARANTE_CPF IS NULL AND D_FALECIDO_NASC IS NULL AND D_FALECIDO_OBITO IS NULL "
                                  "AND T_FALECIDO_HORA IS NULL AND DECLARANTE = 'X' AND FALECIDO_MAE = 'X'"),
              1);
}

// Saves one charge of each kind for the same lot, then asks the stored procedure for the owner's
// statement of the year. Exactly three lines must come back, one for each tribute.
TEST_F(CobrancasLote, SavedChargesOfTheLotAppearInTheOwnersStatement)
{
    for (const cemetery::CobrancaLote* cobranca : {&cemetery::Vendas, &cemetery::Taxas, &cemetery::Guias}) {
        TFrm_LotesCobranca f(nullptr, *cobranca);
        core::testing::showActive(f);
        f.Botao_NovoClick();
        ClientDataset& row = *f.cdsDados();
        row["DOCUMENTO"] = "5";
        row["D_VENCIMENTO"] = QDate(2024, 3, 5);
        // The guide alone needs the burial data; without it the save would be refused and the
        // count below would be 0.
        if (cobranca->sepultamento) preencheSepultamento(row);
        f.Botao_SalvarClick();
        // Checks each save on the spot, so a missing line in the statement cannot be blamed on a
        // row that was never stored.
        ASSERT_EQ(count(cobranca->cobranca.Tabela), 1) << core::testing::joined(messages.texts());
    }
    QStringList tributos;
    QSqlQuery q(dm.KDConnection->database());
    // Contributor 7 is the owner of the lot, and the period covers the due date typed above.
    // Ordering by tribute makes the result independent of the order in which the charges were
    // saved.
    ASSERT_TRUE(q.exec("SELECT R_TRIBUTO, R_IMOVEL, R_DOCUMENTO, R_VALOR FROM SP_EXTRATAO(7, '2024-01-01', '2024-12-31') "
                       "ORDER BY R_TRIBUTO"));
    while (q.next()) {
        // Trimmed, so blanks padding the tribute's name do not matter to the comparison.
        tributos << q.value(0).toString().trimmed();
        EXPECT_EQ(q.value(1).toString(), "01.002.0015");
        EXPECT_EQ(q.value(2).toString(), "000005");
    }
    // Comparing the whole list also catches a line that is doubled or foreign, not only one that
    // is missing.
    EXPECT_EQ(tributos, (QStringList{"GUIA DE SEPULTAMENTO", "LOTE CEMITERIO", "TAXA CEMITERIO"}));
}

// Sales (and fees) come by year and document; the guides as the database returns them until a title is clicked.
TEST_F(CobrancasLote, RowsComeInTheirOrderAndATitleSortsThem)
{
    // Both tables get their rows in the order 3, 1, 2, so a sorted list cannot be mistaken for the
    // order of insertion.
    for (const char* tabela : {"LOTESVENDAS", "LOTESGUIAS"})
        for (const char* documento : {"000003", "000001", "000002"})
            exec(QStringLiteral("INSERT INTO %1 (IDLOTE, DOCUMENTO, ANO) VALUES ('01.002.0015', :D, '2024')").arg(tabela),
                 {{"D", documento}});
    // Walks the dataset from its first row and leaves it at the end; starting with first() makes
    // it repeatable on the same form.
    const auto documentos = [](TFrm_LotesCobranca& f) {
        QStringList lista;
        for (f.cdsDados()->first(); !f.cdsDados()->eof(); f.cdsDados()->next()) lista << f.cdsDados()->field("DOCUMENTO").asString();
        return lista;
    };
    const QStringList ordenados{"000001", "000002", "000003"};
    TFrm_LotesCobranca vendas(nullptr, cemetery::Vendas);
    EXPECT_EQ(documentos(vendas), ordenados);
    TFrm_LotesCobranca guias(nullptr, cemetery::Guias);
    // Here the database returns the rows as they were inserted, and the guides must show them
    // unsorted.
    EXPECT_EQ(documentos(guias), (QStringList{"000003", "000001", "000002"}));
    // Emits the grid's own signal in place of a mouse click; column 0 then puts the documents in
    // ascending order.
    emit guias.DBGrid1->titleClicked(0);
    EXPECT_EQ(documentos(guias), ordenados);
}

}  // namespace

#include "core/testing/ListReportFixture.h"
#include "iptu/testing/ImpressaoTeste.h"

namespace {

// Prints the slip of a stored yearly fee through the report registry and tests the captured text.
// No form is involved, so the row and its bank codes are written directly.
class BoletoLote : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        // The year against which a fee is judged: one of 2023 is then active debt, one of 2024 is
        // not.
        core::AnoTrabalho = "2024";
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO) "
             "VALUES (7, 'MARIA DO LOTE', '111.444.777-35', 'RUA DA PAZ, 1')");
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, I_IDCONTRIBUINTE) VALUES ('01.002.0015', '001', 7)");
    }
    // A yearly fee of the lot with its bank document, paid or not.
    core::DocumentoGerado taxa(const char* ano, bool paga = false)
    {
        // Builds the bank document from a column look-up instead of a saved row. Each column it
        // asks for by name must be answered here; any other gets the final value, 55.00, so a
        // further column needs a branch of its own.
        const core::DocumentoGerado d = core::DocumentoDaLinha(core::LotesTaxas.Documento, [ano](const QString& c) -> QVariant {
            if (c == QLatin1String("IDLOTE")) return "01.002.0015";
            if (c == QLatin1String("DOCUMENTO")) return "000003";
            if (c == QLatin1String("ANO")) return ano;
            if (c == QLatin1String("D_VENCIMENTO")) return QDate(2024, 3, 5);
            return QVariant::fromValue(fw::Money::fromString("55.00"));
        });
        // Due date and final value repeat those given to the document above, so that the stored
        // codes agree with the row: 50 + 5 = 55. The six placeholders are the year, the payment
        // date and the four bank columns, in that order.
        exec(QStringLiteral("INSERT INTO LOTESTAXAS (IDLOTE, DOCUMENTO, ANO, D_EMISSAO, N_VALOR, N_TEXPEDIENTE, N_MULTA, "
                            "N_JUROS, N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, "
                            "BB_CBARRASN, BB_ASC) VALUES ('01.002.0015', '000003', ?, '2024-02-20', 50, 5, 0, 0, 0, 55, "
                            "'2024-03-05', ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(ano), paga ? QVariant(QDate(2024, 3, 1)) : QVariant(), d.NossoNumero, d.CodigoBarras,
              d.LinhaDigitavel, d.TextoBarras});
        // Returned so that a test can look for this very typeable line in the printed text.
        return d;
    }
    // The parameters UM, DOIS and TRES are the key of the row: lot, document and year. The fee
    // must have been inserted first, with the same year.
    iptu::testing::Impressao imprime(const char* ano)
    {
        return iptu::testing::capturaImpressao([ano] {
            EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto13", nullptr,
                                                          {{"UM", "01.002.0015"}, {"DOIS", "000003"}, {"TRES", ano}}));
        });
    }
    core::testing::ConfiguracaoBancariaDeTeste banco;
};

TEST_F(BoletoLote, AnotherYearsFeeIsActiveDebtAndShowsItsTypeableLine)
{
    const core::DocumentoGerado d = taxa("2023");
    const iptu::testing::Impressao impressao = imprime("2023");
    ASSERT_TRUE(impressao.mostrada);
    // Runs of blanks and line breaks become single blanks, so the expected texts do not depend on
    // the spacing of the layout.
    const QString texto = impressao.texto.simplified();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("DAM Taxas de Cemitério - Dívida Ativa"))) << texto.toStdString();
    // Amounts are looked for as printed, with a decimal comma: the stored 55 reads "55,00".
    for (const QString& esperado : {QStringLiteral("Valor Lote :"), QStringLiteral("Lote :"), QStringLiteral("01.002.0015"),
                                    QStringLiteral("000003"), QStringLiteral("MARIA DO LOTE"), QStringLiteral("55,00"),
                                    d.LinhaDigitavel})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// A fee already paid must not offer a line to pay again: neither the typeable line nor the owner's
// name may appear.
TEST_F(BoletoLote, APaidFeePrintsItsHeaderOnly)
{
    const core::DocumentoGerado d = taxa("2024", true);
    const iptu::testing::Impressao impressao = imprime("2024");
    const QString texto = impressao.texto.simplified();
    EXPECT_FALSE(texto.contains(d.LinhaDigitavel)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("MARIA DO LOTE"))) << texto.toStdString();
}

}  // namespace

namespace {

// Prints burial guides with two clerks entitled to sign, registered at different times, to see
// which of them the issue date selects.
class GuiaSepultamento : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        // Points the system directory at the fixture's own output folder, so the report does not
        // depend on an installation.
        core::DiretorioSistema = out.path();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'MARIA DO LOTE', '111.444.777-35')");
        exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES ('001', 'CEMITERIO SAO JOSE')");
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, I_IDCONTRIBUINTE) VALUES ('01.002.0015', '001', 7)");
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, D_CADASTRO, GUIASEPULTAMENTO) VALUES "
             "('000001', 'FUNCIONARIO ANTIGO', '2020-02-01', 'ASSINA')");
        // Registered after the other clerk: from this day on it is this one who signs, while
        // guides issued earlier keep the former.
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, D_CADASTRO, GUIASEPULTAMENTO) VALUES "
             "('000002', 'FUNCIONARIO NOVO', '2023-06-01', 'ASSINA')");
    }
    // Stores a guide and prints it at once. Lot and year are fixed, so each call within a test
    // needs a document number of its own.
    QString imprime(const char* documento, const QDate& emissao, bool paga)
    {
        exec("INSERT INTO LOTESGUIAS (IDLOTE, DOCUMENTO, ANO, D_EMISSAO, DECLARANTE, FALECIDO, FALECIDO_SEXO, FALECIDO_MAE, "
             "D_PAGAMENTO) VALUES ('01.002.0015', ?, '2023', ?, 'JOSE DECLARANTE', 'ANTONIO FALECIDO', 'M', 'ANA MAE', ?)",
             {QString::fromLatin1(documento), emissao, paga ? QVariant(QDate(2023, 8, 1)) : QVariant()});
        const iptu::testing::Impressao impressao = iptu::testing::capturaImpressao([documento] {
            EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Documento2", nullptr,
                                                          {{"UM", "01.002.0015"}, {"DOIS", documento}, {"TRES", "2023"}}));
        });
        EXPECT_TRUE(impressao.mostrada);
        return impressao.texto.simplified();
    }
};

TEST_F(GuiaSepultamento, PrintsTheBurialAndTheClerkSigningOnTheIssueDate)
{
    struct Caso {
        const char* documento;
        QDate emissao;
        bool paga;
        const char* assina;
        const char* naoAssina;
    };
    // The first guide is issued before the second clerk's registration and the second one after
    // it, so the signatures change over. One is unpaid and the other paid, and both must print in
    // full.
    for (const Caso& c : {Caso{"000001", QDate(2023, 3, 10), false, "FUNCIONARIO ANTIGO", "FUNCIONARIO NOVO"},
                          Caso{"000002", QDate(2023, 7, 1), true, "FUNCIONARIO NOVO", "FUNCIONARIO ANTIGO"}}) {
        SCOPED_TRACE(c.documento);
        const QString texto = imprime(c.documento, c.emissao, c.paga);
        for (const char* esperado : {"GUIA DE SEPULTAMENTO", "01.002.0015", "MARIA DO LOTE", "JOSE DECLARANTE",
                                     "ANTONIO FALECIDO", "ANA MAE", "CEMITERIO SAO JOSE", "Assinatura do Funcionário Responsável",
                                     c.assina})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // Looking for the right name is not enough: a guide that printed both clerks would pass
        // without this check.
        EXPECT_FALSE(texto.contains(QString::fromUtf8(c.naoAssina))) << texto.toStdString();
    }
}

}  // namespace

namespace {

// The slip names the configured bank where it is paid.
TEST_F(BoletoLote, UnderCaixaThePlaceOfPaymentIsItsName)
{
    core::CodigoBanco = "104";
    // The former name is kept and put back before anything is asserted, because a failed ASSERT
    // leaves the test at once and would skip the restoring.
    const QString nomeCaixa = std::exchange(core::NomeCaixa, QStringLiteral("CAIXA ECONOMICA FEDERAL"));
    taxa("2024");
    const QString texto = imprime("2024").texto.simplified();
    core::NomeCaixa = nomeCaixa;
    // The place's caption and value share a line with the instalment's and due date's.
    const qsizetype rotulo = texto.indexOf(QStringLiteral("Local de Pagamento : Parcela : Vencimento : "));
    ASSERT_GE(rotulo, 0) << texto.toStdString();
    // 44 is the length of the caption text searched for above, so the values must start right
    // after it: the bank's name, then instalment 00, then the due date. Changing the captions
    // means counting again.
    EXPECT_EQ(texto.indexOf(QStringLiteral("CAIXA ECONOMICA FEDERAL 00 05/03/2024")), rotulo + 44) << texto.toStdString();
}

// Prints the vault licence of a sale. The four signatories are chosen so that side, registration
// date and function each decide something, and a selection that ignored one of them would print a
// wrong name.
class LicencaLote : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
        core::UFPrefeitura = QStringLiteral("AL");
        addOrgao(core::CNPJPrefeitura, core::NomePrefeitura, {});
        exec("UPDATE ORGAO SET GESTOR = 'JOSE PREFEITO', TRATAMENTO = 'O Prefeito Municipal'");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO, BAIRRO, CIDADE, UF) "
             "VALUES (7, 'MARIA DO LOTE', '111.444.777-35', 'RUA DA PAZ, 1', 'CENTRO', 'BERLAVIA', 'AL')");
        exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES ('001', 'CEMITERIO SAO JOSE')");
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, I_IDCONTRIBUINTE, N_AREALOTE) VALUES ('01.002.0015', '001', 7, 12.5)");
        // One statement for the four signatories: code, name, function, side and registration
        // date. ACIMA and ABAIXO are the upper and lower places, filled independently of each
        // other.
        const QString assina = QStringLiteral("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, LADO, D_CADASTRO, LOTESVENDAS) "
                                              "VALUES (?, ?, ?, ?, ?, 'ASSINA')");
        exec(assina, {"000001", "CARLOS SECRETARIO", "SECRETARIO", "ACIMA", QDate(2020, 1, 1)});
        // one date, the higher code on the function that sorts first
        exec(assina, {"000002", "BETO DIRETOR", "DIRETOR", "ABAIXO", QDate(2021, 5, 1)});
        // Ties with the row above on date and side. DIRETOR sorts after AUXILIAR and so wins,
        // although this row has the higher code and was inserted later.
        exec(assina, {"000003", "ANA AUXILIAR", "AUXILIAR", "ABAIXO", QDate(2021, 5, 1)});
        // Registered after the licences printed here, so this one must never sign. The latest date
        // and the last function in the alphabet make a selection that forgot the issue date pick
        // this row.
        exec(assina, {"000004", "DORA FUTURA", "ZELADORA", "ABAIXO", QDate(2024, 1, 1)});
    }
    QString imprime(const char* documento, const QDate& emissao, bool paga)
    {
        exec("INSERT INTO LOTESVENDAS (IDLOTE, DOCUMENTO, ANO, D_EMISSAO, D_PAGAMENTO) VALUES ('01.002.0015', ?, '2023', ?, ?)",
             {QString::fromLatin1(documento), emissao, paga ? QVariant(QDate(2023, 8, 1)) : QVariant()});
        const iptu::testing::Impressao impressao = iptu::testing::capturaImpressao([documento] {
            EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Documento16", nullptr,
                                                          {{"UM", "01.002.0015"}, {"DOIS", documento}, {"TRES", "2023"}}));
        });
        EXPECT_TRUE(impressao.mostrada);
        // Kept for concessao(), which therefore has to be called after imprime and sees the last
        // licence printed.
        paginas = impressao.paginas;
        return impressao.texto.simplified();
    }
    std::vector<fw::report::Page> paginas;
    // The grant's paragraph as composed.
    QString concessao() const
    {
        // Searches pages, bands and items for the paragraph by its item name and returns the first
        // one found. This text keeps its double blanks, which simplified() removes from the string
        // that imprime returns.
        for (const fw::report::Page& pagina : paginas)
            for (const fw::report::PlacedBand& banda : pagina.bands)
                for (const fw::report::PageItem& item : banda.items)
                    if (item.name == QLatin1String("QRRichText1")) return item.text;
        // An empty text makes the caller's search fail when the paragraph was not printed.
        return {};
    }
};

// The grant names the organisation and its head; the upper and lower signatories of the issue date (a tie of
// the lower on one date goes to the function that sorts last), none before the first was registered.
TEST_F(LicencaLote, PrintsTheGrantAndTheSignatoriesOfTheIssueDate)
{
    // All four names are checked in both cases, so a signatory too many is caught as well as one
    // missing.
    const char* const todos[] = {"CARLOS SECRETARIO", "ANA AUXILIAR", "BETO DIRETOR", "DORA FUTURA"};
    struct Caso {
        const char* documento;
        QDate emissao;
        bool paga;
        QStringList assinam;
    };
    // The first licence lies after the tied registrations and before the last one, so the upper
    // signatory and the DIRETOR sign. The second is older than every registration and prints with
    // no signatory, and still in full although unpaid.
    for (const Caso& c : {Caso{"000001", QDate(2023, 6, 1), true, {"CARLOS SECRETARIO", "SECRETARIO", "BETO DIRETOR", "DIRETOR"}},
                          Caso{"000002", QDate(2019, 12, 31), false, {}}}) {
        SCOPED_TRACE(c.documento);
        const QString texto = imprime(c.documento, c.emissao, c.paga);
        for (const char* esperado :
             {"ALVARÁ DE LICENÇA", "Requerimento : 2023", "Proprietário : MARIA DO LOTE", "Cemitério : CEMITERIO SAO JOSE",
              "Área Ocupada : 12,50", "Contribuinte",
              "Conforme solicitação feita no requerimento acima citado à PREFEITURA MUNICIPAL DE BERLAVIA - AL, através do "
              "Prefeito Municipal JOSE PREFEITO, resolve conceder licença de construção de um carneiro, nesta cidade no "
              "cemitério, área ocupada e proprietário identificados neste alvará."})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // The form of address joins as its first letter, a blank, and the rest from the second letter on.
        EXPECT_TRUE(concessao().contains(QString::fromUtf8("BERLAVIA - AL, através do  Prefeito Municipal JOSE PREFEITO, ")))
            << concessao().toStdString();
        // Presence in the text must equal presence in the expected list; with the empty list of
        // the second case all four names must be absent.
        for (const char* nome : todos)
            EXPECT_EQ(texto.contains(QLatin1String(nome)), c.assinam.contains(QLatin1String(nome))) << nome;
        // The list also holds the functions, which the loop over the names does not cover.
        for (const QString& s : c.assinam) EXPECT_TRUE(texto.contains(s)) << s.toStdString();
    }
}

}  // namespace
