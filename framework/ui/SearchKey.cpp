#include "framework/ui/SearchKey.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace fw::ui {
namespace {

class SearchKey : public QObject {
public:
    SearchKey(QWidget* field, QAbstractButton* search) : QObject(field), search_(search) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool opens = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        if (!opens || !search_ || !search_->isEnabled() || !search_->isVisible()) return false;
        // The window's own shortcuts give way to it; the press itself opens the search.
        event->accept();
        if (event->type() == QEvent::KeyPress) search_->click();
        return true;
    }

private:
    QPointer<QAbstractButton> search_;
};

}  // namespace

void opensSearch(QWidget* field, QAbstractButton* search)
{
    field->installEventFilter(new SearchKey(field, search));
    search->setToolTip(QStringLiteral("Pesquisar (F4)"));
}

}  // namespace fw::ui
