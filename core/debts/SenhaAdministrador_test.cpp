#include "framework/ui/DateEdit.h"
#include "core/Globals.h"
#include "core/startup/Senha.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/startup/dmPrincipal.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/security/PasswordHash.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/ui/DataControls.h"
#include "framework/testing/SystemDatabase.h"
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Three users, one of each level the dialogs tell apart, all with the password SEGREDO.
class Authorisation : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        for (const auto& [code, level] : {std::pair{"0001", "ADMINISTRADOR"}, std::pair{"0002", "AVANÇADO"},
                                          std::pair{"0003", "EXPERIENTE"}})
            user(QString::fromLatin1(code), QStringLiteral("SEGREDO"), QString::fromUtf8(level));
    }
    // Code and password typed into a dialog and "&Liberar" pressed; returns the grant.
    bool grant(core::SenhaAdministradorDialog& dialog, const QString& code, const QString& password)
    {
        core::AutorizacaoConcedida = false;
        dialog.Campo1->setText(code);
        dialog.Campo1Exit();
        dialog.Campo2->setText(password);
        dialog.Botao_Entrar->click();
        return core::AutorizacaoConcedida;
    }
};

}  // namespace

TEST_F(Authorisation, LevelsAcceptedByEachDialog)
{
    const QString notAdmin = QStringLiteral("Atenção, este usuário não é ADMINISTRADOR.");
    const QString notAdvanced = QStringLiteral("Atenção, este usuário não é ADMINISTRADOR / Usuário Avançado.");
    struct Case {
        int dialog;  // 0 administrator, 1 advanced, 2 settlement
        const char* code;
        bool granted;
        QString message;
    } cases[] = {
        {0, "1", true, {}},     {0, "2", false, notAdmin},    {0, "3", false, notAdmin},
        {1, "1", true, {}},     {1, "2", true, {}},           {1, "3", false, notAdvanced},
        {2, "0002", true, {}},  {2, "3", false, notAdvanced},
    };
    for (const auto& c : cases) {
        messages.clear();
        std::unique_ptr<core::SenhaAdministradorDialog> dialog;
        if (c.dialog == 0) dialog = std::make_unique<core::TFrm_SenhaAdministrador>();
        else if (c.dialog == 1) dialog = std::make_unique<core::TFrm_SenhaAdministradorAvancado>();
        else dialog = std::make_unique<core::TFrm_SenhaAdministradorBaixa>();
        dialog->show();
        EXPECT_EQ(grant(*dialog, QString::fromLatin1(c.code), QStringLiteral("SEGREDO")), c.granted) << c.dialog << c.code;
        EXPECT_EQ(messages.last(), c.message) << c.dialog << c.code;
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(Authorisation, UnknownUserAndWrongPasswordKeepTheDialogOpen)
{
    core::TFrm_SenhaAdministrador dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Procedimento necessita da autorização do ADMINISTRADOR."));
    EXPECT_FALSE(grant(dialog, QStringLiteral("9"), QStringLiteral("SEGREDO")));
    EXPECT_EQ(messages.last(), QStringLiteral("Primeiro informe usuário válido!"));
    EXPECT_TRUE(dialog.CampoE4->text().isEmpty());
    // Passwords are stored in capitals and the typed case is kept.
    EXPECT_FALSE(grant(dialog, QStringLiteral("1"), QStringLiteral("segredo")));
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, senha inválida!"));
    EXPECT_EQ(dialog.CampoE4->text(), QStringLiteral("USUARIO 0001"));
    EXPECT_EQ(dialog.CampoE5->text(), QStringLiteral("111.444.777-35"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(Authorisation, SettlementDialogOffersItsDates)
{
    core::TFrm_SenhaAdministradorBaixa dialog;
    dialog.show();
    EXPECT_EQ(dialog.E_DLiberacao->text(), QDate::currentDate().addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(dialog.E_DPagamento->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(dialog.E_VPagamento->isReadOnly());
}

TEST_F(Authorisation, APasswordStoredTheOldWayGrantsOnceAsBeforeAndIsThenHashed)
{
    exec(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, SENHA, CONFIRMA, NIVEL) VALUES ('0004', 'ANTIGO', :S, :S, :N)"),
         {{"S", core::CodificaSenha(QStringLiteral("VELHA"))}, {"N", core::CodificaSenha(QStringLiteral("ADMINISTRADOR"))}});
    auto stored = [&] {
        return scalar(QStringLiteral("SELECT SENHA || '|' || CONFIRMA FROM USUARIOS WHERE IDUSUARIO = '0004'")).toString();
    };
    const QString shifted = core::CodificaSenha(QStringLiteral("VELHA"));
    core::TFrm_SenhaAdministradorAvancado dialog;
    dialog.show();
    EXPECT_FALSE(grant(dialog, QStringLiteral("4"), QStringLiteral("VELHO")));
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, senha inválida!"));
    EXPECT_EQ(stored(), shifted + '|' + shifted);
    EXPECT_TRUE(grant(dialog, QStringLiteral("4"), QStringLiteral("VELHA")));
    const QString hash = stored().section('|', 0, 0);
    EXPECT_TRUE(fw::security::isPasswordHash(hash)) << hash.toStdString();
    EXPECT_EQ(stored(), hash + '|' + hash);
    for (const auto& [typed, granted] : {std::pair{"VELHA", true}, std::pair{"VELHO", false}}) {
        core::TFrm_SenhaAdministrador again;
        again.show();
        EXPECT_EQ(grant(again, QStringLiteral("4"), QString::fromLatin1(typed)), granted) << typed;
    }
    EXPECT_EQ(stored(), hash + '|' + hash);
}
