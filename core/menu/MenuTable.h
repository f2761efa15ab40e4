#pragma once
#include "framework/ui/Accelerators.h"
#include <QString>
#include <QStringList>
#include <vector>

// The main menu as data: one row per item, in menu order, each at its depth (0 = top-level menu).
// The parent of a row is the nearest row above it one level up; the builder and the dispatcher read only this.
namespace core::menu {

enum class MenuKind {
    SubMenu,          // a top-level menu or a sub-menu head
    Separator,
    NoAction,         // an ordinary item whose choice does nothing
    OpenForm,         // create the window, show it modally, free it
    ListReport,       // TituloRelatorio from the caption, then the report opener
    SelectionDialog,  // report-selection values, dressing, then the dialog
    YearReport,       // "Informe Ano", then the report opener with AANO (and TTRIBUTO)
    Command,          // a command of its own (see MenuStep)
};

// Extra steps and commands of their own.
enum class MenuStep {
    None,
    ChaveIPTU,       // presets ChaveIPTU1..3 before the IPTU form opens
    Baixa,           // settlement item: BancoBaixa, NomeBancoBaixa, caption and bank picture
    Geracao,         // generation window: title, QualTributo, GerarOuExcluir, shown fields
    AtualizaBanco,   // schema update, then restart
    Usuarios,        // users register (own refusal), then restart
    Publicar,        // publishing window: its two datasets are closed before it is freed
    PastaXML,        // folder FiscoraXMLs before the export window
    PastaRemessaBB,  // folder REMESSA_BB and PastaRemessa before the debit list
    PastaTSE,        // folder TSE_TRE after the export window is created
    CodigosTributo,  // message: the tribute codes of the bar code
    Nomenclaturas,   // message: the classification schemes
    AcessoRemoto,    // start Ammy.exe from the working folder
    Sair,            // close the main window (it asks the closing question)
    Empresas,        // message: the client numbers
};

// Where a year report takes TTRIBUTO from.
enum class YearTributo { None, Filtro, Todos };

enum MenuFlag : unsigned {
    RecordForm = 1u << 0,       // click Botao_AtivaDesativa before showing
    AdminOnly = 1u << 1,        // refuse a user who is not an administrator
    Hidden = 1u << 2,           // not visible (unless shown for the client code)
    Title = 1u << 3,            // selection dialog: TituloRelatorio := caption
    SemOrgao = 1u << 4,         // list report without organisation dataset
    ParamAno = 1u << 5,         // list report takes ANO = AnoTrabalho
    CaptionFromItem = 1u << 6,  // dialog caption := the item's caption
    Popup = 1u << 7,            // outside the main menu (right-click menu of the exit button)
};

struct MenuItem {
    int level = 0;
    QString caption;
    MenuKind kind = MenuKind::NoAction;
    QString window;  // class name of the window or report form
    int tipoRelatorio = 0;  // 0: not set by the item
    QString filtroTributo;  // empty: FiltroTributo left as it is
    unsigned flags = 0;
    YearTributo yearTributo = YearTributo::None;
    QString dialogCaptionText;
    QStringList hiddenControls;
    QString buttonCaptionText;
    QString objectName;
    int clientCode = 0;  // shown only for this client code (with Hidden)
    MenuStep menuStep = MenuStep::None;
    int banco = 0;            // settlement bank
    QString qualTributo;      // generation: "1" TLF, "2" taxi, "3" cemetery fee
    QString gerarOuExcluir;   // generation: "G" or "E"

    // Filled by the table: index of the parent row (-1 for a top-level menu) and position under it (from 1).
    int parent = -1;
    int order = 0;

    bool has(MenuFlag f) const { return (flags & f) != 0; }
    bool isReport() const { return kind == MenuKind::ListReport || kind == MenuKind::YearReport; }
    // The window or report this item needs; empty when it needs none.
    QString target() const;
    // Hidden unless shown for the given client code.
    bool visibleFor(int codigoCliente) const;

    MenuItem hiding(QStringList names) const { auto c = *this; c.hiddenControls = std::move(names); return c; }
    MenuItem dialogCaption(QString text) const { auto c = *this; c.dialogCaptionText = std::move(text); return c; }
    MenuItem buttonCaption(QString text) const { auto c = *this; c.buttonCaptionText = std::move(text); return c; }
    MenuItem named(QString name) const { auto c = *this; c.objectName = std::move(name); return c; }
    MenuItem forClient(int code) const { auto c = *this; c.clientCode = code; return c; }
    MenuItem step(MenuStep s) const { auto c = *this; c.menuStep = s; return c; }
};

// Every item of the main menu (and the one item of the exit button's right-click menu), in menu order,
// with parent and order resolved.
const std::vector<MenuItem>& menuItems();

// The caption without its first "&" (the report title taken from a menu caption).
QString captionWithoutAccelerator(const QString& caption);
// The captions of a menu with their letters: sub-menus may share a key, the menu bar's captions never do.
using fw::ui::captionsWithAccelerators;

}  // namespace core::menu
