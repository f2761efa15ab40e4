/*
 * Ties Qt input widgets to one field of a dataset's current row, in both directions. Dataset
 * signals lead to refresh(), which hands showValue() the field, or null when there is no row; what
 * the user types or picks goes through store(), which writes the field while the dataset is
 * inserting or editing. Flags raised around each direction keep one from setting off the other.
 * DBEdit puts a stage between: its text may wait as pending until the edit is left or a save calls
 * commitPending(), and a refused text stays in the edit, which takes the focus back.
 */
#include "framework/ui/DataControls.h"
#include <algorithm>
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Calculator.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/KeyFilter.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QValidator>
#include <atomic>

namespace fw::ui {
namespace {

// Starts at 1 and is counted up by each DataControl constructor, so a control made later has the
// higher number.
std::atomic<quint64> nextCreationOrder{1};

// Turns letters into capitals and refuses characters outside an allowed set.
class CharacterValidator : public QValidator {
public:
    CharacterValidator(bool upper, QString allowed, QObject* parent)
        : QValidator(parent), upper_(upper), allowed_(std::move(allowed)) {}
    // Changes the input in place before the allowed set is looked at: with capitals on, a typed
    // 'a' is tested as 'A', so a set holding just small letters would refuse it.
    State validate(QString& input, int&) const override
    {
        if (upper_) input = input.toUpper();
        // An empty set allows everything, and codes below 32 pass in any case. One refused
        // character makes the whole text Invalid, so the line edit drops that entire change, a
        // paste included.
        if (!allowed_.isEmpty())
            for (const QChar c : input)
                if (c.unicode() >= 32 && !allowed_.contains(c)) return Invalid;
        return Acceptable;
    }

private:
    bool upper_;
    QString allowed_;
};

// The Insert state is tested first because a row being inserted into an empty dataset is already
// one to show.
bool hasRow(const data::ClientDataset* ds)
{
    if (!ds || !ds->isActive()) return false;
    return ds->state() == data::ClientDataset::State::Insert || !ds->isEmpty();
}

}  // namespace

// Searches the whole window, since the label may sit in another container than the control. A
// buddy label reading '&Valor:' gives 'Valor'.
QString labelOf(const QWidget* control)
{
    for (const QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    return {};
}

QString refusedText(const QString& caption, const QString& typed, const QString& refusal)
{
    // One arg() call fills the three places together, so a '%1' or '%3' inside the typed text
    // stays as typed.
    return QStringLiteral("Campo %1: '%2' %3.").arg(caption, typed, refusal);
}

// ---- DataControl

DataControl::DataControl() : creationOrder_(nextCreationOrder++) {}

// In these controls the widget base is destroyed after this one, so without the disconnect its
// connections would still be live while their lambdas point at a DataControl already gone.
DataControl::~DataControl()
{
    for (const auto& c : connections_) QObject::disconnect(c);
}

// May be called again: the old connections go first, or the control would still answer to a
// dataset it no longer shows. A null dataset leaves it unbound and blank.
void DataControl::bind(data::ClientDataset* dataset, const QString& fieldName)
{
    for (const auto& c : connections_) QObject::disconnect(c);
    connections_.clear();
    dataset_ = dataset;
    fieldName_ = fieldName;
    if (dataset) {
        QWidget* w = widget();
        auto again = [this] { refresh(); };
        // Its field written by something other than this control: shown, also when the value is the one it held.
        auto written = [this](int index) {
            const data::Field* f = field();
            // storing_ is up while store() writes, so the control's own write is not shown back to
            // it; writes to other fields of the row are passed over here too.
            if (storing_ || !f || f->index() != index) return;
            showingWritten_ = true;
            refresh();
            showingWritten_ = false;
        };
        connections_ << QObject::connect(dataset, &data::ClientDataset::fieldWritten, w, written)
                     << QObject::connect(dataset, &data::ClientDataset::reset, w, again)
                     << QObject::connect(dataset, &data::ClientDataset::rowChanged, w, again)
                     << QObject::connect(dataset, &data::ClientDataset::scrolled, w, again)
                     << QObject::connect(dataset, &data::ClientDataset::stateChanged, w, again);
    }
    refresh();
}

// The field is looked up by name at each call and not kept, so closing or reopening the dataset
// leaves no stale pointer in the control. Callers must expect null.
data::Field* DataControl::field() const
{
    if (!dataset_ || !dataset_->isActive()) return nullptr;
    return dataset_->findField(fieldName_);
}

// Edits paint their background from Base. A check box uses Button, and needs auto-fill for it to
// show. color() reads Base back for each kind, so the two roles are set together.
void DataControl::setColor(const QColor& color)
{
    QWidget* w = widget();
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
    w->setAutoFillBackground(kind() == ControlKind::CheckBox);
}

// Tries the buddy label, then a button's own text, then the field's display label. The object name
// comes last and also covers a closed dataset, where field() gives null.
QString DataControl::caption() const
{
    const QWidget* w = const_cast<DataControl*>(this)->widget();
    if (const QString label = labelOf(w); !label.isEmpty()) return label;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        return button->text().remove(QLatin1Char('&')).trimmed();
    const data::Field* f = field();
    return f ? f->displayLabel() : w->objectName();
}

QColor DataControl::color() const
{
    return const_cast<DataControl*>(this)->widget()->palette().color(QPalette::Base);
}

void DataControl::storeAsShown()
{
    data::Field* f = field();
    if (!isUpperCase() || !f || !editing() || f->type() != data::FieldType::String || f->isNull()) return;
    const QString text = f->asString();
    // Written past store(), so storing_ stays down and a fieldWritten signal for this write
    // refreshes the control. A text already in capitals is not written again.
    if (text != text.toUpper()) f->setValue(text.toUpper());
}

void DataControl::refresh()
{
    // A refresh arriving while store() writes is dropped; it could otherwise replace the very text
    // being stored.
    if (storing_) return;
    // While this is up store() turns down every value, so changes that showValue() makes to the
    // widget cannot come back as writes to the field.
    refreshing_ = true;
    showValue(hasRow(dataset_) ? field() : nullptr);
    refreshing_ = false;
}

bool DataControl::editing() const
{
    return dataset_ && (dataset_->state() == data::ClientDataset::State::Insert ||
                        dataset_->state() == data::ClientDataset::State::Edit);
}

// Gives false without a field, during a refresh, when no edit is under way, or when setValue()
// throws an Error. With auto-edit on, a browsed row is first put into editing; an empty dataset
// has no row for that.
bool DataControl::store(const QVariant& value)
{
    data::Field* f = field();
    if (!f || refreshing_) return false;
    if (!editing() && autoEdit_ && dataset_->state() == data::ClientDataset::State::Browse && !dataset_->isEmpty())
        dataset_->edit();
    if (!editing()) return false;
    storing_ = true;
    try {
        f->setValue(value);
    } catch (const fw::Error& e) {
        // Lowered before refresh() is called, which does nothing while it is up: the value that
        // was turned down would stay on show.
        storing_ = false;
        Messages::inform(e.message());
        refresh();
        return false;
    }
    storing_ = false;
    return true;
}

// ---- DBEdit

DBEdit* DBEdit::displayOnly(const QString& name, QWidget* parent)
{
    auto* edit = new DBEdit(name, parent);
    setReadOnlyBox(edit);
    return edit;
}

DBEdit::DBEdit(const QString& name, QWidget* parent) : ValueEdit(parent)
{
    setObjectName(name);
    // textEdited comes from the user's changes and not from setText(), so showing a value does not
    // mark it pending. Plain text goes to the field at each change unless commit-on-exit is set.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (commitOnExit_ || readsWhole()) pending_ = true;
        else commitText(false);
    });
}

