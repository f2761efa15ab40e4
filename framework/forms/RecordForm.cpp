#include "framework/forms/RecordForm.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/Desktop.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace fw::forms {
namespace {

const QString kJaExiste = QStringLiteral("Atenção, esse registro já existe, confirme informações!");
const QString kNaoGravado = QStringLiteral("O registro não foi gravado: ele continua na tela para ser salvo de novo.");
const QString kTalvezGravado = QStringLiteral("O registro continua na tela: confira se ele já foi gravado antes de salvá-lo de novo.");
const QString kNaoExcluido = QStringLiteral("O registro não foi excluído: ele continua na tela.");
const QString kTalvezExcluido = QStringLiteral("O registro continua na tela: confira se ele já foi excluído antes de excluí-lo de novo.");
const QString kEscolhaNaLista = QStringLiteral("Atenção, primeiro escolha um registro na lista da pesquisa.");
const QString kConcluaDigitacao = QStringLiteral("Atenção, primeiro conclua a digitação.");
const QString kConfirmaCancelamento = QStringLiteral("Confirma o cancelamento da digitação ?");
const QString kAlteradoPorOutro =
    QStringLiteral("Atenção, esse registro foi alterado por outro usuário, cancele e consulte novamente!");

// What a clerk is told of a save that met another station's row, by its cause, in the system's words only: a row
// another station saved meanwhile is one to read again, a row it still holds (the wait ran out) is named in use.
std::optional<QString> conflictText(const data::DatabaseError& e)
{
    if (e.isLockTimeout()) return e.message();
    if (e.isLockConflict()) return kAlteradoPorOutro;
    return std::nullopt;
}

// A lost connection is opened again at the clerk's next action; when a record form holds a row being typed on it,
// the clerk says first whether that row goes on through the new attachment (nothing of the lost one is sent
// again). No leaves that connection closed and the row on the form; any other connection opens again unasked.
bool mayReconnect(const data::Connection& connection)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<RecordForm*>(window);
        if (!form || !form->isVisible() || !form->typingRow()) continue;
        if (form->module()->sqlDados->connection() != &connection) continue;
        const QString state = form->typingRowMaybeSaved()
                                  ? QStringLiteral("Não se sabe se o registro em edição em \"%1\" foi gravado: a "
                                                   "conexão caiu enquanto ele era confirmado.")
                                  : QStringLiteral("O registro em edição em \"%1\" ainda não foi gravado.");
        return Messages::ask(QStringLiteral("A conexão com o banco de dados foi perdida e será aberta de novo. ")
                                 + state.arg(form->windowTitle())
                                 + QStringLiteral(" Continuar com ele na nova conexão?"),
                             Button::Yes);
    }
    return true;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QChar firstLetter(const QObject* o)
{
    const QString name = o->objectName();
    return name.isEmpty() ? QChar() : name.front().toUpper();
}

bool isMaskedBox(ui::DataControl* control)
{
    auto* edit = dynamic_cast<ui::DBEdit*>(control);
    return edit && !edit->editMask().isEmpty();
}

// Controls the clerk types into or picks from; check boxes and radio groups are not boxes.
bool isBox(ui::ControlKind kind)
{
    return kind != ui::ControlKind::CheckBox && kind != ui::ControlKind::RadioGroup;
}

bool endsWithJ(const QObject* o)
{
    const QString name = o->objectName();
    return !name.isEmpty() && name.back().toUpper() == QLatin1Char('J');
}

QList<QVariantList> rowsOf(const data::ClientDataset& ds)
{
    QList<QVariantList> rows;
    if (!ds.isActive()) return rows;
    for (int recNo = 1; recNo <= ds.recordCount(); ++recNo) {
        QVariantList row;
        for (int i = 0; i < ds.fieldCount(); ++i) row << ds.valueAt(recNo, i);
        rows << row;
    }
    return rows;
}

QVariantList currentRow(const data::ClientDataset& ds)
{
    QVariantList row;
    for (int i = 0; i < ds.fieldCount(); ++i) row << ds.field(i).value();
    return row;
}

// The current row's values, then the rows of each detail.
QList<QVariantList> rowAndDetails(const data::ClientDataset& ds, const RecordModule& module)
{
    QList<QVariantList> rows{currentRow(ds)};
    for (const data::ClientDataset* detail : module.details()) rows << rowsOf(*detail);
    return rows;
}

// While it lives, the dataset's insert, edit and post handlers are off: values put back as they were run none of
// them (a new row's key and defaults, an edit's stamp, what a handler reads may need the database, whose link may be
// lost).
class HandlersOff {
public:
    explicit HandlersOff(data::ClientDataset& ds)
        : ds_(ds), afterInsert_(std::exchange(ds.onAfterInsert, nullptr)),
          afterEdit_(std::exchange(ds.onAfterEdit, nullptr)), beforePost_(std::exchange(ds.onBeforePost, nullptr))
    {
    }
    ~HandlersOff()
    {
        ds_.onAfterInsert = std::move(afterInsert_);
        ds_.onAfterEdit = std::move(afterEdit_);
        ds_.onBeforePost = std::move(beforePost_);
    }
    HandlersOff(const HandlersOff&) = delete;
    HandlersOff& operator=(const HandlersOff&) = delete;

private:
    data::ClientDataset& ds_;
    std::function<void(data::ClientDataset&)> afterInsert_, afterEdit_, beforePost_;
};

// Makes a detail hold `rows` again (its pending changes were dropped with the master's): rows it holds that
// are not among them go, and those missing come back as new rows.
void restoreRows(data::ClientDataset& detail, QList<QVariantList> rows)
{
    if (!detail.isActive()) return;
    for (int recNo = detail.recordCount(); recNo >= 1; --recNo) {
        QVariantList row;
        for (int i = 0; i < detail.fieldCount(); ++i) row << detail.valueAt(recNo, i);
        if (rows.removeOne(row)) continue;
        detail.setRecNo(recNo);
        detail.remove();
    }
    const HandlersOff asTheyWere(detail);
    for (const QVariantList& row : rows) {
        try {
            detail.append();
            detail.putBack(row);
            detail.post();
        } catch (const fw::Error&) {
            detail.cancel();
        }
    }
}

// The key of an action of the form (a printout's Ctrl+P) runs it on the row its search page highlights.
class ActionKeys : public QObject {
public:
    explicit ActionKeys(RecordForm& form) : QObject(&form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Shortcut && form_.actions().contains(qobject_cast<QAction*>(watched)) &&
               !form_.openHighlightedRow();
    }

private:
    RecordForm& form_;
};

}  // namespace

