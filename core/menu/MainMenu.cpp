/*
 * Builds the application's menu bar from the flat item table of menuItems() and carries out the
 * chosen item. A triggered action reaches runMenuItem, which picks a handler by the item's kind;
 * the handlers set shared globals such as TituloRelatorio and FiltroTributo, then open a window or
 * report by class name through FeatureRegistry. Windows pass through showWindow, which runs them
 * modally and reports their errors. Ending the program and starting another one go through
 * replaceable hooks. Registrations and CodigoCliente must be in place before the bar is built,
 * because enabled state and visibility are worked out then.
 */
#include "core/menu/MainMenu.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/menu/MenuCommands.h"
#include "core/startup/Aplicacao.h"
#include "framework/Error.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/MenuBarRows.h"
#include "framework/ui/Messages.h"
#include "framework/ui/TypeAhead.h"
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QVariantMap>
#include <QWidget>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace core {
namespace {

MenuHooks defaultHooks()
{
    MenuHooks hooks;
    // Leaves the event loop without closing the main window, so its closing question is not asked.
    hooks.endProgram = [] { QCoreApplication::exit(0); };
    // IniciaProgramaSeparado reports by number; any value other than 0 counts as started.
    hooks.startProgram = [](const QString& program, const QString& folder) {
        return IniciaProgramaSeparado(program, {}, folder) != 0;
    };
    return hooks;
}

// Returns a reference to the one live set, so setMenuHooks replaces it by assigning through this
// call.
MenuHooks& hooks()
{
    static MenuHooks current = defaultHooks();
    return current;
}

// Items that do nothing when chosen do not keep their menu enabled.
constexpr const char* kSemComando = "semComando";

const QString kExclusivoAdministrador = u"Atenção, procedimento exclusivo do ADMINISTRADOR."_s;
const QString kExclusivoAdministradorUsuarios = u"Atenção!\r\rProcedimento exclusivo do ADMINISTRADOR."_s;

// Steps on the window between its creation and its modal show, and before it is freed.
using WindowStep = std::function<void(QDialog*)>;

// A fresh instance of the window, shown modally and freed afterwards, also when an error escapes.
// False when the window is not registered.
bool showWindow(const QString& className, QWidget* owner, bool recordForm, const WindowStep& prepare = {},
                const WindowStep& beforeFree = {})
{
    // What the clerk types while the window opens goes to it.
    auto typeAhead = std::make_optional<fw::ui::TypeAhead>(owner);
    // Declared outside the try block so that the failure path can still hand the window to
    // beforeFree and choose how to free it.
    std::unique_ptr<QDialog> window;
    bool shown = false;
    std::optional<fw::ErrorMessage> failure;
    try {
        window.reset(FeatureRegistry::create(className, owner));
        // The result tells only whether the class is registered: a window that failed and had its
        // error reported still gives true.
        if (!window) return false;
        // Runs before the button click and the first showing, so the window's own code and the
        // clerk meet it already set up.
        if (prepare) prepare(window.get());
        if (recordForm) {
            // Record forms have their Botao_AtivaDesativa button clicked once before they appear;
            // a form without that button is shown as it is.
            if (auto* button = window->findChild<QAbstractButton*>(u"Botao_AtivaDesativa"_s)) button->click();
        }
        // Shown modal and active with what was typed meanwhile; it may have closed itself before it runs.
        shown = true;
        if (typeAhead->showModal(window.get())) window->exec();
        // Still true in the failure path only when showing or running the window threw. An error
        // from the factory, prepare or the click leaves it false, and the window is then freed at
        // once.
        shown = false;
    } catch (...) {
        failure = fw::currentErrorMessage();
    }
    // The box is opened outside the catch block, after the window has been released or freed, so
    // it does not stand over a failed window.
    if (failure) {
        if (window && beforeFree) beforeFree(window.get());
        // An error that left exec() may have left its event loop's state behind on the window: it goes once that
        // loop is gone for good.
        if (shown) window.release()->deleteLater();
        window.reset();
        typeAhead.reset();  // the failure's box takes the keys itself
        fw::Messages::inform(failure->text, failure->detail, fw::MessageIcon::Error);
        return true;
    }
    if (beforeFree) beforeFree(window.get());
    return true;
}

// Searches the whole tree below the window by object name; a name that is not found is ignored, so
// one call can serve windows with different controls.
void setChildVisible(QObject* window, const QString& name, bool visible)
{
    if (auto* widget = window->findChild<QWidget*>(name)) widget->setVisible(visible);
}

// Goes through the "text" property, so labels, edits and buttons are all served without knowing
// their class.
void setChildText(QObject* window, const QString& name, const QString& text)
{
    if (auto* child = window->findChild<QObject*>(name)) child->setProperty("text", text);
}

// The caption the menu gives the button `name` of `window`, with an Alt letter none of the window's other shown
// controls holds when it marks none itself.
QString withOwnLetter(QWidget* window, const QString& name, const QString& caption)
{
    QStringList captions;
    auto add = [&](QWidget* control, const QString& text) {
        // Tests isHidden() and not isVisible(): the window is not on screen yet, so isVisible()
        // would be false for every control and no letter would count as taken. The button itself
        // is left out because its old caption is about to be replaced.
        if (control->objectName() != name && !control->isHidden() && !fw::ui::acceleratorOf(text).isNull()) captions << text;
    };
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) add(button, button->text());
    // A label's Alt letter works only when it has a buddy, so other labels take no letter.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) add(label, label->text());
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) add(group, group->title());
    // The new caption goes last, so it is the one read back with constLast() once the letters have
    // been given.
    captions << caption;
    return fw::ui::captionsWithAccelerators(captions).constLast();
}

