#pragma once
// Test support for record forms and search dialogs: a fresh system database behind dmPrincipal, a logged-in
// clerk, the message recorder, users for the authorisation dialogs, and typing into controls.
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/startup/Aplicacao.h"
#include "core/startup/Senha.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/testing/SenhaGuardada.h"
#include "core/startup/dmPrincipal.h"
#include "framework/forms/SearchDialog.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace core::testing {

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

// Focus in, replace what the edit shows by typing.
inline void retype(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
        key(line, Qt::Key_Delete);
        line->home(false);
    }
    type(edit, text);
}

// Retype, then focus out: the edit's value goes to its field and its exit handler runs.
inline void typeAndLeave(QWidget* edit, const QString& text, QWidget* next)
{
    retype(edit, text);
    next->setFocus();
}

// Messages as one line for readable failures.
inline std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// Shows a form as the active window, so focus moves as a clerk's would.
inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
}

class RecordFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openWith(*dm.KDConnection);
        CPFUsuario = QStringLiteral("123.456.789-09");
        NomeUsuario = QStringLiteral("MARIA");
        CodigoCliente = 1;
        orgao();
    }
    void TearDown() override
    {
        CodigoCliente = 0;
        LimpaFimDoPrograma();  // a window that ends the program (the main window's log-in) ends no later test's loops
    }

    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const fw::data::Params& params = {})
    {
        return dm.KDConnection->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where,
                                       params)
            .toInt();
    }
    void exec(const QString& sql, const fw::data::Params& params = {}) { dm.KDConnection->execute(sql, params); }
    QVariant scalar(const QString& sql, const fw::data::Params& params = {}) { return dm.KDConnection->scalar(sql, params); }

    static QWidget* control(QWidget& form, const QString& name) { return form.findChild<QWidget*>(name); }
    static QString shown(QWidget& form, const QString& name) { return static_cast<QLineEdit*>(control(form, name))->text(); }

    // A user the authorisation dialogs accept by level, stored as the users form stores one.
    void user(const QString& code, const QString& password, const QString& level)
    {
        dm.KDConnection->execute(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF, SENHA, CONFIRMA, NIVEL) "
                                                "VALUES (:C, :U, '111.444.777-35', :S, :S, :N)"),
                                 {{"C", code}, {"U", QStringLiteral("USUARIO ") + code},
                                  {"S", senhaGuardada(password)}, {"N", CodificaSenha(level)}});
    }
    // The two users the authorisation dialogs of the charge tests accept: 0001/CHEFE, an administrator, and
    // 0002/PERITO, advanced.
    void authorisers()
    {
        user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
        user(QStringLiteral("0002"), QStringLiteral("PERITO"), QStringLiteral("AVANÇADO"));
    }
    // The organisation row every slip and document needs, under the configured CNPJ.
    void orgao()
    {
        exec(QStringLiteral("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO) VALUES (:C, 'PREFEITURA MUNICIPAL DE BERLAVIA') MATCHING (CNPJ)"),
             {{"C", CNPJPrefeitura}});
    }
    // An office fee of 5.00 in force since 2020.
    void officeFee() { exec(QStringLiteral("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2020-01-01')")); }
    // Answers the next authorisation dialog with a code and password (none: cancels it); counts the dialogs shown.
    // A dialog that never comes leaves the answer unused; a later answer replaces it.
    void authoriseWith(const QString& code, const QString& password)
    {
        const int answer = ++answers;
        QTimer::singleShot(0, &guard, [this, answer, code, password] {
            auto* dialog = qobject_cast<SenhaAdministradorDialog*>(QApplication::activeModalWidget());
            if (!dialog || answer != answers) return;
            ++dialogsShown;
            if (code.isEmpty()) return dialog->Botao_Cancelar->click();
            dialog->Campo1->setText(code);
            dialog->Campo1Exit();
            dialog->Campo2->setText(password);
            dialog->Botao_Entrar->click();
        });
    }

    // Runs `trabalho` on the first modal window of type T that comes up (polled, so it may follow other modals).
    template <class T> void quandoAparecer(std::function<void(T&)> trabalho)
    {
        auto* relogio = new QTimer(&guard);
        QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, trabalho] {
            auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!janela) return;
            relogio->stop();
            relogio->deleteLater();
            trabalho(*janela);
        });
        relogio->start(5);
    }
    // Answers the next authorisation dialog, whenever it comes (no code: cancels it).
    void authoriseWhenAsked(const QString& code, const QString& password)
    {
        quandoAparecer<SenhaAdministradorDialog>([code, password](SenhaAdministradorDialog& dialog) {
            if (code.isEmpty()) return dialog.Botao_Cancelar->click();
            dialog.Campo1->setText(code);
            dialog.Campo1Exit();
            dialog.Campo2->setText(password);
            dialog.Botao_Entrar->click();
        });
    }

    // Opens a search dialog by its class name through the calling protocol and works it while it is shown; a
    // dialog the work leaves open is closed without a pick. True when a row was picked.
    template <class Dialog>
    bool search(const QString& className, const std::function<void(Dialog&)>& work)
    {
        QTimer::singleShot(0, &guard, [work] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        return abrePesquisa(className, nullptr);
    }

    // The class names of the registered windows that are search dialogs, sorted.
    QStringList registeredSearchDialogs()
    {
        QStringList found;
        for (const QString& name : FeatureRegistry::names()) {
            std::unique_ptr<QDialog> window(FeatureRegistry::create(name, nullptr));
            if (qobject_cast<fw::forms::SearchDialog*>(window.get())) found << name;
            window.reset();
            // The main window, whose log-in nobody answers here, ends the program and closes the database.
            LimpaFimDoPrograma();
            if (!dm.KDConnection->isOpen()) db.openWith(*dm.KDConnection);
        }
        found.sort();
        return found;
    }

    fw::testing::SystemDatabase db;
    TdmPrincipal dm;
    fw::testing::MessageRecorder messages;
    int dialogsShown = 0;
    int answers = 0;
    QObject guard;  // pending answers go with the test
};

}  // namespace core::testing