// An edit as wide as its field's value needs: a two-digit month is narrow, a name wide (at most about 60
// characters, measured as capitals).
static void fitToField(ui::DBEdit* edit)
{
    const data::Field* f = edit->field();
    if (!f) return;
    int characters = 0;
    switch (f->type()) {
    case data::FieldType::String: characters = edit->editMask().isEmpty() ? f->size() : int(edit->editMask().size()); break;
    case data::FieldType::Integer: characters = 10; break;
    case data::FieldType::Decimal: characters = 16; break;
    case data::FieldType::Date: characters = 10; break;
    case data::FieldType::Time: characters = 8; break;
    case data::FieldType::DateTime: characters = 19; break;
    case data::FieldType::Blob: break;
    }
    if (characters <= 0) return;
    characters = std::clamp(characters + 1, 4, 60);
    const QFontMetrics fm = edit->fontMetrics();
    const int perCharacter = fm.horizontalAdvance(f->type() == data::FieldType::String ? QLatin1Char('N') : QLatin1Char('0'));
    const int chrome = edit->QLineEdit::sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    edit->setFixedWidth(chrome + characters * perCharacter);
}

void askBeforeReconnecting()
{
    data::Connection::setReconnectQuestion(&mayReconnect);
}

Normaliser zeroFill(int width)
{
    return [width](const QString& typed) { return typed.rightJustified(width, QLatin1Char('0')); };
}

Normaliser maskFill(const QString& mask)
{
    return [mask](const QString& typed) { return ui::masks::fill(typed, mask); };
}

RecordForm::RecordForm(QWidget* owner, RecordFormSettings settings, RecordModule* module)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(std::move(settings)),
      module_(module)
{
    module_->setParent(this);
    setModal(true);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);

    TabCadastro = new QWidget;
    TabCadastro->setObjectName(QStringLiteral("TabCadastro"));
    PageControl1->addTab(TabCadastro, QStringLiteral("Cadastro"));
    auto* page = new QVBoxLayout(TabCadastro);
    Titulo = new QLabel(settings_.titulo, TabCadastro);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->hide();
    page->addWidget(Titulo);
    // The fields scroll when the screen is too small for them; the audit lines and the buttons stay in view.
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("CamposCadastro"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldGrid_ = new QGridLayout;
    fieldsLayout->addLayout(fieldGrid_);
    fieldsLayout->addStretch();
    page->addWidget(ui::scrollingPage(fields, TabCadastro), settings_.rowsGrid ? 0 : 1);
    if (settings_.rowsGrid) {
        DBGrid1 = new ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados(), TabCadastro);
        if (!settings_.rowsGridColumns.isEmpty()) {
            QList<ui::DBGrid::Column> shown;
            for (const auto& c : settings_.rowsGridColumns) shown.append({c.field, c.title, c.width});
            DBGrid1->setColumns(shown);
        }
        DBGrid1->setAllColumnsColor(ui::CorBloqueado);
        connect(DBGrid1, &ui::DBGrid::titleClicked, this, &RecordForm::rowsGridTitleClick);
        DBGrid1->sortByKeys(DBGrid1);
        page->addWidget(DBGrid1, 1);
    }

    auto* audit = new QGridLayout;
    DBEdit1 = new ui::DBEdit(QStringLiteral("DBEdit1"), TabCadastro);
    DBEdit2 = new ui::DBEdit(QStringLiteral("DBEdit2"), TabCadastro);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
    }
    auto* digitadoPor = new QLabel(QStringLiteral("Digitado por :"), TabCadastro);
    auto* alteradoPor = new QLabel(QStringLiteral("Última alteração realizada por :"), TabCadastro);
    audit->addWidget(digitadoPor, 0, 0);
    audit->addWidget(DBEdit1, 0, 1);
    audit->addWidget(alteradoPor, 1, 0);
    audit->addWidget(DBEdit2, 1, 1);
    // A module that stamps no audit column shows none.
    if (module_->settings().digitado.isEmpty() && module_->settings().alterado.isEmpty())
        for (QWidget* w : {static_cast<QWidget*>(digitadoPor), static_cast<QWidget*>(alteradoPor),
                           static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2)})
            w->hide();
    page->addLayout(audit);

    buttonRow_ = new QWidget(TabCadastro);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    Botao_Novo = button(buttonRow_, QStringLiteral("Botao_Novo"), QStringLiteral("&Novo"));
    Botao_Novo->setToolTip(QStringLiteral("Inclui novo registro"));
    Botao_Salvar = button(buttonRow_, QStringLiteral("Botao_Salvar"), QStringLiteral("&Salvar"));
    Botao_Alterar = button(buttonRow_, QStringLiteral("Botao_Alterar"), QStringLiteral("&Alterar"));
    Botao_Cancelar = button(buttonRow_, QStringLiteral("Botao_Cancelar"), QStringLiteral("&Cancelar"));
    Botao_Excluir = button(buttonRow_, QStringLiteral("Botao_Excluir"), QStringLiteral("&Excluir"));
    Botao_Fechar = button(buttonRow_, QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar"));
    Botao_AtivaDesativa = button(buttonRow_, QStringLiteral("Botao_AtivaDesativa"), QStringLiteral("Ativa/Desativa Campos"));
    Botao_Obrigatorios = button(buttonRow_, QStringLiteral("Botao_Obrigatorios"), QStringLiteral("Campos Obrigatórios"));
    Botao_AtivaDesativa->hide();
    Botao_Obrigatorios->hide();
    for (QPushButton* b : {Botao_Novo, Botao_Salvar, Botao_Alterar, Botao_Cancelar, Botao_Excluir, Botao_Fechar}) {
        buttons->addWidget(b);
        b->setProperty(ui::kKeepsAccelerator, true);  // the letters a clerk knows from every form
    }
    buttons->addStretch();
    page->addWidget(buttonRow_);

    connect(Botao_Novo, &QPushButton::clicked, this, &RecordForm::Botao_NovoClick);
    connect(Botao_Salvar, &QPushButton::clicked, this, &RecordForm::Botao_SalvarClick);
    connect(Botao_Alterar, &QPushButton::clicked, this, &RecordForm::Botao_AlterarClick);
    connect(Botao_Cancelar, &QPushButton::clicked, this, &RecordForm::Botao_CancelarClick);
    connect(Botao_Excluir, &QPushButton::clicked, this, &RecordForm::Botao_ExcluirClick);
    connect(Botao_AtivaDesativa, &QPushButton::clicked, this, &RecordForm::Botao_AtivaDesativaClick);
    connect(Botao_Obrigatorios, &QPushButton::clicked, this, &RecordForm::Botao_ObrigatoriosClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, [this] {
        closing_ = true;
        done(QDialog::Rejected);
        closing_ = false;
    });

    if (settings_.searchPages != SearchPages::None) {
        TabPesquisaS = new SimpleSearchPage(*this);
        PageControl1->addTab(TabPesquisaS, QStringLiteral("Pesquisa Simples"));
    }
    if (settings_.searchPages == SearchPages::Both) {
        TabPesquisaC = new ComposedSearchPage(*this);
        PageControl1->addTab(TabPesquisaC, QStringLiteral("Pesquisa Composta"));
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &RecordForm::pageChanged);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the page whatever control has the focus: the page control sees only the keys
    // its controls pass on, and a list box takes them as text to look its items up by.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, step] { turnPage(step); });

    // FormCreate: caption from Titulo, the row of the opening key.
    setWindowTitle(Titulo->text());
    DBEdit1->bind(cdsDados(), module_->settings().digitado);
    DBEdit2->bind(cdsDados(), module_->settings().alterado);
    module_->openRow(settings_.openingKey);

    ui::installEnterAsTab(this);
    ui::installContextMenuKeys();
}

