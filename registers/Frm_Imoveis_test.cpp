#include "core/menu/FeatureRegistry.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/DBGrid.h"
#include "framework/report/Preview.h"
#include "registers/Contribuintes.h"
#include "registers/Imoveis.h"
#include "registers/PesquisasFator.h"
#include "registers/testing/FormFixture.h"
#include "registers/testing/ImovelSeed.h"
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace core::testing;
using core::Fator;
using fw::data::ClientDataset;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

const QString kImovel = QStringLiteral("1.001.001.0001.0001");
const QString kPrimeiroAlterar = QStringLiteral("Atenção, procedimento cancelado, primeiro clique em Alterar.");
const QDate kDesde(2021, 1, 1);

// Lists a property's IPTU rows as the IPTU subsystem's list does, where that window is not built in this program.
class ListaIPTU : public QDialog {
    Q_OBJECT
public:
    explicit ListaIPTU(QWidget* owner) : QDialog(owner), provider(&query), linhas(&provider)
    {
        query.setSql(QStringLiteral("SELECT IDIMOVEL, PARCELA, ANO FROM IPTU WHERE IDIMOVEL = :UM ORDER BY ANO, PARCELA"));
        (new QVBoxLayout(this))->addWidget(new fw::ui::DBGrid(QStringLiteral("DBGrid1"), &linhas, this));
    }
    Q_INVOKABLE void abre(const QVariantMap& parametros)
    {
        query.setConnection(core::dmPrincipal()->KDConnection);
        linhas.close();
        linhas.fetchParams();
        linhas.setParam(QStringLiteral("UM"), parametros.value(QStringLiteral("UM")));
        linhas.open();
    }
    fw::data::Query query;
    fw::data::Provider provider;
    ClientDataset linhas;
};

class PropertyForm : public registers::testing::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        auto& c = *dm.KDConnection;
        valorFator(c, Fator::Localizacao, {"1", "001"}, 1, "1.10", kDesde);
        valorFator(c, Fator::Conservacao, {"0001"}, 1, "0.90", kDesde, QStringLiteral("BOM"));
        valorFator(c, Fator::Conservacao, {"0002"}, 2, "0.50", kDesde, QStringLiteral("RUIM"));
        valorFator(c, Fator::Conservacao, {"0007"}, 3, "0.70", kDesde, QStringLiteral("REGULAR"));
        valorFator(c, Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "20.00", kDesde, QStringLiteral("TERRENO"));
        valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", kDesde);
        valorDatado(c, "ALIQUOTAT", "N_ALIQUOTA", 1, "2.00", kDesde);
        semeiaImovel(c, kImovel);
        c.execute("UPDATE IMOVEIS SET IDCONSERVACAO = '0001' WHERE IDIMOVEL = :I", {{"I", kImovel}});
        if (!core::FeatureRegistry::has(QStringLiteral("TFrm_MostraIPTU")))
            core::FeatureRegistry::add(QStringLiteral("TFrm_MostraIPTU"), [](QWidget* owner) { return new ListaIPTU(owner); });
    }

    // Works the next modal window while it is shown, then closes it if the work left it open.
    void quandoAberta(const std::function<void(QWidget&)>& trabalho)
    {
        QTimer::singleShot(0, &guard, [this, trabalho] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            ++janelasAbertas;
            trabalho(*janela);
            if (auto* d = qobject_cast<QDialog*>(janela); d && d->isVisible()) d->done(QDialog::Rejected);
        });
    }
    QString valor(TFrm_Imoveis& form, const char* coluna) { return (*form.cdsDados())[QLatin1String(coluna)].asString(); }
    static QString rotulo(TFrm_Imoveis& form, const char* nome)
    {
        return form.findChild<QLabel*>(QLatin1String(nome))->text();
    }
    // The property form opened on the seeded property.
    void abre(TFrm_Imoveis& form) { form.module()->openRow({kImovel}); }

    int janelasAbertas = 0;
};

}  // namespace

