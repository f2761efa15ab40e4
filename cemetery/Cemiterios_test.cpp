#include "cemetery/Cemiterios.h"
#include "cemetery/Lotes.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MainMenu.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"

using namespace core::testing;
using fw::data::ClientDataset;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");

class Cemeteries : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        user("0001", "SENHA", "AVANÇADO");
        core::BairroPrefeitura = QStringLiteral("CENTRO");
    }
    void cemiterio(const QString& id, const QString& nome = QStringLiteral("SAO JOSE"))
    {
        exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES (:ID, :N)", {{"ID", id}, {"N", nome}});
    }
    void lote(const QString& id, const QString& cemiterio = QStringLiteral("001"))
    {
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, ISENTO) VALUES (:ID, :C, 'NÃO')", {{"ID", id}, {"C", cemiterio}});
    }
    void contribuinte(int id, const QString& nome, const QString& cpf, const QString& cnpj = QString())
    {
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) VALUES (:ID, :N, :CPF, :CNPJ)",
             {{"ID", id}, {"N", nome}, {"CPF", cpf}, {"CNPJ", cnpj.isEmpty() ? QVariant() : QVariant(cnpj)}});
    }
    // Answers the next register opened as a picker: shows `chave` (when given) and closes.
    template <class Form> void fechaCadastro(const QVariantList& chave)
    {
        QTimer::singleShot(0, &guard, [chave] {
            auto* cadastro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
            ASSERT_NE(cadastro, nullptr);
            if (!chave.isEmpty()) cadastro->module()->openRow(chave);
            cadastro->Botao_Fechar->click();
        });
    }
};

}  // namespace

TEST_F(Cemeteries, NumberedOnThreeDigitsWithTheDistrictAndTheNameMandatory)
{
    TFrm_Cemiterios f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "Cemitérios");
    EXPECT_TRUE(f.cdsDados()->isEmpty());
    EXPECT_FALSE(f.Botao_Alterar->isEnabled());
    EXPECT_EQ(f.TabPesquisaC, nullptr);
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "ddd"), "001");
    EXPECT_EQ(shown(f, "C11"), "CENTRO");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    retype(control(f, "C1J"), "sao jose");
    retype(control(f, "C11"), "");
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("CEMITERIOS", "IDCEMITERIO = '001' AND CEMITERIO = 'SAO JOSE' AND BAIRRO IS NULL AND "
                                  "DIGITADO = '123.456.789-09 - MARIA'"),
              1);

    // 009 → 010, 099 → 100, and a number another workstation took meanwhile is skipped at save.
    for (const auto& [maior, proximo] : {std::pair{"009", "010"}, std::pair{"099", "100"}}) {
        cemiterio(QString::fromLatin1(maior));
        f.Botao_Novo->click();
        EXPECT_EQ(shown(f, "ddd"), QString::fromLatin1(proximo));
        f.Botao_Cancelar->click();
    }
    f.Botao_Novo->click();
    cemiterio("100");
    retype(control(f, "C1J"), "novo");
    f.Botao_Salvar->click();
    EXPECT_EQ(f.cdsDados()->field("IDCEMITERIO").asString(), "101");

    // Past 999: refused with the key-width message, nothing appended.
    cemiterio("999");
    messages.clear();
    f.Botao_Novo->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("O próximo número, 1000, não cabe nas 3 posições"))) << joined(messages.texts());
    EXPECT_EQ(f.cdsDados()->state(), ClientDataset::State::Browse);

    EXPECT_EQ(f.TabPesquisaS->normalised("IDCEMITERIO", "7"), "007");
    EXPECT_EQ(f.TabPesquisaS->normalised("CEMITERIO", "7"), "7");
}

