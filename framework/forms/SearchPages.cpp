/*
 * Implements the two search pages of a record form, both working on datasets owned by the form's
 * module. The simple page lists cdsPesquisa: a title click sets the sort column, shows the search
 * box, and typing then moves to the nearest row of that column. The composed page collects
 * conditions in query_, shows them as readable and SQL lines, and runs them on cdsPesquisaC with
 * text built from the module's base query. A row chosen on either page goes to the form's
 * openPicked. The layout setting decides whether showing a page again starts over or keeps what is
 * there.
 */
#include "framework/forms/SearchPages.h"
#include "framework/Error.h"
#include "framework/forms/RecordForm.h"
#include "framework/text/PtBr.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw::forms {
namespace {

QLabel* link(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:blue\">Clique aqui!</a>"), parent);
    label->setObjectName(name);
    // Makes the anchor react to the mouse only; a click emits linkActivated, which the pages
    // connect to their reload.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

QList<ui::DBGrid::Column> gridColumns(const QList<SearchColumn>& columns)
{
    QList<ui::DBGrid::Column> out;
    for (const auto& c : columns) out.append({c.field, c.title, c.width});
    return out;
}

}  // namespace

// ---- simple search

SimpleSearchPage::SimpleSearchPage(RecordForm& form) : form_(form)
{
    setObjectName(QStringLiteral("TabPesquisaS"));
    // Only the Current layout keeps an open list between shows, so only there is the reload link
    // visible.
    const bool current = form.settings().searchLayout == SearchLayout::Current;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LProcura = new QLabel(QStringLiteral("Valor"), this);
    LProcura->setObjectName(QStringLiteral("LProcura"));
    Procura = new ui::UpperCaseEdit(QStringLiteral("Procura"), this);
    QPalette p = Procura->palette();
    p.setColor(QPalette::Base, ui::CorBloqueado);
    Procura->setPalette(p);
    top->addWidget(LProcura);
    top->addWidget(Procura, 1);
    Label3 = new QLabel(QStringLiteral("Atualizar"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Clique1 = link(QStringLiteral("Clique1"), this);
    top->addWidget(Label3);
    top->addWidget(Clique1);
    Label3->setVisible(current);
    Clique1->setVisible(current);
    layout->addLayout(top);
    DBGrid1 = new ui::DBGrid(QStringLiteral("DBGrid1"), form.module()->cdsPesquisa, this);
    if (!form.settings().searchColumns.isEmpty()) DBGrid1->setColumns(gridColumns(form.settings().searchColumns));
    layout->addWidget(DBGrid1, 1);
    // The box stays hidden until a title is clicked, as typing needs a sort column to search on.
    LProcura->hide();
    Procura->hide();

    connect(Clique1, &QLabel::linkActivated, this, [this] { Clique1Click(); });
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &SimpleSearchPage::DBGrid1TitleClick);
    DBGrid1->sortByKeys(this);
    connect(Procura, &QLineEdit::textEdited, this, &SimpleSearchPage::ProcuraChange);
    connect(DBGrid1, &ui::DBGrid::rowChosen, this, &SimpleSearchPage::DBGrid1DblClick);
    Procura->installEventFilter(this);
}

void SimpleSearchPage::TabPesquisaSShow()
{
    data::ClientDataset& list = *form_.module()->cdsPesquisa;
    // The Earlier layout reads the list again at every show. The other keeps an open list with its
    // row, sort and search box untouched.
    if (form_.settings().searchLayout == SearchLayout::Earlier) list.close();
    else if (list.isActive()) return;
    LProcura->setText(QStringLiteral("Valor"));
    Procura->clear();
    LProcura->hide();
    Procura->hide();
    form_.module()->openSearchList();
    // The index is applied again after the reopening, so a column the clerk chose before still
    // orders the new rows.
    if (!sortField_.isEmpty()) list.setIndexFieldName(sortField_);
    DBGrid1->setAllColumnsColor(ui::CorBloqueado);
    // Ctrl+O counts from the column the list is sorted by now, from none once a reload let the clerk's sort go.
    DBGrid1->setSortedColumn(sortField_.isEmpty() ? -1 : DBGrid1->columnOf(sortField_));
}

// The list is read again in the order of its query, the column the clerk sorted it by let go, unless the form
// keeps it.
void SimpleSearchPage::Clique1Click()
{
    data::ClientDataset& list = *form_.module()->cdsPesquisa;
    // Closing first is what forces the reload: in the Current layout, TabPesquisaSShow returns at
    // once when the list is active.
    list.close();
    if (!form_.settings().reloadKeepsSort) {
        list.setIndexFieldName(QString());
        sortField_.clear();
    }
    TabPesquisaSShow();
}

void SimpleSearchPage::DBGrid1TitleClick(int column)
{
    data::ClientDataset& list = *form_.module()->cdsPesquisa;
    if (!list.isActive()) return;
    LProcura->show();
    Procura->show();
    // Remembered here as well as in the dataset, because TabPesquisaSShow uses it to restore the
    // sort and ProcuraChange to pick the column type.
    sortField_ = DBGrid1->columnField(column);
    list.setIndexFieldName(sortField_);
    LProcura->setText(QStringLiteral("Informe ") + DBGrid1->columnTitle(column));
    DBGrid1->showSortedBy(column);
    Procura->clear();
    Procura->setFocus();
}

QString SimpleSearchPage::normalised(const QString& field, const QString& typed) const
{
    const QString name = field.toUpper();
    const auto& normalisers = form_.settings().normalisers;
    if (normalisers.contains(name)) return normalisers.value(name)(typed);
    // A normaliser from the settings applies even when document masking is off; this flag governs
    // only the built-in CPF and CNPJ masks.
    if (!form_.settings().maskedDocumentSearch) return typed;
    if (name == QLatin1String("CPF")) return ui::masks::fill(typed, ui::masks::CPF);
    if (name == QLatin1String("CNPJ")) return ui::masks::fill(typed, ui::masks::CNPJ);
    return typed;
}

void SimpleSearchPage::ProcuraChange()
{
    data::ClientDataset& list = *form_.module()->cdsPesquisa;
    const QString typed = Procura->text();
    if (!list.isActive()) return;
    // Emptying the box is a change too: nothing is nearest the first row, on any column.
    if (typed.isEmpty()) {
        list.first();
        return;
    }
    try {
        // Thrown only to reach the shared message below; its own text is not shown.
        if (sortField_.isEmpty()) throw fw::Error(QStringLiteral("sem coluna"));
        QVariant key = normalised(sortField_, typed);
        // A number typed for a number column is read as Portuguese ("1.500" is one thousand five hundred).
        if (const data::Field* f = list.findField(sortField_);
            f && (f->type() == data::FieldType::Decimal || f->type() == data::FieldType::Integer)) {
            // The normaliser has already run, so its result, not the raw text, must read as a
            // number.
            const auto number = ptbr::readNumber(key.toString()).value;
            if (!number) throw fw::Error(QStringLiteral("não é um número"));
            // An Integer column is searched by the whole part alone, so "12,7" looks for 12; a
            // Decimal column keeps the fraction.
            key = f->type() == data::FieldType::Integer ? QVariant(number->integerPart()) : QVariant::fromValue(*number);
        }
        list.findNearest(key);
    } catch (const fw::Error&) {
        Messages::inform(QStringLiteral("Tipo de Informação incompatível com campo selecionado"));
        // The box listens to textEdited, which a clear from code does not emit, so the list is not
        // sent back to its first row.
        Procura->clear();
    }
}

// Shared by the simple page and SearchDialog in their event filters. True means the key was used
// and must go no further; other keys return false and reach the box as usual.
bool searchBoxKey(QEvent* event, QWidget* grid, const std::function<void()>& choose)
{
    // Filters receive events of many kinds, so the type must be checked before the cast to
    // QKeyEvent.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose();
        return true;
    }
    if (key == Qt::Key_Down) {
        // Only the focus moves. The key press is consumed, so the grid's current row is still the
        // one the search found.
        grid->setFocus();
        return true;
    }
    return false;
}

