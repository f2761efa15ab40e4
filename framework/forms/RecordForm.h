#pragma once
#include "framework/forms/Environment.h"
#include "framework/forms/RecordModule.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/DBGrid.h"
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace fw::forms {

class SimpleSearchPage;
class ComposedSearchPage;

// When the form's own checks run on Save: after the mandatory-field test, before it, or in its place
// (the earlier layout has no mandatory-field test).
enum class ChecksOrder { AfterMandatory, BeforeMandatory, InsteadOfMandatory };
enum class SearchPages { Both, SimpleOnly, None };
// The earlier layout of the search pages: the simple list is read again at every showing, the composed page
// only puts its lists back on their first entries, and there are no "Atualizar" links.
enum class SearchLayout { Current, Earlier };
// Groups of the state switch that extra buttons, actions and widgets can follow: enabled while browsing
// (as Novo and Fechar), while inserting or editing (as Salvar and Cancelar), or while browsing a row
// (as Alterar and Excluir).
enum class StateGroup { Browsing, Editing, BrowsingRow };

// Turns what is typed in the simple search into the value searched for on one column.
using Normaliser = std::function<QString(const QString& typed)>;
Normaliser zeroFill(int width);          // "0" in front up to the width
Normaliser maskFill(const QString& mask);  // the digits laid into the mask, "0" in the places not typed

// Installed once by the program at its start, for every connection it makes: before a lost connection is opened
// again while a record form holds a row being typed on it, the clerk is asked whether that row goes on.
void askBeforeReconnecting();

struct SearchColumn {
    QString field;
    QString title;  // the field name when empty
    int width = 0;
};

// An amount edit that stays read-only while a row is inserted or edited, until unlockField opens it for one
// visit; leaving it locks it again unless it stays open (until the next state switch).
struct LockedField {
    QString name;
    bool staysOpen = false;
};

// Where a page of the form's own goes: before the search pages, or after them (shown while editing too).
enum class PagePlace { BeforeSearches, AfterSearches };

// Texts of the save, delete and authorisation messages a form words its own way; the defaults are the system's.
struct FormMessages {
    // The database refused the saved row for another reason than a duplicate key (the reason follows it).
    QString saveRefused = QStringLiteral(
        "Atenção, esse registro tem informações confusas, confirme informações ou cancele procedimento!");
    // The database refused the deletion when it was applied.
    QString deleteRefused = QStringLiteral("Atenção, exclusão cancelada!");
    // Deleting or applying the deletion raised an error.
    QString deleteFailed = QStringLiteral("Atenção, exclusão cancelada!");
    // The deletion's authorisation was refused; empty: the refusal is silent.
    QString authorisationRefused = QStringLiteral("Atenção, procedimento não autorizado.");
};

// A detail page whose rows are typed one at a time, while the master row is inserted or edited: "Novo" opens
// a row in the page's edits (locked at other times, and the grid disabled meanwhile), "Salvar" and "Cancelar"
// post or drop it into the master's pending change, "Excluir" asks before removing the current row.
// The texts are the form's own.
struct TypedDetailRows {
    QString novoWhileBrowsing;     // "Novo" while the master row is only shown
    QString nothingBeingTyped;     // "Salvar" or "Cancelar" with no row being typed
    QString excluirWhileBrowsing;  // "Excluir" while the master row is only shown
    QString finishTypingFirst;     // "Excluir" while a row is being typed
    QString confirmDeletion = QStringLiteral("Confirma a exclusão ?");
};

struct DetailPageSettings {
    QList<SearchColumn> columns;  // the grid's columns; empty: one per field
    QString gridName;             // empty: "DBGrid" + the page's name
    // Rows typed one at a time with four buttons; none: "Incluir" and "Excluir" edit the rows in place.
    std::optional<TypedDetailRows> typedRows;
};

// The page of a nested detail: its grid and buttons ("Incluir"/"Excluir" edit rows in place; with typed rows
// "Novo", "Salvar", "Cancelar" and "Excluir", left to right).
class DetailPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ui::DBGrid* grid = nullptr;
    QPushButton* novo = nullptr;      // "Incluir" when rows are edited in place
    QPushButton* salvar = nullptr;    // typed rows only
    QPushButton* cancelar = nullptr;  // typed rows only
    QPushButton* excluir = nullptr;
};