RecordForm::~RecordForm() = default;

QList<ui::DataControl*> RecordForm::dataControls() const
{
    QList<ui::DataControl*> controls;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<ui::DataControl*>(w)) controls << c;
    std::sort(controls.begin(), controls.end(),
              [](const ui::DataControl* a, const ui::DataControl* b) { return a->creationOrder() < b->creationOrder(); });
    return controls;
}

QPushButton* RecordForm::addShortcutButton(const QString& name, const QString& caption, int row, int column)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    fieldGrid_->addWidget(button, row, column);
    return button;
}

void RecordForm::place(const QString& caption, QWidget* control, int row, int column, int columnSpan)
{
    if (row < 0) row = nextRow_;
    nextRow_ = qMax(nextRow_, row + 2);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption);
        label->setBuddy(control);
        fieldGrid_->addWidget(label, row, column, 1, columnSpan);
    }
    if (auto* edit = qobject_cast<ui::DBEdit*>(control)) fitToField(edit);
    fieldGrid_->addWidget(control, row + 1, column, 1, columnSpan,
                          qobject_cast<ui::DBEdit*>(control) ? Qt::AlignLeft : Qt::Alignment());
    if (control->focusPolicy() != Qt::NoFocus) {
        if (lastField_) QWidget::setTabOrder(lastField_, control);
        lastField_ = control;
        QWidget::setTabOrder(control, Botao_Salvar);  // Enter after the last field reaches Salvar
    }
}

void RecordForm::labelField(data::Field* field, const QString& caption)
{
    QString label = caption.simplified();
    label.remove(QLatin1Char('&'));
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QLatin1Char(' '))) label.chop(1);
    if (field && !label.isEmpty() && field->displayLabel() == field->name()) field->setDisplayLabel(label);
}

ui::DBEdit* RecordForm::addEdit(const QString& caption, const QString& name, const QString& fieldName)
{
    return add(caption, new ui::DBEdit(name), fieldName);
}

ui::DBEdit* RecordForm::addDisplayOnly(const QString& caption, const QString& name, const QString& fieldName,
                                       data::ClientDataset* dataset, int row, int column, int columnSpan)
{
    return add(caption, ui::DBEdit::displayOnly(name), fieldName, dataset, row, column, columnSpan);
}

ui::DBEdit* RecordForm::addComputedKey(const QString& caption, const QString& name, const QString& fieldName)
{
    return addDisplayOnly(caption, name, fieldName);
}

QWidget* RecordForm::addLinePage(const QString& name, const QString& caption, const QString& heading,
                                 const QList<LineControl>& controls, PagePlace place)
{
    QWidget* page = addPage(name, caption, place);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(heading, page), 0, 0, 1, int(controls.size()));
    int column = 0;
    for (const LineControl& c : controls) {
        c.control->bind(cdsDados(), c.fieldName);
        labelField(c.control->field(), c.caption);
        grid->addWidget(new QLabel(c.caption, page), 1, column);
        grid->addWidget(c.control->widget(), 2, column++);
    }
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(column, 1);
    return page;
}

QWidget* RecordForm::addPage(const QString& name, const QString& caption, PagePlace place)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    if (place == PagePlace::AfterSearches) {
        PageControl1->addTab(page, caption);
    } else {
        insertPage(page, caption);
        ownPages_ << page;
    }
    return page;
}

void RecordForm::insertPage(QWidget* page, const QString& caption)
{
    int after = 1;
    while (after < PageControl1->count() && PageControl1->widget(after) != TabPesquisaS &&
           PageControl1->widget(after) != TabPesquisaC)
        ++after;
    PageControl1->insertTab(after, page, caption);
}

DetailPage* RecordForm::addDetailPage(const QString& name, const QString& caption, data::ClientDataset* detail,
                                      const QList<SearchColumn>& columns)
{
    return addDetailPage(name, caption, detail, DetailPageSettings{.columns = columns});
}

DetailPage* RecordForm::addDetailPage(const QString& name, const QString& caption, data::ClientDataset* detail,
                                      DetailPageSettings settings)
{
    auto* page = new DetailPage;
    page->setObjectName(name);
    insertPage(page, caption);

    auto* layout = new QVBoxLayout(page);
    page->grid = new ui::DBGrid(settings.gridName.isEmpty() ? QStringLiteral("DBGrid") + name : settings.gridName, detail, page);
    if (!settings.columns.isEmpty()) {
        QList<ui::DBGrid::Column> shown;
        for (const auto& c : settings.columns) shown.append({c.field, c.title, c.width});
        page->grid->setColumns(shown);
    }
    layout->addWidget(page->grid, 1);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    detailFields_.insert(detail, {.grid = fields, .page = page, .typed = settings.typedRows.has_value()});
    connect(detail, &data::ClientDataset::stateChanged, this, [this, detail] { detailStateChanged(detail); });

    if (settings.typedRows) {
        page->novo = button(page, QStringLiteral("Botao_Novo") + name, QStringLiteral("&Novo"));
        page->novo->setToolTip(QStringLiteral("Inclui novo registro"));
        page->salvar = button(page, QStringLiteral("Botao_Salvar") + name, QStringLiteral("&Salvar"));
        page->cancelar = button(page, QStringLiteral("Botao_Cancelar") + name, QStringLiteral("&Cancelar"));
        page->excluir = button(page, QStringLiteral("Botao_Excluir") + name, QStringLiteral("&Excluir"));
        for (QPushButton* b : {page->novo, page->salvar, page->cancelar, page->excluir}) buttons->addWidget(b);
        page->grid->setFocusPolicy(Qt::NoFocus);
        typedRowsButtons(page, detail, *settings.typedRows);
    } else {
        page->novo = button(page, QStringLiteral("Botao_Incluir") + name, QStringLiteral("Incluir"));
        page->excluir = button(page, QStringLiteral("Botao_Excluir") + name, QStringLiteral("Excluir"));
        buttons->addWidget(page->novo);
        buttons->addWidget(page->excluir);
        follow(page->novo, StateGroup::Editing);
        follow(page->excluir, StateGroup::Editing);
        connect(page->novo, &QPushButton::clicked, this, [this, detail] {
            detail->append();
            rememberUntypedDetail(detail);
        });
        connect(page->excluir, &QPushButton::clicked, this, [detail] {
            if (detail->state() == data::ClientDataset::State::Insert) detail->cancel();
            else if (detail->isActive() && !detail->isEmpty()) detail->remove();
        });
    }
    buttons->addStretch();
    return page;
}