TEST_F(Cemeteries, LotKeySplitsIntoBlockAndNumberAndOnlyACompleteKeyIsSaved)
{
    cemiterio("001");
    contribuinte(12, "JOAO", "111.222.333-44");
    TFrm_Lotes f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "Lotes");
    f.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K1"));
    auto& row = *f.cdsDados();
    typeAndLeave(control(f, "K1"), "010020015", control(f, "C1J"));
    EXPECT_EQ(row["IDLOTE"].asString(), "01.002.0015");
    EXPECT_EQ(row["IDQUADRA"].asString(), "002");
    EXPECT_EQ(row["IDLOTENUMERO"].asString(), "0015");
    // Still editable, filled to their widths.
    typeAndLeave(control(f, "C21J"), "7", control(f, "C20"));
    typeAndLeave(control(f, "C20"), "15", control(f, "C2J"));
    typeAndLeave(control(f, "C2J"), "1", control(f, "C1J"));
    EXPECT_EQ(row["IDQUADRA"].asString(), "007");
    EXPECT_EQ(row["IDLOTENUMERO"].asString(), "0015");
    EXPECT_EQ(row["IDCEMITERIO"].asString(), "001");
    EXPECT_EQ(f.C91J->currentText(), "SAO JOSE");

    // The owner's code looks up CPF and CNPJ; an emptied code clears them.
    typeAndLeave(control(f, "C1J"), "12", control(f, "C2J"));
    EXPECT_EQ(shown(f, "C1J"), "000012");
    EXPECT_EQ(shown(f, "TTTT"), "111.222.333-44");
    EXPECT_EQ(f.C90J->currentText(), "JOAO");
    typeAndLeave(control(f, "C1J"), "", control(f, "C2J"));
    EXPECT_EQ(shown(f, "TTTT"), "");
    typeAndLeave(control(f, "C1J"), "12", control(f, "C2J"));

    // No exemption chosen: stops at C22J.
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C22J"));
    auto* isento = static_cast<fw::ui::DBComboBox*>(control(f, "C22J"));
    EXPECT_EQ(isento->count(), 4);  // no empty choice
    isento->setCurrentIndex(0);
    emit isento->activated(0);

    // An incomplete key is refused first, focus on the key.
    typeAndLeave(control(f, "K1"), "01002001", control(f, "C1J"));
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, esse valor não é válido!"});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K1"));
    EXPECT_EQ(count("LOTES"), 0);

    typeAndLeave(control(f, "K1"), "01.002.0015", control(f, "C1J"));
    typeAndLeave(control(f, "C21J"), "7", control(f, "C20"));
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("LOTES", "IDLOTE = '01.002.0015' AND IDQUADRA = '007' AND IDLOTENUMERO = '0015' AND IDCEMITERIO = '001' "
                             "AND I_IDCONTRIBUINTE = 12 AND ISENTO = 'NÃO' AND N_AREALOTE = 0"),
              1);
    f.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    f.Botao_Cancelar->click();
}

TEST_F(Cemeteries, LotSearchLaysTheDigitsIntoTheKey)
{
    TFrm_Lotes f;
    for (const auto& [digitado, chave] : {std::pair{"0100", "01.000.0000"}, std::pair{"1", "10.000.0000"},
                                          std::pair{"01.001.0001", "01.001.0001"}, std::pair{"010010001", "01.001.0001"}})
        EXPECT_EQ(f.TabPesquisaS->normalised("IDLOTE", QString::fromLatin1(digitado)), QString::fromLatin1(chave)) << digitado;
    EXPECT_EQ(f.TabPesquisaS->normalised("IDCEMITERIO", "1"), "1");
    EXPECT_EQ(f.TabPesquisaS->normalised("CPF", "11122233344"), "11122233344");
    ASSERT_NE(f.TabPesquisaC, nullptr);
}

TEST_F(Cemeteries, PickersAskOnlyWhileTypingAndReloadTheirLists)
{
    cemiterio("001");
    lote("01.002.0015");
    TFrm_Lotes f;
    f.module()->openRow({"01.002.0015"});
    f.Botao_AtivaDesativa->click();
    showActive(f);

    // Browsing: nothing asked, the row kept, the new taxpayer listed.
    contribuinte(7, "ANA", "999.888.777-66", "11.222.333/0001-44");
    fechaCadastro<QDialog>({7});
    f.SpeedButton2Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_TRUE(f.cdsDados()->field("I_IDCONTRIBUINTE").isNull());
    EXPECT_GE(f.C90J->findText("ANA"), 0);

    // Editing, No: unchanged.
    f.Botao_Alterar->click();
    fechaCadastro<QDialog>({7});
    messages.answer(false);
    f.SpeedButton2Click();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja usar registro incluido ou selecionado ?"});
    EXPECT_TRUE(f.cdsDados()->field("I_IDCONTRIBUINTE").isNull());

    // Yes: code, CPF and CNPJ filled, the name shown.
    fechaCadastro<QDialog>({7});
    messages.answer(true);
    f.SpeedButton2Click();
    EXPECT_EQ(shown(f, "C1J"), "000007");
    EXPECT_EQ(shown(f, "TTTT"), "999.888.777-66");
    EXPECT_EQ(shown(f, "TTTTR"), "11.222.333/0001-44");
    EXPECT_EQ(f.C90J->currentText(), "ANA");

    // The cemetery register: a cemetery created there is taken with Yes.
    cemiterio("002", "SANTA RITA");
    fechaCadastro<QDialog>({"002"});
    messages.answer(true);
    f.SpeedButton1Click();
    EXPECT_EQ(f.cdsDados()->field("IDCEMITERIO").asString(), "002");
    EXPECT_EQ(f.C91J->currentText(), "SANTA RITA");
}

