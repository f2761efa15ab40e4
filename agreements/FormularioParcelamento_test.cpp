#include "agreements/Frm_SUPER.h"
#include "agreements/MovimentoDividas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Relogio.h"
#include "core/runs/BatchRun.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "agreements/PesquisaPontoTAXI.h"
#include "framework/forms/SearchDialog.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Relay.h"
#include "framework/testing/Typing.h"
#include "schema/SchemaBuilder.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace core::testing;
using agreements::FormularioParcelamento;
using fw::data::ClientDataset;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");
const QString kPasso2 = QStringLiteral("Atenção, procedimento cancelado!\r\r2º passo efetuado.");

class AgreementWizard : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2023";
        core::AnoDivida1 = "2018";
        dm.KDConnection->execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOANA SILVA')");
        for (const char* id : {"000045", "000046"})
            dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES (:I, 7)", {{"I", id}});
        user("0001", "CHEFE", "AVANÇADO");
    }
    void cabecalho(const char* numero, const char* inscricao)
    {
        dm.KDConnection->execute("INSERT INTO SUPER_TLF (IDREGISTRO, IDINSCRICAO) VALUES (:R, :I)", {{"R", numero}, {"I", inscricao}});
    }
    void divida(const char* ano)
    {
        dm.KDConnection->execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000045', '00', :A, 10)", {{"A", ano}});
    }
    static bool visivel(const FormularioParcelamento& f, QWidget* pagina)
    {
        return f.PageControl1->isTabVisible(f.PageControl1->indexOf(pagina));
    }
    static fw::ui::DBEdit* edit(FormularioParcelamento& f, const char* nome) { return f.findChild<fw::ui::DBEdit*>(nome); }
    QString registro(FormularioParcelamento& f) { return (*f.cdsDados())["IDREGISTRO"].asString(); }
    // The program's connection on a database of a real server, as a station of the network mode.
    void noServidor(const QString& banco, const QString& senha)
    {
        dm.KDConnection->close();
        dm.KDConnection->setDatabaseName(banco);
        dm.KDConnection->setUserName(QStringLiteral("SYSDBA"));
        dm.KDConnection->setPassword(senha);
        dm.KDConnection->open();
    }
    // The program's connection, watched, on a new database of a server of its own reached through a relay that can
    // lose answers, holding the debtor and the inscription the steps use.
    struct PorRele {
        fw::testing::FirebirdServer servidor{QStringLiteral("masterkey"), fw::testing::FirebirdServer::Wire::Plain};
        fw::testing::Relay rele{servidor};
    };
    std::unique_ptr<PorRele> noServidorPorRele()
    {
        auto ligacao = std::make_unique<PorRele>();
        schema::createDatabase(ligacao->servidor.databaseName(QStringLiteral("ACORDO.FDB")));
        dm.KDConnection->close();
        ligacao->servidor.openWatched(*dm.KDConnection, ligacao->rele.databaseName(QStringLiteral("ACORDO.FDB")));
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOANA SILVA')");
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000045', 7)");
        return ligacao;
    }
    // Step 1 as a clerk does it: a new header, the debtor's key typed, saved.
    static void salvaNovo(FormularioParcelamento& f, const char* chave)
    {
        f.Botao_Novo->click();
        typeAndLeave(edit(f, "C1J"), chave, f.Botao_Salvar);
        f.Botao_Salvar->click();
    }
};

}  // namespace

TEST_F(AgreementWizard, EveryFamilysWizardIsRegisteredAndOpensOnAgreementOne)
{
    for (const char* classe : {"TFrm_SUPER_TLF", "TFrm_SUPER_ISSQN", "TFrm_SUPER_OUTRASTAXAS", "TFrm_SUPER_TAXI", "TFrm_SUPER_IPTU"}) {
        SCOPED_TRACE(classe);
        ASSERT_TRUE(core::FeatureRegistry::has(classe));
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(classe, nullptr));
        auto* f = qobject_cast<FormularioParcelamento*>(janela.get());
        ASSERT_NE(f, nullptr);
        f->show();
        EXPECT_EQ(f->windowTitle(), f->modulo()->familia().Titulo);
        EXPECT_EQ(f->PageControl1->tabText(0), "1º Passo");
        EXPECT_TRUE(f->cdsDados()->isEmpty());
        EXPECT_FALSE(f->Botao_Alterar->isEnabled());
        EXPECT_FALSE(f->Botao_Excluir->isEnabled());
        EXPECT_LE(f->width(), 1366);
        EXPECT_LE(f->height(), 768);
        EXPECT_EQ(f->SpeedButton1->width(), 36);  // the small "..." of every form, not stretched over its column
    }

    cabecalho("000001", "000045");
    divida("2020");
    dm.KDConnection->execute("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES ('000001', '000045', '2023')");
    TFrm_SUPER_TLF f;
    f.show();
    EXPECT_EQ(registro(f), "000001");
    EXPECT_EQ(edit(f, "FIXO2J")->text(), "JOANA SILVA");
    EXPECT_EQ(f.modulo()->cdsDados2->recordCount(), 1);
    EXPECT_EQ(f.modulo()->cdsOrigem->recordCount(), 1);
    f.PageControl1->setCurrentWidget(f.TabPasso2);
    EXPECT_FALSE(f.BTraz->isEnabled());
    EXPECT_TRUE(f.BDevolve->isEnabled());
}

