#include "core/menu/FeatureRegistry.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/MessageRecorder.h"
#include "registers/Contribuintes.h"
#include "registers/testing/ImovelSeed.h"
#include "tlf/CnaesTLF.h"
#include "tlf/InscricaoTLF.h"
#include "framework/forms/SearchDialog.h"
#include "tlf/testing/TlfFixture.h"
#include <QComboBox>

using namespace tlf::testing;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QString kConcluaDigitacao = QStringLiteral("Atenção, primeiro conclua digitação!");
const QString kSelecioneRegistro = QStringLiteral("Atenção, primeiro selecione ou cadastre algum Registro!");

class Inscriptions : public TlfFixture {
protected:
    void SetUp() override
    {
        TlfFixture::SetUp();
        user("0001", "SENHA", "AVANÇADO");
    }
    void contribuinte(int codigo, const QString& nome, const QString& cpf = QStringLiteral("529.982.247-25"))
    {
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (:C, :N, :CPF)",
             {{"C", codigo}, {"N", nome}, {"CPF", cpf}});
    }
    void inscricao(const QString& id, const QString& nivel1 = QStringLiteral("4711"))
    {
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, NIVEL1, ISENTO, TIPOATIVIDADE) "
             "VALUES (:ID, 1, :N, 'N', 'COMERCIO')",
             {{"ID", id}, {"N", nivel1}});
    }
    void cobranca(const QString& id, const QString& parcela, bool paga)
    {
        exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
             "VALUES (:ID, :P, '2024', 10, 10, '2024-03-10', :PG)",
             {{"ID", id}, {"P", parcela}, {"PG", paga ? QVariant(QDate(2024, 3, 1)) : QVariant()}});
    }
    void itens(const QString& id)
    {
        exec("INSERT INTO TLF_CNAES (IDINSCRICAO, CNAE) VALUES (:ID, '4711')", {{"ID", id}});
        exec("INSERT INTO TLF_CNAESINF (IDINSCRICAO, CNAE, DESCRICAO) VALUES (:ID, '9999', 'OUTRA')", {{"ID", id}});
    }
    // A new inscription typed through the form up to Salvar.
    void digita(TFrm_Insc_TLF& f, const QString& contribuinte = QStringLiteral("1"))
    {
        f.Botao_Novo->click();
        retype(control(f, "C1J"), contribuinte);
        retype(control(f, "C100J"), QStringLiteral("4711"));
        retype(control(f, "C70J"), QStringLiteral("comercio varejista"));
        control(f, "C21J")->setFocus();
    }
    static ClientDataset& row(TFrm_Insc_TLF& f) { return *f.cdsDados(); }
};

}  // namespace

TEST_F(Inscriptions, NumberedFromTheGreatestKeyAgainAtPost)
{
    contribuinte(1, "JOSE");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_TRUE(row(f).isEmpty());  // no inscription 000001 yet
    digita(f);
    EXPECT_EQ(shown(f, "ddd"), "000001");
    EXPECT_EQ(row(f)["ISENTO"].asString(), "N");
    EXPECT_EQ(row(f)["N_QUANTIDADE"].asDecimal(), fw::Decimal());
    EXPECT_EQ(row(f)["CPF_CONTRIBUINTE"].asString(), "529.982.247-25");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000001' AND D_FIMATIVIDADES IS NULL AND TIPOATIVIDADE = 'COMERCIO VAREJISTA'"), 1);

    inscricao("000099");
    digita(f);
    EXPECT_EQ(shown(f, "ddd"), "000100");
    inscricao("000100");  // another workstation saves first
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(row(f)["IDINSCRICAO"].asString(), "000101");
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000101'"), 1);
}