void closeDataset(QObject* window, const QString& name)
{
    auto* dataset = window->findChild<QObject*>(name);
    // Only objects with an invokable close() are called; the check also spares Qt's warning about
    // an unknown method.
    if (dataset && dataset->metaObject()->indexOfMethod("close()") >= 0) QMetaObject::invokeMethod(dataset, "close");
}

// Output folders of the exports live under the working folder; a failure to make one is the writer's to report.
void criaPasta(const QString& name) { QDir(DiretorioSistema.isEmpty() ? QDir::currentPath() : DiretorioSistema).mkdir(name); }

// Tells whether the user may go on and shows the refusal itself, so callers just return on false.
bool administrador(const QString& refusal)
{
    if (UsuarioAdministrador) return true;
    fw::Messages::inform(refusal);
    return false;
}

void reinicia(const QString& texto)
{
    fw::Messages::inform(texto, fw::MessageIcon::Information);
    // The hook may be empty, since setMenuHooks accepts a set with only one of the two functions.
    if (hooks().endProgram) hooks().endProgram();
}

// Opens the payment window for one bank, showing that bank's picture and hiding the other three.
// Codes 237 and 2237 share name and picture but keep their own number in BancoBaixa and in the
// title. A code not listed opens nothing.
void abreBaixa(const menu::MenuItem& item, QWidget* owner)
{
    QString nome, imagem;
    switch (item.banco) {
    case 1: nome = NomeBancoBrasil; imagem = u"Imagem_001"_s; break;
    case 104: nome = NomeCaixa; imagem = u"Imagem_104"_s; break;
    case 237:
    case 2237: nome = NomeBradesco; imagem = u"Imagem_237"_s; break;
    case 4: nome = NomeBancoNordeste; imagem = u"Imagem_004"_s; break;
    default: return;
    }
    showWindow(item.window, owner, false, [&](QDialog* w) {
        // Set inside the prepare step, so the bank globals change only once the window exists.
        BancoBaixa = item.banco;
        for (const auto& picture : {u"Imagem_001"_s, u"Imagem_004"_s, u"Imagem_104"_s, u"Imagem_237"_s})
            setChildVisible(w, picture, picture == imagem);
        // Pads the code to three digits without cutting longer ones: 1 becomes 001, 104 stays 104
        // and 2237 stays 2237.
        w->setWindowTitle(u"Baixar Pagamentos  ( "_s + QString::number(item.banco).rightJustified(3, u'0') + u" - "_s + nome
                          + u" )"_s);
        NomeBancoBaixa = nome;
    });
}

