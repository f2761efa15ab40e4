#include "core/debts/DivisaoParcelas.h"

namespace core {

QList<fw::Money> DivideEmParcelas(const fw::Money& total, int parcelas)
{
    QList<fw::Money> partes;
    if (parcelas < 1) return partes;
    if (total <= fw::Money()) {
        partes.fill(fw::Money(), parcelas);
        return partes;
    }
    const int64_t centavos = total.rounded(2, fw::Decimal::Rounding::HalfEven).cents();
    int64_t parte = centavos / parcelas;
    const int64_t resto = centavos % parcelas;
    if (2 * resto > parcelas || (2 * resto == parcelas && parte % 2 != 0)) ++parte;
    partes.fill(fw::Money::fromCents(parte), parcelas);
    partes[0] = fw::Money::fromCents(centavos - parte * (parcelas - 1));
    return partes;
}

QDate VencimentoMensal(const QDate& primeiro, int parcela)
{
    const QDate mes = primeiro.addMonths(parcela - 1);
    return QDate(mes.year(), mes.month(), qMin(primeiro.day(), mes.daysInMonth()));
}

QList<QDate> VencimentosMensais(const QDate& primeiro, int parcelas)
{
    QList<QDate> datas;
    for (int k = 1; k <= parcelas; ++k) datas << VencimentoMensal(primeiro, k);
    return datas;
}

}  // namespace core