struct RecordFormSettings {
    QString titulo;
    QVariantList openingKey;             // UM, DOIS, TRES of the row opened at creation
    QString focusAfterNovo;              // object name; empty: the first K control, else the first C control
    QString focusAfterAlterar;           // object name; empty: the first C control
    // Object name of what the clerk does after a save, focused on its page when it can take the focus; else "Novo".
    QString focusAfterSave;
    DeletionGuard deletionGuard = DeletionGuard::Avancado;
    FormMessages messages;
    ChecksOrder checksOrder = ChecksOrder::AfterMandatory;
    SearchPages searchPages = SearchPages::Both;
    SearchLayout searchLayout = SearchLayout::Current;
    QList<SearchColumn> searchColumns;    // simple-search grid; empty: one column per field
    QList<SearchColumn> composedColumns;  // composed-search grid; empty: as the simple one
    // Simple-search normalisers by column name (upper case); the columns CPF and CNPJ are masked unless set here
    // or maskedDocumentSearch is off.
    QHash<QString, Normaliser> normalisers;
    bool simpleSearchOpensRow = true;     // Enter and double click on the simple list open the row
    bool maskedDocumentSearch = true;     // the simple search lays what is typed into the CPF and CNPJ masks
    // "Clique aqui!" reads the simple list again in the order of its query; set, it keeps the column the clerk
    // sorted it by.
    bool reloadKeepsSort = false;
    // A grid DBGrid1 of the rows of cdsDados on the record page (forms without search pages): a title click sorts
    // them by its column; disabled while a row is inserted or edited. Its columns; empty: one per field.
    bool rowsGrid = false;
    QList<SearchColumn> rowsGridColumns;
    QList<LockedField> lockedFields;
    // The mandatory-field test reads the text a box shows, and a masked box (a date, an hour, a CPF, a CNPJ…) keeps
    // its separators: left blank it does not stop the save and is stored as no value. A form whose own rule counts
    // such a box as empty says so here.
    bool blankMaskedBoxStops = false;
    // The pages added before the search pages are hidden with them while a row is inserted or edited, so the
    // clerk leaves the record page only by saving or cancelling.
    bool ownPagesWhileBrowsingOnly = false;
    // A mandatory field the clerk does not type (a name a key looks up) by the field that fills it: when it is found
    // empty, the focus goes there.
    QHash<QString, QString> mandatoryFilledBy;
    // Kinds of data control the state switch and the mandatory-field test govern.
    QSet<ui::ControlKind> governedKinds = {ui::ControlKind::Edit, ui::ControlKind::ComboBox, ui::ControlKind::Memo,
                                           ui::ControlKind::CheckBox, ui::ControlKind::LibraryComboBox,
                                           ui::ControlKind::LookupComboBox};
};

// The record form: a modal window over a record module with the record page "Cadastro" and the search pages.
// A feature derives from it, passes its settings and module, and declares its page of controls (named by the
// K/C/J rule) with the add… helpers; it overrides formChecks() for its own checks on Save.
class RecordForm : public QDialog {
    Q_OBJECT
public:
    RecordForm(QWidget* owner, RecordFormSettings settings, RecordModule* module);
    ~RecordForm() override;

    RecordModule* module() const { return module_; }
    const RecordFormSettings& settings() const { return settings_; }
    data::ClientDataset* cdsDados() const { return module_->cdsDados; }

    QTabWidget* PageControl1;
    QWidget* TabCadastro;
    SimpleSearchPage* TabPesquisaS = nullptr;
    ComposedSearchPage* TabPesquisaC = nullptr;
    QLabel* Titulo;
    QPushButton* Botao_Novo;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Alterar;
    QPushButton* Botao_Cancelar;
    QPushButton* Botao_Excluir;
    QPushButton* Botao_Fechar;
    QPushButton* Botao_AtivaDesativa;  // hidden: the state switch
    QPushButton* Botao_Obrigatorios;   // hidden: the mandatory-field test
    ui::DBEdit* DBEdit1;               // DIGITADO
    ui::DBEdit* DBEdit2;               // ALTERADO
    ui::DBGrid* DBGrid1 = nullptr;     // the rows grid of forms without search pages

    // Result of the last mandatory-field test.
    bool camposObrigatoriosOk() const { return camposObrigatoriosOk_; }
    // The data controls of the form in creation order.
    QList<ui::DataControl*> dataControls() const;

    // Opens a row picked in a search list: its first seven values become CamposSelecionados and the first
    // one to three (as the key has columns) open cdsDados; then the record page is shown.
    void openPicked(data::ClientDataset& list);
    // On a search page the record's actions (its menu, its printout key) act on the row highlighted there: it is
    // opened first, as Return opens it; false, with the clerk told to choose one, when none is highlighted.
    // Elsewhere the row shown is the one acted on: true, nothing done.
    bool openHighlightedRow();