// False without a field, so an unbound edit counts as plain text.
bool DBEdit::readsWhole() const
{
    const data::Field* f = field();
    return f && f->type() != data::FieldType::String && f->type() != data::FieldType::Blob;
}

// For fields read whole the text itself is compared too, because setText() changes it without
// textEdited and so leaves pending_ down.
bool DBEdit::typedSinceShown() const
{
    return pending_ || (readsWhole() && QLineEdit::text() != shown_);
}

// True also covers having nothing to write, no edit under way and a read-only edit, so a save can
// go on in those cases.
bool DBEdit::commitPending()
{
    if (!typedSinceShown() || !editing() || isReadOnly()) return true;
    if (isRefused()) {  // told already when the edit was left
        setFocus();
        return false;
    }
    if (!commitText(true)) {
        setFocus();
        return false;
    }
    refresh();
    return true;
}


// The mask goes in before the value is shown again, so the value is laid into its places. Clearing
// the mask of a bound date field does not last: showValue() puts the date mask back.
DBEdit* DBEdit::setEditMask(const QString& mask)
{
    mask_ = mask;
    setInputMask(mask.isEmpty() ? QString() : masks::toInputMask(mask));
    refresh();
    return this;
}

DBEdit* DBEdit::setUpperCase(bool upper)
{
    upper_ = upper;
    installFilter();
    return this;
}