void RecordForm::typedRowsButtons(DetailPage* page, data::ClientDataset* detail, const TypedDetailRows& texts)
{
    using State = data::ClientDataset::State;
    auto typing = [detail] { return detail->state() == State::Insert || detail->state() == State::Edit; };
    auto masterBrowsing = [this] { return cdsDados()->state() != State::Insert && cdsDados()->state() != State::Edit; };
    auto focusNovoOfPage = [page] {
        if (page->novo->isVisible()) page->novo->setFocus();
    };
    connect(page->novo, &QPushButton::clicked, this, [=, this] {
        if (masterBrowsing()) return Messages::inform(texts.novoWhileBrowsing);
        if (typing()) return;
        detail->append();
        rememberUntypedDetail(detail);
        const auto& controls = detailFields_.value(detail).controls;
        if (!controls.isEmpty()) controls.first()->widget()->setFocus();
    });
    connect(page->salvar, &QPushButton::clicked, this, [=, this] {
        if (!typing()) return Messages::inform(texts.nothingBeingTyped);
        // A refused value keeps the row open, with nothing posted.
        for (ui::DataControl* control : detailFields_.value(detail).controls)
            if (auto* edit = dynamic_cast<ui::DBEdit*>(control); edit && !edit->commitPending()) return;
        try {
            detail->post();
        } catch (const fw::Error& e) {
            return Messages::inform(e.message());  // a required field left empty: the row stays open
        }
        focusNovoOfPage();
    });
    connect(page->cancelar, &QPushButton::clicked, this, [=] {
        if (!typing()) return Messages::inform(texts.nothingBeingTyped);
        detail->cancel();
        focusNovoOfPage();
    });
    connect(page->excluir, &QPushButton::clicked, this, [=] {
        if (masterBrowsing()) return Messages::inform(texts.excluirWhileBrowsing);
        if (typing()) return Messages::inform(texts.finishTypingFirst);
        if (!detail->isActive() || detail->isEmpty()) return;
        if (Messages::ask(texts.confirmDeletion, Button::No, MessageIcon::Question)) detail->remove();
    });
    connect(detail, &data::ClientDataset::stateChanged, this, [this, detail] { lockTypedRow(detail); });
    lockTypedRow(detail);
}

void RecordForm::lockTypedRow(data::ClientDataset* detail)
{
    const DetailFields& fields = detailFields_.value(detail);
    if (!fields.typed) return;
    using State = data::ClientDataset::State;
    const bool typing = detail->state() == State::Insert || detail->state() == State::Edit;
    // Locked, a field is a read-only box: Tab and a page turn pass it by.
    for (ui::DataControl* control : fields.controls) {
        ui::setReadOnlyBox(control->widget(), !typing);
        control->setColor(typing ? ui::CorEditavel : ui::CorBloqueado);
    }
    fields.page->grid->setEnabled(!typing);
}

void RecordForm::detailStateChanged(data::ClientDataset* detail)
{
    auto it = detailFields_.find(detail);
    if (it == detailFields_.end()) return;
    using State = data::ClientDataset::State;
    if (detail->state() != State::Insert && detail->state() != State::Edit) it->untyped.reset();
    else if (!it->untyped) it->untyped = currentRow(*detail);
}

// After the new row took its link and defaults: those are not the clerk's typing.
void RecordForm::rememberUntypedDetail(data::ClientDataset* detail)
{
    if (auto it = detailFields_.find(detail); it != detailFields_.end()) it->untyped = currentRow(*detail);
}

bool RecordForm::detailRowTyped(data::ClientDataset* detail) const
{
    const auto it = detailFields_.constFind(detail);
    if (it == detailFields_.cend()) return false;
    for (const ui::DataControl* control : it->controls)
        if (control->hasUnwrittenInput()) return true;
    return !it->untyped || currentRow(*detail) != *it->untyped;
}

void RecordForm::focusDetailPage(const DetailFields& fields)
{
    auto takesFocus = [&fields](QWidget* w) {
        return w && w->isEnabled() && w->isVisibleTo(fields.page) && (w->focusPolicy() & Qt::TabFocus);
    };
    for (ui::DataControl* control : fields.controls)
        if (!control->isReadOnlyState() && takesFocus(control->widget())) return control->widget()->setFocus();
    for (QWidget* w : {static_cast<QWidget*>(fields.page->grid), static_cast<QWidget*>(fields.page->novo)})
        if (takesFocus(w)) return w->setFocus();
}

void RecordForm::placeDetail(data::ClientDataset* detail, const QString& caption, ui::DataControl* control, int row,
                             int column)
{
    auto it = detailFields_.find(detail);
    if (it == detailFields_.end()) return;
    DetailFields& fields = *it;
    QWidget* widget = control->widget();
    if (row < 0) row = fields.nextRow;
    fields.nextRow = qMax(fields.nextRow, row + 2);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption);
        label->setBuddy(widget);
        fields.grid->addWidget(label, row, column);
    }
    fields.grid->addWidget(widget, row + 1, column);
    if (!fields.typed) {
        control->setAutoEdit(true);
    } else {
        // Tab order: the fields, then Salvar, Novo, Cancelar and Excluir (Enter after the last field saves).
        if (!fields.controls.isEmpty()) QWidget::setTabOrder(fields.controls.last()->widget(), widget);
        DetailPage* page = fields.page;
        QWidget::setTabOrder(widget, page->salvar);
        QWidget::setTabOrder(page->salvar, page->novo);
        QWidget::setTabOrder(page->novo, page->cancelar);
        QWidget::setTabOrder(page->cancelar, page->excluir);
    }
    fields.controls << control;
    lockTypedRow(detail);
}

void RecordForm::follow(QWidget* widget, StateGroup group)
{
    followingWidgets_.append({widget, group});
}