    // Opens a locked amount edit (RecordFormSettings::lockedFields) for one visit and focuses it; false when the
    // row is not being inserted or edited or the edit is not one of them.
    bool unlockField(const QString& name);
    // Adds a locked amount edit after the form was built (a component the form declares names its own).
    void addLockedField(const LockedField& field);
    // A row the clerk is typing (inserted or edited, past its start), not saved yet.
    bool typingRow() const;
    // The row being typed was being saved when the link broke under the commit: it may already be written.
    bool typingRowMaybeSaved() const { return typingRow() && maybeSaved_; }

public slots:
    void Botao_NovoClick();
    void Botao_AlterarClick();
    void Botao_SalvarClick();
    void Botao_CancelarClick();
    void Botao_ExcluirClick();
    void Botao_AtivaDesativaClick();
    void Botao_ObrigatoriosClick();

protected:
    // The record page's controls: each is bound to a field of cdsDados (or of `dataset`), put under its caption
    // on the next line of the page (or at row/column) and chained in tab order.
    template <class Control>
    Control* add(const QString& caption, Control* control, const QString& fieldName,
                 data::ClientDataset* dataset = nullptr, int row = -1, int column = 0, int columnSpan = 1)
    {
        control->bind(dataset ? dataset : cdsDados(), fieldName);
        labelField(control->field(), caption);
        place(caption, control, row, column, columnSpan);
        return control;
    }
    ui::DBEdit* addEdit(const QString& caption, const QString& name, const QString& fieldName);
    // A read-only, silver edit showing a field (not a tab stop): looked-up names, computed totals, payment data.
    ui::DBEdit* addDisplayOnly(const QString& caption, const QString& name, const QString& fieldName,
                               data::ClientDataset* dataset = nullptr, int row = -1, int column = 0, int columnSpan = 1);
    // The read-only, silver edit of a computed key (not a tab stop; its name begins with neither K nor C).
    ui::DBEdit* addComputedKey(const QString& caption, const QString& name, const QString& fieldName);
    void place(const QString& caption, QWidget* control, int row = -1, int column = 0, int columnSpan = 1);
    // The field's messages name it by the caption of its control rather than by its column.
    static void labelField(data::Field* field, const QString& caption);
    QGridLayout* fieldGrid() const { return fieldGrid_; }
    // A button of the record page pressed by its shortcut (the "&" of `caption`, as in "Alt+&1") or the mouse,
    // never reached by Tab, at row/column of the page.
    QPushButton* addShortcutButton(const QString& name, const QString& caption, int row, int column);

    // A page where the rows of a nested detail of the module are listed in a grid and edited while the master row
    // is inserted or edited; its controls are placed with addDetailField. Edited in place, they follow the K/C/J
    // rule like the record page's; with typed rows they are unlocked only while a row is typed.
    DetailPage* addDetailPage(const QString& name, const QString& caption, data::ClientDataset* detail,
                              DetailPageSettings settings = {});
    DetailPage* addDetailPage(const QString& name, const QString& caption, data::ClientDataset* detail,
                              const QList<SearchColumn>& columns);
    template <class Control>
    Control* addDetailField(data::ClientDataset* detail, const QString& caption, Control* control,
                            const QString& fieldName, int row = -1, int column = 0)
    {
        control->bind(detail, fieldName);
        labelField(control->field(), caption);
        placeDetail(detail, caption, control, row, column);
        return control;
    }
    void placeDetail(data::ClientDataset* detail, const QString& caption, ui::DataControl* control, int row, int column);

    // A page of the form's own, after "Cadastro" and the pages added before it.
    QWidget* addPage(const QString& name, const QString& caption, PagePlace place = PagePlace::BeforeSearches);
    // A page whose controls stand on one line under `heading`, each under its caption and bound to cdsDados.
    struct LineControl {
        QString caption;
        ui::DataControl* control;
        QString fieldName;
    };
    QWidget* addLinePage(const QString& name, const QString& caption, const QString& heading,
                         const QList<LineControl>& controls, PagePlace place = PagePlace::BeforeSearches);
    // Extra buttons, actions and widgets that follow the state switch.
    void follow(QWidget* widget, StateGroup group);
    void follow(QAction* action, StateGroup group);
    // A popup menu shown on right click over `target` (the record page when null), and by the context-menu key and
    // Shift+F10 from a control in it; its items get letters of their own. The form's first one is also the menu of
    // the form's other pages: on a search page it opens over the row highlighted there.
    QMenu* addPopupMenu(QWidget* target = nullptr);
    // A button of the form's own in the record page's button row.
    QPushButton* addButton(const QString& name, const QString& caption, StateGroup group);

