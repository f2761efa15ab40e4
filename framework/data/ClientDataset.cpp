/*
 * Keeps the rows of a query in memory, lets a caller browse and change one record at a time, and
 * writes the collected changes back in one transaction. A read turns the driver's values into
 * storage values in a row store; the browsing order is a list of pointers into that store, without
 * the deleted rows. A field value is converted and range-checked on its way in, posting the record
 * marks its row as changed, and the apply turns marked rows into INSERT, UPDATE and DELETE
 * statements. A detail dataset keeps one store for each master row visited, swaps it in when the
 * master moves, and leaves the apply to its master. A dataset must be open, and in insert or edit
 * state, before a field takes a value.
 */
#include "framework/data/ClientDataset.h"
#include "framework/data/NumericDigits.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/SqlValues.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <unordered_map>

namespace fw::data {

// What the apply has to write for a row. A new row stays Inserted through later edits, so
// inserting and then editing it twice still gives one INSERT; a read row that is deleted stays in
// the store as Deleted until the apply.
enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

// One record with what is needed to write or undo its change. The original values are empty for an
// unchanged or newly inserted row and filled for a Modified or Deleted one; code here uses that
// emptiness as the test.
struct RowData {
    QVector<QVariant> values;    // storage values (Decimal fields hold their units at the field's scale)
    QVector<QVariant> original;  // as read, kept once the row is changed
    RowStatus status = RowStatus::Unchanged;
    bool posted = true;          // false while an insert is not yet posted
    int seq = 0;                 // order of the first change
    // Key of the detail stores that belong to this row. It does not depend on the record's key
    // fields, so those may be empty or change while the details stay attached.
    quint64 id = 0;
    // An apply whose commit's answer was lost may have written this row's change; no read has shown it since.
    bool mayBeWritten = false;
    QVector<QVariant> mayHaveWritten;  // the values that apply wrote, kept while mayBeWritten holds
};

// The rows of one read. They are held through pointers, so the raw pointers in the browsing order
// stay good when the vector grows or rows shift; a row taken out of here must leave that order
// too.
struct DatasetStore {
    std::vector<std::unique_ptr<RowData>> rows;  // read order, inserted rows at their place, deleted rows kept
    int nextSeq = 1;
};

namespace {

// One counter serves the datasets of the whole program, so two rows get different ids even in
// different stores. The first id is 1, which leaves 0 to mean no row.
quint64 nextRowId()
{
    static quint64 counter = 0;
    return ++counter;
}

QString upper(const QString& s) { return s.toUpper(); }

// Quotes a name for SQL and doubles quotes inside it: a"b becomes "a""b". A quoted name is
// case-sensitive in standard SQL, so the table and column names passed in are already in upper
// case.
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Orders two storage values of the same field: negative, zero or positive. NULL comes before any
// value and equals another NULL; readIndexKeys counts on the NULLs being in front. Decimals arrive
// as integers at one common scale, so 12.50 and 9.99 compare as 1250 and 999.
int compareStored(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (a.metaType().id()) {
    // Compares by character code, not by the rules of a language, so capitals come before small
    // letters. The sort and the binary searches share this order and must keep sharing it.
    case QMetaType::QString: return a.toString().compare(b.toString());
    case QMetaType::LongLong: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDate: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QTime: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QByteArray: return a.toByteArray().compare(b.toByteArray());
    default: return QVariant::compare(a, b) == QPartialOrdering::Less ? -1 : (a == b ? 0 : 1);
    }
}

// Turns a mask such as dd/mm/yyyy hh:nn into dd/MM/yyyy hh:mm.
QString qtDateFormat(QString format)
{
    // The system's date masks write months "mm" and minutes "nn"; Qt writes "MM" and "mm".
    format.replace(QLatin1String("mm"), QLatin1String("MM"));
    // Must come after the months: done first, the minutes' new "mm" would be turned into "MM" with
    // them.
    format.replace(QLatin1String("nn"), QLatin1String("mm"));
    return format;
}

}  // namespace

// Reads the type from the column name's prefix in either case: n_total gives Decimal, D_DATA gives
// Date, and a name without a known prefix gives String. buildFields falls back on the driver's
// type for some unprefixed columns; declareField has nothing but this.
FieldType fieldTypeForColumn(const QString& columnName)
{
    const QString name = columnName.toUpper();
    // A BB_ name does not begin with B_, since its second character is another B, so it is text
    // here and not a Blob.
    if (name.startsWith(QLatin1String("BB_"))) return FieldType::String;
    if (name.startsWith(QLatin1String("N_"))) return FieldType::Decimal;
    if (name.startsWith(QLatin1String("I_"))) return FieldType::Integer;
    if (name.startsWith(QLatin1String("D_"))) return FieldType::Date;
    if (name.startsWith(QLatin1String("T_"))) return FieldType::Time;
    if (name.startsWith(QLatin1String("B_"))) return FieldType::Blob;
    return FieldType::String;
}

// ---- Field ----

QVariant Field::fromStorage(const QVariant& stored) const
{
    // A NULL leaves here as an invalid QVariant whatever the field's type, so callers have one
    // kind of NULL to test.
    if (stored.isNull()) return QVariant();
    // The stored integer counts units of the last decimal place: 1250 at scale 2 is 12.50.
    if (type_ == FieldType::Decimal) return QVariant::fromValue(detail::decimalFromUnits(stored.toLongLong(), scale_));
    return stored;
}

// The inverse of fromStorage. For a Decimal field the variant must hold a Decimal, which is what
// normalise and fromStorage deliver; text or a plain integer has to go through normalise first.
QVariant Field::toStorage(const QVariant& v) const
{
    if (v.isNull()) return QVariant();
    if (type_ == FieldType::Decimal) {
        // Rounding comes before the digits are dropped, so the divisions below remove zeros and
        // lose nothing.
        const Decimal d = v.value<Decimal>().rounded(scale_);
        __int128 raw = d.raw();
        // One division for each place that Decimal carries beyond the field's scale, which leaves
        // 12.5 at scale 2 as 1250. The wide type holds the value until it is short enough for 64
        // bits.
        for (int i = scale_; i < Decimal::kScale; ++i) raw /= 10;
        return QVariant(static_cast<qint64>(raw));
    }
    return v;
}

// Returns the words of the refusal, or an empty text when the value fits. A range set on the field
// decides alone; without one, an integer is held to its column's width and a decimal with places
// to its digits.
QString Field::outOfRange(const Decimal& value) const
{
    if (range_ && (type_ == FieldType::Integer || type_ == FieldType::Decimal))
        return ptbr::refusalOutside(type_ == FieldType::Decimal ? value.rounded(scale_) : value, *range_);
    // A width of 0 means it is unknown, and the limit is then that of 8 bytes.
    if (type_ == FieldType::Integer) return ptbr::refusalOutside(value, ptbr::NumberRange::ofInteger(bytes_ ? bytes_ : 8));
    if (type_ != FieldType::Decimal || scale_ <= 0) return {};
    // A NUMERIC column of the update table by its declared digits; any other by what 64 bits hold at its scale.
    int digits = 0;
    Connection* connection = dataset_->provider_ && dataset_->provider_->query() ? dataset_->provider_->query()->connection() : nullptr;
    if (isUpdatable() && connection) digits = numericDigits(*connection, dataset_->updateTable_, origin_);
    // No digits found, or a count that cannot be right for the scale, falls back to 18, the
    // largest number of full decimal digits a signed 64-bit integer holds. At scale 2 that leaves
    // 16 digits before the comma.
    if (digits < scale_ || digits > 18) digits = 18;
    // The rounded value is judged because it is the one toStorage keeps.
    return ptbr::refusalOutside(value.rounded(scale_), ptbr::NumberRange::ofNumeric(digits, scale_));
}

// The gate for values from outside: conversion to the field's type first, then the range. It
// throws an Error in the clerk's words and changes nothing, so a caller that stores the result
// afterwards keeps the old value on a refusal.
QVariant Field::normalise(const QVariant& value) const
{
    const QVariant number = normaliseValue(value);
    if (number.isNull() || (type_ != FieldType::Integer && type_ != FieldType::Decimal)) return number;
    // An integer is widened to Decimal so that both number types go through the same range test.
    const Decimal d = type_ == FieldType::Integer ? Decimal(static_cast<long long>(number.toLongLong())) : number.value<Decimal>();
    if (const QString refusal = outOfRange(d); !refusal.isEmpty())
        throw Error(QStringLiteral("Campo %1: '%2' %3.").arg(displayLabel(), ptbr::formatNumber(d, type_ == FieldType::Integer ? 0 : scale_), refusal));
    return number;
}

// Brings a value to the type the field works with: qint64 for Integer, Decimal, QDate, QTime,
// QDateTime, QString, or bytes for a Blob. NULL stays NULL, and what cannot be converted without
// changing its meaning is refused with an Error.
QVariant Field::normaliseValue(const QVariant& value) const
{
    auto incompatible = [&]() {
        return Error(QStringLiteral("Valor \"%1\" incompatível com o campo %2.").arg(value.toString(), name_));
    };
    if (!value.isValid() || value.isNull()) return QVariant();
    const int id = value.metaType().id();
    const bool isDecimal = value.metaType() == QMetaType::fromType<Decimal>();
    const bool isText = id == QMetaType::QString;
    // Blank text clears a number, date or time: three spaces give NULL in an Integer field. In a
    // String field the same three spaces are kept as text.
    if (isText && type_ != FieldType::String && type_ != FieldType::Blob && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (type_) {
    case FieldType::String: {
        QString text;
        // buildFields gives String fields scale 0, so after a read a Decimal becomes text with two
        // places here.
        if (isDecimal) text = value.value<Decimal>().toString(scale_ > 0 ? scale_ : 2);
        else if (id == QMetaType::QDate) text = ptbr::formatDate(value.toDate());
        else text = value.toString();
        // The text itself is stored as Unicode; the encoding is tried for its refusal alone, so a
        // character outside Windows-1252 is reported while the field is being set.
        if (!win1252::canEncode(text)) win1252::encode(text);  // throws, naming the character
        return text;
    }
    case FieldType::Integer: {
        if (isDecimal) {
            const Decimal d = value.value<Decimal>();
            // A fraction is refused and not cut off: 3.00 is accepted as 3, 3.50 throws.
            if (d != Decimal(d.integerPart())) throw incompatible();
            return QVariant(static_cast<qint64>(d.integerPart()));
        }
        bool ok = false;
        qint64 n = 0;
        if (isText) n = value.toString().trimmed().toLongLong(&ok);
        else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double x = value.toDouble();
            // Accepts a floating value when going to an integer and back changes nothing: 4.0
            // passes, while 4.5 comes back as 4.0 and is refused.
            ok = x == static_cast<double>(static_cast<qint64>(x));
            n = static_cast<qint64>(x);
        } else n = value.toLongLong(&ok);
        if (!ok) throw incompatible();
        return QVariant(n);
    }
    case FieldType::Decimal: {
        if (isDecimal) return value;
        if (isText) {
            const auto d = Decimal::parse(value.toString().trimmed());
            if (!d) throw incompatible();
            return QVariant::fromValue(*d);
        }
        // Taking the double at the field's scale removes the noise of binary fractions: 0.1 + 0.2
        // at scale 2 is 0.30. A field with scale 0 gets the full number of places, and toStorage
        // rounds it later.
        if (id == QMetaType::Double || id == QMetaType::Float)
            return QVariant::fromValue(Decimal::fromDouble(value.toDouble(), scale_ > 0 ? scale_ : Decimal::kScale));
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok) throw incompatible();
        return QVariant::fromValue(Decimal(static_cast<long long>(n)));
    }
    case FieldType::Date: {
        // In Qt 6 a QVariant holding an invalid QDate does not count as NULL, so such a date
        // passes the test at the top and is made NULL here.
        if (id == QMetaType::QDate) return value.toDate().isValid() ? value : QVariant();
        if (id == QMetaType::QDateTime) return value.toDateTime().date();
        if (isText) {
            QDate d = ptbr::parseDate(value.toString().trimmed());
            // Text in the Brazilian form is tried first, then the ISO form, such as 2024-03-05.
            if (!d.isValid()) d = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!d.isValid()) throw incompatible();
            return d;
        }
        throw incompatible();
    }
    case FieldType::Time: {
        if (id == QMetaType::QTime) return value;
        if (id == QMetaType::QDateTime) return value.toDateTime().time();
        if (isText) {
            const QString t = value.toString().trimmed();
            QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
            // Seconds may be left out: 14:30 is taken as 14:30:00.
            if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("hh:mm"));
            if (!time.isValid()) throw incompatible();
            return time;
        }
        throw incompatible();
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime) return value;
        // A date without a time stands for its midnight; the same holds for text with a date
        // alone, further down.
        if (id == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
        if (isText) {
            const QString t = value.toString().trimmed();
            // Three readings in turn: Brazilian date with time, ISO, then a Brazilian date alone.
            // The first valid one wins.
            QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
            if (!dt.isValid()) {
                const QDate d = ptbr::parseDate(t);
                if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
            }
            if (!dt.isValid()) throw incompatible();
            return dt;
        }
        throw incompatible();
    }
    case FieldType::Blob:
        if (isText) {
            const QString text = value.toString();
            if (!win1252::canEncode(text)) win1252::encode(text);
            // Text goes into a blob as UTF-8, the form asString and displayTextAt read back, so
            // the three must change together.
            return text.toUtf8();
        }
        return value.toByteArray();
    }
    return value;
}

