#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "fees/TaxiPontos.h"
#include "fees/Veiculos.h"
#include "framework/forms/SearchPages.h"
#include <QComboBox>

using namespace core::testing;
using fw::data::ClientDataset;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");

class TaxiPoints : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        user("0001", "SENHA", "AVANÇADO");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'ZECA', '529.982.247-25')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (8, 'ANA')");
        exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, N_AREA_OCUPACAO) VALUES ('000010', 'SEDAN', 12.5)");
        exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, N_AREA_OCUPACAO) VALUES ('000011', 'KOMBI', 1234.56)");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('03', 'COMUM')");
    }
    void ponto(const QString& id)
    {
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO, D_INICIOATIV) "
             "VALUES (:ID, 7, '000010', '03', '2020-01-02')",
             {{"ID", id}});
    }
    void cobranca(const QString& id, const QString& parcela, bool paga)
    {
        exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO, N_VALORFINAL, D_PAGAMENTO) VALUES (:ID, :P, '2024', 10, :PG)",
             {{"ID", id}, {"P", parcela}, {"PG", paga ? QVariant(QDate(2024, 3, 1)) : QVariant()}});
    }
    static ClientDataset& row(TFrm_Taxi_Pontos& f) { return *f.cdsDados(); }
    // Chooses an entry of a name combo as the clerk does.
    static void escolhe(QComboBox* combo, const QString& nome)
    {
        const int i = combo->findText(nome);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
};

}  // namespace

TEST_F(TaxiPoints, KeyProposedTypedInDigitsAndTheCodesFilledToTheirWidth)
{
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "Pontos de Táxi");
    EXPECT_TRUE(row(f).isEmpty());
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "K1"), "000001");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C10J"));
    EXPECT_EQ(row(f)["DIGITADO"].asString(), "123.456.789-09 - MARIA");

    retype(control(f, "K1"), "7a");  // the letter is not taken
    EXPECT_EQ(shown(f, "K1"), "7");
    retype(control(f, "C1J"), "7");
    retype(control(f, "C3J"), "3");
    retype(control(f, "C2J"), "11");
    control(f, "C12")->setFocus();
    EXPECT_EQ(row(f)["IDTAXITIPO"].asString(), "03");
    EXPECT_EQ(row(f)["IDVEICULO"].asString(), "000011");
    EXPECT_EQ(f.C91J->currentText(), "KOMBI");
    EXPECT_EQ(shown(f, "DBEdit3"), "1.234,56");

    // A cleared vehicle code: all zeros, area 0 with no vehicle read, and the save stops on its empty name.
    retype(control(f, "C2J"), "");
    control(f, "C12")->setFocus();
    EXPECT_EQ(row(f)["IDVEICULO"].asString(), "000000");
    EXPECT_EQ(shown(f, "DBEdit3"), "0,00");
    EXPECT_TRUE(f.C91J->currentText().isEmpty());
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(QApplication::focusWidget(), f.C91J);
    EXPECT_EQ(count("TAXI_PONTOS"), 0);

    // Nothing typed in the start date: the point is saved with it empty.
    messages.clear();
    escolhe(f.C91J, "SEDAN");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TAXI_PONTOS", "IDPONTO = '000007' AND IDVEICULO = '000010' AND IDTAXITIPO = '03' AND "
                                   "I_IDCONTRIBUINTE = 7 AND D_INICIOATIV IS NULL"),
              1);

    exec("INSERT INTO TAXI_PONTOS (IDPONTO) VALUES ('000041')");
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "K1"), "000042");
}

TEST_F(TaxiPoints, AChosenVehicleShowsItsAreaAtOnceAndTheAreaIsNeverStored)
{
    ponto("000001");
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(shown(f, "DBEdit3"), "12,50");
    EXPECT_EQ(f.C90J->itemText(0), "ANA");  // lists sorted by name
    EXPECT_FALSE(f.C91J->isEnabled());
    f.Botao_Alterar->click();
    escolhe(f.C91J, "KOMBI");
    EXPECT_EQ(row(f)["IDVEICULO"].asString(), "000011");
    EXPECT_EQ(shown(f, "DBEdit3"), "1.234,56");
    escolhe(f.C90J, "ANA");
    EXPECT_EQ(shown(f, "C1J"), "000008");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TAXI_PONTOS", "IDVEICULO = '000011' AND I_IDCONTRIBUINTE = 8"), 1);
    EXPECT_EQ(count("RDB$RELATION_FIELDS", "RDB$RELATION_NAME = 'TAXI_PONTOS' AND RDB$FIELD_NAME = 'N_AREA_OCUPACAO'"), 0);
    EXPECT_EQ(count("VEICULOS", "N_AREA_OCUPACAO = 1234.56"), 1);
}