    // The form's own checks on Save (each shows its message and returns false to stop).
    virtual bool formChecks() { return true; }
    // Runs after the state switch (forms that lock single fields after it).
    virtual void afterStateSwitch() {}
    virtual void afterNovo() {}
    virtual void afterAlterar() {}
    // Runs first on Alterar and Excluir, before any authorisation; false stops them (the form told the clerk why).
    virtual bool mayChange() { return true; }
    // Runs after "Confirma a exclusão ?" was answered Yes, just before the row is deleted: the form's own refusal
    // or further question; false keeps the row (the form told the clerk why).
    virtual bool confirmDeletion() { return true; }
    // After the row shown changed: saved, deleted (or its deletion answered Yes and cancelled), or opened from a
    // search list before the record page is shown.
    virtual void afterRowShown() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    void reject() override {}

private:
    void pageChanged(int index);
    // The list of a search page (null for other pages, and for a simple list that opens no row).
    data::ClientDataset* searchList(const QWidget* page) const;
    // Whether the list's row at recNo is the row cdsDados holds (same key).
    bool holdsShownRow(const data::ClientDataset& list, int recNo) const;
    // Opens the list's current row (CamposSelecionados, cdsDados, afterRowShown) without turning the page; false
    // when the list has none or a row being typed stays.
    bool openListRow(data::ClientDataset& list);
    void turnPage(int step);  // to the next shown page, forward (1) or back (-1), round the end
    void insertPage(QWidget* page, const QString& caption);
    void focusFirst(const QString& name, QChar letter, bool orC);
    void focusNovo();
    void focusAfterSave();
    void lockFields();
    void rowsGridTitleClick(int column);
    // Save: the form's checks in their order (false: one of them stopped it and told why).
    bool passesChecks();
    // Save's post and apply of the row: ended (saved, or told why not), or to be tried again at once with the new key
    // that replaced a key another station took.
    enum class SaveEnd { Ended, KeyTaken };
    SaveEnd postAndApply();
    SaveEnd replaceTakenKey(int recNo, const QVariantList& values);
    // A lost link anywhere in a save: the connection's account, and that the row is still on screen.
    QString lostLinkText(const data::DatabaseError& e) const;
    // After a failed Save: no pending change survives, and the row is back in insert or edit with what was typed.
    void restoreAfterFailedSave(bool wasInsert, int recNo, const QVariantList& values);
    void failedSave(const QString& message, bool wasInsert, int recNo, const QVariantList& values);
    // Esc: closes a browsing form as Fechar does; drops the row being inserted or edited as Cancelar does, asking
    // first when the clerk typed something into it. On a detail page with a row being typed, it drops that row only.
    void escape();
    bool escapeDetailRow();
    // The row and its details as the insert or edit left them before the clerk typed.
    void rememberUntyped();
    bool somethingTyped() const;

    RecordFormSettings settings_;
    RecordModule* module_;
    QGridLayout* fieldGrid_;
    QWidget* buttonRow_;
    QWidget* lastField_ = nullptr;
    int nextRow_ = 0;
    bool camposObrigatoriosOk_ = false;
    bool startingRow_ = false;  // Novo is starting the row: nothing of it is typed yet
    bool maybeSaved_ = false;   // a save of the row being typed ended with its commit unknown, and none settled it
    QVariantList maybeWritten_;  // the row that save wrote, while maybeSaved_ holds
    bool closing_ = false;
    bool shown_ = false;
    QPointer<QWidget> currentPage_;  // the page shown: at a page turn, the page left
    QObject* actionKeys_ = nullptr;
    QList<QPointer<QWidget>> ownPages_;  // added before the search pages
    QList<QPair<QPointer<QWidget>, StateGroup>> followingWidgets_;
    QList<QPair<QPointer<QAction>, StateGroup>> followingActions_;
    struct DetailFields {
        QGridLayout* grid = nullptr;
        int nextRow = 0;
        DetailPage* page = nullptr;
        bool typed = false;
        QList<ui::DataControl*> controls;
        std::optional<QVariantList> untyped;  // the row being typed as it started
    };
    void typedRowsButtons(DetailPage* page, data::ClientDataset* detail, const TypedDetailRows& texts);
    void lockTypedRow(data::ClientDataset* detail);
    // A detail row started or left: remembered as it starts, forgotten when it ends.
    void detailStateChanged(data::ClientDataset* detail);
    void rememberUntypedDetail(data::ClientDataset* detail);
    bool detailRowTyped(data::ClientDataset* detail) const;
    // The first control of a detail page that takes typing; else its grid, else its "Novo".
    void focusDetailPage(const DetailFields& fields);
    QHash<data::ClientDataset*, DetailFields> detailFields_;
    QHash<const ui::DataControl*, bool> editableByDesign_;  // controls outside the K/C rule, as first switched
    std::optional<QList<QVariantList>> untyped_;  // the row, then each detail's rows (rememberUntyped)
};

}  // namespace fw::forms