// "Código" stands on every wizard's first page; the strip of the step pages drops it where the key is the code.
TEST_F(AgreementWizard, TheFirstPageShowsCodigoAndOnlyTheStripsOfTheTaxpayerKeyedWizardsDropIt)
{
    for (const auto& [classe, naFaixa] : {std::pair{"TFrm_SUPER_TLF", 1}, std::pair{"TFrm_SUPER_ISSQN", 0},
                                          std::pair{"TFrm_SUPER_OUTRASTAXAS", 0}, std::pair{"TFrm_SUPER_TAXI", 1},
                                          std::pair{"TFrm_SUPER_IPTU", 1}}) {
        SCOPED_TRACE(classe);
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(classe, nullptr));
        auto* f = qobject_cast<FormularioParcelamento*>(janela.get());
        ASSERT_NE(f, nullptr);
        const auto codigos = [](QWidget* pagina) {
            int n = 0;
            for (const QLabel* rotulo : pagina->findChildren<QLabel*>())
                if (rotulo->text() == QStringLiteral("Código")) ++n;
            return n;
        };
        ASSERT_NE(edit(*f, "EditCodigo"), nullptr);
        EXPECT_TRUE(f->TabCadastro->isAncestorOf(edit(*f, "EditCodigo")));
        EXPECT_GE(codigos(f->TabCadastro), 1);
        EXPECT_EQ(codigos(f->TabPasso2), naFaixa);
        EXPECT_EQ(codigos(f->TabPasso3), naFaixa);
    }
}

TEST_F(AgreementWizard, NovoKeepsTheClerkOnTheFirstPageUntilSavedOrCancelled)
{
    TFrm_SUPER_TLF f;
    showActive(f);
    f.Botao_Novo->click();
    EXPECT_EQ(f.windowTitle(), "Parcelamento - Dívida Ativa TLF - Incluindo");
    EXPECT_EQ(registro(f), "000001");
    for (QWidget* pagina : {f.TabPasso2, f.TabPasso3, static_cast<QWidget*>(f.TabPesquisaS)}) EXPECT_FALSE(visivel(f, pagina));
    EXPECT_FALSE(f.Botao_Fechar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), edit(f, "C1J"));

    // A key that names no inscription leaves the name empty: the save stops there.
    typeAndLeave(edit(f, "C1J"), "99", f.Botao_Salvar);
    EXPECT_EQ(edit(f, "C1J")->text(), "000099");
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(count("SUPER_TLF"), 0);

    f.Botao_Cancelar->click();
    EXPECT_EQ(f.windowTitle(), "Parcelamento - Dívida Ativa TLF");
    for (QWidget* pagina : {f.TabPasso2, f.TabPasso3, static_cast<QWidget*>(f.TabPesquisaS)}) EXPECT_TRUE(visivel(f, pagina));
    EXPECT_TRUE(f.Botao_Fechar->isEnabled());

    f.Botao_Novo->click();
    typeAndLeave(edit(f, "C1J"), "45", f.Botao_Salvar);
    EXPECT_EQ(edit(f, "FIXO2J")->text(), "JOANA SILVA");
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("SUPER_TLF", "IDREGISTRO = '000001' AND IDINSCRICAO = '000045'"), 1);
    f.PageControl1->setCurrentWidget(f.TabPasso2);
    EXPECT_TRUE(f.BTraz->isEnabled());
    EXPECT_FALSE(f.BDevolve->isEnabled());
    EXPECT_TRUE(f.modulo()->cdsOrigem->isEmpty());  // no debts listed before the totals row exists
}