TEST_F(Inscriptions, LookUpsBindTheirCodesAndShowTheWorkingYear)
{
    core::AnoTrabalho = "2023";
    item("4711", "2022", "COMERCIO", "100.00");
    item("4711", "2023", "COMERCIO VAREJISTA", "120.00");
    contribuinte(1, "JOSE");
    inscricao("000001");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(shown(f, "DBEdit4"), "120,00");
    EXPECT_EQ(shown(f, "DBEdit3"), "COMERCIO VAREJISTA");

    f.Botao_Alterar->click();
    for (const char* codigo : {"47'11", "9999"}) {
        retype(control(f, "C100J"), codigo);
        control(f, "C70J")->setFocus();
        EXPECT_TRUE(row(f)["DESCRICAO"].isNull()) << codigo;
        EXPECT_TRUE(row(f)["N_VALOR"].isNull()) << codigo;
    }
    retype(control(f, "C100J"), "4711");
    control(f, "C70J")->setFocus();
    EXPECT_EQ(shown(f, "DBEdit4"), "120,00");
    retype(control(f, "C1J"), "");
    control(f, "C70J")->setFocus();
    EXPECT_TRUE(row(f)["CPF_CONTRIBUINTE"].isNull());
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());

    auto& modulo = *f.modulo();
    modulo.cdsDadosD_FIMATIVIDADESSetText("05/03/2022");
    EXPECT_EQ(row(f)["D_FIMATIVIDADES"].asDate(), QDate(2022, 3, 5));
    modulo.cdsDadosD_FIMATIVIDADESSetText("  /  /    ");
    EXPECT_TRUE(row(f)["D_FIMATIVIDADES"].isNull());
}

TEST_F(Inscriptions, TaxpayerByNameOnlyWhileTypingAndTheRegisterAsksOnlyThen)
{
    contribuinte(2, "ZULMIRA", "123.456.789-09");
    contribuinte(1, "ANA");
    inscricao("000001");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    ASSERT_EQ(f.C90J->count(), 2);
    EXPECT_EQ(f.C90J->itemText(0), "ANA");
    EXPECT_FALSE(f.C90J->isEnabled());  // browsing: nothing to choose

    auto fechaCadastro = [this](int incluido) {
        QTimer::singleShot(0, &guard, [incluido] {
            auto* cadastro = qobject_cast<TFrm_Contribuintes*>(QApplication::activeModalWidget());
            ASSERT_NE(cadastro, nullptr);
            if (incluido) cadastro->module()->openRow({incluido});
            cadastro->Botao_Fechar->click();
        });
    };
    fechaCadastro(0);
    f.SpeedButton2Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());

    f.Botao_Alterar->click();
    f.C90J->setCurrentIndex(1);
    emit f.C90J->activated(1);
    EXPECT_EQ(row(f)["I_IDCONTRIBUINTE"].asInteger(), 2);
    EXPECT_EQ(row(f)["CPF_CONTRIBUINTE"].asString(), "123.456.789-09");

    contribuinte(3, "BETO", "111.444.777-35");  // included in the register
    fechaCadastro(3);
    messages.answer(true);
    f.SpeedButton2Click();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja usar registro incluido ou selecionado ?"});
    EXPECT_EQ(row(f)["I_IDCONTRIBUINTE"].asInteger(), 3);
    EXPECT_EQ(f.C90J->count(), 3);
    EXPECT_EQ(f.C90J->currentText(), "BETO");
}

TEST_F(Inscriptions, ItemAndPropertySearchesFillTheRowOnlyWhileTyping)
{
    item("4711", "2024", "COMERCIO", "150.00");
    contribuinte(1, "JOSE");
    registers::testing::semeiaImovel(*dm.KDConnection, "1.001.002.0003.0004");
    inscricao("000001", "");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    auto escolhePrimeira = [this] {
        QTimer::singleShot(0, &guard, [] {
            auto* d = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->DBGrid1DblClick();
        });
    };
    escolhePrimeira();
    f.SpeedButton1Click();  // browsing: the choice is dropped
    EXPECT_TRUE(row(f)["NIVEL1"].asString().isEmpty());
    f.Botao_Alterar->click();
    escolhePrimeira();
    f.SpeedButton1Click();
    EXPECT_EQ(shown(f, "DBEdit4"), "150,00");
    escolhePrimeira();
    f.SpeedButton3Click();
    EXPECT_EQ(row(f)["IDIMOVEL"].asString(), "1.001.002.0003.0004");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TLF_INSCRICAO", "NIVEL1 = '4711' AND IDIMOVEL = '1.001.002.0003.0004'"), 1);
}

