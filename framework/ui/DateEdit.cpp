/*
 * Gives a line edit its date mask, calendar and validity rule, and builds the dialogs' date edit
 * on them. The button, the keys and showCalendar() all lead to popUpCalendar(), which passes the
 * chosen day to a callback. typedDate() alone decides whether a text is a date, both for the
 * calendar's starting day and for refusals. Leaving the edit and confirm() both go through
 * refuses(), which remembers the last refused text so that it is reported once.
 */
#include "framework/ui/DateEdit.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include "framework/ui/SearchKey.h"
#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QStyle>

namespace fw::ui {

void popUpCalendar(QLineEdit* edit, const std::function<void(const QDate&)>& picked)
{
    if (edit->isReadOnly()) return;
    auto* calendar = new QCalendarWidget(edit);
    calendar->setWindowFlags(Qt::Popup);
    // The popup deletes itself when closed, so nothing keeps a pointer to it; as a child of the
    // edit it also goes if the edit is destroyed first.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate current = typedDate(edit);
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    // A click picks, and so does Enter; the arrows move the day and the page keys the month in the days' grid,
    // which takes the focus so they reach it, and Esc closes the popup.
    auto pick = [picked, calendar](const QDate& date) {
        picked(date);
        calendar->close();
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, edit, pick);
    QObject::connect(calendar, &QCalendarWidget::activated, edit, pick);
    // A popup is a window of its own, so its position is given in screen coordinates.
    calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
    calendar->show();
    if (auto* days = calendar->findChild<QAbstractItemView*>()) days->setFocus(Qt::PopupFocusReason);
}

void setUpDateTyping(QLineEdit* edit, std::function<void(const QDate&)> picked)
{
    edit->setInputMask(masks::toInputMask(masks::Data));
    QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                      QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Calendário (F4)"));
    // The lambda owns the callback, and the button and the keys each get a copy of it.
    auto open = [edit, picked = std::move(picked)] { popUpCalendar(edit, picked); };
    QObject::connect(button, &QAction::triggered, edit, open);
    onOpenKeys(edit, [edit] { return !edit->isReadOnly(); }, open);
}

QDate typedDate(const QLineEdit* edit)
{
    // An incomplete text such as "05/06/" fails the mask and is never parsed.
    const QDate date = edit->hasAcceptableInput() ? ptbr::parseDate(edit->text()) : QDate();
    // A null date has year 0, so this one range test also turns a failed parse into a null result.
    return date.year() >= kFirstTypedYear && date.year() <= kLastTypedYear ? date : QDate();
}

bool isDateBlank(const QLineEdit* edit)
{
    return masks::isEmpty(edit->displayText(), masks::Data);
}

// ---- DateEdit

DateEdit::DateEdit(const QString& name, QWidget* parent) : ValueEdit(parent)
{
    setObjectName(name);
    setUpDateTyping(this, [this](const QDate& date) { setDate(date); });
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
}

void DateEdit::setDate(const QDate& date)
{
    // Forgets the last refusal, so the same wrong text typed again after a new date is reported
    // again.
    told_.clear();
    setText(date.isValid() ? ptbr::formatDate(date) : QString());
}

QString DateEdit::caption() const
{
    const QString label = labelOf(this);
    return label.isEmpty() ? objectName() : label;
}

void DateEdit::showCalendar()
{
    popUpCalendar(this, [this](const QDate& date) { setDate(date); });
}

bool DateEdit::refuses()
{
    if (isDateBlank(this) || date().isValid()) {
        told_.clear();
        return false;
    }
    if (told_ != text()) {
        // Recorded before the message is shown, so a call arriving while it is up finds the text
        // already told and stays silent.
        told_ = text();
        Messages::inform(refusedText(caption(), displayText().trimmed(), QStringLiteral("não é uma data válida")));
    }
    return true;
}

bool DateEdit::confirm()
{
    if (refuses()) {
        setFocus();
        return false;
    }
    // refuses() lets a blank edit through, so it is caught here; this message is not remembered
    // and comes at each call.
    if (isDateBlank(this)) {  // a dialog acts on a date the clerk gave
        Messages::inform(QStringLiteral("Informe uma data válida em \"%1\".").arg(caption()));
        setFocus();
        return false;
    }
    return true;
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    ValueEdit::focusOutEvent(event);
    // A calendar or another window taking the focus is no leaving; a refused text keeps the focus until mended.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (refuses()) setFocus();
}

bool confirmDates(std::initializer_list<DateEdit*> edits)
{
    for (DateEdit* edit : edits)
        if (!edit->confirm()) return false;
    return true;
}

}  // namespace fw::ui
