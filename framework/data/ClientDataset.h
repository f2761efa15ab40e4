#pragma once
#include "framework/data/Query.h"
#include "framework/money/Decimal.h"
#include "framework/text/PtBr.h"
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <vector>

class QSqlRecord;

namespace fw::data {

class ClientDataset;
struct DatasetStore;
struct RowData;

// Type of a field, from the column's prefix: N_ Decimal, I_ Integer, D_ Date, T_ Time, B_ Blob,
// BB_ and other text columns String; a column without a prefix that is not text keeps its database type.
enum class FieldType { String, Integer, Decimal, Date, Time, DateTime, Blob };
FieldType fieldTypeForColumn(const QString& columnName);

// One column of a client dataset, read and written on the current row.
class Field {
public:
    QString name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }    // width in characters of a text field
    int scale() const { return scale_; }  // decimal places of a Decimal field
    bool isRequired() const { return required_; }
    void setRequired(bool required) { required_ = required; }
    bool isKey() const { return key_; }
    void setKey(bool key) { key_ = key; }
    // Display mask in the system's notation ("0000", "#,##0.00", "dd/mm/yyyy"); empty shows the value plainly.
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }
    int index() const { return index_; }
    ClientDataset& dataset() const { return *dataset_; }
    // Whether applyUpdates writes this field (it comes from the update table).
    bool isUpdatable() const { return !origin_.isEmpty(); }
    // An update finds its row only while this column still holds the value read, whether or not the update
    // changes it (changed columns are always compared).
    bool guardsUpdates() const { return guardsUpdates_; }
    void setGuardsUpdates(bool guards) { guardsUpdates_ = guards; }

    // Value on the current row: QString, qint64, fw::Decimal, QDate, QTime, QDateTime or QByteArray; null QVariant when NULL.
    QVariant value() const;
    // Value as it was read from the database (before the pending change).
    QVariant oldValue() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;       // text; numbers plain ("12.50"), dates "dd/mm/yyyy"; empty for NULL
    qint64 asInteger() const;       // 0 for NULL
    Decimal asDecimal() const;      // exact; zero for NULL
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The value formatted by the display format (what printouts show).
    QString displayText() const;
    // What grids and edits show: the display text, an amount without a display format as pt-BR money ("1.234,56").
    QString screenText() const;

    // Why the column cannot hold a number (beyond its INTEGER, SMALLINT or NUMERIC(p,s), at the field's scale,
    // or beyond the field's own range), in words that follow the typed text; empty when it can, and for fields
    // that are not numbers.
    QString outOfRange(const Decimal& value) const;
    // A range narrower than the column's, named by outOfRange: a percentage's 0 to 100.
    void setRange(const ptbr::NumberRange& range) { range_ = range; }

    // Stores a value converted to the field's type (the dataset must be in Insert or Edit).
    // Throws fw::Error for a value that cannot be converted, a number the column cannot hold or text outside
    // WIN1252; runs onChange.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    Field& operator=(const QVariant& value) { setValue(value); return *this; }

    // Called after each change of the value (the form's field-change handler).
    std::function<void(Field&)> onChange;

private:
    friend class ClientDataset;
    friend struct ApplyRun;
    QVariant normalise(const QVariant& value) const;
    QVariant normaliseValue(const QVariant& value) const;  // normalise() before the range check
    QVariant fromStorage(const QVariant& stored) const;
    QVariant toStorage(const QVariant& value) const;

    ClientDataset* dataset_ = nullptr;
    int index_ = 0;
    QString name_;
    QString origin_;  // column name in the update table, empty when not written
    FieldType type_ = FieldType::String;
    int size_ = 0;
    int scale_ = 0;
    int bytes_ = 0;  // bytes of an integer column (0: unknown)
    bool required_ = false;
    bool key_ = false;
    bool guardsUpdates_ = false;
    QString displayFormat_;
    QString displayLabel_;
    std::optional<ptbr::NumberRange> range_;
    bool declared_ = false;
    bool nativeType_ = false;  // type taken from the column (no prefix), not from the name
};

