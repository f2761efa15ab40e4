// The record-form settings the charge forms declare: rows grid, locked amounts, kept parameters, a page after
// the searches, Enter in a memo, statements in a delete's transaction, blank masked boxes, the CPF/CNPJ switch.
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/forms/SearchPages.h"
#include <QComboBox>
#include <QListWidget>

using fw::data::ClientDataset;
using fw::forms::LockedField;
using fw::forms::NewKeyRule;
using fw::forms::PagePlace;
using fw::forms::RecordForm;
using fw::forms::RecordFormSettings;
using fw::forms::RecordModule;
using fw::forms::RecordModuleSettings;
using fw::forms::SearchPages;
using State = ClientDataset::State;
using core::testing::key;
using core::testing::type;

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0), kSky(0xA6, 0xCA, 0xF0), kWhite(Qt::white);

// The charges of one inscription, listed on the record page.
RecordModuleSettings cobrancas()
{
    return {.table = "TLF",
            .keys = {{"IDINSCRICAO", 6}, {"PARCELA", 2}, {"ANO", 4}},
            .sqlDados = "SELECT IDINSCRICAO, PARCELA, ANO, D_VENCIMENTO, N_VALOR, N_TEXPEDIENTE, DIGITADO, ALTERADO "
                        "FROM TLF WHERE IDINSCRICAO = :UM AND ANO = :ANO ORDER BY PARCELA",
            .sqlPesquisa = "SELECT IDINSCRICAO, PARCELA, ANO FROM TLF",
            .sqlPesquisaC = "SELECT IDINSCRICAO, PARCELA, ANO FROM TLF\n",
            .newKey = NewKeyRule::Typed,
            .keptParams = {"ANO"}};
}

class Modulo : public RecordModule {
public:
    explicit Modulo(RecordModuleSettings settings) : RecordModule(std::move(settings))
    {
        if (this->settings().keptParams.contains("ANO")) cdsDados->setParam("ANO", "2023");
    }
};

// A form of no controls of its own.
class Vazio : public RecordForm {
public:
    Vazio(RecordFormSettings settings, RecordModuleSettings modulo)
        : RecordForm(nullptr, std::move(settings), new Modulo(std::move(modulo)))
    {
    }
};

class Formulario : public Vazio {
public:
    explicit Formulario(RecordFormSettings settings) : Vazio(std::move(settings), cobrancas())
    {
        addEdit("Inscrição", "K1", "IDINSCRICAO");
        addEdit("Parcela", "K2", "PARCELA");
        addEdit("Ano", "K3", "ANO");
        vencimento = add("Vencimento", new fw::ui::DBDateEdit("C1J"), "D_VENCIMENTO");
        add("Valor", new fw::ui::DBCalcEdit("C500J"), "N_VALOR");
        add("Taxa", new fw::ui::DBCalcEdit("C600J"), "N_TEXPEDIENTE");
    }
    fw::ui::DBEdit* vencimento;
};

class ChargeFormVariants : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        for (const char* id : {"000001", "000002"})
            dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES (:ID)", {{"ID", id}});
        charge("02", "2023", 20);
        charge("01", "2023", 30);
        charge("01", "2022", 40);
    }
    void charge(const char* parcela, const char* ano, int valor)
    {
        dm.KDConnection->execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, D_VENCIMENTO) "
                                 "VALUES ('000001', :P, :A, :V, 1, '2023-03-15')",
                                 {{"P", parcela}, {"A", ano}, {"V", valor}});
    }
    static QColor colourOf(QWidget* w) { return w->palette().color(QPalette::Base); }
    static bool readOnly(QWidget* w) { return static_cast<QLineEdit*>(w)->isReadOnly(); }
};

}  // namespace

TEST_F(ChargeFormVariants, RowsGridSortsByItsTitlesAndWaitsWhileEditing)
{
    Formulario form({.titulo = "TLF", .openingKey = {"000001"}, .searchPages = SearchPages::None, .rowsGrid = true,
                     .rowsGridColumns = {{"PARCELA", "Parcela"}, {"N_VALOR", "Valor"}}});
    core::testing::showActive(form);
    ASSERT_NE(form.DBGrid1, nullptr);
    EXPECT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(form.cdsDados()->recordCount(), 2);  // the year kept in ANO: 2023 only
    EXPECT_EQ(form.DBGrid1->columnColor(0), kSilver);

    emit form.DBGrid1->titleClicked(1);
    form.cdsDados()->first();
    EXPECT_EQ(form.cdsDados()->field("PARCELA").asString(), "02");  // 20,00 first
    EXPECT_EQ(form.DBGrid1->columnColor(1), kWhite);
    EXPECT_EQ(form.DBGrid1->columnColor(0), kSilver);

    for (QPushButton* start : {form.Botao_Novo, form.Botao_Alterar}) {
        start->click();
        EXPECT_FALSE(form.DBGrid1->isEnabled());
        form.Botao_CancelarClick();
        EXPECT_TRUE(form.DBGrid1->isEnabled());
    }
}

