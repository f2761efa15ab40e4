#include "framework/text/PtBr.h"
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace fw::ptbr {

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate parseDate(const QString& text)
{
    const QStringList parts = text.trimmed().split('/');
    if (parts.size() != 3) return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear) return {};
    if (parts[2].trimmed().size() <= 2) year += year < 50 ? 2000 : 1900;
    QDate d(year, month, day);
    return d.isValid() ? d : QDate();
}

namespace {
QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(separator);
        out.append(digits[i]);
    }
    return out;
}
}  // namespace

QString formatNumber(const Decimal& value, int decimals)
{
    QString plain = value.toString(decimals);
    const bool negative = plain.startsWith('-');
    if (negative) plain.remove(0, 1);
    const int point = plain.indexOf('.');
    const QString integer = point < 0 ? plain : plain.left(point);
    QString out = groupThousands(integer, '.');
    if (point >= 0) out += ',' + plain.mid(point + 1);
    return negative ? '-' + out : out;
}

QString formatMoney(const Decimal& value) { return formatNumber(value, 2); }

QString formatMask(const Decimal& value, const QString& mask)
{
    // Split off literal prefix/suffix around the numeric picture.
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i)
        if (QStringLiteral("#0,.").contains(mask[i])) { if (first < 0) first = i; last = i; }
    if (first < 0) return mask;
    const QString prefix = mask.left(first), suffix = mask.mid(last + 1);
    const QString picture = mask.mid(first, last - first + 1);
    const int point = picture.indexOf('.');
    const QString integerPicture = point < 0 ? picture : picture.left(point);
    const int decimals = point < 0 ? 0 : picture.size() - point - 1;
    const bool grouped = integerPicture.contains(',');
    const int minDigits = integerPicture.count('0');
    QString plain = value.toString(decimals);
    const bool negative = plain.startsWith('-');
    if (negative) plain.remove(0, 1);
    const int p = plain.indexOf('.');
    QString integer = p < 0 ? plain : plain.left(p);
    if (integer == "0" && minDigits == 0) integer.clear();
    while (integer.size() < minDigits) integer.prepend('0');
    QString out = grouped ? groupThousands(integer, '.') : integer;
    if (decimals > 0) {
        // Decimal places written "#" are dropped when they end in zeros ("0.##" shows 1,5 and 2).
        const int minDecimals = int(picture.mid(point + 1).count('0'));
        QString fraction = plain.mid(p + 1);
        while (fraction.size() > minDecimals && fraction.endsWith('0')) fraction.chop(1);
        if (!fraction.isEmpty()) out += ',' + fraction;
    }
    return prefix + (negative ? "-" : "") + out + suffix;
}

QString monthName(int month)
{
    static const char* names[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                  "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

TypedNumber readNumber(const QString& text, int maxDecimals)
{
    QString body = text.trimmed();
    const bool negative = body.startsWith(QLatin1Char('-'));
    if (negative) body.remove(0, 1);
    const QString notANumber = QStringLiteral("não é um número válido");
    const int comma = body.indexOf(QLatin1Char(','));
    const QString integer = comma < 0 ? body : body.left(comma);
    const QString decimals = comma < 0 ? QString() : body.mid(comma + 1);
    auto allDigits = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    if (integer.isEmpty() && decimals.isEmpty()) return {{}, notANumber};
    if (!allDigits(decimals)) return {{}, notANumber};
    const QStringList groups = integer.split(QLatin1Char('.'));
    for (int i = 0; i < groups.size(); ++i) {
        const QString& g = groups[i];
        const bool sized = groups.size() == 1 || (i == 0 ? !g.isEmpty() && g.size() <= 3 : g.size() == 3);
        if (!sized || !allDigits(g)) return {{}, notANumber};
    }
    if (maxDecimals >= 0 && decimals.size() > maxDecimals)
        return {{}, maxDecimals == 0 ? QStringLiteral("não pode ter casas decimais")
                                     : QStringLiteral("tem mais de %1 casas decimais").arg(maxDecimals)};
    const QString plain = (negative ? QStringLiteral("-") : QString()) + (integer.isEmpty() ? QStringLiteral("0") : groups.join(QString())) +
                          (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals);
    const auto value = Decimal::parse(plain);
    if (!value || decimals.size() > Decimal::kScale) return {{}, notANumber};
    return {value, {}};
}

NumberRange NumberRange::ofInteger(int bytes)
{
    const int bits = bytes == 2 ? 16 : bytes == 4 ? 32 : 64;
    const __int128 highest = (static_cast<__int128>(1) << (bits - 1)) - 1;
    return {Decimal::fromRaw((-highest - 1) * Decimal::kOne), Decimal::fromRaw(highest * Decimal::kOne), 0};
}

NumberRange NumberRange::ofNumeric(int precision, int scale)
{
    __int128 highest = 1;  // 10^precision - 1 units of 10^-scale, then in Decimal's raw units
    for (int i = 0; i < precision; ++i) highest *= 10;
    highest -= 1;
    for (int i = scale; i < Decimal::kScale; ++i) highest *= 10;
    for (int i = Decimal::kScale; i < scale; ++i) highest /= 10;
    return {Decimal::fromRaw(-highest), Decimal::fromRaw(highest), scale};
}

NumberRange NumberRange::percentage(int decimals) { return {Decimal(), Decimal(100), decimals}; }

QString refusalOutside(const Decimal& value, const NumberRange& range)
{
    if (range.contains(value)) return {};
    return QStringLiteral("está fora do limite do campo (%1 a %2)")
        .arg(formatNumber(range.lowest, range.decimals), formatNumber(range.highest, range.decimals));
}

namespace {

DateNames& installedNames()
{
    static DateNames names = [] {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        DateNames n;
        for (int day = 0; day < 7; ++day) {
            const int qtDay = day == 0 ? 7 : day;  // Qt counts from Monday
            n.shortDays << brazil.standaloneDayName(qtDay, QLocale::ShortFormat);
            n.longDays << brazil.standaloneDayName(qtDay, QLocale::LongFormat);
        }
        for (int month = 1; month <= 12; ++month) {
            n.shortMonths << brazil.standaloneMonthName(month, QLocale::ShortFormat);
            n.longMonths << brazil.standaloneMonthName(month, QLocale::LongFormat);
        }
        return n;
    }();
    return names;
}

QString quoted(const QString& name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

// The pattern with its day and month names written out as quoted text for the date.
QString withNames(const QDate& date, const QString& pattern)
{
    const DateNames& names = installedNames();
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const int day = date.dayOfWeek() % 7;
        if (c == QLatin1Char('d') && run >= 3)
            out += quoted((run == 3 ? names.shortDays : names.longDays).value(day));
        else if (c == QLatin1Char('M') && run >= 3)
            out += quoted((run == 3 ? names.shortMonths : names.longMonths).value(date.month() - 1));
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

}  // namespace

void setDateNames(const DateNames& names) { installedNames() = names; }
const DateNames& dateNames() { return installedNames(); }

QString formatDate(const QDate& date, const QString& pattern)
{
    return date.isValid() ? date.toString(withNames(date, pattern)) : QString();
}

QString formatDateTime(const QDateTime& moment, const QString& pattern)
{
    return moment.isValid() ? moment.toString(withNames(moment.date(), pattern)) : QString();
}

}  // namespace fw::ptbr