QVariant Field::value() const { return fromStorage(dataset_->storedValue(index_)); }

// The value as the database gave it, not the one before the latest edit. With 10 read, 20 posted
// and 30 now being typed, it answers 10. A new row has no old value and gives NULL.
QVariant Field::oldValue() const
{
    const RowData* row = dataset_->currentRow();
    if (!row) return QVariant();
    // During the first edit of a read row the original values are not filled yet; post does that.
    // Until then the copy taken by edit() is where the read values are.
    if (dataset_->state_ == ClientDataset::State::Edit && row->status == RowStatus::Unchanged)
        return fromStorage(dataset_->editBackup_.value(index_));
    if (!row->original.isEmpty()) return fromStorage(row->original.at(index_));
    if (row->status == RowStatus::Inserted || !row->posted) return QVariant();
    return fromStorage(row->values.at(index_));
}

// Plain text without the display mask, in fixed forms. A decimal keeps its point here, where
// displayTextAt shows a comma, so this is not the text for the screen. NULL gives an empty text.
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull()) return QString();
    switch (type_) {
    case FieldType::Decimal: return v.value<Decimal>().toString(scale_);
    case FieldType::Date: return ptbr::formatDate(v.toDate());
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// NULL counts as 0 and a decimal gives its integer part without complaint. Text must be a whole
// number once trimmed, and throws otherwise.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (type_ == FieldType::Decimal) return v.value<Decimal>().integerPart();
    if (type_ == FieldType::String) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("\"%1\" não é um número inteiro (campo %2).").arg(v.toString(), name_));
        return n;
    }
    return v.toLongLong();
}

// NULL gives a zero Decimal, so a sum needs no test for it; use value() to tell NULL from zero.
// Types other than the numeric ones go through their text.
Decimal Field::asDecimal() const
{
    const QVariant v = value();
    if (v.isNull()) return Decimal();
    if (type_ == FieldType::Decimal) return v.value<Decimal>();
    if (type_ == FieldType::Integer) return Decimal(static_cast<long long>(v.toLongLong()));
    return Decimal::fromString(v.toString());
}

// NULL in a Date or DateTime field gives an invalid QDate, which the caller has to test for.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (type_ == FieldType::DateTime) return v.toDateTime().date();
    if (type_ == FieldType::String) return ptbr::parseDate(v.toString());
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    return type_ == FieldType::DateTime ? v.toDateTime().time() : v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (type_ == FieldType::Date) return v.isNull() ? QDateTime() : QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// Text comes out as UTF-8, the same bytes a Blob field would hold for it.
QByteArray Field::asBytes() const
{
    const QVariant v = value();
    return type_ == FieldType::String ? v.toString().toUtf8() : v.toByteArray();
}

QString Field::displayText() const
{
    return dataset_->displayTextAt(dataset_->recNo(), index_);
}

QString Field::screenText() const
{
    return dataset_->screenTextAt(dataset_->recNo(), index_);
}

// The way a program or a control changes a field. The conversion and the range test run before the
// store is touched, so a refused value leaves the record as it was. The dataset's signals go out
// before onChange, and that handler already reads the new value.
void Field::setValue(const QVariant& value)
{
    using S = ClientDataset::State;
    if (dataset_->state_ != S::Insert && dataset_->state_ != S::Edit)
        throw Error(QStringLiteral("O registro não está em inclusão ou alteração (campo %1).").arg(name_));
    dataset_->storeValue(index_, toStorage(normalise(value)));
    if (onChange) onChange(*this);
}

// ---- ClientDataset ----

ClientDataset::ClientDataset(QObject* parent) : QObject(parent), store_(std::make_shared<DatasetStore>()) {}

ClientDataset::ClientDataset(Provider* provider, QObject* parent) : ClientDataset(parent)
{
    provider_ = provider;
}

// Takes this dataset out of its master's list and leaves its details without a master, so that
// neither side keeps a pointer to it. The details themselves are not deleted here.
ClientDataset::~ClientDataset()
{
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (ClientDataset* detail : details_) detail->master_ = nullptr;
}

// A text of the client's own needs a provider that permits it. An empty text is accepted in every
// case and makes the next read use the provider's query again.
void ClientDataset::setCommandText(const QString& sql)
{
    if (!sql.isEmpty() && (!provider_ || !provider_->allowCommandText()))
        throw Error(QStringLiteral("O provedor não aceita texto de comando do cliente."));
    commandText_ = sql;
}

// Makes the parameter list match the statement: a parameter already given keeps its value, a new
// one takes the query's, and names the statement does not use are dropped.
void ClientDataset::fetchParams()
{
    if (!provider_ || !provider_->query()) return;
    const Query* q = provider_->query();
    const QStringList names = commandText_.isEmpty() ? q->paramNames() : [&] {
        QStringList n;
        // A parameter written twice in the text is listed once.
        for (const QString& name : parseNamedParameters(commandText_).names)
            if (!n.contains(name)) n << name;
        return n;
    }();
    Params fetched;
    for (const QString& name : names) fetched.insert(name, params_.contains(name) ? params_.value(name) : q->param(name));
    params_ = fetched;
}

// Names are kept in upper case, so :codigo and :CODIGO are one parameter. The value takes effect
// at the next read.
void ClientDataset::setParam(const QString& name, const QVariant& value)
{
    params_.insert(name.toUpper(), value);
}

// A value given to this dataset hides the one set on the provider's query, the same precedence
// fetchInto follows.
QVariant ClientDataset::param(const QString& name) const
{
    const QString key = name.toUpper();
    if (params_.contains(key)) return params_.value(key);
    return provider_ && provider_->query() ? provider_->query()->param(key) : QVariant();
}

