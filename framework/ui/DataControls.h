#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/ui/ValueEdit.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

// Data-aware controls: each shows one field of the current row of a client dataset and, while the dataset is
// inserting or editing, writes what is typed back into that field. Typing never starts an edit by itself.
// The record form switches and tests them by their object names (first letter K or C, last letter J).
namespace fw::ui {

// Colours of the record forms: locked fields, editable fields, and the sorted column of a search grid.
inline const QColor CorBloqueado = QColor(0xC0, 0xC0, 0xC0);
inline const QColor CorEditavel = QColor(0xA6, 0xCA, 0xF0);
inline const QColor CorBranco = QColor(Qt::white);

// The text of the label that names `control` (its buddy), without "&" and ":"; empty when none does.
QString labelOf(const QWidget* control);
// What an edit tells the clerk when it refuses a typed text: "Campo Valor: '12,345' tem mais de 2 casas decimais."
QString refusedText(const QString& caption, const QString& typed, const QString& refusal);

enum class ControlKind { Edit, ComboBox, Memo, CheckBox, LibraryComboBox, LookupComboBox, RadioGroup };

class DataControl {
public:
    DataControl();
    virtual ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    virtual ControlKind kind() const = 0;
    virtual QWidget* widget() = 0;

    void bind(data::ClientDataset* dataset, const QString& fieldName);
    data::ClientDataset* dataset() const { return dataset_; }
    QString fieldName() const { return fieldName_; }
    data::Field* field() const;

    // Read-only switch of the record form (library and look-up combo boxes are also disabled while read-only).
    virtual void setReadOnlyState(bool readOnly) = 0;
    virtual bool isReadOnlyState() const = 0;
    void setColor(const QColor& color);
    QColor color() const;
    // The field's caption on the form (its label, or a check box's own text), or the field's name where it has none.
    QString caption() const;
    // Whether the control counts as empty for the mandatory-field test.
    virtual bool isEmptyForMandatory() const = 0;
    // Whether the control shows its text in capitals (what it shows is what must be stored).
    virtual bool isUpperCase() const { return false; }
    // Writes the field's text in capitals when the control shows it so and the row is being inserted or edited
    // (values the program wrote, such as defaults, are stored as the clerk sees them).
    void storeAsShown();
    // Order in which the control was created (the record form walks its controls in this order).
    quint64 creationOrder() const { return creationOrder_; }
    // Shows the field's value again.
    void refresh();
    // Typing puts a browsed row into editing (the controls of a nested detail, edited while its master is).
    void setAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // Whether the control holds what the clerk typed or ticked and has not yet written into the field.
    virtual bool hasUnwrittenInput() const { return false; }

protected:
    virtual void showValue(const data::Field* field) = 0;
    // Writes a value into the field when the dataset is inserting or editing; false when it did not take it.
    bool store(const QVariant& value);
    bool editing() const;
    bool refreshing() const { return refreshing_; }
    // While the field's value is shown because something else wrote the field (a search's choice, a change
    // handler), also with the value it held: that value replaces what was typed and not yet written.
    bool showingWrittenValue() const { return showingWritten_; }

private:
    QPointer<data::ClientDataset> dataset_;
    QString fieldName_;
    quint64 creationOrder_;
    bool refreshing_ = false;
    bool storing_ = false;
    bool showingWritten_ = false;
    bool autoEdit_ = false;
    QList<QMetaObject::Connection> connections_;
};

// Single-line edit: plain text (limited to the field's width), numbers, dates (mask "##/##/####") or text with an
// edit mask (masks::CPF, masks::CNPJ, masks::CEP, masks::ChaveImovel), optionally in upper case or with a key filter.
// A number, amount, date or masked text is selected whole whenever the edit is entered (ValueEdit); plain text is not.
class DBEdit : public ValueEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBEdit(const QString& name, QWidget* parent = nullptr);
    // An edit that shows its field and is never typed in: read-only, silver, skipped by Tab and Enter.
    static DBEdit* displayOnly(const QString& name, QWidget* parent = nullptr);
    ControlKind kind() const override { return ControlKind::Edit; }
    QWidget* widget() override { return this; }

