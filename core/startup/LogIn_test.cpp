#include "core/startup/Aplicacao.h"
#include "core/startup/AtualizacaoPrograma.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Frm_Principal.h"
#include "core/startup/Frm_Senha.h"
#include "core/Globals.h"
#include "core/startup/Senha.h"
#include "core/startup/Usuarios.h"
#include "core/startup/dmPrincipal.h"
#include "core/testing/SenhaGuardada.h"
#include "framework/security/PasswordHash.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "framework/testing/Typing.h"
#include "framework/ui/MenuBarRows.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <memory>

using namespace core;

namespace {

void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

struct User { const char* code; const char* name; const char* cpf; QString password; QString level; };
// How a user's password is stored: as the program stores it now, or shifted as databases before the hashes hold it.
enum class Stored { Hash, ShiftedTheOldWay };

// A working folder holding FISCORA.FDB with a few users, and the configuration of client 10.
struct LogInFixture : ::testing::Test {
    fw::testing::SystemDatabase database;
    QString previousFolder = QDir::currentPath();
    fw::testing::MessageRecorder messages;

    void SetUp() override
    {
        insertUsers({{"0007", "JOAO DA SILVA", "111.222.333-44", "SENHA1", "ADMINISTRADOR"},
                     {"0008", "MARIA SOUZA", "555.666.777-88", "SENHA2", "Administrador"},
                     {"0009", "JOSE", "999.888.777-66", "", "INICIANTE"}});
        QDir::setCurrent(database.folder());
        TituloSistema = "Fiscora - 2022";
        NomePrefeitura = "PREFEITURA MUNICIPAL DE TESTE";
        CNPJPrefeitura = "12.345.678/0001-90";
        AnoExercicio = "2022";
        PeriodosTrabalho = {"12/2022", "12/2021", "12/2020", "12/2019", "12/2018", "12/2017"};
        CodigoCliente = 10;
        ModoOnLine = ModoRede = false;
        MesTrabalho = "01";
        AnoTrabalho = "2022";
        CodigoUsuario = NomeUsuario = CPFUsuario = QString();
        UsuarioAdministrador = false;
        AutorizacaoConcedida = true;
        SessaoIniciada = false;
        ServidorAtualizacao().host.clear();  // no update server in these tests
        LimpaFimDoPrograma();
    }
    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        LimpaFimDoPrograma();
        SessaoIniciada = false;
    }