// What applyUpdates did when it did not raise.
struct ApplyResult {
    int applied = 0;           // rows written
    int rejected = 0;          // rows the database did not take (the row to update or delete was not found)
    QStringList reasons;       // one line per rejected row
    bool ok() const { return rejected == 0; }
};

// How applyUpdates takes a change it finds already in the database exactly as it writes it (an update whose row was
// changed into what it writes, an insert whose key holds the row it inserts): rejected as any other change made
// elsewhere, or applied with nothing to write, for a save tried again after the answer to its commit was lost (the
// change found is then its own). A row such a commit may have written is taken so until it is read again, and an
// update of it also finds it holding what that commit wrote.
enum class FoundWritten { Rejected, Applied };

// Rows of a query held in memory, browsed and edited there, and written back only by applyUpdates.
class ClientDataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit ClientDataset(QObject* parent = nullptr);
    explicit ClientDataset(Provider* provider, QObject* parent = nullptr);
    ~ClientDataset() override;

    void setProvider(Provider* provider) { provider_ = provider; }
    Provider* provider() const { return provider_; }

    // Own text sent in place of the query's (the provider must allow it); empty returns to the query's text.
    void setCommandText(const QString& sql);
    QString commandText() const { return commandText_; }

    // Parameters of the next open (taken over from the query's values, which they override).
    void fetchParams();
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Reads every row of the query into memory; throws DatabaseError. Open again after close() to refresh.
    void open();
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Navigation over the rows in the order of the current index (or of the query).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return current_ + 1; }  // 1-based; 0 when empty
    void setRecNo(int recNo);
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }

    // Fields, by position or name (name match ignores case).
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_.at(index); }
    Field& field(const QString& name) const;  // throws fw::Error when there is no such field
    Field* findField(const QString& name) const;
    Field& operator[](const QString& name) const { return field(name); }
    QStringList fieldNames() const;
    // Declares a field before the first open so its settings (width, display format, key, required, onChange)
    // are in place; open() keeps declared and earlier fields by name and takes type and scale from the column.
    Field& declareField(const QString& name, int size = 0);
    // Value and display text of a field on any row (1-based), without moving; for grids.
    QVariant valueAt(int recNo, int fieldIndex) const;
    // Puts one value per row, in the rows' order, into a field as if the query had returned it: no pending change,
    // one reset for the views. For a column the program computes after reading (the typed line of each debt).
    // Throws fw::Error outside Browse or when the count of values is not the count of rows.
    void fillField(Field& field, const std::vector<QVariant>& values);
    QString displayTextAt(int recNo, int fieldIndex) const;
    QString screenTextAt(int recNo, int fieldIndex) const;

    // Row editing. append() adds at the end, insert() before the current row; both enter Insert and run onAfterInsert.
    void append();
    void insert();
    void edit();    // enters Edit and runs onAfterEdit
    void post();    // runs onBeforePost (which may throw to stop), checks required fields, keeps the row as pending change
    void cancel();  // drops the insert or the changes of the edit
    // Puts values the current row held back on it (Insert or Edit), as they were: no conversion, no check and no
    // onChange, so nothing is read (what a handler makes of them was made when they were set). For a failed save.
    void putBack(const QVariantList& values);
    // The current row, a pending insert, may already be written as `values` (the row of field values a save whose
    // commit's answer was lost wrote): its insert that finds its key holding them takes that row as its own and
    // writes on it what differs (FoundWritten).
    void setMayHaveWritten(const QVariantList& values);
    void remove();  // deletes the current row (pending until applied)

    // Writes the pending changes (and those of nested details) in one transaction: updates set only the changed
    // columns of the row found by the key it had when read, deletes by key, inserts the row.
    // On a database error: rolls back, keeps every change pending and throws DatabaseError.
    // When rows are rejected: rolls back, keeps every change pending and returns them counted.
    ApplyResult applyUpdates(FoundWritten foundWritten = FoundWritten::Rejected);
    // Drops every pending change: rows read come back as read, inserted rows go.
    void cancelUpdates();
    // Pending inserted, changed and deleted rows (details included).
    int changeCount() const;
    // Whether any change is pending (stops at the first one found).
    bool hasPendingChanges() const;

    // A batch over every row: grids and controls are not told of each move and change, and catch up once when
    // the last enableControls() ends it. Calls nest.
    void disableControls();
    void enableControls();

    // In-memory ascending index on one field; empty name returns to the query's order.
    void setIndexFieldName(const QString& name);
    QString indexFieldName() const { return indexField_; }
    // Moves to the first row whose index value is equal to or after `value` (a text matches by its leading part);
    // to the last row when none is. Throws fw::Error when the value cannot be compared with the index field.
    void findNearest(const QVariant& value);
    // Moves to the first row whose field equals the value; false (and no move) when none does.
    // On the index field (case-sensitive) the index finds the row instead of a scan of every row.
    bool locate(const QString& fieldName, const QVariant& value, int options = 0);

    // Makes `detail` a nested dataset: for the current row of this dataset it holds the rows of its own query
    // opened with the parameter named like `masterField` set to this row's value; its changes are applied with
    // this dataset's applyUpdates, and new detail rows get the link field from their master row.
    void addDetail(ClientDataset* detail, const QString& masterField, const QString& detailField);
    // The same on several link fields (a master with a key of two or three columns), paired in order.
    void addDetail(ClientDataset* detail, const QStringList& masterFields, const QStringList& detailFields);
    ClientDataset* master() const { return master_; }

    // Events (one handler each, as the record modules assign them).
    std::function<void(ClientDataset&)> onAfterOpen;
    std::function<void(ClientDataset&)> onAfterInsert;
    std::function<void(ClientDataset&)> onAfterEdit;
    std::function<void(ClientDataset&)> onBeforePost;
    std::function<void(ClientDataset&)> onAfterPost;
    std::function<void(ClientDataset&)> onAfterScroll;