// By the keyboard through the steps: a header refused for its taxpayer is mended at the debtor key; saved, the
// focus is on "Traz dívida ativa"; the debts in, on the next step's first button; the debts back, on "Traz" again.
TEST_F(AgreementWizard, EachStepDoneHandsTheFocusToWhatTheClerkDoesNext)
{
    divida("2020");
    TFrm_SUPER_TLF f;
    showActive(f);
    // Alt and a button's letter: the button clicks once it has shown its press; the last message tells the end.
    const auto clica = [&](Qt::Key letra, const QString& ultima) {
        fw::testing::typeAsTheWindowSystem(f.windowHandle(), letra, Qt::AltModifier);
        return QTest::qWaitFor([&] { return !messages.texts().isEmpty() && messages.last() == ultima; }, 5000);
    };
    f.Botao_Novo->click();
    typeAndLeave(edit(f, "C1J"), "99", f.Botao_Salvar);  // no such inscription: no taxpayer
    ASSERT_TRUE(clica(Qt::Key_S, kObrigatorio)) << joined(messages.texts());  // "&Salvar"
    EXPECT_EQ(QApplication::focusWidget(), edit(f, "C1J"));

    messages.clear();
    retype(edit(f, "C1J"), "45");
    fw::testing::typeAsTheWindowSystem(f.windowHandle(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("SUPER_TLF", "IDINSCRICAO = '000045'") == 1; }, 5000))
        << joined(messages.texts());
    QApplication::processEvents();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabPasso2);
    EXPECT_EQ(QApplication::focusWidget(), f.BTraz);

    messages.answer(true);
    ASSERT_TRUE(clica(Qt::Key_T, "Procedimento concluído.\r\rDébitos trazidos: 1")) << joined(messages.texts());
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabPasso3);
    EXPECT_EQ(QApplication::focusWidget(), f.SpeedButton2);

    f.PageControl1->setCurrentWidget(f.TabPasso2);
    f.BDevolve->setFocus();
    messages.answer(true);
    ASSERT_TRUE(clica(Qt::Key_D, "Procedimento concluído.\r\rDébitos devolvidos: 1")) << joined(messages.texts());
    EXPECT_EQ(QApplication::focusWidget(), f.BTraz);
}

TEST_F(AgreementWizard, MovesTheDebtsInAndBackAfterConfirmation)
{
    cabecalho("000001", "000045");
    for (const char* ano : {"2016", "2019", "2022", "2023"}) divida(ano);
    TFrm_SUPER_TLF f;
    f.show();
    f.PageControl1->setCurrentWidget(f.TabPasso2);

    messages.answer(false);
    f.BTraz->click();
    EXPECT_EQ(messages.texts(), QStringList{"Confirma procedimento (Traz dívida ativa) ?"});
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(count("SUPER_TLF2"), 0);
    EXPECT_EQ(count("TLF"), 4);

    messages.clear();
    messages.answer(true);
    f.BTraz->click();
    EXPECT_EQ(messages.last(), "Procedimento concluído.\r\rDébitos trazidos: 2");
    EXPECT_EQ(count("TLF_APARCELAR"), 2);
    EXPECT_EQ(f.modulo()->cdsDestino->recordCount(), 2);
    EXPECT_TRUE(f.modulo()->cdsOrigem->isEmpty());
    EXPECT_FALSE(f.BTraz->isEnabled());
    EXPECT_TRUE(f.BDevolve->isEnabled());
    EXPECT_EQ(f.Gauge1->value(), f.Gauge1->maximum());

    // Changing or deleting the header is over once the debts were moved in.
    messages.clear();
    f.Botao_Alterar->click();
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), (QStringList{kPasso2, kPasso2}));
    EXPECT_EQ(f.cdsDados()->state(), ClientDataset::State::Browse);

    messages.clear();
    messages.answer(true);
    f.BDevolve->click();
    EXPECT_EQ(messages.last(), "Procedimento concluído.\r\rDébitos devolvidos: 2");
    EXPECT_EQ(count("TLF"), 4);
    EXPECT_EQ(count("SUPER_TLF2"), 0);
    EXPECT_TRUE(f.BTraz->isEnabled());

    // Instalments another workstation generated stop the give-back.
    messages.answer(true);
    f.BTraz->click();
    dm.KDConnection->execute("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000001', '2023', '001')");
    messages.clear();
    f.BDevolve->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\r3º passo efetuado."});
    EXPECT_EQ(count("TLF_APARCELAR"), 2);
}

// "Traz" again once the debts are in, as a move whose commit's answer was lost left them: the clerk is told just that,
// and the window shows the agreement as it stands.
TEST_F(AgreementWizard, MovingInAgainSaysOnlyThatTheDebtsAreIn)
{
    cabecalho("000001", "000045");
    divida("2022");
    TFrm_SUPER_TLF f;
    f.show();
    f.PageControl1->setCurrentWidget(f.TabPasso2);
    ASSERT_TRUE(f.BTraz->isEnabled());
    core::BatchRun perdida(nullptr, nullptr, *dm.KDConnection);
    ASSERT_TRUE(perdida.execute(1, [&](core::BatchRun& r) {
        agreements::TrazDividas(r, *f.modulo(), {"000001", "000045", "2023"}, "2018", "123.456.789-09 - MARIA");
    }));

    messages.answer(true);
    f.BTraz->click();
    EXPECT_EQ(messages.texts(), (QStringList{"Confirma procedimento (Traz dívida ativa) ?",
                                             "Os débitos já estão no parcelamento: 2º passo efetuado."}));
    EXPECT_EQ(count("TLF_APARCELAR"), 1);
    EXPECT_EQ(count("SUPER_TLF2"), 1);
    EXPECT_TRUE(f.BDevolve->isEnabled());
}