TEST_F(Cemeteries, ChargeButtonsRefuseWhileTypingOrWithoutALotAndHandOverTheKey)
{
    for (const char* classe : {"TFrm_LotesVendas", "TFrm_LotesTaxas", "TFrm_LotesGuias"})
        if (!core::FeatureRegistry::has(classe))
            core::FeatureRegistry::add(classe, [classe](QWidget* owner) -> QDialog* {
                auto* d = new QDialog(owner);
                d->setObjectName(QString::fromLatin1(classe));
                return d;
            });
    TFrm_Lotes f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.BitBtn6->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro selecione ou cadastre algum Registro!"});

    cemiterio("001");
    lote("01.002.0015");
    f.module()->openRow({"01.002.0015"});
    f.Botao_AtivaDesativa->click();
    f.Botao_Alterar->click();
    messages.clear();
    f.BitBtn5->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua digitação!"});
    f.Botao_Cancelar->click();

    for (QPushButton* botao : {f.BitBtn5, f.BitBtn6, f.BitBtn7}) {
        QString visto, aberta;
        QTimer::singleShot(0, &guard, [&] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            aberta = janela->objectName();
            visto = core::InscricaoSelecionada;
            static_cast<QDialog*>(janela)->done(0);
        });
        core::InscricaoSelecionada.clear();
        botao->click();
        EXPECT_EQ(visto, "01.002.0015");
        EXPECT_FALSE(aberta.isEmpty());
    }
}

TEST_F(Cemeteries, DeletionsThatWouldOrphanChargesOrLotsAreRefused)
{
    cemiterio("001");
    cemiterio("002");
    for (const char* id : {"01.001.0001", "01.001.0002", "01.001.0003"}) lote(QString::fromLatin1(id));
    exec("INSERT INTO LOTESTAXAS (IDLOTE, DOCUMENTO, ANO, D_PAGAMENTO) VALUES ('01.001.0001', '000001', '2024', '2024-03-01')");
    exec("INSERT INTO LOTESVENDAS (IDLOTE, DOCUMENTO, ANO) VALUES ('01.001.0002', '000002', '2024')");
    {
        TFrm_Cemiterios c;
        c.Botao_AtivaDesativa->click();
        authoriseWith("0001", "SENHA");
        messages.answer(true);
        c.Botao_Excluir->click();
        EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\nO cemitério é usado por 3 lote(s).");
        EXPECT_EQ(count("CEMITERIOS"), 2);
        c.module()->openRow({"002"});
        authoriseWith("0001", "SENHA");
        messages.answer(true);
        c.Botao_Excluir->click();
        EXPECT_EQ(count("CEMITERIOS"), 1);
    }
    TFrm_Lotes f;
    for (const char* id : {"01.001.0001", "01.001.0002"}) {
        f.module()->openRow({QString::fromLatin1(id)});
        f.Botao_AtivaDesativa->click();
        authoriseWith("0001", "SENHA");
        messages.answer(true);
        messages.clear();
        f.Botao_Excluir->click();
        EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\nO lote tem 1 venda(s), taxa(s) ou guia(s) de sepultamento.");
    }
    EXPECT_EQ(count("LOTES"), 3);
    // A fee parked in an agreement keeps its lot too.
    exec("INSERT INTO LOTESTAXAS_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDLOTE, DOCUMENTO, ANO) "
         "VALUES ('000001', '2024', '01.001.0003', '000009', '2022')");
    f.module()->openRow({"01.001.0003"});
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\r\rO lote tem:\r- 1 taxa(s) do lote em parcelamento\r\r"
                               "A exclusão deixaria esses débitos e registros sem cadastro.");
    EXPECT_EQ(count("LOTES"), 3);
    exec("DELETE FROM LOTESTAXAS_APARCELAR");
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(count("LOTES"), 2);
    EXPECT_EQ(count("LOTESTAXAS") + count("LOTESVENDAS"), 2);
}

TEST_F(Cemeteries, TheMenuItemsFindTheirWindowsAndLists)
{
    const QStringList waiting = core::countMainMenuItems().waitingTargets();
    for (const char* name : {"TFrm_Cemiterios", "TFrm_Relatorio79", "TFrm_Lotes", "TFrm_Relatorio80"})
        EXPECT_FALSE(waiting.contains(QString::fromLatin1(name))) << name;
}

TEST_F(Cemeteries, WindowsFitTheScreenAndTheLotTabsInTheOrderOfItsFields)
{
    TFrm_Cemiterios c;
    showActive(c);
    EXPECT_LE(c.width(), 1366);
    EXPECT_LE(c.height(), 768);
    TFrm_Lotes f;
    showActive(f);
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
    f.Botao_Novo->click();
    QStringList ordem;
    for (QWidget* w = control(f, "K1"); w && w != f.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    ordem.removeAll(QStringLiteral("BitBtn5"));
    ordem.removeAll(QStringLiteral("BitBtn6"));
    ordem.removeAll(QStringLiteral("BitBtn7"));
    EXPECT_EQ(ordem, (QStringList{"K1", "C1J", "C90J", "C2J", "C91J", "C21J", "C20", "C22", "C22J", "C24"}));
}
