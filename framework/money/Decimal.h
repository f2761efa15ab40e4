#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace fw {

// Exact fixed-point decimal with eight decimal places. Amounts, rates and
// percentages are kept in it; binary floating point never carries money.
class Decimal {
public:
    static constexpr int kScale = 8;
    static constexpr int64_t kOne = 100000000;

    // HalfEven sends an exact half to the even neighbour (0.125 -> 0.12, 0.135 -> 0.14).
    enum class Rounding { HalfAwayFromZero, HalfEven, TowardZero, Down, Up };

    constexpr Decimal() = default;
    constexpr Decimal(int units) : raw_(static_cast<__int128>(units) * kOne) {}
    constexpr Decimal(long long units) : raw_(static_cast<__int128>(units) * kOne) {}

    static Decimal fromRaw(__int128 raw) { Decimal d; d.raw_ = raw; return d; }
    static Decimal fromCents(int64_t cents) { return fromRaw(static_cast<__int128>(cents) * (kOne / 100)); }
    // Accepts "1234.56", "1234,56", "1.234,56", "-0,5"; digits beyond eight decimals are rounded half away from zero.
    static std::optional<Decimal> parse(const QString& text);
    // Parses or throws fw::Error.
    static Decimal fromString(const QString& text);
    // For values handed over by a driver as double: rounded at the given scale, so 0.29 stays 0.29.
    static Decimal fromDouble(double value, int scale);
    // Decimal, integer, string or double (scale 8) variants; null or invalid gives zero.
    static Decimal fromVariant(const QVariant& value);

    __int128 raw() const { return raw_; }
    int64_t cents() const;  // after rounding half away from zero
    Decimal rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    Decimal truncated(int decimals) const { return rounded(decimals, Rounding::TowardZero); }
    // The exact product rounded once to `decimals` (operator* rounds at eight places before any later rounding).
    Decimal timesRounded(const Decimal& o, int decimals, Rounding mode) const;
    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    Decimal abs() const { return raw_ < 0 ? fromRaw(-raw_) : *this; }
    long long integerPart() const { return static_cast<long long>(raw_ / kOne); }

    // "1234.56" with exactly `decimals` places (rounded half away from zero), point as separator.
    QString toString(int decimals = 2) const;
    double toDouble() const;

    Decimal operator-() const { return fromRaw(-raw_); }
    Decimal operator+(const Decimal& o) const { return fromRaw(raw_ + o.raw_); }
    Decimal operator-(const Decimal& o) const { return fromRaw(raw_ - o.raw_); }
    Decimal operator*(const Decimal& o) const;  // exact product rounded half away at 8 places
    Decimal operator/(const Decimal& o) const;  // quotient rounded half away at 8 places; throws on zero
    Decimal& operator+=(const Decimal& o) { raw_ += o.raw_; return *this; }
    Decimal& operator-=(const Decimal& o) { raw_ -= o.raw_; return *this; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }
    friend bool operator==(const Decimal&, const Decimal&) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return a.raw_ <=> b.raw_; }

private:
    __int128 raw_ = 0;
};

using Money = Decimal;

}  // namespace fw

Q_DECLARE_METATYPE(fw::Decimal)
