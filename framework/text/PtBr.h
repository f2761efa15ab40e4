#pragma once
#include "framework/money/Decimal.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <QStringList>

// Brazilian formats, independent of the machine's locale: dates "dd/mm/yyyy", decimal comma, point for thousands.
namespace fw::ptbr {

QString formatDate(const QDate& date);                    // "dd/mm/yyyy", empty for a null date
QDate parseDate(const QString& text);                     // "dd/mm/yyyy" or "d/m/yy"; null date when invalid
QString formatNumber(const Decimal& value, int decimals); // "1.234,56"
QString formatMoney(const Decimal& value);                // "1.234,56"
// Display masks of the system's forms and reports, such as "#,##0.00", "0000", "###,###,000", "R$ #,##0.00",
// "0.##" (decimals written "#" are left out when zero).
QString formatMask(const Decimal& value, const QString& mask);
QString monthName(int month);                             // "janeiro" … "dezembro"

// A number as a clerk types it: "," before the decimals, "." between groups of three digits ("1.234,56",
// "1.500" is one thousand five hundred), an optional leading "-". Anything else, misplaced group points, or
// more decimals than `maxDecimals` (when not negative) is refused, never rounded: `value` is then empty and
// `refusal` says why, in words that follow the typed text ("'12,345' tem mais de 2 casas decimais").
struct TypedNumber {
    std::optional<Decimal> value;
    QString refusal;
};
TypedNumber readNumber(const QString& text, int maxDecimals = -1);

// The numbers a column can hold (INTEGER, SMALLINT, NUMERIC(p,s)), with the decimals it keeps.
struct NumberRange {
    Decimal lowest;
    Decimal highest;
    int decimals = 0;
    bool contains(const Decimal& value) const { return value >= lowest && value <= highest; }
    // From -32.768 to 32.767 (two bytes), -2.147.483.648 to 2.147.483.647 (four) or the whole 64 bits (eight).
    static NumberRange ofInteger(int bytes);
    // NUMERIC(p,s): up to p digits, s of them decimals (9.999.999.999.999,99 at 15,2).
    static NumberRange ofNumeric(int precision, int scale);
    // A percentage of a whole: 0 to 100, with `decimals` decimals.
    static NumberRange percentage(int decimals);
};
// Why a number is refused by its range, in words that follow the typed text
// ("está fora do limite do campo (-32.768 a 32.767)"); empty when the range holds it.
QString refusalOutside(const Decimal& value, const NumberRange& range);

// Day and month names that date patterns write ("ddd", "dddd", "MMM", "MMMM"); days from Sunday.
struct DateNames {
    QStringList shortDays, longDays, shortMonths, longMonths;
};
// Installs the names for the whole process (the program installs its own at start); until then Portuguese ones.
void setDateNames(const DateNames& names);
const DateNames& dateNames();
// A date or date and time written by a pattern of QDate::toString, its names taken from dateNames().
QString formatDate(const QDate& date, const QString& pattern);
QString formatDateTime(const QDateTime& moment, const QString& pattern);

}  // namespace fw::ptbr
