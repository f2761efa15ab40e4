#include "core/charges/NomeReceita.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"

namespace core {

QString NomeReceita(fw::data::Connection& conexao, const QString& idReceita)
{
    return conexao
        .scalar(QStringLiteral("SELECT X.RECEITA FROM RECEITAS X WHERE X.IDRECEITA = :IDRECEITA"),
                {{QStringLiteral("IDRECEITA"), idReceita}})
        .toString();
}

QString NomeReceita(const QString& idReceita)
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return NomeReceita(*dm->KDConnection, idReceita);
}

}  // namespace core
