#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/ui/DBGrid.h"
#include "tables/Fatores.h"
#include <QLineEdit>

using core::testing::retype;
using core::testing::type;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QString kInserir = QStringLiteral("Atenção,\r para inserir fatores clique em Alterar no Cadastro Principal.");
const QString kNadaEmEdicao = QStringLiteral("Atenção,\r não existe fator em edição.");
const QString kExcluir = QStringLiteral("Atenção,\r para excluir fatores clique em Alterar no Cadastro Principal.");
const QString kConclua = QStringLiteral("Atenção,\r primeiro conclua digitação.");
const QColor kPrata(0xC0, 0xC0, 0xC0), kAzul(0xA6, 0xCA, 0xF0);

class FactorForms : public core::testing::RecordFormFixture {
protected:
    void exec(const QString& sql) { dm.KDConnection->execute(sql); }
    static QLineEdit* edit(QWidget& form, const char* name) { return form.findChild<QLineEdit*>(name); }
    static QPushButton* button(QWidget& form, const char* name) { return form.findChild<QPushButton*>(name); }
    static ClientDataset& values(TFrm_Fator& form) { return *static_cast<TdmFator*>(form.module())->cdsDetalhes; }
    // Types a dated value on the page "Fatores" and saves it there.
    void typeValue(TFrm_Fator& form, const QString& registro, const QString& fator, const QString& data)
    {
        button(form, "BitBtn5")->click();
        retype(edit(form, "DD1"), registro);
        retype(edit(form, "DD2"), fator);
        retype(edit(form, "DD3"), data);
        button(form, "BitBtn7")->click();
    }
};

}  // namespace

TEST_F(FactorForms, KeysAreFilledWithZerosToTheirWidth)
{
    struct Case {
        bool location;
        const char* control;
        const char* typed;
        const char* stored;
    } cases[] = {
        {false, "K1", "5", "0005"}, {false, "K1", "12", "0012"}, {false, "K1", "T000", "T000"},
        {false, "K1", "T", "000T"}, {true, "K2", "7", "007"},    {true, "K1", "2", "2"},
    };
    TFrm_FConservacao conservacao;
    TFrm_FLOCALIZACAO localizacao;
    for (const Case& c : cases) {
        TFrm_Fator& form = c.location ? static_cast<TFrm_Fator&>(localizacao) : conservacao;
        form.Botao_Novo->click();
        type(edit(form, c.control), QString::fromLatin1(c.typed));
        const QString field = c.location ? (QString::fromLatin1(c.control) == "K1" ? "DISTRITO" : "SETOR") : "IDCONSERVACAO";
        EXPECT_EQ(form.cdsDados()->field(field).asString(), QString::fromLatin1(c.stored)) << c.typed;
        form.Botao_Cancelar->click();
    }
}

TEST_F(FactorForms, ConservationShowsTheRegistroWithTwoDigits)
{
    exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')");
    exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('0001', 3, 1234.5, '2024-01-01')");
    TFrm_FConservacao form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Fator - Conservacao"));
    EXPECT_EQ(edit(form, "DD1")->text(), QStringLiteral("03"));
    EXPECT_EQ(edit(form, "DD2")->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(edit(form, "DD3")->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(values(form).displayTextAt(1, values(form).field("I_D").index()), QStringLiteral("03"));
    EXPECT_FALSE(edit(form, "DBEdit1")->isVisible());  // the factor tables are never stamped
}

TEST_F(FactorForms, PageFatoresFollowsItsStateTable)
{
    exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')");
    TFrm_FConservacao form;
    core::testing::showActive(form);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QPushButton* novo = button(form, "BitBtn5");
    QPushButton* salvar = button(form, "BitBtn7");
    QPushButton* cancelar = button(form, "BitBtn8");
    QPushButton* excluir = button(form, "BitBtn6");
    auto* grid = form.findChild<fw::ui::DBGrid*>("DBGrid3");
    ASSERT_TRUE(novo && salvar && cancelar && excluir && grid);
    auto locked = [&](bool yes) {
        for (const char* name : {"DD1", "DD2", "DD3"}) {
            EXPECT_EQ(edit(form, name)->isReadOnly(), yes) << name;
            EXPECT_EQ(edit(form, name)->palette().color(QPalette::Base), yes ? kPrata : kAzul) << name;
        }
        EXPECT_EQ(grid->isEnabled(), yes);
    };

    // The code row only shown.
    for (auto [b, expected] : {std::pair{novo, kInserir}, {salvar, kNadaEmEdicao}, {cancelar, kNadaEmEdicao}, {excluir, kExcluir}}) {
        messages.clear();
        b->click();
        EXPECT_EQ(messages.texts(), QStringList{expected});
    }
    EXPECT_EQ(values(form).recordCount(), 0);
    locked(true);

    // Opened with "Alterar": no value typed yet.
    form.Botao_Alterar->click();
    messages.clear();
    salvar->click();
    cancelar->click();
    EXPECT_EQ(messages.texts(), (QStringList{kNadaEmEdicao, kNadaEmEdicao}));
    messages.clear();
    excluir->click();  // no value: nothing asked, nothing shown
    EXPECT_TRUE(messages.texts().isEmpty());

    novo->click();
    EXPECT_EQ(values(form).state(), State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), edit(form, "DD1"));
    locked(false);
    edit(form, "DD3")->setFocus();
    core::testing::key(edit(form, "DD3"), Qt::Key_Return);  // Enter after the date lands on "Salvar"
    EXPECT_EQ(QApplication::focusWidget(), salvar);
    novo->click();  // already typing: nothing
    EXPECT_EQ(values(form).recordCount(), 1);
    excluir->click();
    EXPECT_EQ(messages.last(), kConclua);
    messages.clear();
    salvar->click();  // no "Registro": the required-field error, and the value stays open
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(values(form).state(), State::Insert);
    cancelar->click();
    EXPECT_EQ(values(form).recordCount(), 0);
    locked(true);

    typeValue(form, "1", "1,25", "01022024");
    EXPECT_EQ(values(form).state(), State::Browse);
    EXPECT_EQ(values(form).recordCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), novo);
    locked(true);

    messages.clear();
    messages.answer(false);
    excluir->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Confirma a Exclusão ?"));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(values(form).recordCount(), 1);
    messages.answer(true);
    excluir->click();
    EXPECT_EQ(values(form).recordCount(), 0);
    EXPECT_EQ(count("VFCONSERVACAO"), 0);  // nothing is written before the code row is saved
}

