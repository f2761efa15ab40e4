#include "framework/money/Decimal.h"
#include "framework/Error.h"
#include <algorithm>
#include <cmath>

namespace fw {
namespace {

__int128 divideRounded(__int128 numerator, __int128 denominator, Decimal::Rounding mode)
{
    if (denominator < 0) { numerator = -numerator; denominator = -denominator; }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    const bool negative = numerator < 0;
    switch (mode) {
    case Decimal::Rounding::TowardZero: return quotient;
    case Decimal::Rounding::Down: return negative ? quotient - 1 : quotient;
    case Decimal::Rounding::Up: return negative ? quotient : quotient + 1;
    case Decimal::Rounding::HalfAwayFromZero:
    case Decimal::Rounding::HalfEven: {
        const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
        const bool awayFromZero = twice > denominator
            || (twice == denominator && (mode == Decimal::Rounding::HalfAwayFromZero || quotient % 2 != 0));
        if (awayFromZero) return negative ? quotient - 1 : quotient + 1;
        return quotient;
    }
    }
    return quotient;
}

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

std::optional<Decimal> Decimal::parse(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    if (text.startsWith('-')) { negative = true; text.remove(0, 1); }
    else if (text.startsWith('+')) text.remove(0, 1);
    const int lastComma = text.lastIndexOf(',');
    const int lastPoint = text.lastIndexOf('.');
    QChar decimalSeparator;
    if (lastComma >= 0 && lastPoint >= 0) decimalSeparator = lastComma > lastPoint ? ',' : '.';
    else if (lastComma >= 0) decimalSeparator = ',';
    else if (lastPoint >= 0) decimalSeparator = text.count('.') == 1 ? QChar('.') : QChar();
    QString integerDigits, fractionDigits;
    bool inFraction = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) (inFraction ? fractionDigits : integerDigits).append(c);
        else if (!decimalSeparator.isNull() && c == decimalSeparator && i == text.lastIndexOf(decimalSeparator)) inFraction = true;
        else if ((c == '.' || c == ',') && !inFraction) continue;  // thousands separator
        else return std::nullopt;
    }
    if (integerDigits.isEmpty() && fractionDigits.isEmpty()) return std::nullopt;
    if (integerDigits.size() > 28) return std::nullopt;
    __int128 raw = 0;
    for (QChar c : integerDigits) raw = raw * 10 + (c.unicode() - '0');
    raw *= kOne;
    __int128 fraction = 0;
    const int kept = std::min<int>(fractionDigits.size(), kScale + 1);
    for (int i = 0; i < kept; ++i) fraction = fraction * 10 + (fractionDigits[i].unicode() - '0');
    if (kept <= kScale) fraction *= pow10(kScale - kept);
    else fraction = divideRounded(fraction, 10, Rounding::HalfAwayFromZero);
    raw += fraction;
    return fromRaw(negative ? -raw : raw);
}

Decimal Decimal::fromString(const QString& text)
{
    if (auto d = parse(text)) return *d;
    throw Error(QStringLiteral("Valor numérico inválido: \"%1\"").arg(text));
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value)) return {};
    const double scaled = std::round(value * std::pow(10.0, scale));
    return fromRaw(static_cast<__int128>(scaled) * pow10(kScale - scale));
}

Decimal Decimal::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    if (value.canConvert<Decimal>() && value.metaType() == QMetaType::fromType<Decimal>()) return value.value<Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Short:
        return Decimal(value.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble(), kScale);
    default:
        return parse(value.toString()).value_or(Decimal());
    }
}

int64_t Decimal::cents() const
{
    return static_cast<int64_t>(divideRounded(raw_, kOne / 100, Rounding::HalfAwayFromZero));
}

Decimal Decimal::rounded(int decimals, Rounding mode) const
{
    if (decimals >= kScale) return *this;
    const __int128 unit = pow10(kScale - decimals);
    return fromRaw(divideRounded(raw_, unit, mode) * unit);
}

QString Decimal::toString(int decimals) const
{
    const Decimal r = rounded(decimals);
    __int128 v = r.raw_ < 0 ? -r.raw_ : r.raw_;
    const __int128 integer = v / kOne;
    __int128 fraction = (v % kOne) / pow10(kScale - std::min(decimals, kScale));
    QString digits;
    __int128 i = integer;
    do { digits.prepend(QChar('0' + int(i % 10))); i /= 10; } while (i > 0);
    QString result = (r.raw_ < 0 ? QStringLiteral("-") : QString()) + digits;
    if (decimals > 0) {
        QString f;
        for (int k = 0; k < std::min(decimals, kScale); ++k) { f.prepend(QChar('0' + int(fraction % 10))); fraction /= 10; }
        result += '.' + f;
    }
    return result;
}

double Decimal::toDouble() const
{
    return static_cast<double>(raw_) / static_cast<double>(kOne);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    return fromRaw(divideRounded(raw_ * o.raw_, kOne, Rounding::HalfAwayFromZero));
}

Decimal Decimal::timesRounded(const Decimal& o, int decimals, Rounding mode) const
{
    const __int128 unit = pow10(kScale - std::clamp(decimals, 0, kScale));
    return fromRaw(divideRounded(raw_ * o.raw_, kOne * unit, mode) * unit);
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.raw_ == 0) throw Error(QStringLiteral("Divisão por zero"));
    return fromRaw(divideRounded(raw_ * kOne, o.raw_, Rounding::HalfAwayFromZero));
}

}  // namespace fw