void RecordForm::follow(QAction* action, StateGroup group)
{
    followingActions_.append({action, group});
}

QMenu* RecordForm::addPopupMenu(QWidget* target)
{
    if (!target) target = TabCadastro;
    auto* menu = new QMenu(target);
    connect(menu, &QMenu::aboutToShow, menu, [menu] { ui::giveMenuAccelerators(menu); });
    const auto opensOver = [menu](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, menu, [menu, w](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
    };
    opensOver(target);
    // Asked for outside `target` (on a search page: over the row highlighted there, opened first, see event()), the
    // form's first menu opens too.
    if (contextMenuPolicy() != Qt::CustomContextMenu) opensOver(this);
    return menu;
}

QPushButton* RecordForm::addButton(const QString& name, const QString& caption, StateGroup group)
{
    auto* b = button(buttonRow_, name, caption);
    auto* row = static_cast<QHBoxLayout*>(buttonRow_->layout());
    row->insertWidget(row->count() - 1, b);
    follow(b, group);
    return b;
}

// ---- state switch

void RecordForm::Botao_AtivaDesativaClick()
{
    data::ClientDataset& ds = *cdsDados();
    if (!ds.isActive()) return;
    using State = data::ClientDataset::State;
    const State state = ds.state();
    const bool browsing = state == State::Browse;
    const bool inserting = state == State::Insert;
    const bool hasRow = browsing && !ds.isEmpty();

    // A page hidden is disabled too: a page's letter skips disabled pages, not hidden ones.
    auto showPage = [this](QWidget* page, bool shown) {
        if (!page) return;
        const int index = PageControl1->indexOf(page);
        PageControl1->setTabEnabled(index, shown);
        PageControl1->setTabVisible(index, shown);
    };
    showPage(TabPesquisaS, browsing);
    showPage(TabPesquisaC, browsing);
    if (settings_.ownPagesWhileBrowsingOnly)
        for (const QPointer<QWidget>& page : ownPages_) showPage(page, browsing);
    Botao_Novo->setEnabled(browsing);
    Botao_Fechar->setEnabled(browsing);
    Botao_Salvar->setEnabled(!browsing);
    Botao_Cancelar->setEnabled(!browsing);
    Botao_Alterar->setEnabled(hasRow);
    Botao_Excluir->setEnabled(hasRow);
    if (DBGrid1) DBGrid1->setEnabled(browsing);
    auto enabledFor = [&](StateGroup group) {
        switch (group) {
        case StateGroup::Browsing: return browsing;
        case StateGroup::Editing: return !browsing;
        case StateGroup::BrowsingRow: return hasRow;
        }
        return false;
    };
    for (const auto& [widget, group] : followingWidgets_)
        if (widget) widget->setEnabled(enabledFor(group));
    for (const auto& [action, group] : followingActions_)
        if (action) action->setEnabled(enabledFor(group));

    if (browsing) untyped_.reset();
    else if (!untyped_) rememberUntyped();

    QString caption = Titulo->text();
    if (inserting) caption += QStringLiteral(" - Incluindo");
    else if (!browsing) caption += QStringLiteral(" - Alterando");
    setWindowTitle(caption);

    for (ui::DataControl* control : dataControls()) {
        if (!editableByDesign_.contains(control)) editableByDesign_.insert(control, !control->isReadOnlyState());
        const QChar letter = firstLetter(control->widget());
        const bool governed = settings_.governedKinds.contains(control->kind());
        if (governed && control->kind() == ui::ControlKind::CheckBox) {
            control->setReadOnlyState(browsing);
        } else if (governed && (letter == QLatin1Char('K') || letter == QLatin1Char('C'))) {
            const bool editable = letter == QLatin1Char('K') ? inserting : !browsing;
            control->setReadOnlyState(!editable);
            control->setColor(editable ? ui::CorEditavel : ui::CorBloqueado);
        } else if (editableByDesign_.value(control) && isBox(control->kind())) {
            // Outside the naming rule a box takes typing only while the row is inserted or edited; until then it
            // is a read-only box like any other.
            ui::setReadOnlyBox(control->widget(), browsing);
        } else {
            control->setReadOnlyState(browsing || !editableByDesign_.value(control));
        }
    }
    // A detail row being typed keeps its fields open whatever the master's switch did to them.
    for (auto it = detailFields_.cbegin(); it != detailFields_.cend(); ++it) lockTypedRow(it.key());
    lockFields();
    afterStateSwitch();
}

void RecordForm::lockFields()
{
    // A locked amount is a read-only box like any other: Tab passes it by until it is opened.
    for (const LockedField& locked : settings_.lockedFields)
        if (auto* edit = findChild<ui::DBEdit*>(locked.name)) ui::setReadOnlyBox(edit);
}

void RecordForm::addLockedField(const LockedField& field)
{
    for (const LockedField& locked : settings_.lockedFields)
        if (locked.name == field.name) return;
    settings_.lockedFields.append(field);
}

bool RecordForm::unlockField(const QString& name)
{
    const auto state = cdsDados()->state();
    if (state != data::ClientDataset::State::Insert && state != data::ClientDataset::State::Edit) return false;
    const auto locked = std::find_if(settings_.lockedFields.begin(), settings_.lockedFields.end(),
                                     [&](const LockedField& f) { return f.name == name; });
    auto* edit = findChild<ui::DBEdit*>(name);
    if (locked == settings_.lockedFields.end() || !edit) return false;
    ui::setReadOnlyBox(edit, false);
    edit->setColor(ui::CorEditavel);
    if (!locked->staysOpen) {
        // After the edit has written its value: the one visit is over.
        auto relock = std::make_shared<QMetaObject::Connection>();
        *relock = connect(edit, &ui::DBEdit::exited, this, [edit, relock] {
            disconnect(*relock);
            ui::setReadOnlyBox(edit);
        });
    }
    edit->setFocus();
    return true;
}

void RecordForm::rowsGridTitleClick(int column)
{
    if (!cdsDados()->isActive()) return;
    cdsDados()->setIndexFieldName(DBGrid1->columnField(column));
    DBGrid1->showSortedBy(column);
}

// ---- mandatory-field test

void RecordForm::Botao_ObrigatoriosClick()
{
    for (ui::DataControl* control : dataControls()) {
        if (!settings_.governedKinds.contains(control->kind()) || !endsWithJ(control->widget())) continue;
        if (!control->isEmptyForMandatory()) continue;
        // A box of a key column stops the save however it is masked: a row cannot be stored without its key.
        const data::Field* field = control->dataset() ? control->dataset()->findField(control->fieldName()) : nullptr;
        const bool keyBox = field && field->isKey();
        if (!settings_.blankMaskedBoxStops && isMaskedBox(control) && !keyBox) continue;
        QWidget* mends = control->widget();
        const QString filledBy = settings_.mandatoryFilledBy.value(mends->objectName());
        if (QWidget* filler = filledBy.isEmpty() ? nullptr : findChild<QWidget*>(filledBy)) mends = filler;
        // A control on another page of the form: that page is shown first.
        for (int page = 0; page < PageControl1->count(); ++page)
            if (PageControl1->widget(page)->isAncestorOf(mends)) PageControl1->setCurrentIndex(page);
        mends->setFocus();
        Messages::inform(QStringLiteral("Campo com preenchimento obrigatório!"), control->caption());
        camposObrigatoriosOk_ = false;
        if (environment().mandatoryResult) environment().mandatoryResult(false);
        return;
    }
}

// ---- buttons

// The form puts the clerk into a field as the window's opening and Tab do, so that its value is selected and what is
// typed replaces it, as it does for keys typed ahead of the form.
void RecordForm::focusFirst(const QString& name, QChar letter, bool orC)
{
    if (!name.isEmpty()) {
        if (auto* w = findChild<QWidget*>(name)) w->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QChar wanted : {letter, QChar(orC ? 'C' : '\0')}) {
        if (wanted.isNull()) continue;
        for (ui::DataControl* control : dataControls()) {
            QWidget* w = control->widget();
            if (firstLetter(w) == wanted && !control->isReadOnlyState() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

void RecordForm::focusNovo()
{
    if (Botao_Novo->isEnabled() && Botao_Novo->isVisible()) Botao_Novo->setFocus();
}

void RecordForm::focusAfterSave()
{
    QWidget* next = settings_.focusAfterSave.isEmpty() ? nullptr : findChild<QWidget*>(settings_.focusAfterSave);
    if (!next) return;
    QWidget* shown = PageControl1->currentWidget();
    for (int page = 0; page < PageControl1->count(); ++page)
        if (PageControl1->widget(page)->isAncestorOf(next)) PageControl1->setCurrentIndex(page);
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    PageControl1->setCurrentWidget(shown);  // the focus stays on "Novo"
}

bool RecordForm::typingRow() const
{
    const auto state = cdsDados()->state();
    return !startingRow_ && (state == data::ClientDataset::State::Insert || state == data::ClientDataset::State::Edit);
}

void RecordForm::Botao_NovoClick()
{
    maybeSaved_ = false;
    try {
        startingRow_ = true;
        cdsDados()->append();
        startingRow_ = false;
    } catch (const SaveRefused& e) {
        startingRow_ = false;
        // No key to give the new row (its numbering is used up): nothing is inserted.
        cdsDados()->cancel();
        Botao_AtivaDesativaClick();
        Messages::inform(e.message());
        return;
    } catch (...) {
        // The new row could not be started (the database failed): the form stays browsing, the error goes on.
        startingRow_ = false;
        cdsDados()->cancel();
        throw;
    }
    Botao_AtivaDesativaClick();
    focusFirst(settings_.focusAfterNovo, QLatin1Char('K'), true);
    afterNovo();
    rememberUntyped();
}

void RecordForm::Botao_AlterarClick()
{
    if (!mayChange()) return;
    maybeSaved_ = false;
    cdsDados()->edit();
    Botao_AtivaDesativaClick();
    focusFirst(settings_.focusAfterAlterar, QLatin1Char('C'), false);
    afterAlterar();
    rememberUntyped();
}

void RecordForm::Botao_CancelarClick()
{
    maybeSaved_ = false;
    for (data::ClientDataset* detail : module_->details()) detail->cancel();
    cdsDados()->cancel();
    // Detail rows changed during the cancelled edit are pending too; none may be written by a later save.
    if (cdsDados()->changeCount() > 0) cdsDados()->cancelUpdates();
    Botao_AtivaDesativaClick();
    focusNovo();
}

void RecordForm::Botao_SalvarClick()
{
    data::ClientDataset& ds = *cdsDados();
    using State = data::ClientDataset::State;
    if (ds.state() != State::Insert && ds.state() != State::Edit) return;
    // What is typed in an edit, or ticked in a box, that writes its field only when left belongs to the row
    // being saved; a text the edit refuses stops the save with nothing written.
    for (ui::DataControl* control : dataControls()) {
        if (auto* edit = dynamic_cast<ui::DBEdit*>(control); edit && !edit->commitPending()) return;
        if (auto* box = dynamic_cast<ui::DBCheckBox*>(control)) box->commitPending();
    }
    for (ui::DataControl* control : dataControls()) control->storeAsShown();
    try {
        if (!passesChecks()) return;
    } catch (const data::DatabaseError& e) {
        // A link lost under the form's own checks is the save's: nothing was sent, the row stays as typed.
        if (!e.isConnectionLost()) throw;
        Messages::inform(lostLinkText(e));
        return;
    }
    while (postAndApply() == SaveEnd::KeyTaken) {}
}

bool RecordForm::passesChecks()
{
    if (settings_.checksOrder == ChecksOrder::BeforeMandatory && !formChecks()) return false;
    if (settings_.checksOrder != ChecksOrder::InsteadOfMandatory) {
        camposObrigatoriosOk_ = true;
        if (environment().mandatoryResult) environment().mandatoryResult(true);
        Botao_ObrigatoriosClick();
        if (!camposObrigatoriosOk_) return false;
    }
    return settings_.checksOrder == ChecksOrder::BeforeMandatory || formChecks();
}

QString RecordForm::lostLinkText(const data::DatabaseError& e) const
{
    return e.message() + QLatin1Char('\r') + (maybeSaved_ ? kTalvezGravado : kNaoGravado);
}

RecordForm::SaveEnd RecordForm::postAndApply()
{
    data::ClientDataset& ds = *cdsDados();
    using State = data::ClientDataset::State;
    const QString& refused = settings_.messages.saveRefused;
    const bool wasInsert = ds.state() == State::Insert;
    const int recNo = ds.recNo();
    // What the clerk typed, put back after a failed save, with the key the post took; and the row as the post
    // wrote it (derived values too), which a save whose commit's answer was lost may have written.
    QVariantList values, written;
    for (int i = 0; i < ds.fieldCount(); ++i) values << ds.field(i).value();

    try {
        for (data::ClientDataset* detail : module_->details())
            if (detail->state() == State::Insert || detail->state() == State::Edit) detail->post();
        // An insert that may already be written keeps its key: saving it again finds that row.
        module_->setKeepsNewKey(wasInsert && maybeSaved_);
        const auto keyTakenAgain = qScopeGuard([this] { module_->setKeepsNewKey(false); });
        ds.post();
        for (int i = 0; i < ds.fieldCount(); ++i) {
            written << ds.field(i).value();
            if (ds.field(i).isKey()) values[i] = written[i];
        }
        if (wasInsert && maybeSaved_) ds.setMayHaveWritten(maybeWritten_);
    } catch (const SaveRefused& e) {
        Messages::inform(e.message());
        return SaveEnd::Ended;
    } catch (const data::DatabaseError& e) {
        // A link lost in what the post runs (the module's before-post look-ups) is the save's too.
        if (e.isConnectionLost()) failedSave(lostLinkText(e), wasInsert, recNo, values);
        else if (const auto conflict = conflictText(e)) failedSave(*conflict, wasInsert, recNo, values);
        else Messages::inform(e.isDuplicateKey() ? kJaExiste : refused + QLatin1Char('\n') + e.message());
        return SaveEnd::Ended;
    } catch (const fw::Error& e) {
        Messages::inform(refused + QLatin1Char('\n') + e.message());
        return SaveEnd::Ended;
    }
    try {
        // After a save whose commit is unknown, the row found as this save writes it is that save's, written.
        const data::ApplyResult result =
            ds.applyUpdates(maybeSaved_ ? data::FoundWritten::Applied : data::FoundWritten::Rejected);
        maybeSaved_ = false;
        // A row the database did not find by its key and the values it had when read: another workstation
        // changed or deleted it. Nothing was written; the change stays pending until the clerk cancels.
        if (!result.ok()) {
            failedSave(kAlteradoPorOutro, wasInsert, recNo, values);
            return SaveEnd::Ended;
        }
    } catch (const data::DatabaseError& e) {
        // A failure before or after an unknown commit leaves it unknown; the next one found written, or not at
        // all (the save above), settles it. An insert whose key holds a record other than the one its lost commit
        // wrote is refused as existing, unless the module gave it that key.
        maybeSaved_ = (maybeSaved_ && !e.isDuplicateKey()) || e.isCommitUnknown();
        if (e.isCommitUnknown()) maybeWritten_ = written;
        if (e.isConnectionLost()) failedSave(lostLinkText(e), wasInsert, recNo, values);
        else if (wasInsert && e.isDuplicateKey() && module_->holdsGivenKey()) return replaceTakenKey(recNo, values);
        else if (const auto conflict = conflictText(e)) failedSave(*conflict, wasInsert, recNo, values);
        else failedSave(e.isDuplicateKey() ? kJaExiste : refused + QLatin1Char('\n') + e.message(), wasInsert, recNo, values);
        return SaveEnd::Ended;
    } catch (const fw::Error& e) {
        failedSave(refused + QLatin1Char('\n') + e.message(), wasInsert, recNo, values);
        return SaveEnd::Ended;
    }
    Botao_AtivaDesativaClick();
    focusNovo();
    module_->afterSave();
    afterRowShown();
    focusAfterSave();
    return SaveEnd::Ended;
}

// An insert refused for the key the module gave it, which another station took since: the row takes the next key
// and is saved again at once. When the next key is the same, the refusal was for another column's value.
RecordForm::SaveEnd RecordForm::replaceTakenKey(int recNo, const QVariantList& values)
{
    restoreAfterFailedSave(true, recNo, values);
    const data::Field& key = cdsDados()->field(module_->settings().keys.first().name);
    const QString taken = key.asString();
    try {
        module_->newKey();
    } catch (const SaveRefused& e) {
        Messages::inform(e.message());
        return SaveEnd::Ended;
    } catch (const data::DatabaseError& e) {
        Messages::inform(e.isConnectionLost() ? lostLinkText(e)
                                              : settings_.messages.saveRefused + QLatin1Char('\n') + e.message());
        return SaveEnd::Ended;
    }
    if (key.asString() != taken) return SaveEnd::KeyTaken;
    Messages::inform(kJaExiste);
    return SaveEnd::Ended;
}

void RecordForm::failedSave(const QString& message, bool wasInsert, int recNo, const QVariantList& values)
{
    restoreAfterFailedSave(wasInsert, recNo, values);
    Messages::inform(message);
}

void RecordForm::restoreAfterFailedSave(bool wasInsert, int recNo, const QVariantList& values)
{
    data::ClientDataset& ds = *cdsDados();
    QList<QList<QVariantList>> detailRows;
    for (data::ClientDataset* detail : module_->details()) detailRows << rowsOf(*detail);
    ds.cancelUpdates();
    {
        const HandlersOff asTheyWere(ds);
        if (wasInsert) {
            ds.append();
        } else {
            if (recNo > 0 && recNo <= ds.recordCount()) ds.setRecNo(recNo);
            ds.edit();
        }
    }
    ds.putBack(values);
    for (qsizetype i = 0; i < detailRows.size(); ++i) restoreRows(*module_->details()[i], detailRows[i]);
    Botao_AtivaDesativaClick();
}

void RecordForm::Botao_ExcluirClick()
{
    if (!mayChange()) return;
    data::ClientDataset& ds = *cdsDados();
    if (!ds.isActive() || ds.isEmpty()) {
        Messages::inform(QStringLiteral("Atenção, selecione registro para exclusão!"));
        return;
    }
    if (settings_.deletionGuard != DeletionGuard::None) {
        const auto& authorise = environment().authorise;
        if (!authorise || !authorise(settings_.deletionGuard, this, settings_.messages.authorisationRefused)) return;
    }
    if (Messages::ask(QStringLiteral("Confirma a exclusão ?"), Button::No, MessageIcon::Question) && confirmDeletion()) {
        std::optional<QString> failure;
        try {
            ds.remove();
            if (!ds.applyUpdates().ok()) failure = settings_.messages.deleteRefused;
        } catch (const data::DatabaseError& e) {
            // A lost link is told as a save's is: the deletion may have been written when its commit's answer was lost.
            failure = !e.isConnectionLost() ? settings_.messages.deleteFailed
                                            : e.message() + QLatin1Char('\r') + (e.isCommitUnknown() ? kTalvezExcluido : kNaoExcluido);
        } catch (const fw::Error&) {
            failure = settings_.messages.deleteFailed;
        }
        if (failure) {
            ds.cancelUpdates();
            Messages::inform(*failure);
        }
        afterRowShown();
    }
    Botao_AtivaDesativaClick();
    focusNovo();
}

// ---- picking

void RecordForm::openPicked(data::ClientDataset& list)
{
    if (!openListRow(list)) return;
    if (PageControl1->currentWidget() == TabCadastro) Botao_AtivaDesativaClick();
    else PageControl1->setCurrentWidget(TabCadastro);
}

bool RecordForm::openListRow(data::ClientDataset& list)
{
    if (!list.isActive() || list.isEmpty()) return false;
    using State = data::ClientDataset::State;
    if (const State state = cdsDados()->state(); state == State::Insert || state == State::Edit) {
        // The row being typed is left as Esc leaves it.
        if (somethingTyped() && !Messages::ask(kConfirmaCancelamento, Button::No, MessageIcon::Question)) return false;
        Botao_Cancelar->click();
    }
    QStringList values;
    QVariantList key;
    for (int i = 0; i < list.fieldCount() && i < 7; ++i) {
        values << list.field(i).asString();
        key << list.field(i).value();
    }
    if (environment().picked) environment().picked(values);
    module_->openRow(key.mid(0, qMax(1, static_cast<int>(module_->settings().keys.size()))));
    afterRowShown();
    return true;
}

data::ClientDataset* RecordForm::searchList(const QWidget* page) const
{
    if (!page) return nullptr;
    if (page == TabPesquisaS) return settings_.simpleSearchOpensRow ? module_->cdsPesquisa : nullptr;
    if (page == TabPesquisaC) return module_->cdsPesquisaC;
    return nullptr;
}

bool RecordForm::holdsShownRow(const data::ClientDataset& list, int recNo) const
{
    const data::ClientDataset& row = *cdsDados();
    const QList<KeyColumn>& keys = module_->settings().keys;
    if (keys.isEmpty() || !list.isActive() || recNo < 1 || recNo > list.recordCount() || !row.isActive() || row.isEmpty())
        return false;
    for (int i = 0; i < keys.size(); ++i) {
        const data::Field* shown = row.findField(keys[i].name);
        if (!shown || i >= list.fieldCount() || shown->value().toString() != list.valueAt(recNo, i).toString()) return false;
    }
    return true;
}

bool RecordForm::openHighlightedRow()
{
    QWidget* page = PageControl1->currentWidget();
    if (page != TabPesquisaS && page != TabPesquisaC) return true;
    data::ClientDataset* list = searchList(page);
    if (!list || !list->isActive() || list->isEmpty()) {
        Messages::inform(kEscolhaNaLista);
        return false;
    }
    openPicked(*list);
    return PageControl1->currentWidget() == TabCadastro;
}

void RecordForm::turnPage(int step)
{
    const int count = PageControl1->count();
    int page = PageControl1->currentIndex();
    for (int tried = 1; tried < count; ++tried) {
        page = (page + step + count) % count;
        if (PageControl1->isTabEnabled(page) && PageControl1->isTabVisible(page)) return PageControl1->setCurrentIndex(page);
    }
}

void RecordForm::pageChanged(int index)
{
    QWidget* page = PageControl1->widget(index);
    // Leaving a search page shows the row highlighted there, the one the record's actions acted on while it was shown.
    if (data::ClientDataset* left = searchList(std::exchange(currentPage_, page));
        left && left != searchList(page) && left->isActive() && !left->isEmpty() && !holdsShownRow(*left, left->recNo()))
        openListRow(*left);
    if (page == TabCadastro) Botao_AtivaDesativaClick();
    else if (TabPesquisaS && page == TabPesquisaS) TabPesquisaS->TabPesquisaSShow();
    else if (TabPesquisaC && page == TabPesquisaC) TabPesquisaC->TabPesquisaCShow();
    // A search page comes up with the row shown highlighted, when its list holds it: a look at the list and back
    // changes nothing.
    if (data::ClientDataset* list = searchList(page); list && !holdsShownRow(*list, list->recNo()))
        for (int recNo = 1; recNo <= list->recordCount(); ++recNo)
            if (holdsShownRow(*list, recNo)) {
                list->setRecNo(recNo);
                break;
            }
    // The focus the page turn brought onto a detail page goes where the clerk can type, not to a locked field.
    for (const DetailFields& fields : std::as_const(detailFields_)) {
        if (fields.page != page) continue;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible() || page->isAncestorOf(focus)) focusDetailPage(fields);
    }
}

// ---- window

void RecordForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (PageControl1->currentWidget() != TabCadastro) PageControl1->setCurrentWidget(TabCadastro);
    Botao_AtivaDesativaClick();
    focusNovo();
}

bool RecordForm::event(QEvent* event)
{
    // The record's menu asked for on a search page opens over the row highlighted there.
    if (event->type() == QEvent::ContextMenu && contextMenuPolicy() == Qt::CustomContextMenu && !openHighlightedRow())
        return true;
    // The record's actions at window keys (its printout at Ctrl+P) do the same.
    if (event->type() == QEvent::ActionAdded) {
        if (!actionKeys_) actionKeys_ = new ActionKeys(*this);
        static_cast<QActionEvent*>(event)->action()->installEventFilter(actionKeys_);
    }
    return QDialog::event(event);
}

void RecordForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        escape();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordForm::escape()
{
    if (escapeDetailRow()) return;
    if (Botao_Fechar->isEnabled()) {
        Botao_Fechar->click();
        return;
    }
    if (!Botao_Cancelar->isEnabled()) return;
    if (somethingTyped() && !Messages::ask(kConfirmaCancelamento, Button::No, MessageIcon::Question)) return;
    Botao_Cancelar->click();
}

bool RecordForm::escapeDetailRow()
{
    using State = data::ClientDataset::State;
    for (auto it = detailFields_.cbegin(); it != detailFields_.cend(); ++it) {
        if (it->page != PageControl1->currentWidget()) continue;
        data::ClientDataset* detail = it.key();
        if (detail->state() != State::Insert && detail->state() != State::Edit) return false;
        if (detailRowTyped(detail) && !Messages::ask(kConfirmaCancelamento, Button::No, MessageIcon::Question)) return true;
        if (it->typed) {
            it->page->cancelar->click();
        } else {
            detail->cancel();
            focusDetailPage(*it);
        }
        return true;
    }
    return false;
}

void RecordForm::rememberUntyped() { untyped_ = rowAndDetails(*cdsDados(), *module_); }

bool RecordForm::somethingTyped() const
{
    for (const ui::DataControl* control : dataControls())
        if (control->hasUnwrittenInput()) return true;
    return !untyped_ || rowAndDetails(*cdsDados(), *module_) != *untyped_;
}

// The window's close button acts as Fechar: it closes a browsing window and keeps one whose row is being typed.
void RecordForm::closeEvent(QCloseEvent* event)
{
    if (closing_) return QDialog::closeEvent(event);
    event->ignore();
    if (Botao_Fechar->isEnabled()) Botao_Fechar->click();
    else Messages::inform(kConcluaDigitacao);
}

}  // namespace fw::forms