DBEdit* DBEdit::setAllowedCharacters(const QString& characters)
{
    allowed_ = characters;
    installFilter();
    return this;
}

void DBEdit::installFilter()
{
    // setValidator() does not delete the validator it replaces, which as a child of the edit would
    // live on beside the new one after each change of settings.
    delete validator();
    setValidator(upper_ || !allowed_.isEmpty() ? new CharacterValidator(upper_, allowed_, this) : nullptr);
}

// A blank masked text still holds its fixed characters, such as the slashes of a date, so it is
// judged against the mask and not by its length.
bool DBEdit::isEmptyForMandatory() const
{
    if (!mask_.isEmpty()) return masks::isEmpty(displayText(), mask_);
    return text().isEmpty();
}

// Besides showing the value, sets the point from which typedSinceShown() measures. The date mask
// and the length limit are set here because the field's type and size are known only once the
// dataset is open.
void DBEdit::showValue(const data::Field* f)
{
    if (f && f->type() == data::FieldType::Date && mask_.isEmpty()) {
        mask_ = masks::Data;
        setInputMask(masks::toInputMask(mask_));
    }
    if (f && f->type() == data::FieldType::String && mask_.isEmpty() && f->size() > 0) setMaxLength(f->size());
    QString text;
    if (f && !f->isNull()) text = f->type() == data::FieldType::String ? f->asString() : f->screenText();
    if (f && f->type() == data::FieldType::Date && f->isNull()) text.clear();
    if (upper_) text = text.toUpper();  // a value the program wrote shows as it will be stored
    if (f && f->type() == data::FieldType::Decimal) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Another field of the row changed: what the clerk typed here and has not finished stays. A value written
    // into this field (a search's choice of the row picked before the key was cleared) replaces it.
    if (f && editing() && typedSinceShown() && text == shownValue_ && !showingWrittenValue()) return;
    pending_ = false;
    refusedText_.clear();
    shownValue_ = text;
    // setText() moves the cursor and drops the selection, so an equal text is left alone.
    if (text != QLineEdit::text() || (text.isEmpty() && !isEmptyForMandatory())) setText(text);
    // Read back from the edit, since a mask or the length limit can change what was set. A blank
    // date reads back as its slashes; compared with an empty text it would look typed.
    shown_ = QLineEdit::text();
    homeWhenBlank();
}

// Keeps the exact text, so isRefused() holds until that text is changed, and keeps it pending so a
// later save does not pass over it. Both are set before the message, so events handled while it is
// up already find the text refused.
bool DBEdit::refuse(const QString& message)
{
    refusedText_ = QLineEdit::text();
    pending_ = true;
    Messages::inform(message);
    return false;
}

