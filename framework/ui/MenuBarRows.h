#pragma once
#include <QWidget>

class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace fw::ui {

// A menu bar that wraps onto further lines instead of hiding the menus that do not fit behind an overflow
// button: its top-level menus and items are laid out, in order, on as many bars as the width needs. Each line is
// an ordinary menu bar, so a caption's "&" letter opens its menu with Alt.
class MenuBarRows : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarRows(QWidget* parent = nullptr);

    // A top-level menu or a top-level item carrying a command of its own, after the ones already added.
    QMenu* addMenu(const QString& caption);
    QAction* addAction(const QString& caption);
    // The lines now shown, top to bottom.
    QList<QMenuBar*> rows() const { return rows_; }
    // Opens the first menu of the bar, as F10 does.
    void openFirstMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    // The visible top-level actions, split into lines that fit `width`.
    QList<QList<QAction*>> split(int width) const;
    void relayout();
    int rowHeight() const;

    QVBoxLayout* layout_;
    QList<QMenuBar*> rows_;
    QList<QList<QAction*>> shown_;
    bool relayoutPending_ = false;
};

}  // namespace fw::ui