// A give-back committed under a window that cannot be read again: the clerk learns first how many debts went back,
// then why the window could not show it.
TEST_F(AgreementWizard, AGiveBackIsToldBeforeAReadingOfTheWindowThatFails)
{
    cabecalho("000001", "000045");
    for (const char* ano : {"2016", "2019", "2022", "2023"}) divida(ano);
    TFrm_SUPER_TLF f;
    f.show();
    f.PageControl1->setCurrentWidget(f.TabPasso2);
    messages.answer(true);
    f.BTraz->click();
    ASSERT_EQ(messages.last(), "Procedimento concluído.\r\rDébitos trazidos: 2");
    // Once the give-back's last debt is written, every transaction this attachment starts is refused: the
    // give-back commits, the reading after it fails.
    dm.KDConnection->execute("CREATE EXCEPTION E_RELEITURA 'releitura recusada'");
    dm.KDConnection->execute("CREATE TRIGGER T_RELEITURA ON TRANSACTION START AS BEGIN "
                             "IF (RDB$GET_CONTEXT('USER_SESSION', 'RECUSA') = 'S') THEN EXCEPTION E_RELEITURA; END");
    core::BatchRun::setStepObserver([&](int passo) {
        if (passo == 2) dm.KDConnection->scalar("SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSA', 'S') FROM RDB$DATABASE");
    });
    messages.clear();
    messages.answer(true);
    f.BDevolve->click();
    core::BatchRun::setStepObserver({});
    ASSERT_EQ(messages.messages().size(), 2u) << joined(messages.texts());
    EXPECT_TRUE(messages.last().startsWith("Procedimento concluído.\r\rDébitos devolvidos: 2\r\rA tela não pôde ser lida de novo: "))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.messages().back().detail.contains("releitura recusada")) << messages.messages().back().detail.toStdString();
    dm.KDConnection->close();  // a new attachment reads what was committed
    dm.KDConnection->open();
    EXPECT_EQ(count("TLF"), 4);
    EXPECT_EQ(count("TLF_APARCELAR"), 0);
}

TEST_F(AgreementWizard, ChangingAndDeletingAreRefusedOnceAnotherStationMovedTheDebtsIn)
{
    cabecalho("000001", "000045");
    TFrm_SUPER_TLF f;
    f.show();
    dm.KDConnection->execute("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES ('000001', '000045', '2023')");
    f.Botao_Alterar->click();
    EXPECT_EQ(messages.texts(), QStringList{kPasso2});
    EXPECT_EQ(f.cdsDados()->state(), ClientDataset::State::Browse);
    messages.clear();
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{kPasso2});
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(count("SUPER_TLF"), 1);

    dm.KDConnection->execute("DELETE FROM SUPER_TLF2");
    messages.clear();
    f.Botao_Alterar->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(f.windowTitle(), "Parcelamento - Dívida Ativa TLF - Alterando");
}

TEST_F(AgreementWizard, DeletionIsAuthorisedConfirmedAndBringsBackTheHeaderShownBefore)
{
    cabecalho("000001", "000045");
    TFrm_SUPER_TLF f;
    showActive(f);
    salvaNovo(f, "46");
    ASSERT_EQ(registro(f), "000002");

    authoriseWith({}, {});
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    EXPECT_EQ(count("SUPER_TLF"), 2);

    authoriseWith("1", "CHEFE");
    messages.answer(false);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Confirma a exclusão ?");
    EXPECT_EQ(messages.messages().back().preselected, fw::Button::No);
    EXPECT_EQ(count("SUPER_TLF"), 2);

    authoriseWith("1", "CHEFE");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(count("SUPER_TLF"), 1);
    EXPECT_EQ(registro(f), "000001");
    EXPECT_EQ((*f.cdsDados())["IDINSCRICAO"].asString(), "000045");
}