void abreGeracao(const menu::MenuItem& item, QWidget* owner)
{
    // Set before the administrator check, so the title changes even when the user is refused.
    TituloRelatorio = menu::captionWithoutAccelerator(item.caption);
    if (!administrador(kExclusivoAdministrador)) return;
    showWindow(item.window, owner, false, [&](QDialog* w) {
        w->setWindowTitle(TituloRelatorio);
        setChildText(w, u"Botao_Salvar"_s, fw::ui::captionsWithAccelerators({TituloRelatorio}).first());  // "&Gerar - T L F"
        // The window learns its job from these two controls: the tribute code and the letter, of
        // which "G" and "E" are told apart below.
        setChildText(w, u"QualTributo"_s, item.qualTributo);
        setChildText(w, u"GerarOuExcluir"_s, item.gerarOuExcluir);
        // The discount fields are shown only for tribute "1" with "G"; for other combinations they
        // stay as the window made them.
        if (item.qualTributo == u"1"_s && item.gerarOuExcluir == u"G"_s) {
            setChildVisible(w, u"LDesconto"_s, true);
            setChildVisible(w, u"PDesconto"_s, true);
        }
        if (item.gerarOuExcluir == u"E"_s) {
            setChildVisible(w, u"LData"_s, false);
            setChildVisible(w, u"dData"_s, false);
        }
    });
}

// Works in two passes. The first switch sends steps with a flow of their own elsewhere and
// returns; the second only prepares globals or folders for the common showWindow call at the end.
void abreFormulario(const menu::MenuItem& item, QWidget* owner)
{
    using menu::MenuStep;
    const bool recordForm = item.has(menu::RecordForm);
    switch (item.menuStep) {
    case MenuStep::Baixa: abreBaixa(item, owner); return;
    case MenuStep::Geracao: abreGeracao(item, owner); return;
    case MenuStep::AtualizaBanco: runSchemaUpdate(item.window, owner); return;
    case MenuStep::Usuarios:
        if (!administrador(kExclusivoAdministradorUsuarios)) return;
        // Reached after the window has closed, as showWindow is modal; an unregistered window
        // gives false and the program is not ended.
        if (showWindow(item.window, owner, true))
            reinicia(u"Atenção!\r\rPara atualização dos dados dos Usuários, o "_s + TituloSistema + u" será reiniciado."_s);
        return;
    default: break;
    }
    // Checked before the second switch, so a refused user causes no folder to be made and no
    // global to change.
    if (item.has(menu::AdminOnly) && !administrador(kExclusivoAdministrador)) return;
    switch (item.menuStep) {
    case MenuStep::ChaveIPTU:
        // These keys are set before the window is created, so its constructor can already read
        // them.
        ChaveIPTU1 = u"1.001.001.0001.0001"_s;
        ChaveIPTU2 = u"00"_s;
        ChaveIPTU3 = AnoTrabalho;
        break;
    case MenuStep::PastaXML: criaPasta(u"FiscoraXMLs"_s); break;
    case MenuStep::PastaRemessaBB:
        criaPasta(u"REMESSA_BB"_s);
        PastaRemessa = u"\\REMESSA_BB\\"_s;
        break;
    default: break;
    }
    WindowStep prepare, beforeFree;
    // Unlike the folders above, this one is made in the prepare step, so only when the window
    // could be created.
    if (item.menuStep == MenuStep::PastaTSE) prepare = [](QDialog*) { criaPasta(u"TSE_TRE"_s); };
    // Run before the window is freed, on the failure path too, while the datasets that are its
    // children still exist.
    if (item.menuStep == MenuStep::Publicar) beforeFree = [](QDialog* w) {
        closeDataset(w, u"cdsDadosContabilidade"_s);
        closeDataset(w, u"cdsDevedores"_s);
    };
    showWindow(item.window, owner, recordForm, prepare, beforeFree);
}

void abreDialogo(const menu::MenuItem& item, QWidget* owner)
{
    // An item without a filter leaves the value from an earlier choice in place.
    if (!item.filtroTributo.isEmpty()) FiltroTributo = item.filtroTributo;
    if (item.has(menu::Title)) TituloRelatorio = menu::captionWithoutAccelerator(item.caption);
    showWindow(item.window, owner, false, [&](QDialog* w) {
        // Set after the window is created but before it is shown, so the constructor still sees
        // the former value, while TituloRelatorio above is already new.
        TipoRelatorio = item.tipoRelatorio;
        if (item.has(menu::CaptionFromItem)) w->setWindowTitle(item.caption);
        // Comes after the item caption, so an explicit dialog caption wins when an item has both.
        if (!item.dialogCaptionText.isEmpty()) w->setWindowTitle(item.dialogCaptionText);
        // Hiding comes before the button caption is set, because withOwnLetter skips hidden
        // controls and so can reuse their letters.
        for (const auto& name : item.hiddenControls) setChildVisible(w, name, false);
        if (!item.buttonCaptionText.isEmpty())
            setChildText(w, u"Botao_Salvar"_s, withOwnLetter(w, u"Botao_Salvar"_s, item.buttonCaptionText));
    });
}

