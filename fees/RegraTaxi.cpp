#include "fees/RegraTaxi.h"

namespace fees {

fw::Decimal OcupacaoTaxi(const QString& ano, const fw::Decimal& preco, const fw::Decimal& area)
{
    if (QString::compare(ano, QLatin1String("2017")) > 0) return preco;
    if (area > fw::Decimal() && preco > fw::Decimal())
        return preco.timesRounded(area, 2, fw::Decimal::Rounding::HalfAwayFromZero);
    return {};
}

}  // namespace fees
