#include "core/registers/CadastroUsuarios.h"
#include "core/startup/Aplicacao.h"
#include "core/startup/AtualizacaoPrograma.h"
#include "core/startup/Frm_Senha.h"
#include "core/startup/Usuarios.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include "framework/security/PasswordHash.h"
#include <QComboBox>
#include <QLabel>
#include <memory>

using namespace core::testing;
using core::CodificaSenha;
using core::testing::voltaAoTextoPorDeslocamento;
using fw::security::isPasswordHash;
using fw::security::verifyPassword;
using core::TFrm_Usuarios;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {


class UsersForm : public RecordFormFixture {
protected:
    QWidget* c(TFrm_Usuarios& form, const char* name) { return form.findChild<QWidget*>(name); }
    core::UsuarioEncontrado stored(const QString& code) { return core::BuscaUsuario(*dm.KDConnection, code); }
    QString storedConfirma(const QString& code)
    {
        return dm.KDConnection->scalar(QStringLiteral("SELECT CONFIRMA FROM USUARIOS WHERE IDUSUARIO = :C"), {{"C", code}})
            .toString();
    }
    // Novo, then name, CPF, password and confirmation typed.
    void novo(TFrm_Usuarios& form, const QString& senha, const QString& confirma, const QString& cpf = "52998224725")
    {
        form.Botao_Novo->click();
        typeAndLeave(c(form, "C1J"), QStringLiteral("beatriz"), c(form, "C5"));
        typeAndLeave(c(form, "C3"), senha, c(form, "C5"));
        typeAndLeave(c(form, "C4"), confirma, c(form, "C5"));
        typeAndLeave(c(form, "K2J"), cpf, c(form, "C5"));
    }
    QString shown(TFrm_Usuarios& form, const char* name) { return static_cast<QLineEdit*>(c(form, name))->text(); }
    // A stored password is a hash of `senha`, in both columns, and no shift of its text.
    void expectHashOf(const QString& code, const QString& senha)
    {
        const QString guardada = stored(code).senha;
        EXPECT_TRUE(isPasswordHash(guardada)) << guardada.toStdString();
        EXPECT_TRUE(verifyPassword(guardada, senha));
        EXPECT_FALSE(voltaAoTextoPorDeslocamento(guardada, senha));
        EXPECT_EQ(storedConfirma(code), guardada);
    }
};

}  // namespace

TEST_F(UsersForm, KeysAreTheHighestCodePlusOneFilledToFourDigits)
{
    TFrm_Usuarios form;
    showActive(form);
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("IDUSUARIO").asString(), QStringLiteral("0001"));
    EXPECT_EQ(form.cdsDados()->field("NIVEL").asString(), QStringLiteral("Iniciante"));
    EXPECT_EQ(QApplication::focusWidget(), c(form, "K1J"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Usuários - Incluindo"));
    form.Botao_Cancelar->click();
    user(QStringLiteral("0009"), QStringLiteral("X"), QStringLiteral("INICIANTE"));
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("IDUSUARIO").asString(), QStringLiteral("0010"));
    // A code typed by the clerk is kept (the key is not computed again on saving) and filled to 4 digits.
    typeAndLeave(c(form, "K1J"), QStringLiteral("42"), c(form, "C5"));
    EXPECT_EQ(form.cdsDados()->field("IDUSUARIO").asString(), QStringLiteral("0042"));
    typeAndLeave(c(form, "C1J"), QStringLiteral("ana"), c(form, "C5"));
    typeAndLeave(c(form, "K2J"), QStringLiteral("52998224725"), c(form, "C5"));
    typeAndLeave(c(form, "C3"), QStringLiteral("abc"), c(form, "C5"));
    typeAndLeave(c(form, "C4"), QStringLiteral("abc"), c(form, "C5"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("0042")).usuario, QStringLiteral("ANA"));
}