    void insertUsers(const std::vector<User>& users, Stored stored = Stored::Hash)
    {
        const QString name = QStringLiteral("login-fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setDatabaseName(database.path());
            db.setUserName("SYSDBA");
            db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
            ASSERT_TRUE(db.open());
            for (const auto& u : users) {
                QSqlQuery q(db);
                q.prepare("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF, SENHA, CONFIRMA, NIVEL) VALUES (?, ?, ?, ?, ?, ?)");
                const QString senha = stored == Stored::Hash ? core::testing::senhaGuardada(u.password) : CodificaSenha(u.password);
                for (const QVariant& v : {QVariant(u.code), QVariant(u.name), QVariant(u.cpf), QVariant(senha), QVariant(senha),
                                          QVariant(CodificaSenha(u.level))})
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

// The log-in dialog alone, over an opened database module and an owner that stands for the main window.
struct SenhaFixture : LogInFixture {
    std::unique_ptr<TdmPrincipal> dm;
    QWidget owner;
    QLabel* label = nullptr;
    std::unique_ptr<TFrm_Senha> dialog;

    void SetUp() override
    {
        LogInFixture::SetUp();
        dm = std::make_unique<TdmPrincipal>();
        openDatabase(*dm);
        owner.setWindowTitle("Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE");
        label = new QLabel(&owner);
        label->setObjectName("LabelEmpresa");
        dialog = std::make_unique<TFrm_Senha>(&owner);
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        dm.reset();
        LogInFixture::TearDown();
    }
    void enter(const QString& code, const QString& password, int period = 0)
    {
        dialog->Campo1->setText(code);
        dialog->Campo1Exit();
        dialog->Campo2->clear();
        typeInto(dialog->Campo2, password);
        dialog->Campo3->setCurrentIndex(period);
        dialog->Botao_Entrar->click();
    }
};

}  // namespace

TEST_F(SenhaFixture, ShowsTheTitleAndTheWorkingPeriodsNewestFirst)
{
    EXPECT_EQ(dialog->windowTitle(), "Fiscora - 2022");
    ASSERT_EQ(dialog->Campo3->count(), 6);
    EXPECT_EQ(dialog->Campo3->currentText(), "12/2022");
    EXPECT_EQ(dialog->Campo3->itemText(5), "12/2017");
    EXPECT_TRUE(dialog->CampoE4->isReadOnly());
    EXPECT_EQ(dialog->CampoE4->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(dialog->CampoE5->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(dialog->Campo1->maxLength(), 4);
    EXPECT_EQ(dialog->Campo2->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(SenhaFixture, CodeIsPaddedAndLookedUp)
{
    struct Case { QString typed, padded, name, cpf; };
    const Case cases[] = {
        {"7", "0007", "JOAO DA SILVA", "111.222.333-44"},
        {"08", "0008", "MARIA SOUZA", "555.666.777-88"},
        {"", "0000", "", ""},
        {"1234", "1234", "", ""},
        {"7' OR '1'='1", "7' O", "", ""},  // the field takes 4 characters, and the code is a bound value
    };
    for (const auto& c : cases) {
        dialog->Campo1->setText(c.typed);
        dialog->Campo1Exit();
        EXPECT_EQ(dialog->Campo1->text(), c.padded);
        EXPECT_EQ(dialog->CampoE4->text(), c.name) << c.typed.toStdString();
        EXPECT_EQ(dialog->CampoE5->text(), c.cpf);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SenhaFixture, PasswordIsUpperCasedAsTyped)
{
    typeInto(dialog->Campo2, "senha1ç");
    EXPECT_EQ(dialog->Campo2->text(), "SENHA1Ç");
}

TEST_F(SenhaFixture, WrongUserOrPasswordKeepsTheDialogOpen)
{
    struct Case { QString code, password, message; };
    const Case cases[] = {
        {"99", "SENHA1", "Primeiro informe usuário válido!"},
        {"", "", "Primeiro informe usuário válido!"},
        {"7", "SENHA", "Atenção, senha inválida!"},
        {"7", "", "Atenção, senha inválida!"},
        {"8", "SENHA1", "Atenção, senha inválida!"},
    };
    for (const auto& c : cases) {
        messages.clear();
        enter(c.code, c.password);
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.code.toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_TRUE(NomeUsuario.isEmpty());
    EXPECT_FALSE(FimDoProgramaSolicitado());
}

TEST_F(SenhaFixture, AdministratorLogsInAndTheWindowShowsWhoAndWhen)
{
    enter("7", "senha1");  // typed in lower case: the field turns it to upper case
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(FimDoProgramaSolicitado());
    EXPECT_EQ(CodigoUsuario, "0007");
    EXPECT_EQ(NomeUsuario, "JOAO DA SILVA");
    EXPECT_EQ(CPFUsuario, "111.222.333-44");
    EXPECT_TRUE(UsuarioAdministrador);
    EXPECT_FALSE(AutorizacaoConcedida);
    EXPECT_EQ(owner.windowTitle(), "Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE - 12/2022 | Usuário: 111.222.333-44 - "
                                   "JOAO DA SILVA   * ADMINISTRADOR *   ");
    EXPECT_EQ(label->text(), "| 2022 | 12.345.678/0001-90 | PREFEITURA MUNICIPAL DE TESTE |");
}

// Enter, as the window system delivers it to the dialog, moves from the code (looking the user up) to the
// password, then to the working period and to Entrar, and presses Entrar: never a log-in straight from the password.
TEST_F(SenhaFixture, EnterWalksTheFieldsToEntrarAndPressesIt)
{
    auto enterIn = [this] {
        fw::testing::typeAsTheWindowSystem(dialog->windowHandle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    };
    const struct {
        const char* what;
        QStringList periods;
        const char* password;
        QString message;  // empty: logged in
    } cases[] = {
        {"period chosen", {"12/2022", "12/2021"}, "senha1", {}},
        {"wrong password", {"12/2022"}, "senha", "Atenção, senha inválida!"},
        {"no period list", {}, "senha1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        NomeUsuario.clear();
        PeriodosTrabalho = c.periods;
        dialog = std::make_unique<TFrm_Senha>(&owner);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        dialog->Campo1->setFocus();
        dialog->Campo1->setText("7");
        enterIn();  // leaving the code looks the user up
        EXPECT_EQ(dialog->Campo1->text(), "0007");
        ASSERT_EQ(QApplication::focusWidget(), dialog->Campo2);
        typeInto(dialog->Campo2, c.password);
        enterIn();
        ASSERT_EQ(QApplication::focusWidget(), dialog->Campo3);
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        enterIn();
        ASSERT_EQ(QApplication::focusWidget(), dialog->Botao_Entrar);
        EXPECT_TRUE(dialog->isVisible());
        enterIn();
        EXPECT_EQ(messages.texts().join('|'), c.message);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(NomeUsuario, "JOAO DA SILVA");
        } else {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), dialog->Campo2);
            EXPECT_TRUE(NomeUsuario.isEmpty());
        }
    }
}

TEST_F(SenhaFixture, WorkingPeriodGivesMonthYearAndTheFiveDebtYears)
{
    struct Case { int period; QString mes, ano, divida1, divida2, divida3, divida4, divida5; };
    const Case cases[] = {
        {0, "12", "2022", "2017", "2018", "2019", "2020", "2021"},
        {2, "12", "2020", "2015", "2016", "2017", "2018", "2019"},
    };
    for (const auto& c : cases) {
        dialog = std::make_unique<TFrm_Senha>(&owner);
        dialog->show();
        enter("9", "", c.period);  // a user whose stored password is empty logs in with an empty one
        EXPECT_EQ(MesTrabalho, c.mes);
        EXPECT_EQ(AnoTrabalho, c.ano);
        EXPECT_EQ((QStringList{AnoDivida1, AnoDivida2, AnoDivida3, AnoDivida4, AnoDivida5}),
                  (QStringList{c.divida1, c.divida2, c.divida3, c.divida4, c.divida5}));
        EXPECT_FALSE(UsuarioAdministrador);
        EXPECT_TRUE(label->text().startsWith("| " + c.ano + " | "));
    }
}

TEST_F(SenhaFixture, OnlyTheExactLevelMakesAnAdministrator)
{
    enter("8", "SENHA2");
    EXPECT_EQ(NomeUsuario, "MARIA SOUZA");
    EXPECT_FALSE(UsuarioAdministrador);
    EXPECT_FALSE(owner.windowTitle().contains("ADMINISTRADOR"));
}

TEST_F(SenhaFixture, CancelEscOrTheWindowCloseEndTheProgramEvenWithTheRightPassword)
{
    dialog->Campo1->setText("7");
    dialog->Campo1Exit();
    typeInto(dialog->Campo2, "SENHA1");
    dialog->Botao_Cancelar->click();
    EXPECT_TRUE(FimDoProgramaSolicitado());
    EXPECT_FALSE(dialog->isVisible());

    using Leave = std::function<void(TFrm_Senha&)>;
    for (const Leave& leave : {Leave([](TFrm_Senha& d) { d.reject(); }), Leave([](TFrm_Senha& d) { d.close(); })}) {
        LimpaFimDoPrograma();
        dialog = std::make_unique<TFrm_Senha>(&owner);
        dialog->show();
        leave(*dialog);
        EXPECT_TRUE(FimDoProgramaSolicitado());
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(NomeUsuario.isEmpty());
}

TEST_F(LogInFixture, InitialAdministratorLogsInWithTheDocumentedPassword)
{
    {
        const QString name = QStringLiteral("initial-admin");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(database.path());
        db.setUserName("SYSDBA");
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(CriaUsuarioAdministradorInicial(db));
        EXPECT_FALSE(CriaUsuarioAdministradorInicial(db));  // once only
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    TdmPrincipal dm;
    openDatabase(dm);
    const auto u = BuscaUsuario(*dm.KDConnection, CodigoUsuarioCompleto("1"));
    EXPECT_TRUE(fw::security::isPasswordHash(u.senha)) << u.senha.toStdString();
    EXPECT_FALSE(core::testing::voltaAoTextoPorDeslocamento(u.senha, SenhaAdministradorInicial));
    EXPECT_TRUE(ConfereSenha(dm.KDConnection, "0001", u.senha, SenhaAdministradorInicial));
    EXPECT_EQ(DecodificaSenha(u.nivel, kChaveSenha), "ADMINISTRADOR");
}

TEST_F(SenhaFixture, AUserStoredTheOldWayLogsInOnceWithTheOldPasswordAndThenHoldsAHash)
{
    insertUsers({{"0010", "ANTONIO", "123.456.789-09", "VELHA", "ADMINISTRADOR"}}, Stored::ShiftedTheOldWay);
    auto storedPassword = [&] {
        return dm->KDConnection->scalar("SELECT SENHA || '|' || CONFIRMA FROM USUARIOS WHERE IDUSUARIO = '0010'").toString();
    };
    const QString shifted = CodificaSenha("VELHA");
    enter("10", "VELHO");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, senha inválida!"});
    EXPECT_EQ(storedPassword(), shifted + '|' + shifted);  // a wrong password changes nothing

    messages.clear();
    enter("10", "VELHA");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(NomeUsuario, "ANTONIO");
    EXPECT_TRUE(UsuarioAdministrador);
    const QString hash = storedPassword().section('|', 0, 0);
    EXPECT_TRUE(fw::security::isPasswordHash(hash)) << hash.toStdString();
    EXPECT_FALSE(core::testing::voltaAoTextoPorDeslocamento(hash, "VELHA"));
    EXPECT_EQ(storedPassword(), hash + '|' + hash);

    for (const auto& [typed, accepted] : {std::pair{"VELHA", true}, std::pair{"VELHO", false}}) {
        messages.clear();
        dialog = std::make_unique<TFrm_Senha>(&owner);
        dialog->show();
        enter("10", typed);
        EXPECT_EQ(dialog->result() == QDialog::Accepted, accepted) << typed;
        EXPECT_EQ(messages.texts().isEmpty(), accepted) << typed;
    }
    EXPECT_EQ(storedPassword(), hash + '|' + hash);  // replaced once only
}

namespace {

// The main window as the main block creates it; `duringLogIn` runs while the log-in dialog is up.
struct PrincipalFixture : LogInFixture {
    std::unique_ptr<TdmPrincipal> dm;
    std::unique_ptr<QDialog> window;
    QString captionAtLogIn, labelAtLogIn;
    bool logInShown = false;

    void TearDown() override
    {
        window.reset();
        dm.reset();
        LogInFixture::TearDown();
    }
    void create(const std::function<void(TFrm_Senha&)>& duringLogIn)
    {
        dm = std::make_unique<TdmPrincipal>();
        QTimer::singleShot(0, [&] {
            auto* senha = qobject_cast<TFrm_Senha*>(QApplication::activeModalWidget());
            if (!senha) return;
            logInShown = true;
            captionAtLogIn = senha->parentWidget()->windowTitle();
            labelAtLogIn = senha->parentWidget()->findChild<QLabel*>("LabelEmpresa")->text();
            duringLogIn(*senha);
        });
        window.reset(FeatureRegistry::create("TFrm_Principal", nullptr));
        QApplication::processEvents();
    }
    static void logIn(TFrm_Senha& d, const QString& code, const QString& password, int period = 0)
    {
        d.Campo1->setText(code);
        d.Campo1Exit();
        typeInto(d.Campo2, password);
        d.Campo3->setCurrentIndex(period);
        d.Botao_Entrar->click();
    }
};

}  // namespace

TEST_F(PrincipalFixture, LocalModeShowsTheOrganisationThenTheLoggedInClerk)
{
    create([](TFrm_Senha& d) { logIn(d, "7", "SENHA1", 2); });
    ASSERT_TRUE(window);
    EXPECT_TRUE(logInShown);
    EXPECT_EQ(captionAtLogIn, "Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(labelAtLogIn, "| 2022 | 12.345.678/0001-90 | PREFEITURA MUNICIPAL DE TESTE |");
    EXPECT_EQ(window->windowTitle(), "Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE - 12/2020 | Usuário: 111.222.333-44 - "
                                     "JOAO DA SILVA   * ADMINISTRADOR *   ");
    EXPECT_EQ(window->findChild<QLabel*>("LabelEmpresa")->text(), "| 2020 | 12.345.678/0001-90 | PREFEITURA MUNICIPAL DE TESTE |");
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(SessaoIniciada);
    EXPECT_FALSE(FimDoProgramaSolicitado());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PrincipalFixture, ToolbarHasTheEightButtonsAndWaitsForUnbuiltWindows)
{
    create([](TFrm_Senha& d) { logIn(d, "8", "SENHA2"); });
    struct Case { const char* button; const char* hint; const char* window; };
    const Case cases[] = {
        {"SpeedButton12", "Contribuintes", "TFrm_Contribuintes"}, {"SpeedButton2", "Imóveis", "TFrm_Imoveis"},
        {"SpeedButton6", "Usuários", "TFrm_Usuarios"},           {"SpeedButton5", "Calculadora", nullptr},
        {"SpeedButton3", "Atualiza Banco de Dados", "TFrm_AtualizarBancoII"},
        {"SpeedButton8", "Atualiza Banco de Dados", "TFrm_AtualizarBanco"},
        {"SpeedButton4", "Atualiza Banco de Dados", "TFrm_AtualizarBancoIII"}, {"SpeedButton1", "Sair do Sistema", nullptr},
    };
    const auto buttons = window->findChild<QWidget*>("ToolBar1")->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    QStringList order;
    for (auto* b : buttons) if (b->objectName().startsWith("SpeedButton")) order << b->objectName();
    EXPECT_EQ(order, (QStringList{"SpeedButton12", "SpeedButton2", "SpeedButton6", "SpeedButton5", "SpeedButton3",
                                  "SpeedButton8", "SpeedButton4", "SpeedButton1"}));
    for (const auto& c : cases) {
        auto* b = window->findChild<QToolButton*>(c.button);
        ASSERT_TRUE(b) << c.button;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(b->isEnabled(), c.window ? FeatureRegistry::has(c.window) : true) << c.button;
    }
    // A clerk who is not an administrator is refused by the users button.
    qobject_cast<TFrm_Principal*>(window.get())->SpeedButton6Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento exclusivo do ADMINISTRADOR.");
}

TEST_F(PrincipalFixture, CalculatorStartsAnInstalledProgramOnceOrSaysItIsNotAvailable)
{
    create([](TFrm_Senha& d) { logIn(d, "7", "SENHA1"); });
    auto* principal = qobject_cast<TFrm_Principal*>(window.get());
    // A calculator that runs until it is closed and tells its process id.
    QTemporaryDir pasta;
    const QString calculadora = pasta.filePath(QStringLiteral("calculadora"));
    const QString arquivoPid = pasta.filePath(QStringLiteral("pid"));
    QFile script(calculadora);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 30\n").arg(arquivoPid).toLocal8Bit());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto abertaAgora = [&]() -> qint64 {
        if (!QTest::qWaitFor([&] { return QFileInfo(arquivoPid).size() > 0; }, 5000)) return 0;
        QFile lido(arquivoPid);
        const qint64 pid = lido.open(QIODevice::ReadOnly) ? lido.readAll().trimmed().toLongLong() : 0;
        lido.remove();
        return pid;
    };
    const QStringList previous = TFrm_Principal::ProgramasCalculadora();

    TFrm_Principal::ProgramasCalculadora() = {"calculadora-que-nao-existe"};
    principal->SpeedButton5Click();
    EXPECT_EQ(messages.texts(), QStringList{"Calculadora não disponível"});
    messages.clear();

    TFrm_Principal::ProgramasCalculadora() = {"calculadora-que-nao-existe", calculadora};
    principal->SpeedButton5Click();
    EXPECT_TRUE(messages.messages().empty());
    const qint64 primeira = abertaAgora();
    ASSERT_NE(primeira, 0);
    principal->SpeedButton5Click();  // the first one is still open
    EXPECT_EQ(messages.texts(), QStringList{"Calculadora não disponível"});
    EXPECT_FALSE(QFileInfo::exists(arquivoPid));
    messages.clear();

    ::kill(static_cast<pid_t>(primeira), SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ProgramaSeparadoEmExecucao(primeira); }, 5000));
    principal->SpeedButton5Click();  // closed: the button starts another
    EXPECT_TRUE(messages.messages().empty());
    const qint64 segunda = abertaAgora();
    EXPECT_NE(segunda, 0);
    if (segunda != 0) ::kill(static_cast<pid_t>(segunda), SIGTERM);
    TFrm_Principal::ProgramasCalculadora() = previous;
}

TEST_F(PrincipalFixture, ExitQuestionPreselectsYesAndNoKeepsEverything)
{
    create([](TFrm_Senha& d) { logIn(d, "7", "SENHA1"); });
    window->show();
    messages.answer(false);
    window->close();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last(), "Deseja Finalizar a Aplicação ?");
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::Yes);
    EXPECT_EQ(messages.messages()[0].icon, fw::MessageIcon::Question);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(NomeUsuario, "JOAO DA SILVA");

    bool finished = false;
    QObject::connect(window.get(), &QDialog::finished, [&] { finished = true; });
    messages.answer(true);
    window->findChild<QToolButton*>("SpeedButton1")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(finished);
}

TEST_F(PrincipalFixture, CancelledLogInEndsTheProgram)
{
    create([](TFrm_Senha& d) { d.Botao_Cancelar->click(); });
    EXPECT_TRUE(logInShown);
    EXPECT_TRUE(FimDoProgramaSolicitado());
    EXPECT_EQ(CodigoSaidaSolicitado(), 0);
    EXPECT_TRUE(NomeUsuario.isEmpty());
}

TEST_F(PrincipalFixture, TlfNoticeItemsFollowTheClientCode)
{
    struct Case { int code; bool berlavia, bertual, pessala; };
    const Case cases[] = {{1, true, false, false}, {25, false, true, false}, {5, false, false, true}, {10, false, false, false}};
    for (const auto& c : cases) {
        CodigoCliente = c.code;
        SessaoIniciada = true;  // the log-in runs once per process
        window.reset(FeatureRegistry::create("TFrm_Principal", nullptr));
        auto visible = [&](const char* name) {
            auto* item = window->findChild<fw::ui::MenuBarRows*>("MainMenu1")->findChild<QAction*>(name);
            return item && item->isVisible();
        };
        EXPECT_EQ(visible("NotificaoTLFBerlavia"), c.berlavia) << c.code;
        EXPECT_EQ(visible("NotificaoTLFBertual"), c.bertual) << c.code;
        EXPECT_EQ(visible("NotificaoTLFPessala"), c.pessala) << c.code;
    }
}

TEST_F(PrincipalFixture, FailedLocalOpenShowsTheDatabaseMessageAndEndsWithoutLogIn)
{
    QTemporaryDir empty;
    QDir::setCurrent(empty.path());
    create([](TFrm_Senha& d) { d.Botao_Cancelar->click(); });
    EXPECT_FALSE(logInShown);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_FALSE(messages.last().isEmpty());
    EXPECT_NE(messages.last(), "Atenção, procedimento abortado, internet desligada ou problema no seu servidor web");
    EXPECT_TRUE(FimDoProgramaSolicitado());
    EXPECT_EQ(CodigoSaidaSolicitado(), 1);
    EXPECT_FALSE(SessaoIniciada);
}

TEST_F(PrincipalFixture, ServerModeWinsOverNetworkAndItsFailureHasItsOwnMessage)
{
    ModoOnLine = ModoRede = true;
    create([](TFrm_Senha& d) { d.Botao_Cancelar->click(); });
    EXPECT_FALSE(logInShown);
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento abortado, internet desligada ou problema no seu servidor web"});
    EXPECT_TRUE(FimDoProgramaSolicitado());
}

TEST_F(PrincipalFixture, NetworkModeOpensTheWorkingFolderPathOnTheServer)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(DatabasePassword);
    ASSERT_TRUE(QFile::copy(database.path(), server.dataFolder() + "/FISCORA.FDB"));
    QDir::setCurrent(server.dataFolder());
    ModoRede = true;
    NomeServidor = QStringLiteral("%1/%2").arg(server.host()).arg(server.port());
    SeparadorServidor = ":";
    create([](TFrm_Senha& d) { logIn(d, "8", "SENHA2"); });
    EXPECT_TRUE(messages.messages().empty()) << messages.last().toStdString();
    EXPECT_EQ(captionAtLogIn, "Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE - REDE");
    EXPECT_EQ(window->windowTitle(),
              "Fiscora - 2022 | PREFEITURA MUNICIPAL DE TESTE - REDE - 12/2022 | Usuário: 555.666.777-88 - MARIA SOUZA");
    EXPECT_EQ(dm->KDConnection->scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                  .toString().trimmed(), "TCPv4");
    window.reset();
    dm.reset();
}