// Errors stop here because this runs from a Qt slot, and exceptions must not pass through Qt's
// event loop. An unregistered report opens nothing and gives no message, as the false result is
// not used.
void abreRelatorio(const QString& className, QWidget* owner, const QVariantMap& parameters)
{
    try {
        FeatureRegistry::showReport(className, owner, parameters);
    } catch (...) {
        fw::showCurrentError();
    }
}

void abreListagem(const menu::MenuItem& item, QWidget* owner)
{
    TituloRelatorio = menu::captionWithoutAccelerator(item.caption);
    QVariantMap parameters;
    // Takes the working year without asking, under the key ANO; the reports of abreRelatorioAno
    // ask for it and use AANO.
    if (item.has(menu::ParamAno)) parameters.insert(u"ANO"_s, AnoTrabalho);
    abreRelatorio(item.window, owner, parameters);
}

void abreRelatorioAno(const menu::MenuItem& item, QWidget* owner)
{
    // Filter and title are set before the question, so they stay changed even if the clerk cancels
    // or types a bad year.
    if (item.yearTributo == menu::YearTributo::Filtro && !item.filtroTributo.isEmpty()) FiltroTributo = item.filtroTributo;
    TituloRelatorio = menu::captionWithoutAccelerator(item.caption);
    const auto resposta = fw::Messages::askText(u"Atenção"_s, u"Informe Ano"_s, AnoTrabalho);
    if (!resposta) return;
    const auto ano = menu::anoInformado(*resposta);
    if (!ano) {
        fw::Messages::inform(u"Atenção, esse valor não é válido!"_s);
        return;
    }
    // AANO is passed as text of four digits, as anoInformado pads it: an answer of 98 arrives as
    // 0098.
    QVariantMap parameters{{u"AANO"_s, *ano}};
    // Passes the global, which is either the item's own filter set above or, if the item has none,
    // the one left by an earlier choice.
    if (item.yearTributo == menu::YearTributo::Filtro) parameters.insert(u"TTRIBUTO"_s, FiltroTributo);
    if (item.yearTributo == menu::YearTributo::Todos) parameters.insert(u"TTRIBUTO"_s, TributoTodos);
    abreRelatorio(item.window, owner, parameters);
}

void acessoRemoto()
{
    const QString programa = QDir(DiretorioSistema).filePath(u"Ammy.exe"_s);
    if (QFileInfo::exists(programa)) {
        // Started by its full path, so only the copy in the working folder can run.
        if (hooks().startProgram) hooks().startProgram(programa, DiretorioSistema);
        return;
    }
    fw::Messages::inform(u"Atenção, favor entrar em contato com a "_s + NomeEmpresaSuporte
                         + u", solicite implantação de acesso remoto."_s);
}

void executaComando(const menu::MenuItem& item, QWidget* owner)
{
    using menu::MenuStep;
    switch (item.menuStep) {
    case MenuStep::CodigosTributo: fw::Messages::inform(menu::textoCodigosTributo(), fw::MessageIcon::Information); break;
    case MenuStep::Nomenclaturas: fw::Messages::inform(menu::textoNomenclaturas(), fw::MessageIcon::Information); break;
    case MenuStep::Empresas: showClientList(); break;
    case MenuStep::AcessoRemoto: acessoRemoto(); break;
    case MenuStep::Sair:
        // Closing the owner sends it a close event, so its closing question can be asked, unlike
        // with the endProgram hook.
        if (owner) owner->close();
        break;
    default: break;
    }
}

}  // namespace