    DBEdit* setEditMask(const QString& mask);
    QString editMask() const { return mask_; }
    DBEdit* setUpperCase(bool upper = true);
    bool isUpperCase() const override { return upper_; }
    // Only these characters can be typed (control keys always pass), e.g. "0123456789".
    DBEdit* setAllowedCharacters(const QString& characters);
    // The field takes the typed value only when the edit is left (or commitPending() is called), so its
    // change handler sees the finished value instead of every keystroke. Number, money and date fields
    // always work so: a value is written whole or not at all. Their keys are filtered: digits and the minus
    // sign, and the decimal comma for money.
    DBEdit* setCommitOnExit(bool onExit = true) { commitOnExit_ = onExit; return this; }
    // Writes what is typed and not yet in the field (a save started while the edit still has the focus).
    // False when the typed text was refused: the edit then keeps it and the focus, and the field its value.
    bool commitPending();
    void setReadOnlyState(bool readOnly) override { setReadOnly(readOnly); }
    bool isReadOnlyState() const override { return isReadOnly(); }
    bool isEmptyForMandatory() const override;
    bool hasUnwrittenInput() const override { return typedSinceShown(); }

signals:
    // The edit lost the focus, after its value went to the field (the form's exit handler).
    void exited();

protected:
    void showValue(const data::Field* field) override;
    bool selectsOnEntry() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Writes a typed value; `finished` when the clerk left the edit (an incomplete value is then refused).
    // False when the text was refused.
    bool commitText(bool finished);

private:
    void installFilter();
    // Number, money and date fields: the typed text is read whole when the edit is left, never key by key.
    bool readsWhole() const;
    // Something typed, pasted or set since the field's value was shown, and not yet written.
    bool typedSinceShown() const;
    bool isRefused() const { return !refusedText_.isNull() && refusedText_ == QLineEdit::text(); }
    bool refuse(const QString& message);
    // Stores a typed value; a finished value the field's change handler cleared counts as refused.
    bool storeTyped(const QVariant& value, bool finished);
    void homeWhenBlank();
    QString mask_;
    bool upper_ = false;
    QString allowed_;
    bool commitOnExit_ = false;
    bool pending_ = false;
    QString refusedText_;   // the text last refused (the clerk was told)
    QString shown_;         // the text showValue() put in the edit
    QString shownValue_;    // the field's value it showed
};

// Date edit with a calendar button, typed as every date is (framework/ui/DateEdit.h).
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(const QString& name, QWidget* parent = nullptr);
    void showCalendar();

private:
    void pick(const QDate& date);
};

// Number edit with a calculator button.
class DBCalcEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBCalcEdit(const QString& name, QWidget* parent = nullptr);
    void showCalculator();
};

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(const QString& name, QWidget* parent = nullptr);
    ControlKind kind() const override { return ControlKind::Memo; }
    QWidget* widget() override { return this; }
    DBMemo* setUpperCase(bool upper = true) { upper_ = upper; return this; }
    // Enter breaks the line inside the memo instead of moving to the next control.
    DBMemo* setEnterBreaksLine(bool breaks = true);
    bool isUpperCase() const override { return upper_; }
    void setReadOnlyState(bool readOnly) override { setReadOnly(readOnly); }
    bool isReadOnlyState() const override { return isReadOnly(); }
    // A memo holding only blanks, line breaks and other control characters is empty.
    bool isEmptyForMandatory() const override;

protected:
    void showValue(const data::Field* field) override;

private:
    bool upper_ = false;
};

// Combo box that a read-only state keeps shut: no list, no wheel, no keys but Tab.
class GuardedComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool readOnly_ = false;
};

// Combo box writing the chosen item's text (or its value from setValues) into the field.
class DBComboBox : public GuardedComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBComboBox(const QString& name, QWidget* parent = nullptr, bool typed = false);
    ControlKind kind() const override { return libraryKind_ ? ControlKind::LibraryComboBox : ControlKind::ComboBox; }
    QWidget* widget() override { return this; }
    DBComboBox* setItems(const QStringList& items);
    // Values stored for the items, position by position (the library combo box's Values).
    DBComboBox* setValues(const QStringList& values);
    // The component library's combo box: also disabled while read-only.
    DBComboBox* setLibraryKind(bool library = true) { libraryKind_ = library; return this; }
    // How a stored value is shown (a value stored coded shown in clear); the field keeps what it holds.
    DBComboBox* setShownAs(std::function<QString(const QString& stored)> shownAs) { shownAs_ = std::move(shownAs); return this; }

    void setReadOnlyState(bool readOnly) override;
    bool isReadOnlyState() const override { return readOnly_; }
    bool isEmptyForMandatory() const override { return currentText().trimmed().isEmpty(); }