TEST_F(AgreementWizard, SimpleSearchFindsAndLoadsAnAgreement)
{
    cabecalho("000001", "000045");
    cabecalho("000012", "000046");
    dm.KDConnection->execute("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES ('000012', '000046', '2023')");
    dm.KDConnection->execute("UPDATE TLF_INSCRICAO SET NIVEL1 = '4711'");
    dm.KDConnection->execute("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO) VALUES ('4711', '2022', 'ANTIGA')");
    dm.KDConnection->execute("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO) VALUES ('4711', '2023', 'COMERCIO')");
    TFrm_SUPER_TLF f;
    showActive(f);
    f.PageControl1->setCurrentWidget(f.TabPesquisaS);
    auto* pagina = f.TabPesquisaS;
    EXPECT_EQ(f.module()->cdsPesquisa->recordCount(), 2);
    // The activity of the working year's value table, as on the first page.
    EXPECT_EQ((*f.module()->cdsPesquisa)["DESCRICAO_ATIVIDADE"].asString(), "COMERCIO");
    EXPECT_EQ(pagina->DBGrid1->columnCount(), 9);  // DIGITADO and ALTERADO are not shown
    pagina->DBGrid1TitleClick(0);
    EXPECT_EQ(pagina->LProcura->text(), "Informe Parcelamento");
    type(pagina->Procura, "12");
    EXPECT_EQ((*f.module()->cdsPesquisa)["IDREGISTRO"].asString(), "000012");
    retype(pagina->Procura, "");  // an emptied box looks for "000000"
    EXPECT_EQ((*f.module()->cdsPesquisa)["IDREGISTRO"].asString(), "000001");

    pagina->DBGrid1TitleClick(2);  // the taxpayer's code
    type(pagina->Procura, "X");
    EXPECT_EQ(messages.last(), "Tipo de Informação incompatível com campo selecionado");
    EXPECT_TRUE(pagina->Procura->text().isEmpty());

    pagina->DBGrid1TitleClick(0);
    type(pagina->Procura, "12");
    pagina->DBGrid1DblClick();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabCadastro);
    EXPECT_EQ(registro(f), "000012");
    EXPECT_EQ(core::CamposSelecionados[0], "000012");
    EXPECT_EQ(f.modulo()->cdsDados2->recordCount(), 1);
}

TEST_F(AgreementWizard, ADebtorPickedWhileOnlyBrowsingIsDropped)
{
    dm.KDConnection->execute("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE) VALUES ('000003', 7)");
    dm.KDConnection->execute("INSERT INTO SUPER_TAXI (IDREGISTRO, IDPONTO) VALUES ('000001', '000009')");
    TFrm_SUPER_TAXI f;
    showActive(f);
    const auto escolhe = [] {
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TFrm_PesquisaPontoTAXI*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->DBGrid1DblClick();
        });
    };
    escolhe();
    f.SpeedButton1->click();
    EXPECT_EQ((*f.cdsDados())["IDPONTO"].asString(), "000009");

    f.Botao_Alterar->click();
    escolhe();
    f.SpeedButton1->click();
    EXPECT_EQ((*f.cdsDados())["IDPONTO"].asString(), "000003");
    EXPECT_EQ(edit(f, "FIXO2J")->text(), "JOANA SILVA");
}

// The debtor key cleared with BackSpace: left so, it names no debtor and the header is not saved; the same debtor
// picked again from the search (F4) before leaving it, the key shows it again, and it is what the header saves
// and whose debts are brought in. The taxpayer JOANA SILVA (7) is every case's debtor.
TEST_F(AgreementWizard, TheSameDebtorPickedAgainAfterItsKeyWasClearedFillsTheKey)
{
    struct Caso {
        const char* classe;
        QVariant chave;
        const char* mostrada;  // the key as its edit shows it
        const char* cadastro;  // the debtor's register row, where SetUp gives none
        const char* divida;    // a debt of 2020
    } casos[] = {
        {"TFrm_SUPER_TLF", "000045", "000045", "", "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES (:C, '00', '2020', 10)"},
        {"TFrm_SUPER_ISSQN", 7, "000007", "",
         "INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, N_VALOR) VALUES ('000001', '2020', :C, 10)"},
        {"TFrm_SUPER_IPTU", "1.001.001.0001.0001", "1.001.001.0001.0001",
         "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES (:C, 7)",
         "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR) VALUES (:C, '00', '2020', 10)"},
    };
    bool escolheu = false;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        if (*c.cadastro) exec(c.cadastro, {{"C", c.chave}});
        exec(c.divida, {{"C", c.chave}});
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(c.classe, nullptr));
        auto* f = qobject_cast<FormularioParcelamento*>(janela.get());
        ASSERT_NE(f, nullptr);
        const agreements::FamiliaParcelamento& familia = f->modulo()->familia();
        const fw::data::Field& campo = (*f->cdsDados())[familia.ChaveDevedor];
        fw::ui::DBEdit* chave = edit(*f, "C1J");
        const auto tecla = [&](Qt::Key k) { fw::testing::typeAsTheWindowSystem(f->windowHandle(), k); };
        // F4 in the key, the debtor's row double-clicked in the search.
        const auto escolhe = [&] {
            escolheu = false;
            quandoAparecer<fw::forms::SearchDialog>(
                [&escolheu, campo = familia.ChaveDevedor, valor = c.chave](fw::forms::SearchDialog& pesquisa) {
                    if (!pesquisa.cdsPesquisa->locate(campo, valor)) return pesquisa.reject();
                    escolheu = true;
                    pesquisa.DBGrid1DblClick();
                });
            tecla(Qt::Key_F4);
            EXPECT_TRUE(QTest::qWaitFor([&] { return escolheu; }, 5000));
        };
        const auto apaga = [&] {
            tecla(Qt::Key_End);
            for (qsizetype i = chave->displayText().size(); i > 0; --i) tecla(Qt::Key_Backspace);
            EXPECT_TRUE(chave->isEmptyForMandatory()) << chave->displayText().toStdString();
        };
        showActive(*f);
        f->Botao_Novo->click();
        ASSERT_EQ(QApplication::focusWidget(), chave);
        escolhe();
        EXPECT_EQ(chave->text(), c.mostrada);

        apaga();
        tecla(Qt::Key_Tab);
        EXPECT_TRUE(campo.isNull());
        EXPECT_TRUE(edit(*f, "FIXO2J")->text().isEmpty());
        messages.clear();
        f->Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
        EXPECT_EQ(count(familia.TabelaCabecalho), 0);

        chave->setFocus();
        escolhe();
        apaga();
        escolhe();
        EXPECT_EQ(chave->text(), c.mostrada);
        EXPECT_EQ(edit(*f, "FIXO2J")->text(), "JOANA SILVA");
        tecla(Qt::Key_Tab);
        EXPECT_EQ(campo.value(), c.chave);
        messages.clear();
        f->Botao_Salvar->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
        EXPECT_EQ(count(familia.TabelaCabecalho, familia.ChaveDevedor + " = :C", {{"C", c.chave}}), 1);
        f->PageControl1->setCurrentWidget(f->TabPasso2);
        messages.answer(true);
        f->BTraz->click();
        EXPECT_EQ(messages.last(), "Procedimento concluído.\r\rDébitos trazidos: 1");
        EXPECT_EQ(count(familia.TabelaAParcelar, familia.ChaveDevedor + " = :C", {{"C", c.chave}}), 1);
    }
}