namespace menu {

// Every kind is listed and there is no default, so a compiler can warn when a new kind has no
// handler here.
void runMenuItem(const MenuItem& item, QWidget* owner)
{
    switch (item.kind) {
    case MenuKind::OpenForm: abreFormulario(item, owner); break;
    case MenuKind::ListReport: abreListagem(item, owner); break;
    case MenuKind::SelectionDialog: abreDialogo(item, owner); break;
    case MenuKind::YearReport: abreRelatorioAno(item, owner); break;
    case MenuKind::Command: executaComando(item, owner); break;
    case MenuKind::SubMenu:
    case MenuKind::Separator:
    case MenuKind::NoAction: break;
    }
}

// Items without a target, which need no registered class, count as available. The others are
// looked up in the table that matches their kind, so a window registered under a report's name
// does not enable the report.
bool isAvailable(const MenuItem& item)
{
    const QString target = item.target();
    if (target.isEmpty()) return true;
    return item.isReport() ? FeatureRegistry::hasReport(target) : FeatureRegistry::has(target);
}

// Works in three passes over the item table: give the captions their letters, create the menus and
// actions, then disable menus with nothing to run. An item refers to its parent by index, and the
// parent must come earlier in the table, since its menu has to exist when the child is reached.
void buildMenuBar(fw::ui::MenuBarRows* bar, QWidget* owner, const std::function<bool(const MenuItem&)>& available)
{
    const auto& items = menuItems();
    // Runs parallel to the items: menus[i] stays null unless item i is a sub-menu that was
    // created.
    std::vector<QMenu*> menus(items.size(), nullptr);
    // Accelerators are given per menu (the bar is one), among the items shown for this client; Alt and a letter
    // open one menu of the bar, never several in turn.
    std::vector<QString> captions(items.size());
    {
        std::map<int, std::vector<int>> menuRows;
        for (int i = 0; i < int(items.size()); ++i) {
            captions[i] = items[i].caption;
            // Groups rows by parent index, with a negative parent for the bar. If item 0 is on the
            // bar and items 1 and 2 are under it, the groups are -1: {0} and 0: {1, 2}. Items
            // hidden from this client take no letter and keep their plain caption.
            if (!items[i].has(Popup) && items[i].visibleFor(CodigoCliente)) menuRows[items[i].parent].push_back(i);
        }
        for (const auto& [parent, rows] : menuRows) {
            QStringList group;
            for (int row : rows) group << items[row].caption;
            const QStringList withKeys =
                captionsWithAccelerators(group, parent < 0 ? fw::ui::KeySharing::None : fw::ui::KeySharing::Allowed);
            // The letters come back in the order the captions went in, so position k belongs to
            // row rows[k].
            for (size_t k = 0; k < rows.size(); ++k) captions[rows[k]] = withKeys[qsizetype(k)];
        }
    }
    for (int i = 0; i < int(items.size()); ++i) {
        const MenuItem& item = items[i];
        if (item.has(Popup)) continue;
        QMenu* parent = item.parent >= 0 ? menus[item.parent] : nullptr;
        // Leaves out everything below a Popup item: that item was skipped, its menu is null, and
        // the same then holds for its children in turn.
        if (item.parent >= 0 && !parent) continue;
        const QString& caption = captions[i];
        QAction* action = nullptr;
        if (item.kind == MenuKind::SubMenu) {
            menus[i] = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            action = menus[i]->menuAction();
        } else if (item.kind == MenuKind::Separator) {
            action = parent->addSeparator();
        } else {
            action = parent ? parent->addAction(caption) : bar->addAction(caption);
            // Decided once, while building; a class registered later does not enable its item
            // until the bar is built again.
            action->setEnabled(available(item));
            if (item.kind == MenuKind::NoAction) action->setProperty(kSemComando, true);
            // The action keeps the item's index and looks the item up when triggered. The owner,
            // or else the bar, is the context object, so the connection ends when that object is
            // destroyed.
            QObject::connect(action, &QAction::triggered, owner ? static_cast<QObject*>(owner) : bar,
                             [i, owner] { runMenuItem(menuItems()[i], owner); });
        }
        if (!item.objectName.isEmpty()) action->setObjectName(item.objectName);
        action->setVisible(item.visibleFor(CodigoCliente));
    }
    // Deepest first, so a sub-menu sees whether the sub-menus under it can run.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (!menus[i]) continue;
        bool any = false;
        for (QAction* child : menus[i]->actions())
            any = any || (!child->isSeparator() && child->isVisible() && child->isEnabled() &&
                         !child->property(kSemComando).toBool());
        menus[i]->menuAction()->setEnabled(any);
    }
}

// Accepts one to four digits and pads with zeros on the left: "7" gives "0007" and "2024" stays as
// it is. Empty text, "20a" and "20245" give no value.
std::optional<QString> anoInformado(const QString& text)
{
    static const QRegularExpression digits(u"^[0-9]{1,4}$"_s);
    if (!digits.match(text).hasMatch()) return std::nullopt;
    return text.rightJustified(4, u'0');
}