int ClientDataset::indexOfField(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->name_.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Creates a field before the first read, or marks an existing one as declared. At the read
// buildFields finds it by name and keeps the same object, so the returned reference and the
// settings made through it survive as long as the query returns that column.
Field& ClientDataset::declareField(const QString& name, int size)
{
    Field* f = findField(name);
    if (!f) {
        auto field = std::make_unique<Field>();
        field->dataset_ = this;
        field->index_ = fieldCount();
        field->name_ = name.toUpper();
        field->type_ = fieldTypeForColumn(name);
        f = field.get();
        fields_.push_back(std::move(field));
    }
    f->declared_ = true;
    if (size > 0) f->size_ = size;
    return *f;
}

// Matches the fields to the columns of a result, in column order. Field objects whose names are
// still present are reused, so handlers and formats set on them stay; the rest are destroyed with
// the local list. Then come the table to update, types and sizes, and last the keys.
void ClientDataset::buildFields(const QSqlRecord& record)
{
    std::vector<std::unique_ptr<Field>> old;
    old.swap(fields_);
    // A field taken is moved out and leaves a null behind, which the test skips; a second column
    // of the same name therefore gets a field of its own.
    auto takeOld = [&](const QString& name) -> std::unique_ptr<Field> {
        for (auto& f : old)
            if (f && f->name_.compare(name, Qt::CaseInsensitive) == 0) return std::move(f);
        return nullptr;
    };
    QString table = provider_ ? provider_->updateTable() : QString();
    // Without a table from the provider, the first column that names one decides. In a join the
    // columns of the other tables can then be read but are not written.
    if (table.isEmpty())
        for (int i = 0; i < record.count() && table.isEmpty(); ++i) table = record.field(i).tableName().trimmed();
    updateTable_ = table.toUpper();

    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        std::unique_ptr<Field> f = takeOld(column.name());
        const bool existed = f != nullptr;
        if (!f) f = std::make_unique<Field>();
        f->dataset_ = this;
        f->index_ = i;
        f->name_ = column.name().toUpper();
        const int metaType = column.metaType().id();
        const QString prefixed = f->name_;
        // BB_ is not in this list: such a column is String when the driver reports text, and takes
        // the driver's type otherwise.
        const bool hasPrefix = prefixed.startsWith(QLatin1String("N_")) || prefixed.startsWith(QLatin1String("I_"))
            || prefixed.startsWith(QLatin1String("D_")) || prefixed.startsWith(QLatin1String("T_"))
            || prefixed.startsWith(QLatin1String("B_"));
        // A driver reports zero or a negative number when it has no decimal places to tell; both
        // count as 0.
        const int scale = column.precision() > 0 ? column.precision() : 0;
        // The name's prefix outranks the driver's type, so an I_ column is Integer even if the
        // driver reports a double.
        if (hasPrefix || metaType == QMetaType::QString) {
            f->type_ = fieldTypeForColumn(f->name_);
            f->nativeType_ = false;
        } else {
            f->nativeType_ = true;
            switch (metaType) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: f->type_ = FieldType::Integer; break;
            case QMetaType::Double: f->type_ = FieldType::Decimal; break;
            case QMetaType::QDate: f->type_ = FieldType::Date; break;
            case QMetaType::QTime: f->type_ = FieldType::Time; break;
            case QMetaType::QDateTime: f->type_ = FieldType::DateTime; break;
            case QMetaType::QByteArray: f->type_ = FieldType::Blob; break;
            default: f->type_ = FieldType::String; break;
            }
        }
        // The driver's number of places wins. An eight-byte double reported with no places gets 8,
        // or its fraction would be rounded away in storage; other cases count whole units.
        if (f->type_ == FieldType::Decimal) f->scale_ = scale > 0 ? scale : (metaType == QMetaType::Double && column.precision() == 0 && column.length() == 8 ? 8 : 0);
        else f->scale_ = 0;
        // A size given to declareField is kept. Otherwise a text column of 120 bytes gets 30
        // characters, and 0 stands for an unknown length.
        if (metaType == QMetaType::QString && !(f->declared_ && f->size_ > 0))
            f->size_ = column.length() > 0 ? int(column.length() / 4) : 0;  // the connection speaks UTF-8: 4 bytes a character
        const QString origin = column.tableName().trimmed().toUpper();
        // The origin ties the field to a column of the table being updated. A column from
        // elsewhere gets an empty one.
        f->origin_ = !updateTable_.isEmpty() && origin == updateTable_ ? f->name_ : QString();
        // The integers the column holds, by its width in bytes (a NUMERIC's digits are read when a value is set).
        f->bytes_ = f->type_ == FieldType::Integer && (metaType == QMetaType::Int || metaType == QMetaType::LongLong)
                         ? column.length() : 0;
        // For a field nobody declared the database decides at each build. A declared one can gain
        // the requirement from the database but does not lose what the program set.
        if (!existed || !f->declared_) f->required_ = f->isUpdatable() && column.requiredStatus() == QSqlField::Required;
        else if (f->isUpdatable() && column.requiredStatus() == QSqlField::Required) f->required_ = true;
        fields_.push_back(std::move(f));
    }

    // Keys: the provider's, else those declared on the fields, else the primary key of the update table.
    QStringList keys = provider_ ? provider_->keyFields() : QStringList();
    if (keys.isEmpty())
        for (auto& f : fields_)
            if (f->key_) keys << f->name_;
    // The database is asked for its primary key as the last resort, and needs both the table's
    // name and a connection.
    if (keys.isEmpty() && !updateTable_.isEmpty() && provider_ && provider_->query() && provider_->query()->connection())
        keys = primaryKeyOf(*provider_->query()->connection(), updateTable_);
    for (auto& f : fields_) {
        f->key_ = keys.contains(f->name_, Qt::CaseInsensitive);
        // The apply finds rows with key = value, which matches nothing for NULL, so a key field
        // has to be filled.
        if (f->key_) f->required_ = true;
    }
    // Tells masterScrolled that the columns are known and an empty detail needs no query to learn
    // them.
    fieldsRead_ = true;
}

// Runs the statement and appends its rows to the given store. It leaves the dataset's own store,
// order and state alone, so the caller can drop a read that fails halfway.
void ClientDataset::fetchInto(DatasetStore& store)
{
    if (!provider_ || !provider_->query() || !provider_->query()->connection())
        throw Error(QStringLiteral("Conjunto de dados sem provedor ou conexão."));
    const Query* q = provider_->query();
    const QString sql = commandText_.isEmpty() ? q->sql() : commandText_;
    Params values;  // every parameter of the text, NULL unless given
    // Three layers, each overwriting the one before: NULL for every name in the text, then the
    // query's own values, then those given to this dataset. A parameter nobody set is bound as
    // NULL.
    for (const QString& name : parseNamedParameters(sql).names) values.insert(name, QVariant());
    for (auto it = q->params().begin(); it != q->params().end(); ++it) values.insert(it.key(), it.value());
    for (auto it = params_.begin(); it != params_.end(); ++it) values.insert(it.key(), it.value());
    Cursor query = detail::prepare(*q->connection(), sql, values);
    q->connection()->run(query);
    if (!query.isSelect()) throw Error(QStringLiteral("O comando não devolve registros."));
    const QSqlRecord record = query.columns();
    // Fields are rebuilt when the number of columns, a name at its position or a decimal scale
    // differs. Reopening the same query otherwise leaves their settings untouched.
    if (fields_.empty() || fieldCount() != record.count() || [&] {
            for (int i = 0; i < record.count(); ++i)
                if (fields_[i]->name_.compare(record.fieldName(i), Qt::CaseInsensitive) != 0 || fields_[i]->type_ == FieldType::Decimal && fields_[i]->scale_ != record.field(i).precision() && record.field(i).precision() > 0) return true;
            return false;
        }()) buildFields(record);

    const int n = fieldCount();
    std::vector<int> kinds(n);  // 0 plain, 1 scaled numeric, 2 decimal from integer column, 3 text blob, 4 integer
    std::vector<int> scales(n);
    // The conversion is chosen once per column and not per value, which keeps the loop over the
    // rows cheap.
    for (int i = 0; i < n; ++i) {
        const Field& f = *fields_[i];
        scales[i] = f.scale_;
        const int meta = record.field(i).metaType().id();
        if (f.type_ == FieldType::Decimal) kinds[i] = meta == QMetaType::Double ? 1 : 2;
        else if (f.type_ == FieldType::Integer) kinds[i] = 4;
        else if (f.type_ == FieldType::String && meta != QMetaType::QString) kinds[i] = 5;
        else kinds[i] = 0;
    }
    while (query.next()) {
        auto row = std::make_unique<RowData>();
        row->id = nextRowId();
        row->values.resize(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = query.value(i);
            // The slot keeps the empty QVariant it got from resize, and that is how a NULL is
            // stored.
            if (v.isNull()) continue;
            switch (kinds[i]) {
            // A numeric delivered as a double becomes whole units: 12.5 at scale 2 is stored as
            // 1250.
            case 1: row->values[i] = QVariant(detail::scaledUnits(v.toDouble(), scales[i])); break;
            case 2: {
                qint64 units = v.toLongLong();
                // An integer column behind a Decimal field is brought to the field's scale: 7 at
                // scale 2 becomes 700, as compareStored and fromStorage expect.
                for (int k = 0; k < scales[i]; ++k) units *= 10;
                row->values[i] = QVariant(units);
                break;
            }
            case 4: row->values[i] = QVariant(v.toLongLong()); break;
            // Fifteen significant digits are what a double holds reliably, so 0.1 becomes the text
            // 0.1 without a tail of noise.
            case 5: row->values[i] = v.metaType().id() == QMetaType::Double
                        ? QVariant(QString::number(v.toDouble(), 'g', 15)) : QVariant(v.toString());
                    break;
            default: row->values[i] = std::move(v); break;
            }
        }
        store.rows.push_back(std::move(row));
    }
    query.release();  // the read's own transaction ends here, under the watch like the fetches
}

namespace {

// Runs the dataset's after-open handler; the controls then show the current row again as the handler set it up
// (display formats).
void afterOpen(ClientDataset& ds)
{
    if (!ds.onAfterOpen) return;
    ds.onAfterOpen(ds);
    emit ds.scrolled(ds.recNo());
}

}  // namespace

