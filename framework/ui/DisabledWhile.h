#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace fw::ui {

// Disables widgets for as long as the guard lives (a print, a run) and enables them again however it ends,
// an exception included.
class DisabledWhile {
public:
    explicit DisabledWhile(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* w : widgets) {
            widgets_ << w;
            w->setEnabled(false);
        }
    }
    ~DisabledWhile()
    {
        for (const QPointer<QWidget>& w : widgets_)
            if (w) w->setEnabled(true);
    }
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QList<QPointer<QWidget>> widgets_;
};

}  // namespace fw::ui