protected:
    void showValue(const data::Field* field) override;

private:
    void chosen();
    QStringList values_;
    bool libraryKind_ = false;
    std::function<QString(const QString&)> shownAs_;
};

// Look-up combo box: shows the display column of a list dataset and stores the list's key in the field.
class DBLookupComboBox : public GuardedComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(const QString& name, QWidget* parent = nullptr);
    ControlKind kind() const override { return ControlKind::LookupComboBox; }
    QWidget* widget() override { return this; }
    // The list: its key field and the field shown; read again by reloadList() (after the list was reopened).
    void setList(data::ClientDataset* list, const QString& keyField, const QString& listField);
    data::ClientDataset* list() const { return list_; }
    void reloadList();
    // Key of the list row chosen (null when none).
    QVariant currentKey() const;

    void setReadOnlyState(bool readOnly) override;
    bool isReadOnlyState() const override { return readOnly_; }
    bool isEmptyForMandatory() const override { return currentText().trimmed().isEmpty(); }

protected:
    void showValue(const data::Field* field) override;

private:
    QPointer<data::ClientDataset> list_;
    QString keyField_, listField_;
    QVariantList keys_;
};

// Check box storing one text when ticked and another when not ("S"/"N" unless set otherwise).
class DBCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    DBCheckBox(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ControlKind kind() const override { return ControlKind::CheckBox; }
    QWidget* widget() override { return this; }
    DBCheckBox* setValues(const QString& checked, const QString& unchecked);
    // A click only ticks the box; the field takes its value when the box is left (or commitPending() is
    // called), so the field's change handler runs then instead of at the click.
    DBCheckBox* setCommitOnExit(bool onExit = true) { commitOnExit_ = onExit; return this; }
    // Writes a tick not yet in the field (a save started before the box was left).
    void commitPending();
    void setReadOnlyState(bool readOnly) override { readOnly_ = readOnly; }
    bool isReadOnlyState() const override { return readOnly_; }
    // Empty only when the text it writes when ticked is empty.
    bool isEmptyForMandatory() const override { return valueChecked_.isEmpty(); }
    bool hasUnwrittenInput() const override { return pending_; }

protected:
    void showValue(const data::Field* field) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString valueChecked_ = QStringLiteral("S");
    QString valueUnchecked_ = QStringLiteral("N");
    bool readOnly_ = false;
    bool commitOnExit_ = false;
    bool pending_ = false;
};

// Radio group writing the chosen item's text (or its value from setValues) into the field; items are laid out
// in `columns` columns.
// It takes a choice only while its dataset is inserting or editing; otherwise a click leaves it as it was.
class DBRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    DBRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns = 1,
                 QWidget* parent = nullptr);
    ControlKind kind() const override { return ControlKind::RadioGroup; }
    QWidget* widget() override { return this; }
    void setReadOnlyState(bool readOnly) override { readOnly_ = readOnly; }
    bool isReadOnlyState() const override { return readOnly_; }
    bool isEmptyForMandatory() const override { return itemIndex() < 0; }
    int itemIndex() const;
    // Values stored for the items, position by position ("F" for "F - Pessoa Física").
    DBRadioGroup* setValues(const QStringList& values);
    // Chooses an item as a click on it would.
    void choose(int index);

protected:
    void showValue(const data::Field* field) override;

private:
    class QButtonGroup* buttons_;
    QStringList items_;
    QStringList values_;
    bool readOnly_ = false;
};

// Plain edit that turns letters into capitals as they are typed (search boxes).
class UpperCaseEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperCaseEdit(const QString& name, QWidget* parent = nullptr);
};

}  // namespace fw::ui
