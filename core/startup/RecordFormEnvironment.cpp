#include "core/Globals.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/startup/dmPrincipal.h"
#include "framework/forms/Environment.h"

// The record forms of every subsystem run on the program's connection, stamp the logged-in user into the audit
// columns, ask the authorisation dialogs and leave their results in the shared globals.
namespace core {
namespace {

const bool installed = [] {
    auto& env = fw::forms::environment();
    env.connection = []() -> fw::data::Connection* {
        TdmPrincipal* dm = dmPrincipal();
        return dm ? dm->KDConnection : nullptr;
    };
    env.userStamp = [] { return CPFUsuario + QStringLiteral(" - ") + NomeUsuario; };
    env.authorise = [](fw::forms::DeletionGuard guard, QWidget* owner, const QString& refusal) {
        return pedirAutorizacao(guard == fw::forms::DeletionGuard::Administrador ? Autorizacao::Administrador
                                                                                : Autorizacao::Avancado,
                                owner, refusal);
    };
    env.picked = [](const QStringList& values) {
        for (int i = 0; i < values.size() && i < static_cast<int>(CamposSelecionados.size()); ++i)
            CamposSelecionados[i] = values[i];
    };
    env.mandatoryResult = [](bool ok) { CamposObrigatoriosOk = ok; };
    env.newKeyQuery = [](const QString& sql) { SQLNovoCodigo = sql; };
    env.searchReturned = [](const QStringList& values) {
        for (int i = 0; i < values.size() && i < static_cast<int>(RetornoPesquisa.size()); ++i)
            RetornoPesquisa[i] = values[i];
    };
    env.searchReturnedNumbers = [](const QList<fw::Decimal>& values) {
        fw::Money* numeros[] = {&RetornoPesquisaIPTU, &RetornoPesquisaTaxas};
        for (int i = 0; i < values.size() && i < static_cast<int>(std::size(numeros)); ++i) *numeros[i] = values[i];
    };
    return true;
}();

}  // namespace
}  // namespace core
