/*
 * Decides key by key what an edit accepts. installKeyFilter hangs an event filter on the editor,
 * which hands each key press to swallowsKey; that maps the key to a character and asks the chosen
 * filter function, whose null answer stops the press. The filter functions build on numberKey, so
 * digits, backspace (8) and Enter (13) pass in each.
 */
#include "framework/ui/KeyFilter.h"
#include <QKeyEvent>
#include <QWidget>

namespace fw::ui {

QChar numberKey(QChar key)
{
    const bool passes = key == QChar(8) || key == QChar(13) || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    return passes ? key : QChar(0);
}

QChar alphanumericKey(QChar key)
{
    const bool letter = (key >= QLatin1Char('A') && key <= QLatin1Char('Z')) || (key >= QLatin1Char('a') && key <= QLatin1Char('z'));
    return letter ? key : numberKey(key);
}

QChar moneyKey(QChar key) { return key == QLatin1Char(',') ? key : numberKey(key); }

QChar signedNumberKey(QChar key) { return key == QLatin1Char('-') ? key : numberKey(key); }

// The minus passes here, a comma in moneyKey, and a 7 falls through to numberKey.
QChar signedMoneyKey(QChar key) { return key == QLatin1Char('-') ? key : moneyKey(key); }

bool swallowsKey(const QKeyEvent& event, KeyFilterFunction filter)
{
    if (event.text().size() != 1) return false;
    // Ctrl+C, for one, carries a control character as its text, which the filters would refuse;
    // shortcuts must get through.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return false;
    // Backspace and Enter are passed as fixed codes, so the filter does not depend on the text the
    // platform gives them.
    case Qt::Key_Backspace:
        return filter(QChar(8)).isNull();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return filter(QChar(13)).isNull();
    default:
        return filter(event.text().at(0)).isNull();
    }
}

namespace {

class KeyFilter : public QObject {
public:
    // The editor is the parent, so the filter lives exactly as long as it.
    KeyFilter(QObject* owner, KeyFilterFunction filter) : QObject(owner), filter_(filter) {}

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(target, event);
        // True ends the event here, before the editor sees it.
        return swallowsKey(*static_cast<QKeyEvent*>(event), filter_);
    }

private:
    KeyFilterFunction filter_;
};

}  // namespace

void installKeyFilter(QWidget* editor, KeyFilterFunction filter)
{
    if (editor) editor->installEventFilter(new KeyFilter(editor, filter));
}

}  // namespace fw::ui
