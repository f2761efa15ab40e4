#pragma once
// Test support for the record forms of the registers: a fresh system database behind the program's database
// module, a logged-in clerk, the message recorder, and typing as the clerk does.
#include "core/Globals.h"
#include "core/Senha.h"
#include "core/SenhaAdministrador.h"
#include "core/dmPrincipal.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace registers::testing {

inline void key(QWidget* target, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void type(QWidget* target, const QString& text)
{
    for (const QChar c : text) key(target, c.toUpper().unicode(), QString(c));
}

// Empties the edit with the keyboard and types `text`.
inline void retype(QWidget* edit, const QString& text)
{
    static_cast<QLineEdit*>(edit)->selectAll();
    key(edit, Qt::Key_Delete);
    type(edit, text);
}

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.KDConnection->setDatabaseName(db.path());
        dm.KDConnection->setUserName(QStringLiteral("SYSDBA"));
        dm.KDConnection->setPassword(QStringLiteral("masterkey"));
        dm.KDConnection->setRole(QString());
        dm.KDConnection->open();
        core::CPFUsuario = QStringLiteral("123.456.789-09");
        core::NomeUsuario = QStringLiteral("MARIA");
        core::AnoTrabalho = QStringLiteral("2024");
    }

    void exec(const QString& sql, const fw::data::Params& params = {}) { dm.KDConnection->execute(sql, params); }
    QVariant scalar(const QString& sql, const fw::data::Params& params = {}) { return dm.KDConnection->scalar(sql, params); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

    void user(const QString& code, const QString& password, const QString& level)
    {
        exec(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF, SENHA, NIVEL) VALUES (:C, :U, '111.111.111-11', :S, :N)"),
             {{"C", code}, {"U", QStringLiteral("USUARIO ") + code}, {"S", core::CodificaSenha(password)},
              {"N", core::CodificaSenha(level)}});
    }

    // Answers the next authorisation dialog with a code and password.
    static void authoriseWith(const QString& code, const QString& password)
    {
        QTimer::singleShot(0, [code, password] {
            auto* dialog = qobject_cast<core::SenhaAdministradorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Campo1->setText(code);
            dialog->Campo1Exit();
            dialog->Campo2->setText(password);
            dialog->Botao_Entrar->click();
        });
    }

    static QWidget* control(QWidget& form, const QString& name) { return form.findChild<QWidget*>(name); }
    static QString shown(QWidget& form, const QString& name) { return static_cast<QLineEdit*>(control(form, name))->text(); }
    static bool readOnly(QWidget& form, const QString& name)
    {
        return static_cast<QLineEdit*>(control(form, name))->isReadOnly();
    }

    fw::testing::SystemDatabase db;
    core::TdmPrincipal dm;
    fw::testing::MessageRecorder messages;
};

}  // namespace registers::testing