TEST_F(Inscriptions, WideButtonsRefuseWhileTypingOrWithoutARowAndOpenTheInscriptionsLists)
{
    contribuinte(1, "JOSE");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.BitBtn6->click();
    EXPECT_EQ(messages.texts(), QStringList{kSelecioneRegistro});
    messages.clear();
    digita(f);
    f.BitBtn5->click();
    EXPECT_EQ(messages.texts(), QStringList{kConcluaDigitacao});
    messages.clear();
    f.Botao_Salvar->click();

    QString aberto;
    QTimer::singleShot(0, &guard, [&] {
        auto* itens = qobject_cast<TFrm_TLF_CNAESINF*>(QApplication::activeModalWidget());
        ASSERT_NE(itens, nullptr);
        aberto = itens->windowTitle();
        itens->Botao_Fechar->click();
    });
    f.BitBtn7->click();
    EXPECT_EQ(aberto, "T.L.F. CNAES Secundários - Informados");
    EXPECT_EQ(core::InscricaoSelecionada, "000001");
}

TEST_F(Inscriptions, SimpleSearchFillsTheKeyAndTheOlderFormDiffers)
{
    contribuinte(1, "JOSE");
    for (const char* id : {"000001", "000012", "000120"}) inscricao(id);
    {
        TFrm_Insc_TLF f;
        auto* page = f.TabPesquisaS;
        f.PageControl1->setCurrentWidget(page);
        page->DBGrid1TitleClick(0);
        page->Procura->setText("12");
        page->ProcuraChange();
        EXPECT_EQ(f.module()->cdsPesquisa->field("IDINSCRICAO").asString(), "000012");
        EXPECT_EQ(page->normalised("CPF", "52998224725"), "52998224725");
        page->DBGrid1DblClick();
        EXPECT_EQ(row(f)["IDINSCRICAO"].asString(), "000012");
        EXPECT_EQ(row(f).param("ANO").toString(), "2024");
        ASSERT_NE(f.TabSheet1, nullptr);
        EXPECT_NE(f.findChild<QWidget*>("C20"), nullptr);
    }
    std::unique_ptr<QDialog> antiga(core::FeatureRegistry::create("TFrm_TLF_Inscricao", nullptr));
    auto* f = qobject_cast<TFrm_Insc_TLF*>(antiga.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TabSheet1, nullptr);
    EXPECT_EQ(f->BitBtn6, nullptr);
    EXPECT_EQ(f->findChild<QWidget*>("C20"), nullptr);
    EXPECT_EQ(f->BitBtn5->text(), "&T.L.F. - Taxa de Localização e Funcionamento");
    EXPECT_EQ(f->TabPesquisaS->normalised("IDINSCRICAO", "12"), "12");
    EXPECT_EQ(f->settings().deletionGuard, fw::forms::DeletionGuard::Administrador);
}

TEST_F(Inscriptions, DeletingTakesTheItemsAndOpenChargesButNeverAPaidCharge)
{
    contribuinte(1, "JOSE");
    inscricao("000001");
    inscricao("000002");
    for (const char* id : {"000001", "000002"}) itens(id);
    cobranca("000001", "01", true);
    cobranca("000001", "02", false);
    cobranca("000002", "01", false);
    cobranca("000002", "02", false);

    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\r\rA inscrição tem 1 cobrança(s) de TLF paga(s).");
    EXPECT_EQ(count("TLF", "IDINSCRICAO = '000001'"), 2);
    EXPECT_EQ(count("TLF_CNAES", "IDINSCRICAO = '000001'"), 1);

    // The greatest key: the clerk is told how many open charges go with it.
    f.module()->openRow({"000002"});
    messages.clear();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    messages.answer(false);
    f.Botao_Excluir->click();
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text,
              "A inscrição tem 2 cobrança(s) de TLF em aberto, que serão excluídas com ela.\r\rConfirma a exclusão ?");
    EXPECT_EQ(messages.messages()[1].preselected, fw::Button::No);
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000002'"), 1);

    authoriseWith("0001", "SENHA");
    messages.answer(true);
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000002'"), 0);
    for (const char* tabela : {"TLF", "TLF_CNAES", "TLF_CNAESINF"}) EXPECT_EQ(count(tabela, "IDINSCRICAO = '000002'"), 0) << tabela;

    // The freed number comes back without the old items.
    digita(f);
    f.Botao_Salvar->click();
    EXPECT_EQ(row(f)["IDINSCRICAO"].asString(), "000002");
    EXPECT_EQ(count("TLF_CNAES", "IDINSCRICAO = '000002'"), 0);
}