TEST_F(PropertyForm, SixPagesInOrderAndTheFocusAfterNovoAndAlterar)
{
    TFrm_Imoveis form;
    QStringList paginas;
    for (int i = 0; i < form.PageControl1->count(); ++i) paginas << form.PageControl1->tabText(i);
    EXPECT_EQ(paginas.join(','), "Cadastro,Pesquisa Simples,Pesquisa Composta,Dados Correspôndencia,Parâmetros,"
                                 "Inscrição de Dívida Ativa");
    EXPECT_TRUE(form.cdsDados()->isEmpty());  // opens with no property
    showActive(form);
    form.Botao_NovoClick();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "K1J");
    form.Botao_CancelarClick();
    abre(form);
    form.Botao_AlterarClick();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "C20");
    // The correspondence page stays reachable while the row is edited.
    EXPECT_TRUE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet1)));
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabPesquisaS)));
}

// A blank masked box passes the mandatory test, but not the property's key: no row is stored without it.
TEST_F(PropertyForm, ABlankKeyStopsTheSave)
{
    TFrm_Imoveis form;
    showActive(form);
    const int antes = count("IMOVEIS");
    form.Botao_NovoClick();
    form.Botao_Salvar->click();
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().first(), "Campo com preenchimento obrigatório!") << joined(messages.texts());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "K1J");
    EXPECT_EQ(count("IMOVEIS"), antes);
}

TEST_F(PropertyForm, PickButtonsAreRefusedWhileBrowsing)
{
    TFrm_Imoveis form;
    abre(form);
    for (QPushButton* b : {form.SpeedButton1, form.SpeedButton2, form.SpeedButton3, form.SpeedButton4, form.SpeedButton5,
                           form.SpeedButton6, form.SpeedButton7})
        b->click();
    EXPECT_EQ(messages.texts(), QStringList(7, kPrimeiroAlterar));
    EXPECT_EQ(form.cdsDados()->state(), ClientDataset::State::Browse);
}

TEST_F(PropertyForm, PicksWriteTheOwnerAndAFactorPaddedWithItsDescription)
{
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (42, 'ANA PAULA')");
    TFrm_Imoveis form;
    abre(form);
    form.Botao_AlterarClick();
    quandoAberta([](QWidget& w) {
        auto& d = static_cast<fw::forms::SearchDialog&>(w);
        d.DBGrid1TitleClick(0);
        type(d.Procura, QStringLiteral("42"));
        d.DBGrid1DblClick();
    });
    form.SpeedButton1->click();
    EXPECT_EQ(valor(form, "I_IDCONTRIBUINTE"), "42");
    EXPECT_EQ(valor(form, "CONTRIBUINTE"), "ANA PAULA");

    quandoAberta([](QWidget& w) {
        auto& d = static_cast<fw::forms::SearchDialog&>(w);
        EXPECT_EQ(d.windowTitle(), "Pesquisa Fator Conservação");
        d.DBGrid1TitleClick(0);
        type(d.Procura, QStringLiteral("7"));
        d.DBGrid1DblClick();
    });
    form.SpeedButton3->click();
    EXPECT_EQ(valor(form, "IDCONSERVACAO"), "0007");
    EXPECT_EQ(valor(form, "CONSERVACAO"), "REGULAR");

    // Closing a search without a pick changes nothing.
    quandoAberta([](QWidget&) {});
    form.SpeedButton3->click();
    EXPECT_EQ(valor(form, "IDCONSERVACAO"), "0007");
    EXPECT_EQ(janelasAbertas, 3);
    form.Botao_SalvarClick();
    EXPECT_EQ(count("IMOVEIS", "IDCONSERVACAO = '0007' AND I_IDCONTRIBUINTE = 42"), 1) << joined(messages.texts());
}

