/*
 * Lets keys open what belongs to a field, such as a search or a calendar. An event filter on the
 * field recognises the keys, asks one callback whether opening is possible now and runs the other.
 * opensSearch builds both callbacks from a button, so the keys do just what a click does.
 */
#include "framework/ui/SearchKey.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace fw::ui {
namespace {

class OpenKeys : public QObject {
public:
    OpenKeys(QWidget* field, std::function<bool()> opens, std::function<void()> open)
        : QObject(field), opens_(std::move(opens)), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Down on the numeric keypad carries KeypadModifier; dropped here, Alt with it still
        // equals AltModifier.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool openKey = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                             (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        // When opening is not possible the key goes on to the field as usual.
        if (!openKey || !opens_()) return false;
        // The window's own shortcuts give way to it; the press itself opens.
        event->accept();
        // One stroke can arrive as ShortcutOverride and then KeyPress; only the second opens, so
        // it opens once.
        if (event->type() == QEvent::KeyPress) open_();
        return true;
    }

private:
    std::function<bool()> opens_;
    std::function<void()> open_;
};

}  // namespace

void onOpenKeys(QWidget* field, std::function<bool()> opens, std::function<void()> open)
{
    // The field is the filter's parent and deletes it.
    field->installEventFilter(new OpenKeys(field, std::move(opens), std::move(open)));
}

void opensSearch(QWidget* field, QAbstractButton* search)
{
    // The button may be deleted before the field: the pointer then turns null and the keys open
    // nothing.
    QPointer<QAbstractButton> button(search);
    onOpenKeys(
        field, [button] { return button && button->isEnabled() && button->isVisible(); }, [button] { button->click(); });
    search->setToolTip(QStringLiteral("Pesquisar (F4)"));
}

}  // namespace fw::ui