TEST_F(AgreementWizard, StepButtonsRefuseWhatTheAgreementHasNotReached)
{
    TFrm_SUPER_TLF f;
    f.show();
    agreements::Passo1Efetuado = agreements::Passo2Efetuado = true;  // left by another wizard
    f.SpeedButton2->click();
    f.SpeedButton5->click();
    EXPECT_EQ(messages.texts(), (QStringList{"Atenção, procedimento cancelado!\r\r1º passo não efetuado.",
                                             "Atenção, procedimento cancelado!\r\rNão existem parcelas geradas a cancelar."}));
}

// Step 1 done is a lasting state: neither leaving the wizard (by its button or the window's close) nor opening it
// again removes a header. The one saved is listed in the simple search and loads from there, and the next new one
// takes the following number. A database whose header tables still have the two columns an earlier version added
// works the same and leaves them empty.
TEST_F(AgreementWizard, AHeaderSavedInStepOneStaysAfterLeavingAndLoadsFromTheSearchWhenOpenedAgain)
{
    dm.KDConnection->execute("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 7)");
    {
        fw::data::Connection conexao;
        db.openWith(conexao);
        conexao.execute(QStringLiteral("ALTER TABLE SUPER_TLF ADD RASCUNHO_ESTACAO VARCHAR(100), ADD RASCUNHO_CONEXAO BIGINT"));
    }
    const struct {
        const char* classe;
        const char* anterior;  // the debtor key of the older header 000001
        const char* digitado;  // the key the clerk types for the new one
        const char* gravado;   // and as the header holds it
    } casos[] = {{"TFrm_SUPER_TLF", "000046", "45", "000045"},
                 {"TFrm_SUPER_ISSQN", "7", "7", "7"},
                 {"TFrm_SUPER_IPTU", "1.001.001.0001.0001", "100100100010001", "1.001.001.0001.0001"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        for (int vez = 0; vez < 3; ++vez) {
            std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(c.classe, nullptr));
            auto* f = qobject_cast<FormularioParcelamento*>(janela.get());
            ASSERT_NE(f, nullptr);
            const agreements::FamiliaParcelamento& familia = f->modulo()->familia();
            const QString cabecalho = familia.TabelaCabecalho;
            if (vez == 0)
                exec(QStringLiteral("INSERT INTO %1 (IDREGISTRO, %2) VALUES ('000001', :C)").arg(cabecalho, familia.ChaveDevedor),
                     {{"C", c.anterior}});
            showActive(*f);
            messages.clear();
            EXPECT_EQ(count(cabecalho), 1 + vez);  // opening removed nothing
            if (vez > 0) {
                EXPECT_EQ(registro(*f), "000001");
                f->PageControl1->setCurrentWidget(f->TabPesquisaS);
                auto* pagina = f->TabPesquisaS;
                EXPECT_EQ(f->module()->cdsPesquisa->recordCount(), 1 + vez);
                pagina->DBGrid1TitleClick(0);
                type(pagina->Procura, "2");
                pagina->DBGrid1DblClick();
                EXPECT_EQ(f->PageControl1->currentWidget(), f->TabCadastro);
                EXPECT_EQ(registro(*f), "000002");
                EXPECT_EQ((*f->cdsDados())[familia.ChaveDevedor].asString(), c.gravado);
                EXPECT_FALSE(edit(*f, "FIXO2J")->text().isEmpty());
                EXPECT_TRUE(f->Botao_Excluir->isEnabled());
            }
            if (vez < 2) {
                salvaNovo(*f, c.digitado);
                ASSERT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
                EXPECT_EQ(registro(*f), QStringLiteral("00000%1").arg(vez + 2));  // numbers are not given back
            }
            // Closed by its button, then by the window's own close.
            if (vez == 0) f->Botao_Fechar->click();
            else f->close();
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(count(cabecalho), vez < 2 ? 2 + vez : 3);
        }
    }
    EXPECT_EQ(count("SUPER_TLF", "RASCUNHO_ESTACAO IS NULL AND RASCUNHO_CONEXAO IS NULL"), 3);
}

