#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;
namespace fw::ui { class MenuBarRows; }

namespace core {

// Fills the menu bar of the main window with the whole main menu. An item whose window or report is not
// registered in core::FeatureRegistry is shown disabled, so call this after every module is loaded.
// Commands open their windows with `owner` (the main window) as owner.
void buildMainMenu(fw::ui::MenuBarRows* bar, QWidget* owner);

// Command items of the menu (separators and sub-menu heads not counted): those that run now and those that
// wait for a window or report that no module has registered yet.
struct MenuItemCount {
    int enabled = 0;
    int waiting = 0;
    QStringList waitingTargets() const;
};
MenuItemCount countMainMenuItems();

// Commands the main window's toolbar shares with the menu.
// A record form opened as the menu does it (fresh instance, freed also on error); false when not registered.
bool openRecordForm(const QString& className, QWidget* owner);
// A schema update window, then the restart message and the end of the program.
void runSchemaUpdate(const QString& className, QWidget* owner);
// "Empresas": the fixed list of client numbers (right-click menu of the exit button).
void showClientList();

// How the program is ended after a schema update or the users register, and how an outside program is
// started; tests replace them. The defaults leave the event loop (no closing question) and start detached.
struct MenuHooks {
    std::function<void()> endProgram;
    std::function<bool(const QString& program, const QString& workingFolder)> startProgram;
};
MenuHooks setMenuHooks(MenuHooks hooks);  // returns the previous hooks

}  // namespace core