// Closes first, so reopening discards changes not yet applied. A detail does not run its query
// here directly: it needs an open master and takes its rows through masterScrolled.
void ClientDataset::open()
{
    if (isActive()) close();
    if (master_) {
        if (!master_->isActive()) throw Error(QStringLiteral("Abra primeiro o conjunto de dados mestre."));
        masterScrolled();
        afterOpen(*this);  // a detail opened with its master is set up as any dataset
        return;
    }
    // The read fills a store of its own; if it throws, the dataset stays closed with nothing half
    // loaded in view.
    auto store = std::make_shared<DatasetStore>();
    fetchInto(*store);
    store_ = store;
    detailStores_.clear();
    state_ = State::Browse;
    rebuildOrder(nullptr);
    emit reset();
    emit stateChanged(state_);
    moveTo(order_.empty() ? -1 : 0);
    // After the master has its current row, because a detail's query takes its parameters from
    // that row. Going through open() also runs each detail's own after-open handler.
    for (ClientDataset* d : details_) d->open();
    afterOpen(*this);
}

// Drops rows and changes without posting or asking, details first. On a dataset that was already
// closed it sends no signal.
void ClientDataset::close()
{
    for (ClientDataset* d : details_) d->close();
    store_ = std::make_shared<DatasetStore>();
    detailStores_.clear();
    order_.clear();
    indexKeysValid_ = false;
    current_ = -1;
    // Both ends are reported while closed, so a loop running to either end stops at once.
    eof_ = bof_ = true;
    editBackup_.clear();
    const bool was = state_ != State::Inactive;
    state_ = State::Inactive;
    if (was) {
        emit reset();
        emit stateChanged(state_);
    }
}

// Makes the browsing order anew from the store: no deleted rows, sorted when an index field is
// set. With a row to keep, the position follows it, or goes to the first record if it is gone;
// without one the position is just cut to the new length. It sends no signals, so callers emit
// reset.
void ClientDataset::rebuildOrder(const RowData* keep)
{
    order_.clear();
    order_.reserve(store_->rows.size());
    for (auto& r : store_->rows)
        if (r->status != RowStatus::Deleted) order_.push_back(r.get());
    const int idx = indexField_.isEmpty() ? -1 : indexOfField(indexField_);
    // The stable sort leaves rows with equal values in the order they were read.
    if (idx >= 0)
        std::stable_sort(order_.begin(), order_.end(), [idx](const RowData* a, const RowData* b) {
            return compareStored(a->values.at(idx), b->values.at(idx)) < 0;
        });
    readIndexKeys(idx);
    if (keep) {
        const auto it = std::find(order_.begin(), order_.end(), keep);
        current_ = it == order_.end() ? (order_.empty() ? -1 : 0) : int(it - order_.begin());
    } else if (current_ >= int(order_.size())) {
        current_ = int(order_.size()) - 1;
    }
}

// Copies a sorted integer or decimal column into a flat list for fast searching. NULLs sort first
// and are only counted, so key k belongs to position indexNulls_ + k: with NULL, NULL, 10, 20 the
// count is 2 and 20, key 1, stands at position 3. Whatever changes values or order must refresh
// this list or mark it invalid.
void ClientDataset::readIndexKeys(int fieldIndex)
{
    indexKeys_.clear();
    indexNulls_ = 0;
    indexKeysValid_ = fieldIndex >= 0;
    if (!indexKeysValid_) return;
    indexKeys_.reserve(order_.size());
    for (const RowData* r : order_) {
        const QVariant& v = r->values.at(fieldIndex);
        if (v.isNull()) ++indexNulls_;
        else if (v.metaType().id() == QMetaType::LongLong) indexKeys_.push_back(v.toLongLong());
        else {
            indexKeys_.clear();
            indexKeysValid_ = false;  // texts and dates keep the search over the rows
            return;
        }
    }
}

// Null when the dataset is closed or empty, which callers must test. The pointer is good while the
// row stays in its store.
RowData* ClientDataset::currentRow() const
{
    return current_ >= 0 && current_ < int(order_.size()) ? order_[current_] : nullptr;
}

// A missing row and an index beyond the row's values both read as NULL.
QVariant ClientDataset::storedValue(int fieldIndex) const
{
    const RowData* row = currentRow();
    return row ? row->values.value(fieldIndex) : QVariant();
}

// Writes a value already in storage form into the current record and tells the views. It checks
// neither state nor range; setValue does that first.
void ClientDataset::storeValue(int fieldIndex, const QVariant& stored)
{
    RowData* row = currentRow();
    if (!row) return;
    row->values[fieldIndex] = stored;
    // The list is dropped whichever field changed, which is simpler than comparing. rebuildOrder
    // makes it again, and until then searches go over the rows.
    indexKeysValid_ = false;
    emit fieldWritten(fieldIndex);
    emit rowChanged(recNo());
}

// Record numbers start at 1 while the order starts at 0. A record or field outside the range reads
// as NULL, not as an error.
QVariant ClientDataset::valueAt(int recNo, int fieldIndex) const
{
    if (recNo < 1 || recNo > int(order_.size()) || fieldIndex < 0 || fieldIndex >= fieldCount()) return QVariant();
    return fields_[fieldIndex]->fromStorage(order_[recNo - 1]->values.value(fieldIndex));
}

// Fills one field in all the records shown, value i going to record i + 1 of the present order.
// The rows' status is not touched, so these values do not count as changes and the apply does not
// write them.
void ClientDataset::fillField(Field& field, const std::vector<QVariant>& values)
{
    if (state_ != State::Browse || &field.dataset() != this || values.size() != order_.size())
        throw Error(QStringLiteral("Valores para o campo %1 fora de consulta ou em número diferente dos registros.")
                        .arg(field.name()));
    for (size_t i = 0; i < values.size(); ++i) order_[i]->values[field.index()] = field.toStorage(field.normalise(values[i]));
    indexKeysValid_ = false;
    // One reset for the whole column in place of a signal for each record.
    emit reset();
}

// Differs from displayTextAt for a Decimal without a mask, which goes through formatNumber at the
// field's scale. The field index must be valid, since it is used before valueAt could check it.
QString ClientDataset::screenTextAt(int recNo, int fieldIndex) const
{
    const Field& f = *fields_[fieldIndex];
    if (f.type_ != FieldType::Decimal || !f.displayFormat_.isEmpty()) return displayTextAt(recNo, fieldIndex);
    const QVariant v = valueAt(recNo, fieldIndex);
    return v.isNull() ? QString() : ptbr::formatNumber(v.value<Decimal>(), f.scale_);
}

// Text for a view, by the field's mask or the type's usual form. NULL, a record out of range and a
// bad field index give an empty text, because valueAt is asked before the field is looked up.
QString ClientDataset::displayTextAt(int recNo, int fieldIndex) const
{
    const QVariant v = valueAt(recNo, fieldIndex);
    if (v.isNull()) return QString();
    const Field& f = *fields_[fieldIndex];
    const QString& fmt = f.displayFormat_;
    switch (f.type_) {
    case FieldType::Decimal: {
        const Decimal d = v.value<Decimal>();
        // Without a mask the decimal point becomes a comma: 12.50 at scale 2 shows as 12,50.
        return fmt.isEmpty() ? d.toString(f.scale_).replace(QLatin1Char('.'), QLatin1Char(',')) : ptbr::formatMask(d, fmt);
    }
    case FieldType::Integer:
        return fmt.isEmpty() ? QString::number(v.toLongLong()) : ptbr::formatMask(Decimal(static_cast<long long>(v.toLongLong())), fmt);
    case FieldType::Date:
        return fmt.isEmpty() ? ptbr::formatDate(v.toDate()) : ptbr::formatDate(v.toDate(), qtDateFormat(fmt));
    case FieldType::Time:
        return v.toTime().toString(fmt.isEmpty() ? QStringLiteral("hh:mm:ss") : qtDateFormat(fmt));
    case FieldType::DateTime:
        return ptbr::formatDateTime(v.toDateTime(), fmt.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : qtDateFormat(fmt));
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    case FieldType::String:
        break;
    }
    return v.toString();
}