// The parameters page shows the values in force of the row's codes; a code typed there changes the labels at
// once and the stored amounts only when the register page is shown again.
TEST_F(PropertyForm, ParametersFollowACodeChangeWhileTheAmountsStay)
{
    TFrm_Imoveis form;
    showActive(form);
    abre(form);
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    EXPECT_EQ(rotulo(form, "EVLocalizacao"), "1,10");
    EXPECT_EQ(rotulo(form, "EVConservacao"), "0,90");
    EXPECT_EQ(rotulo(form, "EVPedologia"), "0,00");
    EXPECT_EQ(rotulo(form, "EVTipoImovelTerreno"), "20,00");

    form.Botao_AlterarClick();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    const QString antes = valor(form, "N_VVENAL") + ' ' + valor(form, "N_IPTU");
    EXPECT_EQ(antes, "55000.00 100.00");
    typeAndLeave(form.findChild<QWidget*>("DBEdit24"), QStringLiteral("2"), form.findChild<QWidget*>("DBEdit27"));
    EXPECT_EQ(valor(form, "IDCONSERVACAO"), "0002");
    EXPECT_EQ(valor(form, "CONSERVACAO"), "RUIM");
    EXPECT_EQ(rotulo(form, "EVConservacao"), "0,50");
    EXPECT_EQ(valor(form, "N_VVENAL") + ' ' + valor(form, "N_IPTU"), antes);

    // Back on the register page the property is valued again: without the other factors in force it is worth 0.
    form.PageControl1->setCurrentWidget(form.TabCadastro);
    EXPECT_EQ(valor(form, "N_VVENAL") + ' ' + valor(form, "N_IPTU"), "0.00 0.00");
}

TEST_F(PropertyForm, AnsweringNoAfterTheTaxpayerShortcutLeavesTheOwner)
{
    TFrm_Imoveis form;
    abre(form);
    form.Botao_AlterarClick();
    for (bool sim : {false, true}) {
        messages.answer(sim);
        quandoAberta([sim](QWidget& w) {
            auto& contribuintes = static_cast<TFrm_Contribuintes&>(w);
            contribuintes.Botao_NovoClick();
            (*contribuintes.cdsDados())["CONTRIBUINTE"] = QStringLiteral("NOVO DONO");
            (*contribuintes.cdsDados())["CPF"] = sim ? QStringLiteral("123.456.789-09") : QStringLiteral("529.982.247-25");
            contribuintes.Botao_SalvarClick();
            contribuintes.Botao_Fechar->click();
        });
        form.SpeedButton8->click();
        EXPECT_EQ(messages.last(), "Deseja usar registro incluido ou selecionado ?");
        // The taxpayer added by the first visit is 2, by the second 3.
        EXPECT_EQ(valor(form, "I_IDCONTRIBUINTE"), sim ? "3" : "1") << joined(messages.texts());
    }
    EXPECT_EQ(count("CONTRIBUINTES"), 3);
}

TEST_F(PropertyForm, IptuButtonListsTheDebtsOfThePropertyShown)
{
    semeiaIPTU(*dm.KDConnection, kImovel, "01", "2024", QDate(2024, 3, 10), "50.00");
    semeiaIPTU(*dm.KDConnection, kImovel, "02", "2024", QDate(2024, 4, 10), "50.00");
    TFrm_Imoveis form;
    int linhas = -1;
    const auto lista = [&] {
        quandoAberta([&](QWidget& w) { linhas = w.findChild<fw::ui::DBGrid*>()->dataset()->recordCount(); });
        form.BitBtn5->click();
    };
    lista();  // no property loaded
    EXPECT_EQ(linhas, 0);
    abre(form);
    lista();
    EXPECT_EQ(linhas, 2);
    form.Botao_AlterarClick();  // any state
    lista();
    EXPECT_EQ(linhas, 2);
}

TEST_F(PropertyForm, CertificateAndBulletinAreRefusedWhileTyping)
{
    TFrm_Imoveis form;
    abre(form);
    bool mostrado = false;
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview&) { mostrado = true; });
    form.Botao_AlterarClick();
    form.CNDCertidoNegativadeDbitos1->trigger();
    form.BCIBoletimdeCadastramentoImobilirio1->trigger();
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Atenção, primeiro conclua a digitação.")));
    EXPECT_FALSE(mostrado);
    form.Botao_CancelarClick();
    form.BCIBoletimdeCadastramentoImobilirio1->trigger();
    EXPECT_TRUE(mostrado);
    fw::report::ReportPreview::setInterceptor(anterior);
}

