#include "framework/forms/ComposedQuery.h"
#include "framework/money/Decimal.h"
#include "framework/text/PtBr.h"
#include <QDate>
#include <algorithm>

namespace fw::forms {
namespace {

struct Operation {
    const char* item;
    const char* words;
    const char* textOperator;
    const char* valueOperator;  // number, integer and date columns
};

const Operation kOperations[] = {
    {"Igual a", " igual ", " = ", " = "},
    {"Maior ou igual a", " maior que ou igual ", " >= ", " >= "},
    {"Menor ou igual a", " menor que ou igual ", " <= ", " <= "},
    {"Maior que", " maior que ", " > ", " > "},
    {"Menor que", " menor que ", " < ", " < "},
    {"Iniciando com", " iniciando com ", " LIKE ", ">="},
    {"Terminando com", " terminando com ", " LIKE ", "<="},
    {"Contendo", " contendo ", " LIKE ", "="},
};
constexpr int kOperationCount = 8;

const Operation& operation(int index) { return kOperations[qBound(0, index, kOperationCount - 1)]; }

// A number typed in the workstation's format as its pattern shows it, with `places` decimals rounded half away
// from zero ("1,234" is 1,23 and "1,235" is 1,24): the value the condition then uses. Only the first digit past
// those places decides, so no digit typed beyond them can tip the rounding. Nullopt when the text is no number.
std::optional<Decimal> shownNumber(const QString& typed, int places)
{
    QString text = typed.trimmed();
    if (const qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0) {
        const QString beyond = text.mid(comma + places + 2);
        const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        if (!std::all_of(beyond.begin(), beyond.end(), digit)) return std::nullopt;
        text.chop(beyond.size());
    }
    const auto number = ptbr::readNumber(text).value;
    if (!number) return std::nullopt;
    return number->rounded(places, Decimal::Rounding::HalfAwayFromZero);
}

}  // namespace

ColumnKind columnKind(const QString& fieldName)
{
    const QString prefix = fieldName.left(2).toUpper();
    if (prefix == QLatin1String("N_")) return ColumnKind::Number;
    if (prefix == QLatin1String("I_")) return ColumnKind::Integer;
    if (prefix == QLatin1String("D_")) return ColumnKind::Date;
    return ColumnKind::Text;
}

QStringList composedOperations()
{
    QStringList items;
    for (const auto& op : kOperations) items << QString::fromUtf8(op.item);
    return items;
}

bool composedKeyAccepted(ColumnKind kind, QChar c)
{
    const int code = c.unicode();
    if (code < 32 || code > 126 || kind == ColumnKind::Text) return true;
    if (c.isDigit() || c == QLatin1Char('?') || c == QLatin1Char('\\')) return true;
    return kind == ColumnKind::Number && c == QLatin1Char(',');
}

std::optional<ComposedValue> composedValue(ColumnKind kind, const QString& typed)
{
    switch (kind) {
    case ColumnKind::Text:
        return ComposedValue{typed, typed};
    case ColumnKind::Number:
    case ColumnKind::Integer: {
        const bool number = kind == ColumnKind::Number;
        const auto value = shownNumber(typed, number ? 2 : 0);
        if (!value) return std::nullopt;
        return ComposedValue{ptbr::formatMask(*value, number ? QStringLiteral("###,###,##0.00") : QStringLiteral("###,###,##0")),
                             ptbr::formatMask(*value, number ? QStringLiteral("########0.00") : QStringLiteral("########0"))};
    }
    case ColumnKind::Date:
        if (typed.size() > 8) return std::nullopt;
        return ComposedValue{typed.mid(0, 2) + '/' + typed.mid(2, 2) + '/' + typed.mid(4, 4),
                             typed.mid(2, 2) + '/' + typed.mid(0, 2) + '/' + typed.mid(4, 4)};
    }
    return std::nullopt;
}

bool ComposedQuery::removeAt(int index)
{
    if (index < 0 || index >= size()) return false;
    conditions_.erase(conditions_.begin() + index);
    return true;
}

QString ComposedQuery::readableLine(int index) const
{
    const auto& c = conditions_.at(index);
    QString line = index == 0 ? QStringLiteral(" ONDE ") : (c.ou ? QStringLiteral(" OU ") : QStringLiteral(" E "));
    line += ' ' + c.title + ' ';
    line += ' ' + QString::fromUtf8(operation(c.operation).words) + ' ';
    line += ' ' + c.shown + ' ';
    return line;
}

QString ComposedQuery::sqlLine(int index) const
{
    const auto& c = conditions_.at(index);
    const bool text = columnKind(c.field) == ColumnKind::Text;
    QString line = index == 0 ? QStringLiteral(" WHERE ") : (c.ou ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    line += text ? QStringLiteral(" UPPER(") + c.field + QStringLiteral(") ") : ' ' + c.field + ' ';
    const Operation& op = operation(c.operation);
    line += ' ' + QString::fromLatin1(text ? op.textOperator : op.valueOperator) + ' ';
    line += QStringLiteral(" :C") + QString::number(index + 1) + ' ';
    return line;
}

QStringList ComposedQuery::readableLines() const
{
    QStringList lines;
    for (int i = 0; i < size(); ++i) lines << readableLine(i);
    return lines;
}

QStringList ComposedQuery::sqlLines() const
{
    QStringList lines;
    for (int i = 0; i < size(); ++i) lines << sqlLine(i);
    return lines;
}

QString ComposedQuery::sql(const QString& base) const { return base + sqlLines().join(QString()); }

std::optional<QVariantMap> ComposedQuery::params() const
{
    QVariantMap values;
    for (int i = 0; i < size(); ++i) {
        const auto& c = conditions_[i];
        const QString name = QStringLiteral("C") + QString::number(i + 1);
        switch (columnKind(c.field)) {
        case ColumnKind::Number: {
            QString text = c.forQuery.trimmed();
            const int comma = text.indexOf(QLatin1Char(','));
            if (comma >= 0) text[comma] = QLatin1Char('.');
            const auto number = Decimal::parse(text);
            if (!number) return std::nullopt;
            values.insert(name, QVariant::fromValue(*number));
            break;
        }
        case ColumnKind::Integer: {
            bool ok = false;
            const qlonglong number = c.forQuery.trimmed().toLongLong(&ok);
            if (!ok) return std::nullopt;
            values.insert(name, number);
            break;
        }
        case ColumnKind::Date: {
            const QDate date = QDate::fromString(c.forQuery, QStringLiteral("MM/dd/yyyy"));
            if (!date.isValid()) return std::nullopt;
            values.insert(name, date);
            break;
        }
        case ColumnKind::Text: {
            const QString v = c.forQuery.toUpper();
            switch (c.operation) {
            case 5: values.insert(name, v + '%'); break;
            case 6: values.insert(name, '%' + v); break;
            case 7: values.insert(name, '%' + v + '%'); break;
            default: values.insert(name, v); break;
            }
            break;
        }
        }
    }
    return values;
}

}  // namespace fw::forms