void ClientDataset::setState(State state)
{
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

// The common end of every move. The position is cut to the rows there are: with 3 rows, 7 lands on
// the last and -2 on the first; with none it is -1 and both end flags are true. It does not post a
// pending edit, so the public moves call checkBrowse before it.
void ClientDataset::moveTo(int position)
{
    const int count = int(order_.size());
    current_ = count == 0 ? -1 : qBound(0, position, count - 1);
    bof_ = current_ <= 0;
    eof_ = count == 0;
    emit scrolled(recNo());
    // Before the handler, so that onAfterScroll finds the details already showing the rows of the
    // new master record.
    for (ClientDataset* d : details_) d->masterScrolled();
    if (onAfterScroll && count > 0) onAfterScroll(*this);
}

// Guards an action that leaves the current record: a pending insert or edit is posted first. If
// the post is refused, its exception stops the action and the record stays open for correction.
void ClientDataset::checkBrowse()
{
    if (state_ == State::Inactive) throw Error(QStringLiteral("O conjunto de dados está fechado."));
    if (state_ == State::Insert || state_ == State::Edit) post();
}

void ClientDataset::first()
{
    checkBrowse();
    moveTo(0);
    bof_ = true;
}

void ClientDataset::last()
{
    checkBrowse();
    moveTo(int(order_.size()) - 1);
    // Set after the move, which clears the flag when there are rows.
    eof_ = true;
}

// The end flag comes with the step that fails, not on reaching the last record. A loop of first(),
// then next() until the end, therefore visits the last record too.
void ClientDataset::next()
{
    checkBrowse();
    if (current_ + 1 < int(order_.size())) {
        moveTo(current_ + 1);
        bof_ = false;
    } else {
        eof_ = true;
    }
}

// The start flag is already set by moveTo on landing on the first record, unlike the end flag,
// which waits for one more step.
void ClientDataset::prior()
{
    checkBrowse();
    if (current_ > 0) {
        moveTo(current_ - 1);
        eof_ = false;
    } else {
        bof_ = true;
    }
}

// Counts from 1 and is cut to the existing records, so 0 goes to the first.
void ClientDataset::setRecNo(int recNo)
{
    checkBrowse();
    moveTo(recNo - 1);
}

// Counts the records in view: deleted ones are out, and one being inserted is in before it is
// posted.
int ClientDataset::recordCount() const
{
    return int(order_.size());
}

Field& ClientDataset::field(const QString& name) const
{
    Field* f = findField(name);
    if (!f) throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return *f;
}

Field* ClientDataset::findField(const QString& name) const
{
    const int i = indexOfField(name);
    return i < 0 ? nullptr : fields_[i].get();
}

QStringList ClientDataset::fieldNames() const
{
    QStringList names;
    for (auto& f : fields_) names << f->name_;
    return names;
}

// Puts an empty, unposted row at a position of the browsing order and enters insert state. Until
// post marks it, the apply passes it over. The link values are filled in and the details switched
// before onAfterInsert runs, so that handler can set its defaults over a complete record.
void ClientDataset::startInsert(int position)
{
    checkBrowse();
    auto row = std::make_unique<RowData>();
    row->id = nextRowId();
    row->values.resize(fieldCount());
    row->posted = false;
    row->status = RowStatus::Inserted;
    RowData* raw = row.get();
    // Place it in the store before the row it is inserted in front of, so the read order keeps it there.
    auto& rows = store_->rows;
    // An insert at the end of the order goes to the end of the store as well.
    auto at = rows.end();
    if (position < int(order_.size())) {
        const RowData* before = order_[position];
        at = std::find_if(rows.begin(), rows.end(), [before](const auto& r) { return r.get() == before; });
    }
    rows.insert(at, std::move(row));
    order_.insert(order_.begin() + qBound(0, position, int(order_.size())), raw);
    indexKeysValid_ = false;
    current_ = qBound(0, position, int(order_.size()) - 1);
    eof_ = bof_ = false;
    setState(State::Insert);
    emit reset();
    if (master_) {
        if (const RowData* m = master_->currentRow()) takeLink(*master_, *m, *raw);
    }
    // The new row has no detail store yet, so each detail gets an empty one for it.
    for (ClientDataset* d : details_) d->masterScrolled();
    if (onAfterInsert) onAfterInsert(*this);
}

void ClientDataset::append()
{
    // Detail rows live in the store of a master row, so without one there is nowhere to put them.
    if (master_ && !master_->currentRow()) throw Error(QStringLiteral("Não há registro mestre para o detalhe."));
    checkBrowse();
    startInsert(int(order_.size()));
}

void ClientDataset::insert()
{
    if (master_ && !master_->currentRow()) throw Error(QStringLiteral("Não há registro mestre para o detalhe."));
    // Must come before current_ is read: posting a pending edit under an index re-sorts the rows
    // and can move the position.
    checkBrowse();
    startInsert(current_ < 0 ? 0 : current_);
}

// Does nothing when the record is already being inserted or edited, so a caller need not ask
// first. Otherwise it keeps a copy of the whole row, which cancel restores and post compares with.
void ClientDataset::edit()
{
    if (state_ == State::Edit || state_ == State::Insert) return;
    checkBrowse();
    RowData* row = currentRow();
    if (!row) throw Error(QStringLiteral("Não há registro para alterar."));
    editBackup_ = row->values;
    setState(State::Edit);
    if (onAfterEdit) onAfterEdit(*this);
}

// Ends an insert or edit in memory; the database is not touched. An exception from onBeforePost or
// from a missing required value leaves the state and the row as they are, so the clerk can go on
// editing.
void ClientDataset::post()
{
    if (state_ != State::Insert && state_ != State::Edit) return;
    // Runs before the checks, so the handler may still fill required fields or refuse the record
    // by throwing.
    if (onBeforePost) onBeforePost(*this);
    RowData* row = currentRow();
    if (!row) return;
    for (auto& f : fields_) {
        // A detail row's link fields take the master's values when the changes are applied.
        if (!f->required_ || detailFields_.contains(f->name_)) continue;
        const QVariant& v = row->values.at(f->index_);
        // NULL alone is refused; an empty text in a String field passes.
        if (v.isNull()) throw Error(QStringLiteral("O campo %1 precisa de um valor.").arg(f->displayLabel()));
    }
    if (state_ == State::Insert) {
        row->posted = true;
        // The number fixes this row's place in the apply, after the changes posted earlier in the
        // same store.
        row->seq = store_->nextSeq++;
    } else if (row->values != editBackup_) {
        // Only the first change saves the originals. Later edits keep the values as read, which
        // the UPDATE uses to find its row, and a new row stays Inserted. An edit that changed
        // nothing does not get this far and causes no UPDATE.
        if (row->status == RowStatus::Unchanged) {
            row->status = RowStatus::Modified;
            row->original = editBackup_;
            row->seq = store_->nextSeq++;
        }
    }
    editBackup_.clear();
    setState(State::Browse);
    if (!indexField_.isEmpty()) {
        // The edit may have changed the index value, so the rows are sorted again with the posted
        // one kept as current.
        rebuildOrder(row);
        emit reset();
    }
    if (onAfterPost) onAfterPost(*this);
}

void ClientDataset::cancel()
{
    if (state_ == State::Insert) {
        RowData* row = currentRow();
        order_.erase(order_.begin() + current_);
        indexKeysValid_ = false;
        auto& rows = store_->rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; }), rows.end());
        for (ClientDataset* d : details_) d->detailStores_.erase(row ? row->id : 0);
        setState(State::Browse);
        emit reset();
        // The position now holds the record that followed the cancelled one, or is cut back to the
        // last if there was none.
        moveTo(current_);
    } else if (state_ == State::Edit) {
        // Puts back the copy taken by edit(). Changes posted before that edit are part of the copy
        // and stay.
        if (RowData* row = currentRow()) row->values = editBackup_;
        editBackup_.clear();
        setState(State::Browse);
        emit rowChanged(recNo());
    }
}

// Writes a list of values, in field order, over the record being inserted or edited. They must
// already have the fields' own types, as value() gives them, since there is no normalise here. A
// shorter list leaves the remaining fields alone, and onChange does not run.
void ClientDataset::putBack(const QVariantList& values)
{
    if (state_ != State::Insert && state_ != State::Edit)
        throw Error(QStringLiteral("O registro não está em inclusão ou alteração."));
    RowData* row = currentRow();
    if (!row) return;
    for (int i = 0; i < fieldCount() && i < values.size(); ++i) row->values[i] = fields_[i]->toStorage(values[i]);
    indexKeysValid_ = false;
    emit rowChanged(recNo());
}

// Marks the current new row as one that an earlier commit may already have inserted, with the
// values that commit sent. Rows of another status are left alone. The next apply uses the mark to
// recognise its own row when the key turns out to be taken.
void ClientDataset::setMayHaveWritten(const QVariantList& values)
{
    RowData* row = currentRow();
    if (!row || row->status != RowStatus::Inserted) return;
    row->mayBeWritten = true;
    // Sized to all the fields, because the apply reads it by field index; values missing from the
    // list stay NULL.
    row->mayHaveWritten.resize(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) row->mayHaveWritten[i] = fields_[i]->toStorage(values.value(i));
}

// On a record being inserted this is a cancel, and an unposted edit is dropped, not posted. A new
// row is taken out, as the database has nothing to delete; a row that was read leaves the view but
// stays in the store for the apply.
void ClientDataset::remove()
{
    if (state_ == State::Insert) return cancel();
    if (state_ == State::Edit) cancel();
    checkBrowse();
    RowData* row = currentRow();
    if (!row) throw Error(QStringLiteral("Não há registro para excluir."));
    if (row->status == RowStatus::Inserted) {
        auto& rows = store_->rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; }), rows.end());
    } else {
        // A modified row already has its read values, and they must stay: the DELETE finds the
        // record by them, not by edits the database has not seen.
        if (row->status == RowStatus::Unchanged) row->original = row->values;
        row->status = RowStatus::Deleted;
        // The delete takes a new number, so a row modified earlier is applied at the point where
        // it was deleted.
        row->seq = store_->nextSeq++;
    }
    for (ClientDataset* d : details_) d->detailStores_.erase(row->id);  // the database's foreign keys take the detail rows with it
    const int pos = current_;
    order_.erase(order_.begin() + pos);
    // Taking a row out keeps the rest in order, so the list is corrected without a new sort. With
    // 2 NULLs in front, position 3 is key 1.
    if (indexKeysValid_) {
        if (pos < indexNulls_) --indexNulls_;
        else indexKeys_.erase(indexKeys_.begin() + (pos - indexNulls_));
    }
    emit reset();
    // The same position now shows the following record, or the new last one.
    moveTo(pos);
}

// ---- Apply ----

struct ApplyRun {
    // Borrowed from applyUpdates, which also opens and ends the transaction around the run.
    Connection& connection;
    FoundWritten foundWritten;
    // Prepared statements by their text. Fifty new rows with the same columns filled prepare one
    // INSERT and bind it fifty times.
    std::unordered_map<QString, std::unique_ptr<Cursor>> statements;
    ApplyResult result;