bool DBEdit::commitText(bool finished)
{
    // Taken down first; refuse() and storeTyped() raise it again when the text stays unwritten.
    pending_ = false;
    const data::Field* f = field();
    if (!f || !editing()) return true;
    const QString typed = QLineEdit::text().trimmed();
    const bool empty = isEmptyForMandatory();
    auto refusal = [&](const QString& why) { return refuse(refusedText(caption(), displayText().trimmed(), why)); };
    switch (f->type()) {
    case data::FieldType::Date: {
        if (empty) return store(QVariant());
        const QDate date = typedDate(this);
        if (date.isValid()) return storeTyped(date, finished);
        return refusal(QStringLiteral("não é uma data válida"));
    }
    case data::FieldType::Integer:
    case data::FieldType::Decimal: {
        if (empty) return store(QVariant());
        const bool integer = f->type() == data::FieldType::Integer;
        // The number of decimals allowed goes to the reader, 0 for an integer field, and what
        // comes back is either a number or the reason for refusing it.
        const ptbr::TypedNumber number = ptbr::readNumber(typed, integer ? 0 : f->scale());
        if (!number.value) return refusal(number.refusal);
        // Tested before storing, so a number the field cannot hold stays in the edit as a refused
        // text instead of ending as an error out of setValue().
        if (const QString beyond = f->outOfRange(*number.value); !beyond.isEmpty()) return refusal(beyond);
        return storeTyped(integer ? QVariant(static_cast<qlonglong>(number.value->integerPart())) : QVariant::fromValue(*number.value),
                          finished);
    }
    default:
        if (!finished && readsWhole()) return true;
        if (empty) return store(QVariant());
        // text() leaves out the blank places of a mask, so '1 3' would be stored as '13'.
        // displayText() keeps the gap, and each digit its position.
        if (!mask_.isEmpty() && !hasAcceptableInput()) return storeTyped(displayText(), finished);
        return storeTyped(QLineEdit::text(), finished);
    }
}

// A change handler that refused what was typed told the clerk and cleared the field: the edit keeps the text,
// as for a value the edit itself refuses, so the clerk mends it where it was typed.
bool DBEdit::storeTyped(const QVariant& value, bool finished)
{
    if (!store(value)) return false;
    const data::Field* f = field();
    // Blank input does not come through here, as commitText() stores null for it directly. A field
    // found empty after a finished write has therefore been cleared by something else. Unfinished
    // writes are not tested, so typing is not interrupted.
    if (!finished || !f || !(f->isNull() || f->asString().isEmpty())) return true;
    refusedText_ = QLineEdit::text();
    pending_ = true;
    return false;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // The filter is chosen by the field's type at each key, so binding to another field needs no
    // further step.
    if (const data::Field* f = field(); f && !isReadOnly()) {
        if (f->type() == data::FieldType::Decimal && swallowsKey(*event, &signedMoneyKey)) return;
        if (f->type() == data::FieldType::Integer && swallowsKey(*event, &signedNumberKey)) return;
    }
    ValueEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    // Another window or a popup taking the focus for a while is no leaving: what is typed stays as it is.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        ValueEdit::focusOutEvent(event);
        return;
    }
    // A field read whole is written only if its text differs from what was shown. Plain text is
    // written again on leaving even though each keystroke was stored, because only a finished
    // write notices that a change handler cleared the field; with commit-on-exit it must be
    // pending.
    const bool commit = editing() && !isReadOnly() && (readsWhole() ? typedSinceShown() : pending_ || !commitOnExit_);
    if (commit && commitText(true)) refresh();
    else if (!field() && !isReadOnly() && mask_ == masks::Data && !isRefused() && !isDateBlank(this) &&
             !typedDate(this).isValid())
        // A dialog's date (no field behind it) is refused when left, as a record page's is.
        refuse(refusedText(caption(), displayText().trimmed(), QStringLiteral("não é uma data válida")));
    ValueEdit::focusOutEvent(event);
    // Also true of a text refused earlier and not changed since, so trying to leave a second time
    // does not get past it. exited() is held back meanwhile, and no exit handler runs on a refused
    // text.
    if (!isRefused()) {
        emit exited();
        return;
    }
    // A refused text keeps the focus, selected so what is typed next replaces it, until it is mended or the
    // change is cancelled.
    setFocus();
    selectAll();
}

