#pragma once
#include "core/menu/MenuTable.h"
#include <functional>
#include <optional>

class QWidget;
namespace fw::ui { class MenuBarRows; }

// The commands behind the menu items; buildMainMenu wires them to the actions.
namespace core::menu {

// Runs the command of one item with `owner` as the owner of the windows it opens.
void runMenuItem(const MenuItem& item, QWidget* owner);

// Whether the window or report an item needs is registered (true for items that need none).
bool isAvailable(const MenuItem& item);

// Builds the menu bar, asking `available` whether each item can run. Every caption gets its accelerator, and a
// sub-menu with no item that can run is shown disabled.
void buildMenuBar(fw::ui::MenuBarRows* bar, QWidget* owner, const std::function<bool(const MenuItem&)>& available);

// The year typed in "Informe Ano": 1 to 4 digits, filled on the left with "0" to 4; nullopt otherwise.
std::optional<QString> anoInformado(const QString& text);

// Texts of the message commands.
QString textoCodigosTributo();
QString textoNomenclaturas();
QString textoEmpresas();

}  // namespace core::menu
