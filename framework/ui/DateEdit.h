#pragma once
#include "framework/ui/ValueEdit.h"
#include <QDate>
#include <functional>
#include <initializer_list>

// How a date is typed, the same in the record forms and in the dialogs: the mask "##/##/####", the whole date
// selected however the edit is entered so the typing replaces it from the first place (ValueEdit), and a calendar
// button.
namespace fw::ui {

// Puts the date mask and the calendar button on `edit` (F4 or Alt+Down open it too); the calendar hands the date
// picked to `picked`.
void setUpDateTyping(QLineEdit* edit, std::function<void(const QDate&)> picked);
// Opens the calendar under `edit` on its date (today when it holds none); a click hands the date to `picked`.
void popUpCalendar(QLineEdit* edit, const std::function<void(const QDate&)>& picked);
// The years a typed date may fall in: one outside them is a slip of the keys ("10/10/1202").
inline constexpr int kFirstTypedYear = 1900;
inline constexpr int kLastTypedYear = 2099;
// The date a masked edit holds: null unless every place is typed, the date exists and its year is one a clerk types.
QDate typedDate(const QLineEdit* edit);
// Whether no place of the masked date holds a digit.
bool isDateBlank(const QLineEdit* edit);

// The date edit of the dialogs (a date typed outside a record page). A typed text that is not a date is refused
// when the edit is left: the clerk is told, naming the field by its label, and the edit keeps the text and the
// focus; date() is then null, so nothing runs on a date the clerk did not mean. An empty edit is left quietly.
class DateEdit : public ValueEdit {
    Q_OBJECT
public:
    explicit DateEdit(const QString& name, QWidget* parent = nullptr);
    // The typed date; null while the edit is empty or holds no valid date.
    QDate date() const { return typedDate(this); }
    // Shows the date (an empty edit for a null one).
    void setDate(const QDate& date);
    // Before a dialog acts on the date: false, with the focus put back, when the text is refused (told once) or
    // the edit is empty.
    bool confirm();
    // The field's name in messages: its label, or the object name where it has none.
    QString caption() const;
    void showCalendar();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The text is neither empty nor a date; tells the clerk unless this text was told already.
    bool refuses();
    QString told_;  // the text last refused
};

// Confirms each edit in turn (see DateEdit::confirm); false at the first refused.
bool confirmDates(std::initializer_list<DateEdit*> edits);

}  // namespace fw::ui