    // Two requests for the same text get the same cursor, so a caller must bind all its values
    // again and be done with the earlier result.
    Cursor& statement(const QString& sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end()) return *it->second;
        auto q = std::make_unique<Cursor>(connection.prepareStatement(sql));
        return *statements.emplace(sql, std::move(q)).first->second;
    }

    // Decimals go as their exact text into a placeholder that takes text (see detail::exactPlaceholder).
    static QVariant bindable(const Field& f, const QVariant& stored)
    {
        if (stored.isNull()) return QVariant();
        if (f.type() == FieldType::Decimal) return detail::toDriver(f.fromStorage(stored));
        return stored;
    }
    // Decides by the same type test as bindable. The two go together: a Decimal's value is bound
    // in the form that this placeholder takes.
    static QString placeholder(const Field& f)
    {
        return f.type() == FieldType::Decimal ? detail::exactPlaceholder : QStringLiteral("?");
    }

    void apply(ClientDataset& ds, const std::vector<std::pair<ClientDataset*, RowData*>>& changes)
    {
        // The first exception ends the run, and applyUpdates then lets the transaction roll back.
        // A rejected row is counted and the loop goes on.
        for (const auto& [owner, row] : changes) applyRow(*owner, *row);
        Q_UNUSED(ds);
    }

    // Runs the provider's extra statements for a row about to be deleted, before its own DELETE.
    // Their named parameters are filled from the row's fields as read. A statement that returns a
    // number acts as a guard and refuses the delete unless the number is 0.
    void deleteAlso(ClientDataset& ds, const QStringList& statements, const QVector<QVariant>& row)
    {
        for (const QString& statementText : statements) {
            ParsedSql parsed = parseNamedParameters(statementText);
            Params values;
            for (const QString& name : parsed.names) {
                const int index = ds.indexOfField(name);
                // A parameter that matches no field cannot be filled, so the statement is refused
                // before it runs.
                if (index < 0) throw Error(QStringLiteral("Campo %1 desconhecido em: %2").arg(name, statementText));
                values.insert(name, ds.fields_[index]->fromStorage(row.at(index)));
            }
            detail::exactDecimals(parsed, values);
            Cursor& q = statement(parsed.text);
            // Bound by position: a name used twice in the text appears twice in the list and gets
            // its value at both places.
            for (int i = 0; i < parsed.names.size(); ++i) q.bindValue(i, detail::toDriver(values.value(parsed.names.at(i))));
            connection.run(q);
            // A guard: the row must not be deleted while it counts something (read in the delete's transaction).
            if (q.isSelect() && q.next() && q.value(0).toLongLong() != 0)
                throw Error(QStringLiteral("Exclusão recusada: %1").arg(statementText));
        }
    }

    // Builds the statement for the row's status, runs it and judges the outcome. An update or
    // delete that affects no row is first checked against a lost commit and then counted as
    // rejected; a database error goes up as an exception, save for a duplicate key that turns out
    // to be the row's own earlier insert.
    void applyRow(ClientDataset& ds, RowData& row)
    {
        const QString table = ds.updateTable_;
        if (table.isEmpty()) throw Error(QStringLiteral("Não foi possível identificar a tabela a atualizar."));
        QList<const Field*> keys;
        for (auto& f : ds.fields_)
            if (f->isKey()) keys << f.get();
        // The values as read, since the database still holds those and not the clerk's. A new row
        // has no originals and stands for itself.
        const QVector<QVariant>& located = row.original.isEmpty() ? row.values : row.original;
        // The row is found by its key and by the values it had when read in the columns `compared`: when another
        // workstation changed one of them meanwhile, nothing is found and the change is not written over theirs.
        auto where = [&](QString& sql, QVariantList& binds, const QList<const Field*>& compared,
                         const QVector<QVariant>& values) {
            // Without a key the WHERE could match other records as well, so nothing is written.
            if (keys.isEmpty()) throw Error(QStringLiteral("A tabela %1 não tem campos-chave declarados.").arg(table));
            sql += QLatin1String(" WHERE ");
            for (int k = 0; k < keys.size(); ++k) {
                if (k) sql += QLatin1String(" AND ");
                sql += quoted(keys[k]->origin_.isEmpty() ? keys[k]->name() : keys[k]->origin_) + QLatin1String(" = ") + placeholder(*keys[k]);
                binds << bindable(*keys[k], values.at(keys[k]->index()));
            }
            for (const Field* f : compared) {
                // Unlike =, this comparison holds when both sides are NULL, so a column that was
                // empty when read still finds its row.
                sql += QLatin1String(" AND ") + quoted(f->origin_) + QLatin1String(" IS NOT DISTINCT FROM ") + placeholder(*f);
                binds << bindable(*f, values.at(f->index()));
            }
        };
        // Columns that may join the WHERE besides the key: writable, not a key, and not a blob.
        auto comparable = [](const Field& f) { return f.isUpdatable() && !f.isKey() && f.type() != FieldType::Blob; };
        QString sql;
        QVariantList binds;
        QList<const Field*> compared;  // an update's: the columns besides the key that find its row
        QString updateSet;             // an update's statement up to its WHERE, and the values it sets
        QVariantList setValues;
        switch (row.status) {
        case RowStatus::Inserted: {
            QString cols, marks;
            for (auto& f : ds.fields_) {
                // A NULL column is left out of the INSERT, so a default declared in the database
                // can apply to it.
                if (!f->isUpdatable() || row.values.at(f->index()).isNull()) continue;
                if (!cols.isEmpty()) { cols += QLatin1String(", "); marks += QLatin1String(", "); }
                cols += quoted(f->origin_);
                marks += placeholder(*f);
                binds << bindable(*f, row.values.at(f->index()));
            }
            sql = QLatin1String("INSERT INTO ") + quoted(table) + QLatin1String(" (") + cols + QLatin1String(") VALUES (") + marks + QLatin1Char(')');
            break;
        }
        // Writes the changed columns alone and compares those plus the ones marked as guards. If a
        // price read as 10 is set to 12, the WHERE asks for the key and a price still at 10, so
        // another station's change to the description does not stand in the way.
        case RowStatus::Modified: {
            QString sets;
            for (auto& f : ds.fields_) {
                if (!f->isUpdatable()) continue;
                const bool changed = row.values.at(f->index()) != row.original.at(f->index());
                if (comparable(*f) && (changed || f->guardsUpdates_)) compared << f.get();
                if (!changed) continue;
                if (!sets.isEmpty()) sets += QLatin1String(", ");
                sets += quoted(f->origin_) + QLatin1String(" = ") + placeholder(*f);
                binds << bindable(*f, row.values.at(f->index()));
            }
            // Nothing writable changed, for instance a joined column alone: the row counts neither
            // as applied nor as rejected.
            if (sets.isEmpty()) return;
            // The text before its WHERE is kept, and so are its values, so that the update can be
            // tried again with another condition.
            updateSet = sql = QLatin1String("UPDATE ") + quoted(table) + QLatin1String(" SET ") + sets;
            // Taken before the WHERE adds its own values to the list. The markers are bound by
            // position, so the SET values must come first.
            setValues = binds;
            where(sql, binds, compared, located);
            break;
        }
        case RowStatus::Deleted: {
            // The dependent statements and guards run first, while the record they refer to still
            // exists.
            if (ds.provider_) deleteAlso(ds, ds.provider_->deleteStatements(), located);
            QList<const Field*> all;
            // A delete compares every column that can be compared, so a change made elsewhere to
            // one of them stops it, even in a column this clerk did not touch.
            for (auto& f : ds.fields_)
                if (comparable(*f)) all << f.get();
            sql = QLatin1String("DELETE FROM ") + quoted(table);
            where(sql, binds, all, located);
            break;
        }
        case RowStatus::Unchanged:
            return;
        }
        // A change tried again after its commit's answer was lost (a save tried again, or a row that such a commit
        // may have written and no read has shown since) is its own, written, when it finds the database holding
        // exactly what it writes: an update that finds no row, the row with every value it writes and those it was
        // found by; an insert whose key is taken, the row with every value it inserts; a delete that finds no row,
        // no row under its key. Text blobs are not compared by the engine, so a change of one is always told.
        // An insert is its lost commit's only while its key is the key that commit wrote: changed to another
        // record's key, the row there is that record, whatever it holds.
        auto keyAsWritten = [&] {
            // Holds trivially for updates and deletes, and when the written values are not known.
            if (row.status != RowStatus::Inserted || row.mayHaveWritten.isEmpty()) return true;
            for (const Field* k : keys)
                if (row.values.at(k->index()) != row.mayHaveWritten.at(k->index())) return false;
            return true;
        };
        auto holdsTheChange = [&] {
            // Without a sign of a lost commit, an equal row in the database could be somebody
            // else's work, so the question is not even asked.
            if ((foundWritten != FoundWritten::Applied && !row.mayBeWritten) || !keyAsWritten()) return false;
            QList<const Field*> written;
            for (auto& f : ds.fields_) {
                // A delete adds no columns, so its check looks for the key alone.
                if (row.status == RowStatus::Deleted || !f->isUpdatable()) continue;
                const bool changed = row.status == RowStatus::Inserted ? !row.values.at(f->index()).isNull()
                                                                       : row.values.at(f->index()) != row.original.at(f->index());
                if (changed && f->type() == FieldType::Blob) return false;
                if (comparable(*f) && (changed || (row.status == RowStatus::Modified && f->guardsUpdates_))) written << f.get();
            }
            QString check = QLatin1String("SELECT COUNT(*) FROM ") + quoted(table);
            QVariantList values;
            where(check, values, written, row.status == RowStatus::Deleted ? located : row.values);
            Cursor& read = statement(check);
            for (int i = 0; i < values.size(); ++i) read.bindValue(i, values.at(i));
            connection.run(read);
            // An answer without a row gives -1, which equals neither expected count and so counts
            // as not written.
            const qint64 found = read.next() ? read.value(0).toLongLong() : -1;
            // Closes the result so that the cached statement can run again for the next row.
            read.finish();
            // A delete has taken effect when no row is left under the key; an insert or update
            // when exactly one holds the values.
            return found == (row.status == RowStatus::Deleted ? 0 : 1);
        };
        // An insert tried again after its commit's answer was lost, changed since: the row under its key holding
        // what that commit inserted is its own, and takes what changed.
        auto insertedAsMayHaveWritten = [&] {
            if (row.status != RowStatus::Inserted || !row.mayBeWritten || row.mayHaveWritten.isEmpty() || !keyAsWritten())
                return false;
            QString sets;
            QVariantList values;
            QList<const Field*> written;
            for (auto& f : ds.fields_) {
                if (!f->isUpdatable() || f->isKey()) continue;
                const QVariant& was = row.mayHaveWritten.at(f->index());
                // Columns the lost insert left NULL are not compared: the INSERT omitted them, so
                // the database may have put a default there.
                if (comparable(*f) && !was.isNull()) written << f.get();
                // Only what differs from the lost insert is set. If it wrote 10 and the clerk now
                // has 12, the statement sets 12 where the key matches and the value is still 10.
                if (row.values.at(f->index()) == was) continue;
                if (!sets.isEmpty()) sets += QLatin1String(", ");
                sets += quoted(f->origin_) + QLatin1String(" = ") + placeholder(*f);
                values << bindable(*f, row.values.at(f->index()));
            }
            // Nothing to correct; holdsTheChange then decides whether the row is already there as
            // wanted.
            if (sets.isEmpty()) return false;
            QString again = QLatin1String("UPDATE ") + quoted(table) + QLatin1String(" SET ") + sets;
            where(again, values, written, row.mayHaveWritten);
            Cursor& corrected = statement(again);
            for (int i = 0; i < values.size(); ++i) corrected.bindValue(i, values.at(i));
            connection.run(corrected);
            return corrected.numRowsAffected() > 0;
        };
        Cursor& q = statement(sql);
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
        try {
            connection.run(q);
        } catch (const DatabaseError& e) {
            // What the lost insert wrote, when known, says first what the row must take (a value it leaves empty too).
            if (row.status != RowStatus::Inserted || !e.isDuplicateKey() || (!insertedAsMayHaveWritten() && !holdsTheChange()))
                throw;
            // The row is in the database through the earlier commit, so it counts as applied
            // although this INSERT failed.
            ++result.applied;
            return;
        }
        // An update of a row an unknown commit may have written, found neither as read nor as it writes it, is found
        // once more by the values that commit wrote: a database holding them holds the clerk's own write, which
        // this update may change; one holding neither was changed by another station.
        auto foundAsMayHaveWritten = [&] {
            // Needs both the mark and the values of the lost commit; without them there is no
            // second condition to try.
            if (row.status != RowStatus::Modified || !row.mayBeWritten || row.mayHaveWritten.isEmpty()) return false;
            // Same SET and values as the first try; only the WHERE looks for other values.
            QString again = updateSet;
            QVariantList values = setValues;
            where(again, values, compared, row.mayHaveWritten);
            Cursor& retried = statement(again);
            for (int i = 0; i < values.size(); ++i) retried.bindValue(i, values.at(i));
            connection.run(retried);
            return retried.numRowsAffected() > 0;
        };
        // The order matters: the check whether the change is already there only reads, and the
        // second UPDATE, tried last, writes. An insert is not judged here, as its failure comes as
        // an exception.
        if (row.status != RowStatus::Inserted && q.numRowsAffected() == 0 && !holdsTheChange() && !foundAsMayHaveWritten()) {
            ++result.rejected;
            QStringList keyText;
            // Names the record by its key as read, such as I_CODIGO=7, which the clerk can look up
            // even if the key was edited.
            for (const Field* k : keys) keyText << k->name() + QLatin1Char('=') + k->fromStorage(located.at(k->index())).toString();
            result.reasons << QStringLiteral("Registro alterado ou excluído por outro usuário em %1 (%2).")
                                  .arg(table, keyText.join(QLatin1String(", ")));
        } else {
            ++result.applied;
        }
    }
};

