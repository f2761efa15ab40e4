/*
 * Runs a modal pick list held in memory: the constructor builds the query chain and widgets and
 * opens the list, and showEvent sets the starting sort. The index field of cdsPesquisa is the
 * state that ties the parts together: a title click changes it, and typed text is normalised for
 * it and searched on it. A double click and Enter in the search box both end in DBGrid1DblClick,
 * which passes the values to the environment's callbacks and then closes the dialog.
 */
#include "framework/forms/SearchDialog.h"
#include "framework/forms/SearchPages.h"
#include "framework/Error.h"
#include "framework/forms/Environment.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace fw::forms {

SearchDialog::SearchDialog(QWidget* owner, SearchDialogSettings settings)
    : QDialog(owner), settings_(std::move(settings))
{
    setModal(true);
    setWindowTitle(settings_.caption);
    resize(settings_.size);

    data::Connection* connection = environment().connection ? environment().connection() : nullptr;
    if (!connection) throw fw::Error(QStringLiteral("Banco de dados não conectado."));
    sqlPesquisa = new data::Query(connection, this);
    sqlPesquisa->setSql(settings_.sql);
    dspPesquisa = new data::Provider(sqlPesquisa, this);
    cdsPesquisa = new data::ClientDataset(dspPesquisa, this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LProcura = new QLabel(QStringLiteral("Valor"), this);
    LProcura->setObjectName(QStringLiteral("LProcura"));
    Label1 = new QLabel(QStringLiteral("Selecione com dois Cliques!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(settings_.showsHint);
    top->addWidget(LProcura);
    top->addStretch();
    top->addWidget(Label1);
    layout->addLayout(top);
    Procura = new ui::UpperCaseEdit(QStringLiteral("Procura"), this);
    QPalette p = Procura->palette();
    p.setColor(QPalette::Base, ui::CorBloqueado);
    Procura->setPalette(p);
    layout->addWidget(Procura);
    DBGrid1 = new ui::DBGrid(QStringLiteral("DBGrid1"), cdsPesquisa, this);
    QList<ui::DBGrid::Column> columns;
    for (const auto& c : settings_.columns) columns.append({c.field, c.title, c.width});
    DBGrid1->setColumns(columns);
    layout->addWidget(DBGrid1, 1);

    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &SearchDialog::DBGrid1TitleClick);
    DBGrid1->sortByKeys(this);
    connect(DBGrid1, &ui::DBGrid::rowChosen, this, &SearchDialog::DBGrid1DblClick);
    connect(Procura, &QLineEdit::textEdited, this, &SearchDialog::ProcuraChange);
    Procura->installEventFilter(this);

    // Read once, when the dialog is created.
    Procura->clear();
    // Parameters must be bound before the list opens, while display formats wait until after it,
    // when its fields can be looked up.
    for (auto it = settings_.params.begin(); it != settings_.params.end(); ++it) cdsPesquisa->setParam(it.key(), it.value());
    cdsPesquisa->open();
    for (auto it = settings_.formats.begin(); it != settings_.formats.end(); ++it)
        if (data::Field* f = cdsPesquisa->findField(it.key())) f->setDisplayFormat(it.value());
}

// Sets the sort at every show, so a dialog shown again returns to the configured column without
// reading the list again.
void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cdsPesquisa->setIndexFieldName(settings_.sortField);
    // The list opens on its first row, so Down from the search box enters the grid there and Down, Down, Enter
    // picks the second row.
    if (cdsPesquisa->isActive() && !cdsPesquisa->isEmpty()) cdsPesquisa->first();
    // Coloured as a click on its title leaves it, and Ctrl+O goes on to the column after it.
    const int sorted = DBGrid1->columnOf(settings_.sortField);
    DBGrid1->showSortedBy(sorted);
    // A configured prompt wins over the column title. If the sort field is not a grid column and
    // there is no prompt, the label keeps its text.
    if (!settings_.prompt.isEmpty()) LProcura->setText(settings_.prompt);
    else if (sorted >= 0) LProcura->setText(QStringLiteral("Informe ") + DBGrid1->columnTitle(sorted));
    Procura->setFocus();
}

void SearchDialog::DBGrid1TitleClick(int column)
{
    cdsPesquisa->setIndexFieldName(DBGrid1->columnField(column));
    LProcura->setText(QStringLiteral("Informe ") + DBGrid1->columnTitle(column));
    DBGrid1->showSortedBy(column);
    // The old text was meant for the previous column. Clearing it from code does not emit
    // textEdited, so ProcuraChange does not run and the current row is not searched again.
    Procura->clear();
    Procura->setFocus();
}

QString SearchDialog::normalised(const QString& field, const QString& typed) const
{
    // Normalisers are keyed in upper case, so a field named "cpf" must become "CPF" to match. A
    // normaliser from the settings is tried first and so replaces the built-in CPF or CNPJ mask.
    const QString name = field.toUpper();
    if (settings_.normalisers.contains(name)) return settings_.normalisers.value(name)(typed);
    if (name == QLatin1String("CPF")) return ui::masks::fill(typed, ui::masks::CPF);
    if (name == QLatin1String("CNPJ")) return ui::masks::fill(typed, ui::masks::CNPJ);
    return typed;
}

void SearchDialog::ProcuraChange()
{
    const QString typed = Procura->text();
    // By default, emptying the box leaves the current row where it is. With emptiedBoxSearches the
    // empty text goes through the normaliser and is searched like any other.
    if ((typed.isEmpty() && !settings_.emptiedBoxSearches) || cdsPesquisa->isEmpty()) return;
    try {
        // An fw::Error from the normaliser or the search ends in the message below, and the box is
        // emptied without calling this handler again.
        cdsPesquisa->findNearest(normalised(cdsPesquisa->indexFieldName(), typed));
    } catch (const fw::Error&) {
        Messages::inform(QStringLiteral("Tipo de Informação incompatível com campo selecionado"));
        Procura->clear();
    }
}

void SearchDialog::DBGrid1DblClick()
{
    if (cdsPesquisa->isEmpty()) {
        // No row to choose: by default the dialog stays open.
        if (!settings_.emptyListPickCloses) return;
        // One empty string per configured result, so the receiver finds the same positions as
        // after a real choice.
        if (environment().searchReturned) environment().searchReturned(QStringList(settings_.results.size(), QString()));
        const QList<Decimal> zeros(settings_.numberResults.size(), Decimal());
        if (!zeros.isEmpty() && environment().searchReturnedNumbers) environment().searchReturnedNumbers(zeros);
        reject();
        return;
    }
    QStringList values;
    for (const SearchResult& r : settings_.results) {
        QString text = cdsPesquisa->field(r.field).asString();
        // With width 6, "123" becomes "000123", while "1234567" is returned whole because
        // rightJustified does not cut by default.
        if (r.zeroFillWidth > 0) text = text.rightJustified(r.zeroFillWidth, QLatin1Char('0'));
        values << text;
    }
    // Values are handed over before accept, so they are in place when the caller regains control.
    // The number callback is used only when number fields are configured.
    if (environment().searchReturned) environment().searchReturned(values);
    QList<Decimal> numbers;
    for (const QString& field : settings_.numberResults) numbers << cdsPesquisa->field(field).asDecimal();
    if (!numbers.isEmpty() && environment().searchReturnedNumbers) environment().searchReturnedNumbers(numbers);
    accept();
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so an Enter that chooses a row does not also reach the
    // dialog's own key handling.
    if (watched == Procura && searchBoxKey(event, DBGrid1, [this] { DBGrid1DblClick(); })) return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace fw::forms