TEST_F(ChargeFormVariants, KeptParameterSurvivesOpeningAnotherRow)
{
    Formulario form({.titulo = "TLF", .openingKey = {"000002"}});
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);
    form.module()->openRow({"000001"});
    EXPECT_EQ(form.cdsDados()->recordCount(), 2);
    EXPECT_EQ(form.cdsDados()->param("ANO").toString(), "2023");
}

TEST_F(ChargeFormVariants, LockedAmountsOpenForOneVisit)
{
    Formulario form({.titulo = "TLF",
                     .openingKey = {"000001"},
                     .searchPages = SearchPages::None,
                     .lockedFields = {{"C500J"}, {"C600J", true}}});
    core::testing::showActive(form);
    auto* valor = form.findChild<QWidget*>("C500J");
    auto* taxa = form.findChild<QWidget*>("C600J");
    EXPECT_FALSE(form.unlockField("C500J"));  // browsing

    form.Botao_AlterarClick();
    for (QWidget* w : {valor, taxa}) {
        EXPECT_TRUE(readOnly(w));
        EXPECT_EQ(colourOf(w), kSilver);
    }
    EXPECT_FALSE(form.unlockField("C1J"));  // not a locked edit
    ASSERT_TRUE(form.unlockField("C500J"));
    EXPECT_EQ(QApplication::focusWidget(), valor);
    EXPECT_FALSE(readOnly(valor));
    EXPECT_EQ(colourOf(valor), kSky);
    core::testing::typeAndLeave(valor, "55,10", form.vencimento);
    EXPECT_TRUE(readOnly(valor));
    EXPECT_EQ(form.cdsDados()->field("N_VALOR").asDecimal(), fw::Decimal::fromString("55.10"));

    ASSERT_TRUE(form.unlockField("C600J"));
    core::testing::typeAndLeave(taxa, "3", form.vencimento);
    EXPECT_FALSE(readOnly(taxa));  // stays open until the next state switch
    form.Botao_SalvarClick();
    form.Botao_AlterarClick();
    EXPECT_TRUE(readOnly(taxa));
    EXPECT_EQ(count("TLF", "N_VALOR = 55.10 AND N_TEXPEDIENTE = 3"), 1);
}

TEST_F(ChargeFormVariants, PageAfterTheSearchesStaysWhileEditing)
{
    struct ComPagina : Formulario {
        ComPagina() : Formulario({.titulo = "TLF", .openingKey = {"000001"}})
        {
            antes = addPage("TabAntes", "Antes");
            depois = addPage("TabDivida", "Inscrição de Dívida Ativa", PagePlace::AfterSearches);
        }
        QWidget* antes;
        QWidget* depois;
    } form;
    QTabWidget* tabs = form.PageControl1;
    EXPECT_EQ(tabs->indexOf(form.antes), 1);
    EXPECT_EQ(tabs->indexOf(form.TabPesquisaS), 2);
    EXPECT_EQ(tabs->indexOf(form.depois), 4);
    form.Botao_AlterarClick();
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form.TabPesquisaS)));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(form.depois)));
}

TEST_F(ChargeFormVariants, EnterBreaksTheLineOnlyInAMemoThatAsksForIt)
{
    struct ComMemos : Formulario {
        ComMemos() : Formulario({.titulo = "TLF", .openingKey = {"000001"}})
        {
            quebra = add("Especificações", new fw::ui::DBMemo("C100J"), "DIGITADO");
            quebra->setEnterBreaksLine();
            segue = add("Outro", new fw::ui::DBMemo("C101"), "ALTERADO");
        }
        fw::ui::DBMemo* quebra;
        fw::ui::DBMemo* segue;
    } form;
    core::testing::showActive(form);
    form.Botao_AlterarClick();
    form.quebra->setFocus();
    type(form.quebra, "A");
    key(form.quebra, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), form.quebra);
    EXPECT_TRUE(form.quebra->toPlainText().contains('\n'));
    form.segue->setFocus();
    key(form.segue, Qt::Key_Return, "\r");
    EXPECT_NE(QApplication::focusWidget(), form.segue);
    EXPECT_FALSE(form.segue->toPlainText().contains('\n'));
}

TEST_F(ChargeFormVariants, StatementRunsInTheTransactionOfTheDelete)
{
    dm.KDConnection->execute("INSERT INTO TLF_CNAES (IDINSCRICAO, CNAE) VALUES ('000002', '4711')");
    const auto inscricoes = RecordModuleSettings{
        .table = "TLF_INSCRICAO",
        .keys = {{"IDINSCRICAO", 6}},
        .sqlDados = "SELECT IDINSCRICAO, NIVEL1, DIGITADO, ALTERADO FROM TLF_INSCRICAO WHERE IDINSCRICAO = :UM",
        .deleteAlso = {"DELETE FROM TLF_CNAES WHERE IDINSCRICAO = :IDINSCRICAO"}};
    {
        Vazio form({.titulo = "Inscrição", .openingKey = {"000002"}, .deletionGuard = fw::forms::DeletionGuard::None},
                   inscricoes);
        dm.KDConnection->execute("DELETE FROM TLF_INSCRICAO WHERE IDINSCRICAO = '000002'");  // another workstation
        messages.answer(true);
        form.Botao_ExcluirClick();
        EXPECT_TRUE(messages.texts().contains("Atenção, exclusão cancelada!"));
        EXPECT_EQ(count("TLF_CNAES"), 1);  // rolled back with the refused delete
    }
    dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000002')");
    Vazio form({.titulo = "Inscrição", .openingKey = {"000002"}, .deletionGuard = fw::forms::DeletionGuard::None},
               inscricoes);
    messages.answer(true);
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000002'"), 0);
    EXPECT_EQ(count("TLF_CNAES"), 0);
}

