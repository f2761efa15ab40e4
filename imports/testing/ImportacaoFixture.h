#pragma once
// Test support for the legacy imports: the program's database behind dmPrincipal (RecordFormFixture) and a side
// database made by the test in the working folder, with the few tables and rows a test needs.
#include "core/Globals.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/data/DatabaseFile.h"
#include <QTemporaryDir>
#include <map>
#include "imports/FormImportacao.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <functional>
#include <memory>

namespace imports::testing {

class ImportacaoFixture : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::SenhaManutencao = QStringLiteral("manut");
        core::SenhaManutencaoAvancada = QStringLiteral("avanc");
        diretorioAnterior = core::DiretorioSistema;
        core::DiretorioSistema = lado.path();
    }
    void TearDown() override
    {
        dm.ConectaAntigo->close();
        core::DiretorioSistema = diretorioAnterior;
        RecordFormFixture::TearDown();
    }

    // The side database `arquivo` in the working folder (made on first use, WIN1252, dialect 3).
    fw::data::Connection& antigo(const QString& arquivo = QStringLiteral("ANTIGO.FDB"))
    {
        auto& banco = lados[arquivo];
        if (!banco) {
            fw::data::createDatabaseFile(lado.filePath(arquivo));
            banco = std::make_unique<fw::data::Connection>();
            banco->setDatabaseName(lado.filePath(arquivo));
            banco->open();
        }
        return *banco;
    }
    void antigoRun(const QStringList& comandos, const QString& arquivo = QStringLiteral("ANTIGO.FDB"))
    {
        for (const QString& sql : comandos) antigo(arquivo).execute(sql);
    }

    // Runs the menu item of that caption and window (hidden ones too), works the modal window it opens with
    // `trabalho` and closes it; returns the class of that window, or empty when none opened.
    QString abre(const QString& legenda, const QString& janela, const std::function<void(QDialog&)>& trabalho = {})
    {
        const core::menu::MenuItem* item = nullptr;
        for (const auto& i : core::menu::menuItems())
            if (i.caption == legenda && i.window == janela) item = &i;
        if (!item) return QStringLiteral("sem item");
        EXPECT_TRUE(core::menu::isAvailable(*item)) << legenda.toStdString();
        QString aberta;
        QTimer::singleShot(0, &guard, [&] {
            auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialogo) return;
            aberta = QString::fromLatin1(dialogo->metaObject()->className());
            if (trabalho) trabalho(*dialogo);
            dialogo->close();
        });
        QWidget principal;
        core::menu::runMenuItem(*item, &principal);
        return aberta;
    }

    // The first column of every row of a query of the program's database, as text.
    QStringList linhas(const QString& sql)
    {
        QStringList r;
        QSqlQuery q(dm.KDConnection->database());
        if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString();
        while (q.next()) r << q.value(0).toString();
        return r;
    }

    // Opens the import of that menu item as the administrator, types the password, presses "Importação" (Yes to
    // the question) and closes it; returns the class of the window that opened.
    QString importaPeloMenu(const QString& legenda, const QString& janela)
    {
        core::UsuarioAdministrador = true;
        messages.answer(true);
        const QString aberta = abre(legenda, janela, [this](QDialog& dialogo) {
            if (auto* form = qobject_cast<FormImportacao*>(&dialogo)) importa(*form, QStringLiteral("manut"));
        });
        core::UsuarioAdministrador = false;
        return aberta;
    }

    // The same, one row per line (a failure shows the rows apart).
    std::string emLinhas(const QString& sql) { return linhas(sql).join(QLatin1Char('\n')).toStdString(); }

    // Types the password and presses "Importação".
    void importa(FormImportacao& form, const QString& senha)
    {
        form.Senha->setText(senha);
        form.B_ImportarClick();
    }

    QString diretorioAnterior;
    QTemporaryDir lado;  // the working folder
    std::map<QString, std::unique_ptr<fw::data::Connection>> lados;
};

}  // namespace imports::testing