// An inscription that owes a TLF agreement is not deleted, even with no TLF charge left.
TEST_F(Inscriptions, AnInscriptionWithAnAgreementIsNotDeleted)
{
    contribuinte(1, "JOSE");
    inscricao("000001");
    exec("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES ('000004', '000001', '2024')");
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\r\rA inscrição tem:\r- 1 total(is) de parcelamento de TLF\r\r"
                               "A exclusão deixaria esses débitos e registros sem cadastro.");
    EXPECT_EQ(count("TLF_INSCRICAO"), 1);
    EXPECT_EQ(count("SUPER_TLF2"), 1);
}

TEST_F(Inscriptions, AChargeSettledWhileTheClerkConfirmsStopsTheDelete)
{
    contribuinte(1, "JOSE");
    inscricao("000001");
    itens("000001");
    cobranca("000001", "01", false);
    // Answers the open-charges question after another workstation settled the charge.
    struct Liquidante : fw::testing::MessageRecorder {
        std::function<void()> antes;
        bool ask(const fw::Message& m) override
        {
            if (m.text.contains("em aberto")) antes();
            MessageRecorder::ask(m);
            return true;
        }
    };
    Liquidante liquidante;
    liquidante.antes = [this] { exec("UPDATE TLF SET D_PAGAMENTO = '2024-03-01' WHERE IDINSCRICAO = '000001'"); };
    TFrm_Insc_TLF f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    f.Botao_Excluir->click();
    EXPECT_EQ(liquidante.last(), "Atenção, exclusão cancelada!");
    EXPECT_EQ(count("TLF", "D_PAGAMENTO IS NOT NULL"), 1);
    EXPECT_EQ(count("TLF_INSCRICAO"), 1);
    EXPECT_EQ(count("TLF_CNAES"), 1);
}

TEST_F(Inscriptions, ActivityItemsOfTheInscriptionInTheWorkingYear)
{
    item("4711", "2024", "COMERCIO", "150.00");
    inscricao("000007");
    core::InscricaoSelecionada = "000007";
    {
        TFrm_TLF_CNAES f;
        f.Botao_AtivaDesativa->click();
        showActive(f);
        EXPECT_TRUE(f.cdsDados()->isEmpty());
        f.Botao_Novo->click();
        EXPECT_EQ(QApplication::focusWidget(), control(f, "K3"));
        EXPECT_FALSE(f.DBGrid1->isEnabled());
        EXPECT_EQ(f.cdsDados()->field("IDINSCRICAO").asString(), "000007");
        retype(control(f, "K3"), "0000");
        f.Botao_Salvar->click();  // no such item: saved with no activity, value 0
        EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
        EXPECT_EQ(f.cdsDados()->field("N_ATIVIDADEVALOR").asDecimal(), fw::Decimal());

        f.Botao_Novo->click();
        QTimer::singleShot(0, &guard, [] {
            auto* d = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->DBGrid1DblClick();
        });
        f.SpeedButton1Click();
        EXPECT_EQ(shown(f, "DBEdit12"), "150,00");
        f.Botao_Salvar->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
        EXPECT_EQ(count("TLF_CNAES", "IDINSCRICAO = '000007'"), 2);

        f.Botao_Novo->click();  // the same code again: refused when applied
        retype(control(f, "K3"), "4711");
        f.Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, esse registro já existe, confirme informações!"});
        f.Botao_Cancelar->click();
        messages.clear();

        authoriseWith("0001", "SENHA");
        messages.answer(true);
        f.Botao_Excluir->click();
        EXPECT_EQ(count("TLF_CNAES", "IDINSCRICAO = '000007'"), 1);
    }
    messages.clear();
    TFrm_TLF_CNAESINF f;
    f.Botao_AtivaDesativa->click();
    f.Botao_Novo->click();
    type(control(f, "K3"), "123");
    retype(control(f, "C1"), "informado");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TLF_CNAESINF", "IDINSCRICAO = '000007' AND CNAE = '123' AND DESCRICAO = 'INFORMADO'"), 1);
}
