/*
 * Wraps a menu bar over several lines. The top-level actions belong to the widget itself, and the
 * stacked bars only show them. Adding or changing an action schedules one relayout, while a resize
 * runs it at once; relayout asks split for the lines and gives each bar its share. The size hints
 * use the same split, so the height asked for matches the lines shown.
 */
#include "framework/ui/MenuBarRows.h"
#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>

namespace fw::ui {
namespace {

// A line of the bar; it measures its items as a menu bar lays them out.
class MenuBarRow : public QMenuBar {
public:
    // Kept inside the window: a native bar would be drawn by the system, outside this layout.
    explicit MenuBarRow(QWidget* parent) : QMenuBar(parent) { setNativeMenuBar(false); }

    int itemWidth(QAction* action) const
    {
        QString text = action->text();
        const QFontMetrics fm = fontMetrics();
        // Measured with the mnemonic flag, so the "&" of a caption takes no width.
        QSize size(fm.size(Qt::TextShowMnemonic, text).width(), fm.height());
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = QRect(QPoint(), size);
        size = style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, size, this);
        return size.width() + style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    }
    // Width taken by the bar's frame and margins around its items.
    int frameWidth() const
    {
        const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
        const int margin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
        const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
        return 2 * (frame + margin) + spacing;
    }
};

// Room kept free at the end of each line, so rounding never pushes the last item behind the overflow button.
constexpr int kSlack = 8;

}  // namespace

MenuBarRows::MenuBarRows(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // F10 opens the bar's first menu, its first item chosen, as in the clerks' other desktop programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this, this, &MenuBarRows::openFirstMenu);
    f10->setContext(Qt::WindowShortcut);
}

void MenuBarRows::openFirstMenu()
{
    // There are no bars until the first relayout.
    if (rows_.isEmpty()) return;
    QMenuBar* row = rows_.first();
    for (QAction* action : row->actions()) {
        // Items that carry a command of their own have no menu and are passed over.
        if (!action->isVisible() || !action->isEnabled() || !action->menu()) continue;
        // Opens the menu; the loop below then picks its first usable item, skipping separators. A
        // menu without one still opens, and the search ends there.
        row->setActiveAction(action);
        for (QAction* item : action->menu()->actions())
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                action->menu()->setActiveAction(item);
                break;
            }
        return;
    }
}

QMenu* MenuBarRows::addMenu(const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    // Adding the action to this widget raises the event that schedules the relayout. The base
    // class is named because this class's own addAction hides it.
    QWidget::addAction(menu->menuAction());
    return menu;
}

QAction* MenuBarRows::addAction(const QString& caption)
{
    auto* action = new QAction(caption, this);
    QWidget::addAction(action);
    return action;
}

// Fills each line in order until the next item would not fit. With room for 120, items of 60, 50
// and 40 give two lines: 60 + 50 = 110 fits, adding 40 makes 150, so the third starts a new line.
// An item wider than the room gets a line to itself.
QList<QList<QAction*>> MenuBarRows::split(int width) const
{
    MenuBarRow probe(nullptr);
    probe.setFont(font());
    const int room = width - probe.frameWidth() - kSlack;
    QList<QList<QAction*>> lines;
    int used = 0;
    for (QAction* action : actions()) {
        if (!action->isVisible()) continue;
        const int w = probe.itemWidth(action);
        if (lines.isEmpty() || (used + w > room && !lines.last().isEmpty())) {
            lines.append(QList<QAction*>());
            used = 0;
        }
        lines.last().append(action);
        used += w;
    }
    // At least one line, even if empty, so the height never drops to zero.
    if (lines.isEmpty()) lines.append(QList<QAction*>());
    return lines;
}

void MenuBarRows::relayout()
{
    // Cleared first, so when a resize lays out before the timer fires, the timer finds nothing to
    // do.
    relayoutPending_ = false;
    const auto lines = split(width() > 0 ? width() : sizeHint().width());
    // Most steps of a resize leave the split as it was, and the bars are then not touched.
    if (lines == shown_ && rows_.size() == lines.size()) return;
    shown_ = lines;
    while (rows_.size() < lines.size()) {
        auto* row = new MenuBarRow(this);
        row->setObjectName(QStringLiteral("MenuBarRow%1").arg(rows_.size() + 1));
        layout_->addWidget(row);
        rows_.append(row);
    }
    while (rows_.size() > lines.size()) delete rows_.takeLast();
    for (int i = 0; i < lines.size(); ++i) {
        QMenuBar* row = rows_[i];
        // Bars whose items did not change are left alone.
        if (row->actions() == lines[i]) continue;
        // This only detaches the actions; they still belong to this widget or its menus.
        for (QAction* action : row->actions()) row->removeAction(action);
        row->addActions(lines[i]);
    }
    updateGeometry();
}

// The width that holds everything on one line. It adds the same frame and slack that split takes
// off: items of 150 and a frame of 10 give 168, and 168 - 10 - 8 leaves exactly 150.
QSize MenuBarRows::sizeHint() const
{
    MenuBarRow probe(nullptr);
    probe.setFont(font());
    int width = probe.frameWidth() + kSlack;
    for (QAction* action : actions())
        if (action->isVisible()) width += probe.itemWidth(action);
    return {width, heightForWidth(width)};
}

// No minimum width, so the window can shrink and the bar wraps instead of holding it open.
QSize MenuBarRows::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())}; }

int MenuBarRows::rowHeight() const
{
    MenuBarRow probe(nullptr);
    probe.setFont(font());
    // One short caption is enough, as the height comes from the font and the style.
    probe.addAction(QStringLiteral("M"));
    return probe.sizeHint().height();
}

int MenuBarRows::heightForWidth(int width) const
{
    return int(split(width).size()) * rowHeight();
}

void MenuBarRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MenuBarRows::actionEvent(QActionEvent* event)
{
    QWidget::actionEvent(event);
    // Captions and visibility change in runs (a whole menu is built at once): lay out once afterwards.
    if (relayoutPending_) return;
    relayoutPending_ = true;
    // Runs once control is back in the event loop, after the whole run of changes. With this
    // widget as context, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] { if (relayoutPending_) relayout(); });
}

}  // namespace fw::ui
