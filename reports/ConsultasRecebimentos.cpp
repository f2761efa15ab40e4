#include "reports/ConsultasRecebimentos.h"

namespace reports {

QString procedimento(Fonte fonte)
{
    switch (fonte) {
    case Fonte::Pagamento: return QStringLiteral("SP_EXTRATAOGERALPAGAMENTO(:DTI,:DTF) A");
    case Fonte::Vencimento: return QStringLiteral("SP_EXTRATAOGERALVENCIMENTO(:DTI,:DTF) A");
    case Fonte::Liberacao: return QStringLiteral("SP_EXTRATAOGERALLIBERACAO(:DTI,:DTF) A");
    case Fonte::Extrato: return QStringLiteral("SP_EXTRATAO(:UM,:DTI,:DTF) A");
    case Fonte::Ano: return QStringLiteral("SP_EXTRATAOGERALANO(:AANO) A");
    }
    return {};
}

QString colunaData(Fonte fonte)
{
    return fonte == Fonte::Liberacao ? QStringLiteral("R_DLIBERACAO") : QStringLiteral("R_DPAGAMENTO");
}

QString condicaoAno(const QString& comparacao, Fonte fonte)
{
    return QStringLiteral("(CAST(COALESCE(A.R_ANO,0) AS INTEGER) %1 EXTRACT(YEAR FROM A.%2))").arg(comparacao, colunaData(fonte));
}

}  // namespace reports
