#include "framework/ui/ValueEdit.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

bool onlyComesBack(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

void ValueEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const bool back = away_ && onlyComesBack(event->reason()) && text() == textWhenAway_;
    away_ = false;
    if (back || !selectsOnEntry()) return;
    selectOnRelease_ = false;
    untouched_ = true;
    // The press that gave the focus comes next and would place the cursor: it selects at its release instead.
    if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void ValueEdit::focusOutEvent(QFocusEvent* event)
{
    selectOnRelease_ = false;
    away_ = onlyComesBack(event->reason());
    textWhenAway_ = away_ ? text() : QString();
    QLineEdit::focusOutEvent(event);
}

void ValueEdit::hideEvent(QHideEvent* event)
{
    away_ = false;  // a window shown again is entered anew
    QLineEdit::hideEvent(event);
}

void ValueEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        selectOnRelease_ = untouched_;
        untouched_ = false;
    }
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
    if (!isModifierKey(event->key())) untouched_ = false;  // Alt of an Alt+Tab types nothing
    if (!isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        refusedByMask(inputMask(), event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace fw::ui