QString textoCodigosTributo()
{
    // A code is the position in this list plus one, so the fifth entry prints as "05 - TLF". The
    // "Inexistente" entries hold codes 02 and 12; removing or inserting an entry renumbers all
    // that follow.
    static const char* const textos[] = {"IPTU,",
                                         "Inexistente",
                                         "ISSQN - Nota Avulsa",
                                         "ISSQN",
                                         "TLF",
                                         "Alvará Táxi",
                                         "ITBI",
                                         "Alvarás de Construção",
                                         "Habite-se",
                                         "Certidão Negativa",
                                         "Outras Taxas",
                                         "Inexistente",
                                         "Feira Livre / Antiga",
                                         "Parcelamento TLF",
                                         "Parcelamento Outras Taxas",
                                         "Parcelamento ISSQN",
                                         "Parcelamento TAXI",
                                         "Parcelamento IPTU",
                                         "Cemitério Venda de Lotes",
                                         "Cemitério Guia de Sepultamento",
                                         "Cemitério Taxa",
                                         "Alvarás de Demolição",
                                         "Alvarás de Desmembramento",
                                         "Alvarás de Loteamento",
                                         "Alvarás Outras",
                                         "Alvarás de Reforma",
                                         "Imposto de Renda",
                                         "Feira Abate",
                                         "Feira Metros",
                                         "Feira Tarimba",
                                         "Cobrança BB"};
    QStringList linhas;
    int codigo = 0;
    for (const char* texto : textos)
        linhas << QString::number(++codigo).rightJustified(2, u'0') + u" - "_s + QString::fromUtf8(texto);
    return linhas.join(u'\r');
}

QString textoNomenclaturas()
{
    return u"01 - CNAE - Classificação Nacional de Atividades Econômicas\r02 - IPTU - Impostro Predial Urbano\r"_s;
}

QString textoEmpresas()
{
    // The numbers are written in the text, not counted as in textoCodigosTributo, because the
    // sequence goes from 06 to 08.
    static const char* const clientes[] = {"01 = Berlavia", "02 = Tomeru",    "03 = Quelari",   "04 = Dorvina",
                                           "05 = Pessala",  "06 = Rubiaco",   "08 = Vendrita",  "09 = Lunaceia",
                                           "10 = Sorvalem", "11 = Caltiroba", "12 = Nerubal",   "13 = Fastelo",
                                           "14 = Gomerra",  "15 = Tirapel",   "16 = Vilbrena",
                                           "17 = Prefeitura Municipal de Molvaia"};
    QString texto = u"\r"_s;
    for (const char* cliente : clientes) texto += QString::fromUtf8(cliente) + u'\r';
    return texto;
}

}  // namespace menu

void buildMainMenu(fw::ui::MenuBarRows* bar, QWidget* owner) { menu::buildMenuBar(bar, owner, menu::isAvailable); }

QStringList MenuItemCount::waitingTargets() const
{
    QStringList targets;
    // Lists each missing class once, in menu order, even when several items open it, so the list
    // can be shorter than the waiting count of countMainMenuItems.
    for (const auto& item : menu::menuItems())
        if (!item.target().isEmpty() && !menu::isAvailable(item) && !targets.contains(item.target())) targets << item.target();
    return targets;
}

MenuItemCount countMainMenuItems()
{
    MenuItemCount count;
    for (const auto& item : menu::menuItems()) {
        // Popup items and items hidden from the current client are counted too, so the total can
        // exceed what buildMenuBar shows.
        if (item.kind == menu::MenuKind::SubMenu || item.kind == menu::MenuKind::Separator) continue;
        (menu::isAvailable(item) ? count.enabled : count.waiting)++;
    }
    return count;
}

bool openRecordForm(const QString& className, QWidget* owner) { return showWindow(className, owner, true); }

void runSchemaUpdate(const QString& className, QWidget* owner)
{
    // An unregistered window ends here, without the restart message and without ending the
    // program.
    if (!showWindow(className, owner, false)) return;
    reinicia(u"Atenção!\r\rPara atualização dos dados "_s + TituloSistema + u" será reiniciado."_s);
}

void showClientList() { fw::Messages::inform(menu::textoEmpresas(), fw::MessageIcon::Information); }

// Returns the former hooks, so a caller can put them back later by passing them in again.
MenuHooks setMenuHooks(MenuHooks newHooks)
{
    auto previous = hooks();
    // A set with both functions empty brings back the defaults. With only one given, the other
    // stays empty and its action is skipped, as the callers test each hook before using it.
    hooks() = newHooks.endProgram || newHooks.startProgram ? std::move(newHooks) : defaultHooks();
    return previous;
}

}  // namespace core