// Station A saves 000002; station B deletes it and C saves its own 000002 and is moving its debts in, not yet
// committed. A's delete of what it still shows does not touch C's agreement, and C's debts find their header.
TEST_F(AgreementWizard, NoWizardRemovesAnotherStationsAgreementOfTheSameNumber)
{
    cabecalho("000001", "000046");
    divida("2020");
    TFrm_SUPER_TLF f;
    showActive(f);
    salvaNovo(f, "45");
    ASSERT_EQ(registro(f), "000002");

    fw::data::Connection b, c;
    db.openWith(b);
    db.openWith(c);
    b.execute("DELETE FROM SUPER_TLF WHERE IDREGISTRO = '000002'");
    c.execute("INSERT INTO SUPER_TLF (IDREGISTRO, IDINSCRICAO) VALUES ('000002', '000045')");
    c.beginTransaction();
    // The move's first statement holds the header, then the debts go in.
    c.execute("UPDATE SUPER_TLF SET IDINSCRICAO = IDINSCRICAO WHERE IDREGISTRO = '000002' AND IDINSCRICAO = '000045'");
    c.execute("INSERT INTO TLF_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDINSCRICAO, PARCELA, ANO) "
              "VALUES ('000002', '2023', '000045', '00', '2020')");

    authoriseWith("1", "CHEFE");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!");
    f.Botao_Fechar->click();
    c.commit();
    EXPECT_EQ(count("SUPER_TLF", "IDREGISTRO = '000002'"), 1);
    EXPECT_EQ(count("TLF_APARCELAR", "PARCELAMENTO = '000002'"), 1);
}

// The program that is killed in the test below: on the server database it is given, step 1, then it waits.
TEST_F(AgreementWizard, DISABLED_ProgramThatStopsAfterStepOne)
{
    const QStringList banco = qEnvironmentVariable("FISCORA_PASSO1").split(QLatin1Char('|'));
    if (banco.size() != 2) GTEST_SKIP() << "started by AHeaderOfAProgramKilledAfterStepOneIsThereWhenTheProgramStartsAgain";
    noServidor(banco[0], banco[1]);
    TFrm_SUPER_TLF f;
    showActive(f);
    salvaNovo(f, "45");
    std::printf("PASSO1 %s\n", qPrintable(registro(f)));
    std::fflush(stdout);
    QThread::sleep(120);
}

// A program killed (kill -9) after step 1 leaves its header on the server, and it stays there: once the server has
// let the dead connection go, the program started again shows it in its wizard, finds it in the simple search and
// numbers the next header after it.
TEST_F(AgreementWizard, AHeaderOfAProgramKilledAfterStepOneIsThereWhenTheProgramStartsAgain)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString banco = servidor.databaseName(QStringLiteral("PASSO1.FDB"));
    schema::createDatabase(banco);
    noServidor(banco, servidor.password());
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOANA SILVA')");
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000045', 7)");

    QTemporaryDir temporarios;  // the killed program leaves its own files there
    QProcess programa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FISCORA_PASSO1"), banco + QLatin1Char('|') + servidor.password());
    ambiente.insert(QStringLiteral("TMPDIR"), temporarios.path());
    programa.setProcessEnvironment(ambiente);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=AgreementWizard.DISABLED_ProgramThatStopsAfterStepOne"),
                    QStringLiteral("--gtest_also_run_disabled_tests")});
    QByteArray saida;
    while (!saida.contains("PASSO1 ") && programa.waitForReadyRead(60000)) saida += programa.readAll();
    ASSERT_TRUE(saida.contains("PASSO1 000001")) << saida.toStdString();
    programa.kill();
    ASSERT_TRUE(programa.waitForFinished(10000));
    // The server lets the dead connection go once it notices the socket closed.
    for (int espera = 0; espera < 100 && count("MON$ATTACHMENTS", "MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION") > 0;
         ++espera)
        QThread::msleep(100);
    ASSERT_EQ(count("MON$ATTACHMENTS", "MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"), 0);

    noServidor(banco, servidor.password());  // the program started again: a new connection
    TFrm_SUPER_TLF f;
    showActive(f);
    EXPECT_EQ(count("SUPER_TLF", "IDREGISTRO = '000001' AND IDINSCRICAO = '000045'"), 1);
    EXPECT_EQ(registro(f), "000001");
    f.PageControl1->setCurrentWidget(f.TabPesquisaS);
    EXPECT_EQ(f.module()->cdsPesquisa->recordCount(), 1);
    f.TabPesquisaS->DBGrid1DblClick();
    EXPECT_EQ(registro(f), "000001");
    salvaNovo(f, "45");
    EXPECT_EQ(registro(f), "000002");
    f.Botao_Fechar->click();
    EXPECT_EQ(count("SUPER_TLF"), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
}