TEST_F(TaxiPoints, BlankingTheExpiryOrTheEndDateClearsIt)
{
    exec("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO, D_FIMATIV, D_CNHVALIDADE, D_CNH) "
         "VALUES ('000001', 7, '000010', '03', '2023-12-31', '2025-01-01', '2015-01-01')");
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.Botao_Alterar->click();
    for (const char* nome : {"C11", "C16", "C15"}) retype(control(f, QLatin1String(nome)), "");
    control(f, "C12")->setFocus();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TAXI_PONTOS", "D_FIMATIV IS NULL AND D_CNHVALIDADE IS NULL AND D_CNH IS NULL"), 1);

    f.Botao_Alterar->click();
    auto& modulo = *f.modulo();
    modulo.cdsDadosD_FIMATIVSetText("05/03/2022");
    modulo.cdsDadosD_CNHVALIDADESetText("06/03/2022");
    EXPECT_EQ(row(f)["D_FIMATIV"].asDate(), QDate(2022, 3, 5));
    EXPECT_EQ(row(f)["D_CNHVALIDADE"].asDate(), QDate(2022, 3, 6));
    modulo.cdsDadosD_FIMATIVSetText("  /  /    ");
    modulo.cdsDadosD_CNHVALIDADESetText("  /  /    ");
    EXPECT_TRUE(row(f)["D_FIMATIV"].isNull());
    EXPECT_TRUE(row(f)["D_CNHVALIDADE"].isNull());
}

TEST_F(TaxiPoints, TheTaxiButtonRefusesWhileTypingOrWithoutAPointAndOpensTheChargesOfThePoint)
{
    // Until the taxi charge form exists, a stand-in answers to its class name.
    if (!core::FeatureRegistry::has("TFrm_Taxi"))
        core::FeatureRegistry::add("TFrm_Taxi", [](QWidget* owner) -> QDialog* {
            auto* d = new QDialog(owner);
            d->setObjectName("TFrm_Taxi");
            return d;
        });
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_TRUE(f.BitBtn5->isEnabled());
    f.BitBtn5->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro selecione ou cadastre algum Registro!"});

    ponto("000005");
    f.module()->openRow({"000005"});
    f.Botao_AtivaDesativa->click();
    f.Botao_Alterar->click();
    ASSERT_EQ(row(f).state(), ClientDataset::State::Edit);
    EXPECT_TRUE(f.BitBtn5->isEnabled());
    messages.clear();
    f.BitBtn5->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua digitação!"});
    f.Botao_Salvar->click();

    QString visto, aberta;
    QTimer::singleShot(0, &guard, [&] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        aberta = janela->objectName();
        visto = core::InscricaoSelecionada;
        static_cast<QDialog*>(janela)->done(0);
    });
    core::InscricaoSelecionada.clear();
    f.BitBtn5->click();
    EXPECT_EQ(aberta, "TFrm_Taxi");
    EXPECT_EQ(visto, "000005");
}

TEST_F(TaxiPoints, RegistersOpenedByAltKeysAskOnlyWhileTypingAndTheListIsReloaded)
{
    ponto("000001");
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    auto fechaVeiculos = [this](const char* incluido) {
        QTimer::singleShot(0, &guard, [incluido] {
            auto* cadastro = qobject_cast<TFrm_Veiculos*>(QApplication::activeModalWidget());
            ASSERT_NE(cadastro, nullptr);
            if (incluido) cadastro->module()->openRow({QString::fromLatin1(incluido)});
            cadastro->Botao_Fechar->click();
        });
    };
    exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, N_AREA_OCUPACAO) VALUES ('000012', 'VAN', 3)");
    fechaVeiculos(nullptr);
    f.SpeedButton1Click();  // browsing: nothing asked, nothing changed
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(f.C91J->count(), 3);  // the vehicle added meanwhile is listed

    f.Botao_Alterar->click();
    fechaVeiculos("000012");
    messages.answer(true);
    f.SpeedButton1Click();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja usar registro incluido ou selecionado ?"});
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::Yes);
    EXPECT_EQ(row(f)["IDVEICULO"].asString(), "000012");
    EXPECT_EQ(f.C91J->currentText(), "VAN");
    EXPECT_EQ(shown(f, "DBEdit3"), "3,00");

    // The taxi type register, for a clerk who is not the administrator.
    core::UsuarioAdministrador = false;
    exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('04', 'ESPECIAL')");
    QTimer::singleShot(0, &guard, [] {
        auto* cadastro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(cadastro, nullptr);
        cadastro->module()->openRow({"04"});
        cadastro->Botao_Fechar->click();
    });
    messages.answer(true);
    f.SpeedButton3Click();
    EXPECT_EQ(row(f)["IDTAXITIPO"].asString(), "04");
    EXPECT_EQ(f.C92J->currentText(), "ESPECIAL");
}