bool DBEdit::selectsOnEntry() const
{
    return !isReadOnly() && (readsWhole() || !mask_.isEmpty());
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    ValueEdit::focusInEvent(event);
    // Moving the cursor would drop a selection made on entry, so it is moved only when there is
    // none.
    if (!hasSelectedText()) homeWhenBlank();
}

// A blank masked edit takes the first digit typed at its first place, however it was reached.
void DBEdit::homeWhenBlank()
{
    if (hasFocus() && !mask_.isEmpty() && !isReadOnly() && masks::isEmpty(displayText(), mask_)) setCursorPosition(0);
}

// ---- DBDateEdit

DBDateEdit::DBDateEdit(const QString& name, QWidget* parent) : DBEdit(name, parent)
{
    // showValue() sets this mask only for a bound date field; set here, it also serves a dialog's
    // edit that has no field.
    setEditMask(masks::Data);
    setUpDateTyping(this, [this](const QDate& date) { pick(date); });
}

void DBDateEdit::showCalendar()
{
    popUpCalendar(this, [this](const QDate& date) { pick(date); });
}

// Shared by the calendar and the up and down keys. setText() emits no textEdited, so the value has
// to be committed here. With the dataset open but not being edited, nothing is written and
// refresh() puts the field's value back.
void DBDateEdit::pick(const QDate& date)
{
    setText(ptbr::formatDate(date));
    if (dataset() && commitText(true)) refresh();  // an edit without a field just keeps the date
}

// ---- DBCalcEdit

DBCalcEdit::DBCalcEdit(const QString& name, QWidget* parent) : DBEdit(name, parent)
{
    setAlignment(Qt::AlignRight);
    QAction* button = addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Calculadora"));
    connect(button, &QAction::triggered, this, &DBCalcEdit::showCalculator);
}

void DBCalcEdit::showCalculator()
{
    if (isReadOnly()) return;
    // A text that cannot be read as a number opens the calculator on a default Decimal.
    auto* calculator = new Calculator(ptbr::readNumber(text()).value.value_or(Decimal()), this);
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    connect(calculator, &Calculator::accepted, this, [this](const Decimal& value) {
        const data::Field* f = field();
        // A field with a scale of 3 gets three decimals; an edit with no field gets two.
        setText(ptbr::formatNumber(value, f && f->scale() > 0 ? f->scale() : 2));
        commitText(true);
        refresh();
    });
    calculator->move(mapToGlobal(QPoint(0, height())));
    calculator->show();
}

// ---- DBMemo

DBMemo::DBMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // store() would turn down a write during a refresh by itself, but the capitals step below
        // would still alter the text being shown.
        if (refreshing()) return;
        QString text = toPlainText();
        if (upper_ && text != text.toUpper()) {
            const int position = textCursor().position();
            // setPlainText() would set off this handler again and send the cursor to the start, so
            // signals are blocked and the position is put back afterwards.
            QSignalBlocker block(this);
            setPlainText(text.toUpper());
            QTextCursor cursor = textCursor();
            cursor.setPosition(position);
            setTextCursor(cursor);
            text = text.toUpper();
        }
        store(text.isEmpty() ? QVariant() : QVariant(text));
    });
}