// A blank masked box shows its separators, so the mandatory-field test lets it pass unless the form says it stops.
TEST_F(ChargeFormVariants, BlankMaskedBoxPassesUnlessTheFormSaysItStops)
{
    for (const bool stops : {true, false}) {
        SCOPED_TRACE(stops);
        const bool passes = !stops;
        messages.clear();
        Formulario form({.titulo = "TLF", .openingKey = {"000001"}, .blankMaskedBoxStops = stops});
        form.Botao_NovoClick();
        form.cdsDados()->field("IDINSCRICAO") = "000002";
        form.cdsDados()->field("PARCELA") = "01";
        form.cdsDados()->field("ANO") = "2023";
        form.cdsDados()->field("N_VALOR") = 10;
        form.cdsDados()->field("N_TEXPEDIENTE") = 1;
        form.Botao_SalvarClick();
        EXPECT_EQ(messages.texts().contains("Campo com preenchimento obrigatório!"), !passes);
        EXPECT_EQ(count("TLF", "IDINSCRICAO = '000002' AND D_VENCIMENTO IS NULL"), passes ? 1 : 0);
    }
}

TEST_F(ChargeFormVariants, SimpleSearchMasksCpfAndCnpjUnlessSwitchedOff)
{
    Formulario masked({.titulo = "TLF"});
    Formulario plain({.titulo = "TLF", .maskedDocumentSearch = false});
    EXPECT_EQ(masked.TabPesquisaS->normalised("CPF", "12345678909"), "123.456.789-09");
    EXPECT_EQ(plain.TabPesquisaS->normalised("CPF", "12345678909"), "12345678909");
    EXPECT_EQ(plain.TabPesquisaS->normalised("CNPJ", "123"), "123");
}

TEST_F(ChargeFormVariants, ComposedSearchAdditions)
{
    Formulario form({.titulo = "TLF",
                     .composedColumns = {{"IDINSCRICAO", "Número"}, {"ANO", "Número"}, {"PARCELA", "Parcela"}}});
    auto* page = form.TabPesquisaC;
    form.PageControl1->setCurrentWidget(page);
    page->Campo->setCurrentIndex(0);
    page->CampoChange();
    EXPECT_EQ(page->campoConsulta(), "ANO");  // the last of the two columns titled "Número"

    page->ProcuraC->setText("2023");
    page->ProcuraCChange();
    page->BitBtn3Click();
    ASSERT_EQ(page->Consulta->count(), 1);
    page->Consulta->setCurrentRow(-1);
    page->BitBtn2Click();
    EXPECT_EQ(page->Consulta->count(), 1);  // nothing selected, nothing removed
}

TEST_F(ChargeFormVariants, NumberWiderThanTheKeyIsRefusedAndNothingStored)
{
    const auto inscricoes = [](fw::forms::KeyColumn key) {
        return RecordModuleSettings{.table = "TLF_INSCRICAO",
                                    .keys = {key},
                                    .sqlDados = "SELECT IDINSCRICAO, DIGITADO, ALTERADO FROM TLF_INSCRICAO "
                                                "WHERE IDINSCRICAO = :UM"};
    };
    const QString refused = "Atenção, procedimento cancelado!\nO próximo número, 1000000, não cabe nas 6 posições do "
                            "campo IDINSCRICAO: a numeração de TLF_INSCRICAO chegou ao fim.";
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('999998')");
    // The width declared with the key, or else the text column's own.
    for (const fw::forms::KeyColumn& key : {fw::forms::KeyColumn{"IDINSCRICAO", 6}, fw::forms::KeyColumn{"IDINSCRICAO"}}) {
        SCOPED_TRACE(key.width);
        exec("DELETE FROM TLF_INSCRICAO WHERE IDINSCRICAO = '999999'");
        messages.clear();
        Vazio form({.titulo = "Inscrição", .openingKey = {"000001"}}, inscricoes(key));
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("IDINSCRICAO").asString(), "999999");
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('999999')");  // another workstation, before Salvar
        form.Botao_SalvarClick();
        EXPECT_EQ(messages.texts(), QStringList{refused});
        EXPECT_EQ(form.cdsDados()->state(), State::Insert);
        form.Botao_CancelarClick();

        messages.clear();
        form.Botao_NovoClick();
        EXPECT_EQ(messages.texts(), QStringList{refused});
        EXPECT_EQ(form.cdsDados()->state(), State::Browse);
        EXPECT_TRUE(form.Botao_Novo->isEnabled());
        EXPECT_EQ(count("TLF_INSCRICAO"), 4);
    }
}
