#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>

// Brazilian formats, independent of the machine's locale: dates "dd/mm/yyyy", decimal comma, point for thousands.
namespace fw::ptbr {

QString formatDate(const QDate& date);                    // "dd/mm/yyyy", empty for a null date
QDate parseDate(const QString& text);                     // "dd/mm/yyyy" or "d/m/yy"; null date when invalid
QString formatNumber(const Decimal& value, int decimals); // "1.234,56"
QString formatMoney(const Decimal& value);                // "1.234,56"
// Delphi-like display masks such as "#,##0.00", "0000", "###,###,000", "R$ #,##0.00", "0.##" (decimals
// written "#" are left out when zero).
QString formatMask(const Decimal& value, const QString& mask);
QString monthName(int month);                             // "janeiro" … "dezembro"

}  // namespace fw::ptbr