bool DBMemo::isEmptyForMandatory() const
{
    const QString text = toPlainText();
    // all_of() holds for an empty range, so a memo with no text at all counts as empty too.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

DBMemo* DBMemo::setEnterBreaksLine(bool breaks)
{
    setProperty(kEnterBreaksLine, breaks);
    return this;
}

void DBMemo::showValue(const data::Field* f)
{
    const QString text = f ? f->asString() : QString();
    // Setting an equal text would throw the cursor back to the start whenever a refresh came
    // during typing.
    if (text != toPlainText()) setPlainText(text);
}

// ---- GuardedComboBox, DBComboBox

void GuardedComboBox::showPopup()
{
    if (!readOnly_) QComboBox::showPopup();
}

void GuardedComboBox::keyPressEvent(QKeyEvent* event)
{
    // An ignored key goes on to the parent widget, so the form's own keys still work while the box
    // is locked.
    if (readOnly_ && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) return event->ignore();
    QComboBox::keyPressEvent(event);
}

void GuardedComboBox::wheelEvent(QWheelEvent* event)
{
    if (!readOnly_) QComboBox::wheelEvent(event);
}

DBComboBox::DBComboBox(const QString& name, QWidget* parent, bool typed) : GuardedComboBox(parent)
{
    setObjectName(name);
    setEditable(typed);
    // activated is emitted for the user's choice and not for setCurrentIndex(), so showing a value
    // stores nothing.
    connect(this, &QComboBox::activated, this, [this] { chosen(); });
    if (typed)
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { chosen(); });
}

// Clearing loses the current choice, and refresh() finds it again among the new items. setValues()
// refreshes as well, so the two can be called in either order.
DBComboBox* DBComboBox::setItems(const QStringList& items)
{
    QSignalBlocker block(this);
    clear();
    addItems(items);
    refresh();
    return this;
}

DBComboBox* DBComboBox::setValues(const QStringList& values)
{
    values_ = values;
    refresh();
    return this;
}

void DBComboBox::chosen()
{
    if (readOnly_) return;
    // With values set, the position decides: items 'Sim' and 'Não' with values 'S' and 'N' store
    // 'N' for the second. A position past the end of the values gives an empty text, which is
    // stored as null.
    const QString stored = values_.isEmpty() ? currentText() : values_.value(currentIndex());
    store(stored.isEmpty() ? QVariant() : QVariant(stored));
}

void DBComboBox::setReadOnlyState(bool readOnly)
{
    readOnly_ = readOnly;
    // The line edit of a typed box has its own context menu, through which text could still be
    // pasted if just the box's keys were stopped.
    if (lineEdit()) lineEdit()->setReadOnly(readOnly);
    if (libraryKind_) setEnabled(!readOnly);
}

void DBComboBox::showValue(const data::Field* f)
{
    QSignalBlocker block(this);
    // shownAs_ runs before the look-up, so its result, not the stored text, is what must match an
    // item, or a value where values are set.
    const QString value = !f ? QString() : shownAs_ ? shownAs_(f->asString()) : f->asString();
    const int index = values_.isEmpty() ? findText(value) : static_cast<int>(values_.indexOf(value));
    setCurrentIndex(index);
    if (isEditable() && index < 0) setEditText(value);
    // A stored text that is none of the items is still shown as it is.
    if (!isEditable()) setPlaceholderText(index < 0 ? value : QString());
}

// ---- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(const QString& name, QWidget* parent) : GuardedComboBox(parent)
{
    setObjectName(name);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!readOnly_) store(keys_.value(index));
    });
}

void DBLookupComboBox::setList(data::ClientDataset* list, const QString& keyField, const QString& listField)
{
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    reloadList();
}

// Fills items and keys in one walk, so position i in the box belongs to keys_[i]. The walk moves
// the list dataset's own current row, which is noted first and put back after.
void DBLookupComboBox::reloadList()
{
    QSignalBlocker block(this);
    clear();
    keys_.clear();
    if (list_ && list_->isActive()) {
        const int at = list_->recNo();
        for (list_->first(); !list_->eof(); list_->next()) {
            keys_ << list_->field(keyField_).value();
            addItem(list_->field(listField_).asString());
        }
        if (at > 0) list_->setRecNo(at);
    }
    refresh();
}

QVariant DBLookupComboBox::currentKey() const { return keys_.value(currentIndex()); }

void DBLookupComboBox::setReadOnlyState(bool readOnly)
{
    readOnly_ = readOnly;
    setEnabled(!readOnly);
}