TEST_F(TaxiPoints, APaidChargeKeepsThePointAndOpenChargesAreDeletedWithItOnlyAfterASecondQuestion)
{
    ponto("000001");
    ponto("000002");
    cobranca("000001", "00", true);
    cobranca("000001", "01", false);
    cobranca("000002", "00", false);
    cobranca("000002", "01", false);

    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\nO ponto tem 1 cobrança(s) de táxi paga(s).");
    EXPECT_EQ(count("TAXI", "IDPONTO = '000001'"), 2);

    f.module()->openRow({"000002"});
    messages.clear();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    messages.answer(false);
    f.Botao_Excluir->click();
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text,
              "O ponto tem 2 cobrança(s) de táxi em aberto, que serão excluídas com ele.\nConfirma a exclusão ?");
    EXPECT_EQ(messages.messages()[1].preselected, fw::Button::No);
    EXPECT_EQ(count("TAXI_PONTOS", "IDPONTO = '000002'"), 1);
    EXPECT_EQ(count("TAXI", "IDPONTO = '000002'"), 2);

    authoriseWith("0001", "SENHA");
    messages.answer(true);
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(count("TAXI_PONTOS", "IDPONTO = '000002'"), 0);
    EXPECT_EQ(count("TAXI", "IDPONTO = '000002'"), 0);
    EXPECT_EQ(count("TAXI"), 2);
}

// A point that owes an agreement is not deleted, even with no taxi charge left: the agreement's instalments would
// lose their debtor.
TEST_F(TaxiPoints, APointWithAnAgreementIsNotDeleted)
{
    ponto("000001");
    exec("INSERT INTO SUPER_TAXI2 (IDREGISTRO, IDPONTO, ANO) VALUES ('000009', '000001', '2024')");
    exec("INSERT INTO TAXI_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL) VALUES ('000009', '2024', '001', 50)");
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\r\rO ponto tem:\r- 1 total(is) de parcelamento de táxi\r\r"
                               "A exclusão deixaria esses débitos e registros sem cadastro.");
    EXPECT_EQ(count("TAXI_PONTOS"), 1);
    EXPECT_EQ(count("SUPER_TAXI2"), 1);
    EXPECT_EQ(count("TAXI_PARCELAS"), 1);
}

TEST_F(TaxiPoints, AChargeSettledWhileTheClerkConfirmsStopsTheDelete)
{
    ponto("000001");
    cobranca("000001", "00", false);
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
    liquidante.antes = [this] { exec("UPDATE TAXI SET D_PAGAMENTO = '2024-03-01' WHERE IDPONTO = '000001'"); };
    TFrm_Taxi_Pontos f;
    f.Botao_AtivaDesativa->click();
    authoriseWith("0001", "SENHA");
    f.Botao_Excluir->click();
    EXPECT_EQ(liquidante.last(), "Atenção, exclusão cancelada!");
    EXPECT_EQ(count("TAXI", "D_PAGAMENTO IS NOT NULL"), 1);
    EXPECT_EQ(count("TAXI_PONTOS"), 1);
}

TEST_F(TaxiPoints, SimpleSearchFillsTheKeyAndTakesIdentityNumbersAsTyped)
{
    for (const char* id : {"000001", "000015", "000020"}) ponto(QString::fromLatin1(id));
    TFrm_Taxi_Pontos f;
    auto* page = f.TabPesquisaS;
    EXPECT_EQ(page->normalised("CPF", "52998224725"), "52998224725");
    EXPECT_EQ(page->normalised("CNPJ", "11222333000181"), "11222333000181");
    f.PageControl1->setCurrentWidget(page);
    page->DBGrid1TitleClick(0);
    page->Procura->setText("15");
    page->ProcuraChange();
    EXPECT_EQ(f.module()->cdsPesquisa->field("IDPONTO").asString(), "000015");
    EXPECT_EQ(f.module()->cdsPesquisa->field("CPF").asString(), "529.982.247-25");
    page->DBGrid1DblClick();
    EXPECT_EQ(row(f)["IDPONTO"].asString(), "000015");
    EXPECT_EQ(shown(f, "DBEdit3"), "12,50");
}

TEST_F(TaxiPoints, WindowFitsTheScreenAndTabsDownThePage)
{
    TFrm_Taxi_Pontos f;
    showActive(f);
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
    f.Botao_Novo->click();
    QStringList ordem;
    for (QWidget* w = control(f, "K1"); w && w != f.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    EXPECT_EQ(ordem, (QStringList{"K1", "C10J", "C11", "C20", "C1J", "C90J", "C2J", "C91J", "C3J", "C92J", "C12", "C13", "C14",
                                  "C15", "C16", "BitBtn5"}));
}