TEST_F(PropertyForm, DeletionNeedsAnAdministratorOrAdvancedUser)
{
    user("0001", "abc", "MÉDIO");
    user("0002", "xyz", "AVANÇADO");
    TFrm_Imoveis form;
    abre(form);
    authoriseWith("0001", "abc");
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("IMOVEIS"), 1);
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    authoriseWith("0002", "xyz");
    messages.answer(true);
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("IMOVEIS"), 0) << joined(messages.texts());
}

// A property whose debts or agreements name it is not deleted: each is named, and nothing goes.
TEST_F(PropertyForm, APropertyWithIPTURowsOrAnIPTUAgreementIsNotDeleted)
{
    user("0002", "xyz", "AVANÇADO");
    const struct {
        const char* caso;
        const char* insercao;
        const char* tabela;
        const char* motivo;
    } casos[] = {
        {"paid IPTU row", "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_PAGAMENTO) VALUES (:I, '00', '2023', 9, '2023-03-01')",
         "IPTU", "1 lançamento(s) de IPTU"},
        {"open IPTU row", "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL) VALUES (:I, '01', '2024', 9)", "IPTU",
         "1 lançamento(s) de IPTU"},
        {"IPTU agreement", "INSERT INTO SUPER_IPTU (IDREGISTRO, IDIMOVEL) VALUES ('000001', :I)", "SUPER_IPTU",
         "1 parcelamento(s) de IPTU"},
        {"debt parked in an agreement",
         "INSERT INTO IPTU_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDIMOVEL, PARCELA, ANO) VALUES ('000001', '2024', :I, '00', '2020')",
         "IPTU_APARCELAR", "1 débito(s) de IPTU em parcelamento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec(c.insercao, {{"I", kImovel}});
        TFrm_Imoveis form;
        abre(form);
        messages.clear();
        authoriseWith("0002", "xyz");
        messages.answer(true);
        form.Botao_ExcluirClick();
        EXPECT_EQ(count("IMOVEIS"), 1);
        EXPECT_EQ(count(c.tabela, "IDIMOVEL = :I", {{"I", kImovel}}), 1);
        EXPECT_TRUE(messages.last().startsWith("Atenção, exclusão cancelada!")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.motivo))) << messages.last().toStdString();
        exec(QStringLiteral("DELETE FROM %1").arg(c.tabela));
    }
    TFrm_Imoveis form;
    abre(form);
    authoriseWith("0002", "xyz");
    messages.answer(true);
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("IMOVEIS"), 0) << joined(messages.texts());
}

// Client 18 types the land, building and venal values, and finds a property by the last group of its code.
TEST_F(PropertyForm, Client18TypesTheValuesAndSearchesByTheLastGroup)
{
    core::CodigoCliente = 18;
    semeiaImovel(*dm.KDConnection, QStringLiteral("0.000.000.0000.0005"));
    TFrm_Imoveis form;
    showActive(form);
    abre(form);
    EXPECT_TRUE(form.DBValorVenal->isReadOnly());
    form.Botao_AlterarClick();
    EXPECT_FALSE(form.DBValorVenal->isReadOnly());
    EXPECT_EQ(form.DBValorVenal->focusPolicy(), Qt::StrongFocus);
    typeAndLeave(form.DBValorVenal, QStringLiteral("10000,00"), form.findChild<QWidget*>("C20"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "C28");
    typeAndLeave(form.findChild<QWidget*>("C28"), QStringLiteral("300"), form.findChild<QWidget*>("C20"));
    EXPECT_EQ(valor(form, "N_VVENAL"), "10000.00");
    EXPECT_EQ(valor(form, "N_IPTU"), "100.00");  // 1 % of the typed venal value
    form.Botao_CancelarClick();
    EXPECT_TRUE(form.DBValorVenal->isReadOnly());  // typing waits for the next Alterar

    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    form.TabPesquisaS->DBGrid1TitleClick(0);
    type(form.TabPesquisaS->Procura, QStringLiteral("5"));
    EXPECT_EQ((*form.module()->cdsPesquisa)["IDIMOVEL"].asString(), "0.000.000.0000.0005");
}

#include "Frm_Imoveis_test.moc"