TEST_F(UsersForm, NewUserIsStoredWithAHashedPasswordAndTheBeginnersLevel)
{
    TFrm_Usuarios form;
    showActive(form);
    novo(form, QStringLiteral("segredo"), QStringLiteral("segredo"));
    EXPECT_EQ(static_cast<QLineEdit*>(c(form, "C3"))->echoMode(), QLineEdit::Password);
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const core::UsuarioEncontrado u = stored(QStringLiteral("0001"));
    EXPECT_EQ(u.usuario, QStringLiteral("BEATRIZ"));
    EXPECT_EQ(u.cpf, QStringLiteral("529.982.247-25"));
    expectHashOf(QStringLiteral("0001"), QStringLiteral("SEGREDO"));
    EXPECT_EQ(u.nivel, CodificaSenha(QStringLiteral("Iniciante")));
    // The saved row shows no password either.
    EXPECT_EQ(shown(form, "C3"), QString());
    EXPECT_EQ(shown(form, "C4"), QString());

    // Such a user grants nothing: the level is neither ADMINISTRADOR nor AVANÇADO.
    authoriseWith(QStringLiteral("1"), QStringLiteral("SEGREDO"));
    EXPECT_FALSE(core::pedirAutorizacao(core::Autorizacao::Avancado, nullptr));
}

// A password set through the form opens the log-in and every authorisation dialog; a wrong one opens none.
TEST_F(UsersForm, PasswordSetInTheFormIsWhatLogInAndAuthorisationAccept)
{
    TFrm_Usuarios form;
    showActive(form);
    novo(form, QStringLiteral("chave9"), QStringLiteral("chave9"));
    form.cdsDados()->field("NIVEL") = QStringLiteral("ADMINISTRADOR");
    form.Botao_Salvar->click();
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(stored(QStringLiteral("0001")).nivel, CodificaSenha(QStringLiteral("ADMINISTRADOR")));
    core::ServidorAtualizacao().host.clear();  // the log-in offers no newer version here

    for (const auto& [typed, accepted] : {std::pair{"CHAVE9", true}, std::pair{"CHAVE8", false}}) {
        SCOPED_TRACE(typed);
        std::unique_ptr<core::SenhaAdministradorDialog> dialogs[] = {std::make_unique<core::TFrm_SenhaAdministrador>(),
                                                                     std::make_unique<core::TFrm_SenhaAdministradorAvancado>(),
                                                                     std::make_unique<core::TFrm_SenhaAdministradorBaixa>()};
        for (auto& dialog : dialogs) {
            dialog->show();
            core::AutorizacaoConcedida = false;
            dialog->Campo1->setText(QStringLiteral("1"));
            dialog->Campo1Exit();
            dialog->Campo2->setText(QString::fromLatin1(typed));
            dialog->Botao_Entrar->click();
            EXPECT_EQ(core::AutorizacaoConcedida, accepted) << dialog->objectName().toStdString();
            EXPECT_EQ(dialog->isVisible(), !accepted);
        }
        core::TFrm_Senha logIn;
        logIn.show();
        logIn.Campo1->setText(QStringLiteral("1"));
        logIn.Campo1Exit();
        logIn.Campo2->setText(QString::fromLatin1(typed));
        logIn.Botao_Entrar->click();
        EXPECT_EQ(logIn.logInConcluido(), accepted);
        EXPECT_EQ(core::NomeUsuario == QStringLiteral("BEATRIZ"), accepted);
        core::NomeUsuario = QStringLiteral("MARIA");
        core::LimpaFimDoPrograma();
    }
    core::AutorizacaoConcedida = core::UsuarioAdministrador = false;
}

