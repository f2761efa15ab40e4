#include "framework/ui/ValueEdit.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace fw::ui {

bool refusedByMask(const QString& inputMask, const QString& typed)
{
    if (inputMask.isEmpty() || typed.size() != 1 || !typed.front().isPrint()) return false;
    const QChar c = typed.front();
    if (c.isDigit()) return false;
    const QString pattern = inputMask.section(QLatin1Char(';'), 0, 0);
    QString literals;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern[i];
        if (p == QLatin1Char('\\') && i + 1 < pattern.size()) literals += pattern[++i];
        else if (QStringLiteral("AaNnXxHhBb#").contains(p)) return false;  // a place that takes more than digits
        else if (!QStringLiteral("90Dd><!").contains(p)) literals += p;
    }
    return !literals.contains(c);
}

void ValueEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectOnRelease_ = false;
    if (!selectsOnEntry()) return;
    if (event->reason() != Qt::MouseFocusReason) {
        selectAll();
        return;
    }
    // The press that gave the focus comes next and would place the cursor: the text is selected at its release.
    enteredByClick_ = true;
    QTimer::singleShot(0, this, [self = QPointer<ValueEdit>(this)] {
        if (self) self->enteredByClick_ = false;
    });
}

void ValueEdit::focusOutEvent(QFocusEvent* event)
{
    enteredByClick_ = selectOnRelease_ = false;
    QLineEdit::focusOutEvent(event);
}

void ValueEdit::mousePressEvent(QMouseEvent* event)
{
    selectOnRelease_ = enteredByClick_ && event->button() == Qt::LeftButton;
    enteredByClick_ = false;
    QLineEdit::mousePressEvent(event);
}

void ValueEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!selectOnRelease_ || event->button() != Qt::LeftButton) return;
    selectOnRelease_ = false;
    if (!hasSelectedText()) selectAll();  // a drag that chose part of the text keeps it
}

void ValueEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        refusedByMask(inputMask(), event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace fw::ui
