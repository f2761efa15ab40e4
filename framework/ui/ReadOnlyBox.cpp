/*
 * Turns an input box into a display-only one and back. What it looked like before is stored on the
 * widget itself as dynamic properties, so it lasts as long as the widget does. Typing, colour and
 * focus policy are switched together by the one public function.
 */
#include "framework/ui/ReadOnlyBox.h"
#include "framework/ui/DataControls.h"
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fw::ui {
namespace {

// What the box was made with, kept the first time it turns read-only.
constexpr char kDesignedFocus[] = "readOnlyBoxDesignedFocus";
constexpr char kDesignedPalette[] = "readOnlyBoxDesignedPalette";

// The DataControl test comes first, so a control that is also a QLineEdit goes through its own
// setReadOnlyState. A widget of none of these kinds passes through unchanged.
void takeTyping(QWidget* box, bool takes)
{
    if (auto* control = dynamic_cast<DataControl*>(box)) control->setReadOnlyState(!takes);
    else if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setReadOnly(!takes);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) memo->setReadOnly(!takes);
    else if (auto* memo = qobject_cast<QTextEdit*>(box)) memo->setReadOnly(!takes);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->setReadOnly(!takes);
}

void paintSilver(QWidget* box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, CorBloqueado);
    p.setColor(QPalette::Button, CorBloqueado);  // a drop-down list's face
    box->setPalette(p);
}

}  // namespace

void setReadOnlyBox(QWidget* box, bool readOnly)
{
    const bool remembered = box->property(kDesignedFocus).isValid();
    // Saved once only: a second call with true would otherwise store the silver and NoFocus as the
    // design.
    if (readOnly && !remembered) {
        box->setProperty(kDesignedFocus, int(box->focusPolicy()));
        box->setProperty(kDesignedPalette, box->palette());
    }
    // Runs even when nothing was saved: turning off a box never turned on leaves its colour and
    // focus alone.
    takeTyping(box, !readOnly);
    if (readOnly) {
        paintSilver(box);
        box->setFocusPolicy(Qt::NoFocus);
    } else if (remembered) {
        box->setPalette(box->property(kDesignedPalette).value<QPalette>());
        box->setFocusPolicy(Qt::FocusPolicy(box->property(kDesignedFocus).toInt()));
    }
}

}  // namespace fw::ui