void DBLookupComboBox::showValue(const data::Field* f)
{
    QSignalBlocker block(this);
    int index = -1;
    // Keys are compared as text, so a 7 held as a number matches a 7 held as a string. The first
    // of duplicate keys wins; a key missing from the list shows no choice, and the field keeps it.
    if (f && !f->isNull())
        for (int i = 0; i < keys_.size(); ++i)
            if (keys_[i].toString() == f->value().toString()) { index = i; break; }
    setCurrentIndex(index);
}

// ---- DBCheckBox

DBCheckBox::DBCheckBox(const QString& name, const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    setObjectName(name);
}

DBCheckBox* DBCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    valueChecked_ = checked;
    valueUnchecked_ = unchecked;
    refresh();
    return this;
}

void DBCheckBox::showValue(const data::Field* f)
{
    QSignalBlocker block(this);
    // Unlike an unfinished text in DBEdit, a tick still waiting to be written gives way to any
    // refresh.
    pending_ = false;
    // Anything but the exact ticked text shows as unticked: with 'S' set, so does 's'.
    setChecked(f && f->asString() == valueChecked_);
}

// Qt calls this for a click or the Space key, not for setChecked(), so only the user's ticks pass
// here. With no edit under way the box stays as it was.
void DBCheckBox::nextCheckState()
{
    if (readOnly_ || !editing()) return;
    QCheckBox::nextCheckState();
    if (commitOnExit_) pending_ = true;
    else store(isChecked() ? valueChecked_ : valueUnchecked_);
}

void DBCheckBox::commitPending()
{
    if (!pending_) return;
    // Taken down before store(), whose error message may take the focus: focusOutEvent() would
    // then call this again and write a second time.
    pending_ = false;
    if (!store(isChecked() ? valueChecked_ : valueUnchecked_)) refresh();
}

void DBCheckBox::focusOutEvent(QFocusEvent* event)
{
    // Written whatever took the focus, another window or a popup included, where DBEdit would
    // wait.
    commitPending();
    QCheckBox::focusOutEvent(event);
}

// With no hit the box does not even look pressed under the mouse; Space is stopped separately in
// keyPressEvent().
bool DBCheckBox::hitButton(const QPoint& pos) const { return !readOnly_ && QCheckBox::hitButton(pos); }

void DBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_ && event->key() == Qt::Key_Space) return;
    QCheckBox::keyPressEvent(event);
}

// ---- DBRadioGroup

DBRadioGroup::DBRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                           QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), items_(items)
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    // The count divides below, so it must be at least 1.
    columns = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The button's id is the item's index, on which itemIndex(), choose() and showValue()
        // rely.
        buttons_->addButton(button, i);
        // Filled row by row: with 2 columns, item 3 goes to row 1, column 1.
        layout->addWidget(button, i / columns, i % columns);
    }
    connect(buttons_, &QButtonGroup::idClicked, this, &DBRadioGroup::choose);
}

int DBRadioGroup::itemIndex() const { return buttons_->checkedId(); }

DBRadioGroup* DBRadioGroup::setValues(const QStringList& values)
{
    values_ = values;
    refresh();
    return this;
}

void DBRadioGroup::choose(int index)
{
    const QStringList& stored = values_.isEmpty() ? items_ : values_;
    // After a click the button is already checked when this runs, so a choice that is out of
    // range, locked or not stored has to be undone on screen.
    if (index >= 0 && index < stored.size() && !readOnly_ && store(stored[index])) return;
    refresh();  // refused: show the field's value again
}

void DBRadioGroup::showValue(const data::Field* f)
{
    const int index = f ? static_cast<int>((values_.isEmpty() ? items_ : values_).indexOf(f->asString())) : -1;
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // the loop; otherwise a value matching no item (index -1) would leave the old choice standing.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(buttons_->id(b) == index);
    buttons_->setExclusive(true);
}

// ---- UpperCaseEdit

UpperCaseEdit::UpperCaseEdit(const QString& name, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(name);
    // The allowed set is empty, so no character is refused and the validator just makes capitals.
    setValidator(new CharacterValidator(true, QString(), this));
}

}  // namespace fw::ui