void SimpleSearchPage::DBGrid1DblClick()
{
    // When the setting is off, Enter and double click do nothing on this page.
    if (form_.settings().simpleSearchOpensRow) form_.openPicked(*form_.module()->cdsPesquisa);
}

bool SimpleSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Procura && searchBoxKey(event, DBGrid1, [this] { DBGrid1DblClick(); })) return true;
    return QWidget::eventFilter(watched, event);
}

// ---- composed search

namespace {
// One map for the whole program run, keyed by form class name, so a chosen field outlives its page
// and is shared by forms of the same class.
QHash<QString, QString>& chosenFields()
{
    static QHash<QString, QString> fields;
    return fields;
}
}  // namespace

ComposedSearchPage::ComposedSearchPage(RecordForm& form) : form_(form)
{
    setObjectName(QStringLiteral("TabPesquisaC"));
    const bool current = form.settings().searchLayout == SearchLayout::Current;
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGridLayout;
    auto headed = [&](int column, const QString& head, const QString& side, QWidget* w) {
        inputs->addWidget(new QLabel(head, this), 0, column);
        inputs->addWidget(new QLabel(side, this), 1, column);
        inputs->addWidget(w, 2, column);
    };
    auto sky = [](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ui::CorEditavel);
        p.setColor(QPalette::Button, ui::CorEditavel);
        w->setPalette(p);
    };
    LOGICA = new QComboBox(this);
    LOGICA->setObjectName(QStringLiteral("LOGICA"));
    LOGICA->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    // An index of -1 marks the page as not yet set up. With Operacao also at -1, the first show in
    // the Current layout goes through reset.
    LOGICA->setCurrentIndex(-1);
    Campo = new QComboBox(this);
    Campo->setObjectName(QStringLiteral("Campo"));
    Operacao = new QComboBox(this);
    Operacao->setObjectName(QStringLiteral("Operacao"));
    Operacao->addItems(composedOperations());
    Operacao->setCurrentIndex(-1);
    ProcuraC = new QLineEdit(this);
    ProcuraC->setObjectName(QStringLiteral("ProcuraC"));
    for (QWidget* w : {static_cast<QWidget*>(LOGICA), static_cast<QWidget*>(Campo), static_cast<QWidget*>(Operacao),
                       static_cast<QWidget*>(ProcuraC)})
        sky(w);
    headed(0, QStringLiteral("LÓGICA"), QStringLiteral("E, OU"), LOGICA);
    headed(1, QStringLiteral("SELECIONE CAMPO"), QStringLiteral("Campos disponíveis"), Campo);
    headed(2, QStringLiteral("SELECIONE OPERAÇÃO"), QStringLiteral("Operação"), Operacao);
    headed(3, QStringLiteral("INFORME VALOR"), QStringLiteral("Valor"), ProcuraC);
    ProcuraCValor = new QLabel(this);
    ProcuraCValor->setObjectName(QStringLiteral("ProcuraCValor"));
    ProcuraCValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden, but not just display: it carries the query form of the typed value from
    // ProcuraCChange to BitBtn3Click, beside the readable form in ProcuraCValor.
    ProcuraCValorC = new QLabel(this);
    ProcuraCValorC->setObjectName(QStringLiteral("ProcuraCValorC"));
    ProcuraCValorC->hide();
    inputs->addWidget(ProcuraCValor, 3, 3);
    inputs->addWidget(ProcuraCValorC, 3, 2);
    layout->addLayout(inputs);

    layout->addWidget(new QLabel(QStringLiteral("CONSULTA"), this));
    auto* lists = new QHBoxLayout;
    Consulta = new QListWidget(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    ConsultaC = new QListWidget(this);
    ConsultaC->setObjectName(QStringLiteral("ConsultaC"));
    // Shows the SQL lines without taking the keyboard focus; the condition to remove is picked in
    // Consulta.
    ConsultaC->setFocusPolicy(Qt::NoFocus);
    lists->addWidget(Consulta, 1);
    lists->addWidget(ConsultaC, 1);
    auto* buttons = new QVBoxLayout;
    auto makeButton = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Inside a dialog, an auto-default button could be pressed by Enter typed in another
        // control.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn3 = makeButton(QStringLiteral("BitBtn3"), QStringLiteral("&1 - Incluir Consulta"));
    BitBtn2 = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("&2 - Excluir Consulta"));
    BitBtn1 = makeButton(QStringLiteral("BitBtn1"), QStringLiteral("&3 - Excluir Todas"));
    BitBtn4 = makeButton(QStringLiteral("BitBtn4"), QStringLiteral("&4 - Executar Pesquisa"));
    lists->addLayout(buttons);
    layout->addLayout(lists);

    auto* refresh = new QHBoxLayout;
    Label4 = new QLabel(QStringLiteral("Atualizar"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label9 = link(QStringLiteral("Label9"), this);
    refresh->addStretch();
    refresh->addWidget(Label4);
    refresh->addWidget(Label9);
    Label4->setVisible(current);
    Label9->setVisible(current);
    layout->addLayout(refresh);

    DBGrid2 = new ui::DBGrid(QStringLiteral("DBGrid2"), form.module()->cdsPesquisaC, this);
    // Falls back to the simple search's columns. If those are empty too, the grid gets its columns
    // later, in fillCampo.
    const auto& declared = form.settings().composedColumns.isEmpty() ? form.settings().searchColumns
                                                                      : form.settings().composedColumns;
    if (!declared.isEmpty()) DBGrid2->setColumns(gridColumns(declared));
    // The result shows at least ten rows.
    DBGrid2->setMinimumHeight(DBGrid2->horizontalHeader()->sizeHint().height() + 10 * DBGrid2->verticalHeader()->defaultSectionSize() +
                              2 * DBGrid2->frameWidth() + DBGrid2->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(DBGrid2, 1);

    connect(Label9, &QLabel::linkActivated, this, [this] { Label9Click(); });
    // Uses activated, which fires only on the clerk's own choice, so filling the box from code
    // does not run CampoChange.
    connect(Campo, &QComboBox::activated, this, [this] { CampoChange(); });
    // Uses textChanged, which also fires on a clear from code; reset and the refusal of a bad
    // value count on that to blank the two value labels.
    connect(ProcuraC, &QLineEdit::textChanged, this, &ComposedSearchPage::ProcuraCChange);
    connect(BitBtn3, &QPushButton::clicked, this, &ComposedSearchPage::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ComposedSearchPage::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &ComposedSearchPage::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ComposedSearchPage::BitBtn4Click);
    connect(DBGrid2, &ui::DBGrid::titleClicked, this, &ComposedSearchPage::DBGrid2TitleClick);
    DBGrid2->sortByKeys(this);
    connect(DBGrid2, &ui::DBGrid::rowChosen, this, &ComposedSearchPage::DBGrid2DblClick);
    ProcuraC->installEventFilter(this);
}

QString ComposedSearchPage::campoConsulta() const
{
    // metaObject is virtual, so this gives the class of the actual form, not RecordForm. The
    // result is empty when no field was stored for that class.
    return chosenFields().value(QString::fromLatin1(form_.metaObject()->className()));
}

void ComposedSearchPage::fillCampo()
{
    if (DBGrid2->columnCount() == 0) {
        // No declared columns: the fields of the simple-search list.
        data::ClientDataset& list = *form_.module()->cdsPesquisa;
        // The simple list may not have been opened yet, and its field names are needed here. Each
        // name serves as both field and title.
        if (!list.isActive()) list.open();
        QList<ui::DBGrid::Column> columns;
        for (const QString& name : list.fieldNames()) columns.append({name, name, 0});
        DBGrid2->setColumns(columns);
    }
    QSignalBlocker block(Campo);
    Campo->clear();
    // Filled from the grid's titles, so fieldOfTitle can later turn the chosen title back into its
    // field.
    for (int i = 0; i < DBGrid2->columnCount(); ++i) Campo->addItem(DBGrid2->columnTitle(i));
    Campo->setCurrentIndex(Campo->count() > 0 ? 0 : -1);
}

void ComposedSearchPage::reset()
{
    LOGICA->setCurrentIndex(0);
    Operacao->setCurrentIndex(0);
    ProcuraC->clear();
    // The conditions must go before showConditions, which redraws both lists from query_.
    query_.clear();
    showConditions();
    fillCampo();
    form_.module()->cdsPesquisaC->close();
}

void ComposedSearchPage::TabPesquisaCShow()
{
    // In this layout each show puts the boxes back to their first entries and refills the columns,
    // but leaves the conditions and the last result alone.
    if (form_.settings().searchLayout == SearchLayout::Earlier) {
        LOGICA->setCurrentIndex(0);
        Operacao->setCurrentIndex(0);
        fillCampo();
        return;
    }
    // The -1 set by the constructor or by Label9Click meets this test on both boxes. After reset
    // both stand at 0, and while they do, showing the page again keeps its conditions and result.
    if (LOGICA->currentIndex() != 0 && Operacao->currentIndex() != 0) reset();
}

void ComposedSearchPage::Label9Click()
{
    // Puts both boxes back in the state of a new page, so that in the Current layout the call
    // below runs the full reset.
    LOGICA->setCurrentIndex(-1);
    Operacao->setCurrentIndex(-1);
    TabPesquisaCShow();
}

// Gives an empty name for an unknown title. The loop runs to the end, so of two columns with the
// same title the last one counts.
QString ComposedSearchPage::fieldOfTitle(const QString& title) const
{
    QString field;
    for (int i = 0; i < DBGrid2->columnCount(); ++i)
        if (DBGrid2->columnTitle(i) == title) field = DBGrid2->columnField(i);
    return field;
}

void ComposedSearchPage::CampoChange()
{
    // The old value was checked against the previous column's kind, so it goes before the new
    // field is stored.
    ProcuraC->clear();
    ProcuraCValor->clear();
    ProcuraCValorC->clear();
    // Stores the field name rather than the title, since campoConsulta passes it to columnKind for
    // checking keys and values.
    chosenFields().insert(QString::fromLatin1(form_.metaObject()->className()), fieldOfTitle(Campo->currentText()));
}

void ComposedSearchPage::ProcuraCChange()
{
    const QString typed = ProcuraC->text();
    if (typed.isEmpty()) {
        ProcuraCValor->clear();
        ProcuraCValorC->clear();
        return;
    }
    // Checked at each change of the text, so a value must be acceptable at every stage of typing,
    // not only when complete.
    const auto value = composedValue(columnKind(campoConsulta()), typed);
    if (!value) {
        Messages::inform(QStringLiteral("Atenção, esse valor não é válido!"));
        // The clear emits textChanged and calls this method again with an empty text, and that
        // inner call blanks both labels.
        ProcuraC->clear();
        return;
    }
    ProcuraCValor->setText(value->shown);
    ProcuraCValorC->setText(value->forQuery);
}

// Adds one condition from the four inputs. Gaps are looked for from left to right and only the
// first is reported, with the focus put on its control, so nothing is added until all four are
// filled.
void ComposedSearchPage::BitBtn3Click()
{
    const struct {
        QWidget* control;
        bool empty;
        const char* message;
    } checks[] = {
        {LOGICA, LOGICA->currentIndex() < 0, "Atenção, selecione lógica da consulta."},
        {Campo, Campo->currentText().isEmpty(), "Atenção, selecione campo da consulta."},
        {Operacao, Operacao->currentIndex() < 0, "Atenção, selecione operação da consulta."},
        {ProcuraC, ProcuraC->text().isEmpty(), "Atenção, selecione valor da consulta."},
    };
    for (const auto& check : checks) {
        if (!check.empty) continue;
        check.control->setFocus();
        // The messages are plain char literals with accents, so they must be decoded as UTF-8.
        Messages::inform(QString::fromUtf8(check.message));
        return;
    }
    ComposedCondition condition;
    condition.ou = LOGICA->currentText() != QLatin1String("E");
    condition.title = Campo->currentText();
    condition.field = fieldOfTitle(condition.title);
    // Kept as a position, which stands for an entry of composedOperations, the list that filled
    // the box; the order of that list therefore matters.
    condition.operation = Operacao->currentIndex();
    // Both texts come from the labels, not from the box, so the condition carries the value as
    // composedValue converted it.
    condition.shown = ProcuraCValor->text();
    condition.forQuery = ProcuraCValorC->text();
    query_.add(condition);
    showConditions();
}

void ComposedSearchPage::BitBtn2Click()
{
    // The selected row serves as the condition's position, so Consulta must keep the order of
    // query_. With nothing selected currentRow is -1; the lists are redrawn only when removeAt
    // reports a removal.
    if (query_.removeAt(Consulta->currentRow())) showConditions();
}

void ComposedSearchPage::BitBtn1Click()
{
    query_.clear();
    showConditions();
}

// Rebuilds both lists from query_, which alone holds the conditions. Every change to it must be
// followed by this call, or the lists show an old state; the clearing also drops the selected row.
void ComposedSearchPage::showConditions()
{
    Consulta->clear();
    ConsultaC->clear();
    Consulta->addItems(query_.readableLines());
    ConsultaC->addItems(query_.sqlLines());
}

void ComposedSearchPage::BitBtn4Click()
{
    data::ClientDataset& result = *form_.module()->cdsPesquisaC;
    // The earlier result closes before anything is checked, so a refused query leaves an empty
    // grid, not rows of the previous search.
    result.close();
    const auto params = query_.params();
    try {
        // Conditions that give no parameters object take the same path as a query the database
        // refuses: one message for both.
        if (!params) throw fw::Error(QStringLiteral("valor"));
        // Built each time from the base text in sqlPesquisaC and the present conditions. The text
        // goes in before the parameters, which belong to it.
        result.setCommandText(query_.sql(form_.module()->sqlPesquisaC->sql()));
        for (auto it = params->begin(); it != params->end(); ++it) result.setParam(it.key(), it.value());
        result.open();
    } catch (const fw::Error&) {
        result.close();
        Messages::inform(QStringLiteral("Atenção, consulta inválida"));
    }
}

void ComposedSearchPage::DBGrid2TitleClick(int column)
{
    data::ClientDataset& result = *form_.module()->cdsPesquisaC;
    // The sort lives only in the dataset here; unlike the simple page, no field remembers it. With
    // no open result, the click still marks the column and moves the focus.
    if (result.isActive()) result.setIndexFieldName(DBGrid2->columnField(column));
    DBGrid2->showSortedBy(column);
    ProcuraC->setFocus();
}

// Opens the row without asking simpleSearchOpensRow, which governs the simple page alone.
void ComposedSearchPage::DBGrid2DblClick() { form_.openPicked(*form_.module()->cdsPesquisaC); }

bool ComposedSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProcuraC && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrows, Shift and other keys without text pass through. Backspace and Enter carry one
        // control character, so composedKeyAccepted decides on them too. Text pasted from the menu
        // skips this filter and is checked by ProcuraCChange.
        if (text.size() == 1 && !composedKeyAccepted(columnKind(campoConsulta()), text.front())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fw::forms