// A header whose save lost its commit's answer on a server: the one message tells it, within the watch's bound and
// a reconnect probe, and the header comes back exactly as typed, the debtor's name with it, with nothing read and
// no question asked.
TEST_F(AgreementWizard, AHeaderWhoseSaveLostItsAnswerComesBackAsTypedWithoutReading)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    const auto ligacao = noServidorPorRele();
    fw::testing::Relay& rele = ligacao->rele;
    fw::forms::askBeforeReconnecting();
    const auto semPergunta = qScopeGuard([] { fw::data::Connection::setReconnectQuestion({}); });
    TFrm_SUPER_TLF f;
    showActive(f);
    f.Botao_Novo->click();
    typeAndLeave(edit(f, "C1J"), "45", f.Botao_Salvar);
    ASSERT_EQ(edit(f, "FIXO2J")->text(), "JOANA SILVA");
    messages.clear();
    rele.loseAnswersAfter(fw::testing::Relay::Request::Commit, "INSERT INTO \"SUPER_TLF\"");
    QElapsedTimer relogio;
    relogio.start();
    f.Botao_Salvar->click();
    const qint64 levou = relogio.elapsed();
    EXPECT_TRUE(rele.losingAnswers());
    rele.restore();
    ASSERT_EQ(messages.messages().size(), 1u) << joined(messages.texts());
    EXPECT_EQ(messages.messages().front().kind, fw::Message::Kind::Inform);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("não é possível saber se ela foi gravada"))) << messages.last().toStdString();
    EXPECT_EQ(f.cdsDados()->state(), ClientDataset::State::Insert);
    EXPECT_EQ(registro(f), "000001");
    EXPECT_EQ(edit(f, "C1J")->text(), "000045");
    EXPECT_EQ(edit(f, "FIXO2J")->text(), "JOANA SILVA");
    EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs + 2 * 1000);  // the watch's bound and a reconnect probe, at full load
    std::fprintf(stderr, "[ measured ] agreement header's lost save told in %lld ms\n", levou);
}

// Step 3 whose commit's answer is lost on a server: the one message says it may have been saved, and nothing is
// read again on the lost link (no reconnect question, no second wait, no second box).
TEST_F(AgreementWizard, StepThreeWhoseAnswerWasLostReadsNothingAgain)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    const auto ligacao = noServidorPorRele();
    fw::testing::Relay& rele = ligacao->rele;
    cabecalho("000001", "000045");
    dm.KDConnection->execute("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO, D_EMISSAO, N_VALORFINAL, I_PARCELAS, "
                             "D_VENCIMENTO1) VALUES ('000001', '000045', '2023', :E, 200, 2, :V)",
                             {{"E", core::Hoje()}, {"V", core::Hoje().addDays(30)}});
    ConfiguracaoBancariaDeTeste banco;
    fw::forms::askBeforeReconnecting();
    const auto semPergunta = qScopeGuard([] { fw::data::Connection::setReconnectQuestion({}); });
    TFrm_SUPER_TLF f;
    showActive(f);
    messages.clear();
    messages.answer(true);
    rele.loseAnswersAfter(fw::testing::Relay::Request::Commit, "INSERT INTO \"TLF_PARCELAS\"");
    QElapsedTimer relogio;
    relogio.start();
    f.SpeedButton4->click();
    const qint64 levou = relogio.elapsed();
    EXPECT_TRUE(rele.losingAnswers());
    rele.restore();
    QStringList avisos;
    for (const fw::Message& m : messages.messages())
        if (m.kind == fw::Message::Kind::Inform) avisos << m.text;
    ASSERT_EQ(avisos.size(), 1) << joined(messages.texts());
    EXPECT_TRUE(avisos.front().startsWith(QStringLiteral("Atenção, não é possível saber se o procedimento foi gravado!")))
        << avisos.front().toStdString();
    EXPECT_EQ(messages.messages().back().kind, fw::Message::Kind::Inform) << joined(messages.texts());  // no question after it
    EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs + 2 * 1000);
    std::fprintf(stderr, "[ measured ] agreement step 3's lost commit told in %lld ms\n", levou);
}