signals:
    // The set of rows or fields changed (open, close, index, apply, cancel of updates).
    void reset();
    // A field of the current row changed value.
    void rowChanged(int recNo);
    // The field at `fieldIndex` of the current row was written, also with the value it held; comes before rowChanged.
    void fieldWritten(int fieldIndex);
    // The current row moved.
    void scrolled(int recNo);
    void stateChanged(fw::data::ClientDataset::State state);

private:
    friend class Field;
    friend struct ApplyRun;
    RowData* currentRow() const;
    QVariant storedValue(int fieldIndex) const;
    void storeValue(int fieldIndex, const QVariant& stored);
    void setState(State state);
    void moveTo(int position);
    void checkBrowse();
    void rebuildOrder(const RowData* keep);
    void buildFields(const QSqlRecord& record);
    void fetchInto(DatasetStore& store);
    void startInsert(int position);
    void masterScrolled();
    void cancelStore(DatasetStore& store);
    int indexOfField(const QString& name) const;

    Provider* provider_ = nullptr;
    QString commandText_;
    Params params_;
    State state_ = State::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::shared_ptr<DatasetStore> store_;
    std::vector<RowData*> order_;  // rows in browse order (deleted rows left out)
    int current_ = -1;             // position in order_
    bool eof_ = true;
    bool bof_ = true;
    QString indexField_;
    // The index field's whole-number values in index order, nulls (which sort first) only counted: a locate's
    // binary search then runs over one flat array instead of reaching into every row it passes.
    std::vector<qint64> indexKeys_;
    int indexNulls_ = 0;
    bool indexKeysValid_ = false;
    void readIndexKeys(int fieldIndex);
    QString updateTable_;
    QVector<QVariant> editBackup_;  // values of the row before edit(), for cancel()
    // Master/detail.
    ClientDataset* master_ = nullptr;
    QStringList masterFields_, detailFields_;
    bool fieldsRead_ = false;  // the columns came from the query (declared fields alone do not count)
    // Copies the link fields of a master row into a new detail row's values.
    void takeLink(const ClientDataset& master, const RowData& masterRow, RowData& row) const;
    std::vector<ClientDataset*> details_;
    std::map<quint64, std::shared_ptr<DatasetStore>> detailStores_;  // by master row
    int controlsDisabled_ = 0;
};

// Disables a dataset's controls for the length of a scope (see ClientDataset::disableControls).
class ControlsDisabled {
public:
    explicit ControlsDisabled(ClientDataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
    ~ControlsDisabled() { dataset_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    ClientDataset& dataset_;
};

}  // namespace fw::data
