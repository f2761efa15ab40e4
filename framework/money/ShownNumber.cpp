#include "framework/money/ShownNumber.h"
#include <cmath>
#include <charconv>
#include <cstdlib>

namespace fw {

QString shownNumber(double value)
{
    if (!std::isfinite(value)) return {};
    if (value == 0) return QStringLiteral("0");
    char buffer[64];
    // "-d.dddddddddddddde+XX": 15 significant digits, whatever the process's locale
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    QString digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += QLatin1Char(*p);
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    // digits d1 d2 d3 … stand for d1.d2d3… × 10^exponent
    QString text;
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return negative ? QLatin1Char('-') + text : text;
}

std::optional<Decimal> shownDecimal(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e20) return std::nullopt;
    return Decimal::parse(shownNumber(value));
}

}  // namespace fw