// Writes the changes of the master and its details in one transaction; called on a detail, it
// passes to the master. Pending edits are posted first. If one row is rejected, everything is
// rolled back, the rows keep their changes and the reasons are returned, so a caller must look at
// the rejected count and not only at the applied one.
ApplyResult ClientDataset::applyUpdates(FoundWritten foundWritten)
{
    if (master_) return master_->applyUpdates(foundWritten);
    if (state_ == State::Inactive) throw Error(QStringLiteral("O conjunto de dados está fechado."));
    if (state_ == State::Insert || state_ == State::Edit) post();
    for (ClientDataset* d : details_)
        if (d->state_ == State::Insert || d->state_ == State::Edit) d->post();
    if (!provider_ || !provider_->query() || !provider_->query()->connection())
        throw Error(QStringLiteral("Conjunto de dados sem provedor ou conexão."));
    Connection& connection = *provider_->query()->connection();

    using Change = std::pair<ClientDataset*, RowData*>;
    auto changesOf = [](ClientDataset* owner, DatasetStore& store, std::vector<Change>& out) {
        // Rows still being inserted are passed over, since their values have not been checked.
        for (auto& r : store.rows)
            if (r->status != RowStatus::Unchanged && r->posted) out.emplace_back(owner, r.get());
    };
    auto bySeq = [](const Change& a, const Change& b) { return a.second->seq < b.second->seq; };
    std::vector<Change> masterChanges, detailDeletes, detailOthers;
    changesOf(this, *store_, masterChanges);
    std::sort(masterChanges.begin(), masterChanges.end(), bySeq);
    // New detail rows take the link value of their master row as it is now.
    std::unordered_map<quint64, RowData*> masterRows;
    // Finds a detail store's master row by the id under which the store is kept.
    for (auto& r : store_->rows) masterRows.emplace(r->id, r.get());
    for (ClientDataset* d : details_) {
        for (auto& [masterId, store] : d->detailStores_) {
            std::vector<Change> changes;
            changesOf(d, *store, changes);
            for (const Change& c : changes) {
                if (c.second->status == RowStatus::Deleted) detailDeletes.push_back(c);
                else {
                    if (c.second->status == RowStatus::Inserted && masterRows.count(masterId))
                        d->takeLink(*this, *masterRows[masterId], *c.second);
                    detailOthers.push_back(c);
                }
            }
        }
    }
    std::sort(detailDeletes.begin(), detailDeletes.end(), bySeq);
    std::sort(detailOthers.begin(), detailOthers.end(), bySeq);
    // With nothing to write, no transaction is opened.
    if (masterChanges.empty() && detailDeletes.empty() && detailOthers.empty()) return {};

    ApplyRun run{connection, foundWritten, {}, {}};
    {
        Transaction tx(connection);
        try {
            // The order follows the foreign keys: details go before the master rows they point to
            // are changed or deleted, and new details come after their master row exists.
            run.apply(*this, detailDeletes);
            run.apply(*this, masterChanges);
            run.apply(*this, detailOthers);
        } catch (...) {
            // The transaction's rollback is its destructor's: the failure told is this one, not a later one.
            run.statements.clear();
            throw;
        }
        // The cached statements are released before the transaction they ran in ends.
        run.statements.clear();
        if (run.result.rejected > 0) {
            // All or nothing: the rows that did go through are undone with the rest.
            tx.rollback();
            return run.result;
        }
        try {
            tx.commit();
        } catch (const DatabaseError& e) {
            // The server may or may not have finished the commit. The rows stay pending, and each
            // remembers the values just sent, so that a later apply can recognise them even if the
            // clerk has changed the row by then.
            if (e.isCommitUnknown())
                for (const auto* changes : {&masterChanges, &detailDeletes, &detailOthers})
                    for (const Change& c : *changes) {
                        c.second->mayBeWritten = true;
                        c.second->mayHaveWritten = c.second->values;
                    }
            throw;
        }
    }

    // Written: the rows become what was read.
    auto settle = [](DatasetStore& store) {
        // Turns the store into the state of a fresh read without reading it again. The browsing
        // order stays good, because the rows dropped here are deleted ones, which it does not
        // contain.
        auto& rows = store.rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r->status == RowStatus::Deleted && r->posted; }), rows.end());
        for (auto& r : rows)
            if (r->posted) {
                if (r->status != RowStatus::Unchanged) {  // its change is written now
                    r->mayBeWritten = false;
                    r->mayHaveWritten.clear();
                }
                // The current values are now the ones in the database, so the next change saves
                // them as its originals.
                r->status = RowStatus::Unchanged;
                r->original.clear();
                r->seq = 0;
            }
    };
    settle(*store_);
    for (ClientDataset* d : details_)
        for (auto& [id, store] : d->detailStores_) settle(*store);
    // Reached after a successful commit, or earlier returns would have left with the changes still
    // pending.
    return run.result;
}

// Takes a store back to what was read: new rows go, and changed or deleted ones get their
// originals. It frees rows the browsing order may point to, so the caller must rebuild that order.
// The marks of a lost commit stay, since undoing in memory says nothing about the database.
void ClientDataset::cancelStore(DatasetStore& store)
{
    auto& rows = store.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r->status == RowStatus::Inserted; }), rows.end());
    for (auto& r : rows) {
        if (!r->original.isEmpty()) r->values = r->original;
        r->original.clear();
        r->status = RowStatus::Unchanged;
        r->seq = 0;
    }
}

// Drops changes that were not applied. On a detail it covers its stores for all the master rows
// visited but leaves the master alone; on a master it covers the details as well.
void ClientDataset::cancelUpdates()
{
    if (state_ == State::Inactive) return;
    if (state_ == State::Insert || state_ == State::Edit) cancel();
    const RowData* keep = currentRow();
    // A detail keeps its stores by master row, and the one in view is among them.
    if (master_) {
        for (auto& [id, store] : detailStores_) cancelStore(*store);
    } else {
        cancelStore(*store_);
    }
    if (!master_) {
        // Detail rows of master rows that were only inserted go with them.
        std::unordered_map<quint64, bool> alive;
        for (auto& r : store_->rows) alive[r->id] = true;
        for (ClientDataset* d : details_) {
            for (auto it = d->detailStores_.begin(); it != d->detailStores_.end();) {
                if (!alive.count(it->first)) it = d->detailStores_.erase(it);
                else { cancelStore(*it->second); ++it; }
            }
        }
    }
    // The old current row may have been removed, so its pointer is compared and not followed.
    const bool keepAlive = keep && std::any_of(store_->rows.begin(), store_->rows.end(), [keep](const auto& r) { return r.get() == keep; });
    rebuildOrder(keepAlive ? keep : nullptr);
    emit reset();
    moveTo(current_ < 0 ? 0 : current_);
}