TEST_F(FactorForms, CodeRowAndItsDatedValuesAreWrittenByOneSave)
{
    TFrm_FConservacao form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    type(edit(form, "K1"), "5");
    type(edit(form, "C2"), "regular");
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    typeValue(form, "1", "0,80", "01012023");
    // The second value is still being typed when the code row is saved: it goes with it.
    button(form, "BitBtn5")->click();
    retype(edit(form, "DD1"), "2");
    retype(edit(form, "DD2"), "0,9");
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(count("FCONSERVACAO", "IDCONSERVACAO = '0005' AND DESCRICAO = 'REGULAR' AND DIGITADO IS NULL"), 1);
    EXPECT_EQ(count("VFCONSERVACAO", "IDCONSERVACAO = '0005' AND I_D = 1 AND N_VALOR = 0.80 AND D_DATA = '2023-01-01'"), 1);
    EXPECT_EQ(count("VFCONSERVACAO", "IDCONSERVACAO = '0005' AND I_D = 2 AND N_VALOR = 0.90 AND D_DATA IS NULL"), 1);
    EXPECT_EQ(values(form).state(), State::Browse);
    EXPECT_TRUE(edit(form, "DD1")->isReadOnly());
}

TEST_F(FactorForms, DuplicateRegistroWritesNothingAndKeepsTheRowOpenWithItsValues)
{
    TFrm_FTopografia form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    type(edit(form, "K1"), "1");
    type(edit(form, "C2"), "plano");
    typeValue(form, "1", "1", "01012023");
    typeValue(form, "1", "2", "01012024");
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, esse registro já existe, confirme informações!")});
    EXPECT_EQ(count("FTOPOGRAFIA"), 0);
    EXPECT_EQ(count("VFTOPOGRAFIA"), 0);
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(form.cdsDados()->field("DESCRICAO").asString(), QStringLiteral("PLANO"));
    ASSERT_EQ(values(form).recordCount(), 2);

    // The clerk removes the repeated value and saves again.
    values(form).last();
    messages.answer(true);
    button(form, "BitBtn6")->click();
    form.Botao_Salvar->click();
    EXPECT_EQ(count("FTOPOGRAFIA", "IDTOPOGRAFIA = '0001'"), 1);
    EXPECT_EQ(count("VFTOPOGRAFIA", "IDTOPOGRAFIA = '0001' AND I_D = 1 AND N_VALOR = 1"), 1);
}

TEST_F(FactorForms, EmptyDescriptionIsRefusedWithTheDatabasesReason)
{
    TFrm_FSituacao form;
    form.Botao_Novo->click();
    type(edit(form, "K1"), "1");
    form.Botao_Salvar->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(
        QStringLiteral("Atenção, esse registro tem informações confusas, confirme informações ou cancele procedimento!\n")));
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("FSITUACAO"), 0);
}

