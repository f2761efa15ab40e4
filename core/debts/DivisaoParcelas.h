#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QList>

// How a total is split into instalments and when they fall due: the yearly IPTU generation, the current-year
// split and the agreements share these two rules.
namespace core {

// `total` in `parcelas` shares: the part p is total / parcelas to the cent, an exact half to the even cent, worked
// in whole cents; the first share takes the difference, total − parcelas × p, up or down. A total of 0 or less
// gives 0 in every share. Empty when `parcelas` is less than 1.
QList<fw::Money> DivideEmParcelas(const fw::Money& total, int parcelas);

// Due date of instalment `parcela` (1 is `primeiro`): the same day in each following month, or the month's last
// day when it is shorter; the day is taken from `primeiro` every time, so a short month does not carry over.
QDate VencimentoMensal(const QDate& primeiro, int parcela);
QList<QDate> VencimentosMensais(const QDate& primeiro, int parcelas);

}  // namespace core