TEST_F(UsersForm, SaveChecksStopTheSave)
{
    struct Case {
        const char* name;
        QString senha, confirma, cpf;
        QStringList texts;
    } cases[] = {
        {"confirmation differs in one letter", "SEGREDO", "SEGREDA", "52998224725",
         {QStringLiteral("Atenção, procedimento cancelado! Confirmção não bate com Senha")}},
        {"no confirmation", "SEGREDO", "", "52998224725",
         {QStringLiteral("Atenção, procedimento cancelado! Informe Confirma Senha")}},
        {"a new user without a password", "", "", "52998224725",
         {QStringLiteral("Atenção, procedimento cancelado! Informe Senha")}},
        // The refused CPF keeps the focus and stops the save; the clerk was told once.
        {"wrong CPF", "SEGREDO", "SEGREDO", "52998224724", {QStringLiteral("CPF incorreto!")}},
        // The CPF box is no key of the table: its blank is told by the form's own check.
        {"no CPF", "SEGREDO", "SEGREDO", "", {QStringLiteral("Atenção, procedimento cancelado! Informe CPF")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        TFrm_Usuarios form;
        showActive(form);
        novo(form, k.senha, k.confirma, k.cpf);
        form.Botao_Salvar->click();
        EXPECT_EQ(joined(messages.texts()), joined(k.texts));
        EXPECT_EQ(form.cdsDados()->state(), State::Insert);
        EXPECT_EQ(count("USUARIOS"), 0);
    }
}

TEST_F(UsersForm, PasswordFieldsStartEmptyAndKeepTheStoredPasswordWhenLeftEmpty)
{
    user(QStringLiteral("0001"), QStringLiteral("SEGREDO"), QStringLiteral("ADMINISTRADOR"));
    const core::UsuarioEncontrado before = stored(QStringLiteral("0001"));
    TFrm_Usuarios form;
    showActive(form);
    EXPECT_EQ(shown(form, "C3"), QString());
    EXPECT_EQ(shown(form, "C4"), QString());
    form.Botao_Alterar->click();
    EXPECT_EQ(shown(form, "C3"), QString());
    EXPECT_EQ(shown(form, "C4"), QString());
    EXPECT_EQ(form.cdsDados()->field("NIVEL").asString(), QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(static_cast<QComboBox*>(c(form, "C5"))->currentText(), QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(QApplication::focusWidget(), c(form, "C1J"));
    form.Botao_Cancelar->click();
    EXPECT_EQ(form.cdsDados()->field("NIVEL").asString(), before.nivel);

    form.Botao_Alterar->click();
    typeAndLeave(c(form, "C1J"), QStringLiteral("chefe"), c(form, "C5"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const core::UsuarioEncontrado after = stored(QStringLiteral("0001"));
    EXPECT_EQ(after.usuario, QStringLiteral("CHEFE"));
    EXPECT_EQ(after.senha, before.senha);
    EXPECT_EQ(after.nivel, before.nivel);
    EXPECT_EQ(storedConfirma(QStringLiteral("0001")), before.senha);
}

TEST_F(UsersForm, PasswordTypedTwiceReplacesTheStoredOne)
{
    user(QStringLiteral("0001"), QStringLiteral("SEGREDO"), QStringLiteral("ADMINISTRADOR"));
    TFrm_Usuarios form;
    showActive(form);
    form.Botao_Alterar->click();
    typeAndLeave(c(form, "C3"), QStringLiteral("outra"), c(form, "C5"));
    form.Botao_Salvar->click();
    EXPECT_EQ(joined(messages.texts()), joined({QStringLiteral("Atenção, procedimento cancelado! Informe Confirma Senha")}));
    typeAndLeave(c(form, "C4"), QStringLiteral("outro"), c(form, "C5"));
    messages.clear();
    form.Botao_Salvar->click();
    EXPECT_EQ(joined(messages.texts()),
              joined({QStringLiteral("Atenção, procedimento cancelado! Confirmção não bate com Senha")}));
    EXPECT_TRUE(verifyPassword(stored(QStringLiteral("0001")).senha, QStringLiteral("SEGREDO")));

    typeAndLeave(c(form, "C4"), QStringLiteral("outra"), c(form, "C5"));
    messages.clear();
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    expectHashOf(QStringLiteral("0001"), QStringLiteral("OUTRA"));
    EXPECT_FALSE(verifyPassword(stored(QStringLiteral("0001")).senha, QStringLiteral("SEGREDO")));
    EXPECT_EQ(stored(QStringLiteral("0001")).nivel, CodificaSenha(QStringLiteral("ADMINISTRADOR")));
    EXPECT_EQ(shown(form, "C3"), QString());
}

TEST_F(UsersForm, RetriedSaveAfterAFailureStoresTheTypedPassword)
{
    user(QStringLiteral("0001"), QStringLiteral("X"), QStringLiteral("ADMINISTRADOR"));
    TFrm_Usuarios form;
    showActive(form);
    novo(form, QStringLiteral("nova"), QStringLiteral("nova"));
    typeAndLeave(c(form, "K1J"), QStringLiteral("1"), c(form, "C5"));  // a code already in use
    form.Botao_Salvar->click();
    EXPECT_EQ(joined(messages.texts()), joined(QStringList{QStringLiteral("Atenção, esse registro já existe, confirme informações!")}));
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(shown(form, "C3"), QStringLiteral("NOVA"));

    typeAndLeave(c(form, "K1J"), QStringLiteral("2"), c(form, "C5"));
    form.Botao_Salvar->click();
    expectHashOf(QStringLiteral("0002"), QStringLiteral("NOVA"));
    EXPECT_EQ(stored(QStringLiteral("0002")).nivel, CodificaSenha(QStringLiteral("Iniciante")));
}

TEST_F(UsersForm, SearchesFindCodesAndCPFsAsTyped)
{
    user(QStringLiteral("0001"), QStringLiteral("X"), QStringLiteral("ADMINISTRADOR"));
    dm.KDConnection->execute(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF) VALUES ('0002', 'Bia', '529.982.247-25')"));
    dm.KDConnection->execute(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF) VALUES ('0003', 'Caio', '987.654.321-00')"));
    TFrm_Usuarios form;
    showActive(form);
    EXPECT_NE(form.findChild<QLabel*>("Clique2"), nullptr);
    EXPECT_NE(form.findChild<QLabel*>("Label24"), nullptr);
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    const ClientDataset& list = *form.module()->cdsPesquisa;
    EXPECT_EQ(page->DBGrid1->columnTitle(2), QStringLiteral("C P F"));
    EXPECT_EQ(form.TabPesquisaC->DBGrid2->columnTitle(2), QStringLiteral("C P F "));
    page->DBGrid1TitleClick(2);
    type(page->Procura, QStringLiteral("52998224725"));
    EXPECT_EQ(list["IDUSUARIO"].asString(), QStringLiteral("0002"));
    page->DBGrid1TitleClick(0);
    type(page->Procura, QStringLiteral("3"));
    EXPECT_EQ(list["IDUSUARIO"].asString(), QStringLiteral("0003"));
    page->DBGrid1TitleClick(1);
    type(page->Procura, QStringLiteral("bi"));
    EXPECT_EQ(list["USUARIO"].asString(), QStringLiteral("BIA"));
}

TEST_F(UsersForm, DeletionNeedsAnAdministrator)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    user(QStringLiteral("0002"), QStringLiteral("AVANCA"), QStringLiteral("AVANÇADO"));
    TFrm_Usuarios form;
    showActive(form);
    form.module()->openRow({QStringLiteral("0002")});
    authoriseWith(QStringLiteral("2"), QStringLiteral("AVANCA"));
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento não autorizado."));
    EXPECT_EQ(count("USUARIOS"), 2);
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(count("USUARIOS"), 1);
}

// The level is stored coded and shown in clear, while browsing as while typing, and after a save.
TEST_F(UsersForm, LevelIsShownInClearAndStoredCoded)
{
    user(QStringLiteral("0001"), QStringLiteral("SEGREDO"), QStringLiteral("ADMINISTRADOR"));
    const QString coded = stored(QStringLiteral("0001")).nivel;
    ASSERT_NE(coded, QStringLiteral("ADMINISTRADOR"));
    TFrm_Usuarios form;
    showActive(form);
    auto* nivel = static_cast<QComboBox*>(c(form, "C5"));
    auto shownLevel = [&] { return nivel->currentIndex() >= 0 ? nivel->currentText() : nivel->placeholderText(); };
    EXPECT_EQ(shownLevel(), QStringLiteral("ADMINISTRADOR"));
    form.Botao_Alterar->click();
    EXPECT_EQ(shownLevel(), QStringLiteral("ADMINISTRADOR"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(shownLevel(), QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(stored(QStringLiteral("0001")).nivel, coded);
}