TEST_F(FactorForms, CancelDropsTheCodeRowsChangesWithItsValues)
{
    exec("INSERT INTO FPEDOLOGIA (IDPEDOLOGIA, DESCRICAO) VALUES ('0001', 'ARGILA')");
    exec("INSERT INTO VFPEDOLOGIA (IDPEDOLOGIA, I_D, N_VALOR) VALUES ('0001', 1, 1)");
    TFrm_FPedologia form;
    core::testing::showActive(form);
    form.Botao_Alterar->click();
    retype(edit(form, "C2"), "AREIA");
    typeValue(form, "2", "2", "01012024");
    button(form, "BitBtn5")->click();
    retype(edit(form, "DD1"), "3");
    form.Botao_Cancelar->click();
    EXPECT_EQ(form.cdsDados()->changeCount(), 0);
    EXPECT_EQ(values(form).state(), State::Browse);
    EXPECT_EQ(values(form).recordCount(), 1);
    EXPECT_TRUE(edit(form, "DD1")->isReadOnly());
    EXPECT_EQ(form.cdsDados()->field("DESCRICAO").asString(), QStringLiteral("ARGILA"));
    form.Botao_Alterar->click();
    form.Botao_Salvar->click();
    EXPECT_EQ(count("VFPEDOLOGIA"), 1);
    EXPECT_EQ(count("FPEDOLOGIA", "DESCRICAO = 'ARGILA'"), 1);
}

TEST_F(FactorForms, DeletingACodeRemovesItsDatedValuesWithoutAuthorisation)
{
    exec("INSERT INTO FTIPOIMOVEL (IDTIPOIMOVEL, DESCRICAO) VALUES ('T000', 'TERRENO')");
    exec("INSERT INTO VFTIPOIMOVEL (IDTIPOIMOVEL, I_D, N_VALOR) VALUES ('T000', 1, 1)");
    exec("INSERT INTO VFTIPOIMOVEL (IDTIPOIMOVEL, I_D, N_VALOR) VALUES ('T000', 2, 2)");
    TFrm_FTipoImovel form;
    form.module()->openRow({QStringLiteral("T000")});
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(count("FTIPOIMOVEL"), 0);
    EXPECT_EQ(count("VFTIPOIMOVEL"), 0);

    // Already removed by another workstation: the apply is refused.
    exec("INSERT INTO FTIPOIMOVEL (IDTIPOIMOVEL, DESCRICAO) VALUES ('T000', 'TERRENO')");
    form.module()->openRow({QStringLiteral("T000")});
    form.Botao_AtivaDesativaClick();
    exec("DELETE FROM FTIPOIMOVEL");
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral(".Atenção, exclusão cancelada!"));
    EXPECT_EQ(form.cdsDados()->recordCount(), 1);
}

TEST_F(FactorForms, LocationKeepsItsValuesByDistrictAndSector)
{
    exec("INSERT INTO FLOCALIZACAO (DISTRITO, SETOR) VALUES ('1', '001')");
    exec("INSERT INTO VFLOCALIZACAO (DISTRITO, SETOR, I_D, N_VALOR) VALUES ('1', '001', 1, 1.5)");
    exec("INSERT INTO FLOCALIZACAO (DISTRITO, SETOR) VALUES ('2', '001')");
    exec("INSERT INTO VFLOCALIZACAO (DISTRITO, SETOR, I_D, N_VALOR) VALUES ('2', '001', 1, 9)");
    TFrm_FLOCALIZACAO form;
    core::testing::showActive(form);
    ASSERT_EQ(values(form).recordCount(), 1);
    EXPECT_EQ(edit(form, "DD2")->text(), QStringLiteral("1,50"));
    form.Botao_Alterar->click();
    EXPECT_TRUE(edit(form, "K1")->isReadOnly());
    EXPECT_TRUE(edit(form, "K2")->isReadOnly());
    typeValue(form, "2", "1,75", "01012024");
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(count("VFLOCALIZACAO", "DISTRITO = '1' AND SETOR = '001'"), 2);
    EXPECT_EQ(count("VFLOCALIZACAO", "DISTRITO = '2'"), 1);

    form.Botao_Novo->click();
    type(edit(form, "K1"), "3");
    type(edit(form, "K2"), "7");
    typeValue(form, "1", "2", "01012024");
    form.Botao_Salvar->click();
    EXPECT_EQ(count("VFLOCALIZACAO", "DISTRITO = '3' AND SETOR = '007' AND I_D = 1"), 1);
}

TEST_F(FactorForms, AllSixAreRegisteredByName)
{
    for (const char* name : {"TFrm_FLOCALIZACAO", "TFrm_FConservacao", "TFrm_FPedologia", "TFrm_FTopografia",
                             "TFrm_FSituacao", "TFrm_FTipoImovel", "TFrm_Receitas"})
        EXPECT_TRUE(core::FeatureRegistry::has(QString::fromLatin1(name))) << name;
    for (const char* name : {"TFrm_Relatorio19", "TFrm_Relatorio20", "TFrm_Relatorio21", "TFrm_Relatorio22",
                             "TFrm_Relatorio23", "TFrm_Relatorio24", "TFrm_Relatorio66"})
        EXPECT_TRUE(core::FeatureRegistry::hasReport(QString::fromLatin1(name))) << name;
}