// Silences this dataset's signals during a long run of changes. Calls may be nested, and the first
// one does the blocking. Handlers such as onAfterScroll are plain functions, not signals, and
// still run.
void ClientDataset::disableControls()
{
    if (controlsDisabled_++ == 0) blockSignals(true);
}

void ClientDataset::enableControls()
{
    // A surplus call is ignored, and an inner one just lowers the count.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0) return;
    blockSignals(false);
    // The signals lost in between are not sent later; this one tells the views to read everything
    // again, and so it has to follow the unblocking.
    emit reset();
}

// Counts rows, not edits, for the master together with its details, whichever of them is asked. A
// record still being inserted is not counted.
int ClientDataset::changeCount() const
{
    if (master_) return master_->changeCount();
    int n = 0;
    for (auto& r : store_->rows)
        if (r->status != RowStatus::Unchanged && r->posted) ++n;
    for (ClientDataset* d : details_)
        for (auto& [id, store] : d->detailStores_)
            for (auto& r : store->rows)
                if (r->status != RowStatus::Unchanged && r->posted) ++n;
    return n;
}

// The same question as changeCount, answered at the first changed row found.
bool ClientDataset::hasPendingChanges() const
{
    if (master_) return master_->hasPendingChanges();
    const auto pending = [](const auto& r) { return r->status != RowStatus::Unchanged && r->posted; };
    if (std::any_of(store_->rows.begin(), store_->rows.end(), pending)) return true;
    for (ClientDataset* d : details_)
        for (auto& [id, store] : d->detailStores_)
            if (std::any_of(store->rows.begin(), store->rows.end(), pending)) return true;
    return false;
}

// ---- Index and search ----

void ClientDataset::setIndexFieldName(const QString& name)
{
    // An empty name is accepted and brings back the read order.
    if (!name.isEmpty() && !findField(name)) throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    // Posted before the index changes, because post sorts by the index it finds.
    if (isActive()) checkBrowse();
    indexField_ = name.toUpper();
    if (!isActive()) return;
    // The record in view stays current, at its new position.
    rebuildOrder(currentRow());
    emit reset();
    moveTo(current_);
}

// Goes to the first record whose index value is not less than the one sought. With 10, 20 and 30,
// a search for 25 lands on 30, and one for 40 on the last record. It needs an index, since the
// binary search relies on the sorted order.
void ClientDataset::findNearest(const QVariant& value)
{
    checkBrowse();
    const int idx = indexOfField(indexField_);
    if (indexField_.isEmpty() || idx < 0) throw Error(QStringLiteral("Não há índice para a busca."));
    const Field& f = *fields_[idx];
    QVariant target;
    try {
        target = f.toStorage(f.normalise(value));
    } catch (const Error&) {
        // The field's own message is replaced by one that speaks of the search.
        throw Error(QStringLiteral("Tipo de Informação incompatível com campo selecionado"));
    }
    const auto it = std::lower_bound(order_.begin(), order_.end(), target, [idx](const RowData* r, const QVariant& t) {
        return compareStored(r->values.at(idx), t) < 0;
    });
    moveTo(it == order_.end() ? int(order_.size()) - 1 : int(it - order_.begin()));
}

// Moves to the first match in the present order and returns true; without a match the position
// does not change. A value the field could not hold matches nothing and gives false, not an error.
// The index is used when it can serve, otherwise the rows are searched in turn.
bool ClientDataset::locate(const QString& fieldName, const QVariant& value, int options)
{
    checkBrowse();
    const int idx = indexOfField(fieldName);
    if (idx < 0) throw Error(QStringLiteral("Campo %1 não encontrado.").arg(fieldName));
    const Field& f = *fields_[idx];
    QVariant target;
    try {
        target = f.toStorage(f.normalise(value));
    } catch (const Error&) {
        return false;
    }
    const bool text = f.type_ == FieldType::String && !target.isNull();
    const Qt::CaseSensitivity cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString t = text ? target.toString() : QString();
    // Integers and decimals are sought in the flat list, as units at the field's scale.
    if (f.name_ == indexField_ && indexKeysValid_ && target.metaType().id() == QMetaType::LongLong) {
        const auto it = std::lower_bound(indexKeys_.begin(), indexKeys_.end(), target.toLongLong());
        if (it == indexKeys_.end() || *it != target.toLongLong()) return false;
        // The records with NULL stand in front of the keys, so their number is added.
        moveTo(indexNulls_ + int(it - indexKeys_.begin()));
        return true;
    }
    // The sort tells capitals from small letters, so a search that ignores case cannot use it and
    // goes through the rows.
    if (f.name_ == indexField_ && cs == Qt::CaseSensitive) {
        // The rows are in the order of this field: the first match, if any, is where the value would go.
        const auto it = std::lower_bound(order_.begin(), order_.end(), target, [idx](const RowData* r, const QVariant& v) {
            return compareStored(r->values.at(idx), v) < 0;
        });
        if (it == order_.end()) return false;
        const QVariant& v = (*it)->values.at(idx);
        // With a partial key, texts beginning with it stand together from this place on: for AN
        // among ALDO, ANA and ANDRE the search stops at ANA, the first match.
        const bool match = text && options & PartialKey ? !v.isNull() && v.toString().startsWith(t) : compareStored(v, target) == 0;
        if (match) moveTo(int(it - order_.begin()));
        return match;
    }
    for (int i = 0; i < int(order_.size()); ++i) {
        const QVariant& v = order_[i]->values.at(idx);
        bool match;
        if (text) {
            // A NULL matches no text, not even an empty one.
            if (v.isNull()) continue;
            const QString s = v.toString();
            match = options & PartialKey ? s.startsWith(t, cs) : s.compare(t, cs) == 0;
        } else {
            // Here a NULL sought finds a record whose field is NULL, because two NULLs compare as
            // equal.
            match = compareStored(v, target) == 0;
        }
        if (match) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

// ---- Master/detail ----

void ClientDataset::addDetail(ClientDataset* detail, const QString& masterField, const QString& detailField)
{
    addDetail(detail, QStringList{masterField}, QStringList{detailField});
}

// Links fields in pairs by their position in the two lists. The master field names also serve as
// the parameter names in the detail's query, so its text has to use them. The pointer is kept
// without ownership. Link the detail before opening the master, whose open() then opens it too.
void ClientDataset::addDetail(ClientDataset* detail, const QStringList& masterFields, const QStringList& detailFields)
{
    detail->master_ = this;
    detail->masterFields_.clear();
    detail->detailFields_.clear();
    for (const QString& name : masterFields) detail->masterFields_ << name.toUpper();
    for (const QString& name : detailFields) detail->detailFields_ << name.toUpper();
    details_.push_back(detail);
}

// Copies the link values from a master row into a detail row, converting them to the detail's
// field types. It writes to the row directly, so it needs no edit state and sends no signals, and
// it works on rows not in view, as the apply needs. A pair with an unknown field is skipped.
void ClientDataset::takeLink(const ClientDataset& master, const RowData& masterRow, RowData& row) const
{
    for (qsizetype i = 0; i < masterFields_.size() && i < detailFields_.size(); ++i) {
        const int mi = master.indexOfField(masterFields_[i]);
        const int di = indexOfField(detailFields_[i]);
        if (mi >= 0 && di >= 0)
            row.values[di] = fields_[di]->toStorage(fields_[di]->normalise(master.fields_[mi]->fromStorage(masterRow.values.at(mi))));
    }
}

// Switches a detail to the rows of its master's current record and goes to the first. The rows are
// read at the first visit and kept, so returning to a master record shows the same rows with their
// unapplied changes.
void ClientDataset::masterScrolled()
{
    if (!master_) return;
    if (!master_->isActive()) return close();
    // The record being edited belongs to the store about to be left, so it is posted while that
    // store is still in place.
    if (state_ == State::Insert || state_ == State::Edit) post();
    const RowData* m = master_->currentRow();
    if (!m) {
        store_ = std::make_shared<DatasetStore>();
        // With no master record the query still runs once with NULL links, so that the columns are
        // known; its rows are thrown away.
        if (!fieldsRead_) {
            for (const QString& name : masterFields_) setParam(name, QVariant());
            fetchInto(*store_);
            store_->rows.clear();
        }
    } else {
        auto it = detailStores_.find(m->id);
        if (it == detailStores_.end()) {
            auto store = std::make_shared<DatasetStore>();
            for (const QString& name : masterFields_) {
                const int mi = master_->indexOfField(name);
                // A new master record has no details in the database yet, even if its key already
                // has a value, so the links go in as NULL.
                setParam(name, mi >= 0 && m->status != RowStatus::Inserted ? master_->fields_[mi]->fromStorage(m->values.at(mi))
                                                                           : QVariant());
            }
            fetchInto(*store);
            if (m->status == RowStatus::Inserted) store->rows.clear();
            // Remembered only after the read succeeded; after a failure the next visit reads
            // again.
            it = detailStores_.emplace(m->id, store).first;
        }
        store_ = it->second;
    }
    const bool wasActive = isActive();
    state_ = State::Browse;
    editBackup_.clear();
    current_ = -1;
    rebuildOrder(nullptr);
    emit reset();
    // Moving from one master record to another keeps the detail in browse state, so the change is
    // announced only when it was closed before.
    if (!wasActive) emit stateChanged(state_);
    // Through moveTo, so details of this detail are switched in their turn.
    moveTo(0);
}

}  // namespace fw::data
