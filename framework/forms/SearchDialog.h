#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/forms/RecordForm.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DataControls.h"
#include <QDialog>

class QLabel;

namespace fw::forms {

// A value the dialog hands back for the chosen row: a field's text, optionally filled on the left with "0"
// to a width (longer texts are returned unchanged).
struct SearchResult {
    QString field;
    int zeroFillWidth = 0;
};

struct SearchDialogSettings {
    QString caption;
    QString sql;                       // the whole list; sorted and searched in memory
    data::Params params;               // values of the list's query parameters (":ANO" is "ANO"), bound when read
    QList<SearchColumn> columns;       // grid columns with their titles and widths
    QHash<QString, QString> formats;   // display formats of the list's fields
    QString sortField;                 // the index set when the dialog is shown
    // The label over the search box when the dialog is shown; empty: "Informe " and the sort column's title.
    QString prompt;
    // Normalisers of the typed text by column name (upper case); CPF and CNPJ are masked unless set here.
    QHash<QString, Normaliser> normalisers;
    QList<SearchResult> results;       // in order: RetornoPesquisa1, RetornoPesquisa2, …
    // Fields returned as numbers, in order: RetornoPesquisaIPTU, RetornoPesquisaTaxas (0 for an empty field).
    QStringList numberResults;
    // Emptying the search box moves to the nearest row of the normalised empty text (e.g. the lowest key).
    bool emptiedBoxSearches = false;
    // Enter on an empty list hands back empty values (and zeros) and closes the dialog; otherwise the dialog stays
    // open, as there is no row to choose.
    bool emptyListPickCloses = false;
    bool showsHint = true;             // "Selecione com dois Cliques!" beside the search box
    QSize size = QSize(716, 446);
};

// The search dialog every register offers its callers: the whole list read once when the dialog is created,
// a title click sorts it by that column, typing moves to the nearest row of that column, and Enter or a double
// click chooses the row, whose values go back through the environment (RetornoPesquisa) before it closes.
// Closing it without choosing returns nothing. A feature derives from it and passes its settings.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(QWidget* owner, SearchDialogSettings settings);

    data::Query* sqlPesquisa;
    data::Provider* dspPesquisa;
    data::ClientDataset* cdsPesquisa;
    QLabel* Label1;  // "Selecione com dois Cliques!"
    QLabel* LProcura;
    ui::UpperCaseEdit* Procura;
    ui::DBGrid* DBGrid1;

    const SearchDialogSettings& settings() const { return settings_; }
    // The value searched for when `typed` is typed while the list is sorted by `field`.
    QString normalised(const QString& field, const QString& typed) const;

    void DBGrid1TitleClick(int column);
    void ProcuraChange();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchDialogSettings settings_;
};

}  // namespace fw::forms
