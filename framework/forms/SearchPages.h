#pragma once
#include "framework/forms/ComposedQuery.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DataControls.h"
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fw::forms {

class RecordForm;

// Keys of a search box over its grid: Enter chooses the current row, Down moves into the grid.
// True when the key was taken.
bool searchBoxKey(QEvent* event, QWidget* grid, const std::function<void()>& choose);

// "Pesquisa Simples": the whole list of the table; a title click sorts it by that column, and typing moves to
// the nearest row of that column; Enter or a double click opens the row on the record page.
class SimpleSearchPage : public QWidget {
    Q_OBJECT
public:
    explicit SimpleSearchPage(RecordForm& form);

    QLabel* LProcura;
    ui::UpperCaseEdit* Procura;
    ui::DBGrid* DBGrid1;
    QLabel* Label3;
    QLabel* Clique1;

    void TabPesquisaSShow();
    void Clique1Click();
    void DBGrid1TitleClick(int column);
    void ProcuraChange();
    void DBGrid1DblClick();
    // The value searched for when `typed` is typed while the list is sorted by `field`.
    QString normalised(const QString& field, const QString& typed) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordForm& form_;
    QString sortField_;
};

// "Pesquisa Composta": conditions of field, operation and value joined by E/OU, run against the base query.
class ComposedSearchPage : public QWidget {
    Q_OBJECT
public:
    explicit ComposedSearchPage(RecordForm& form);

    QComboBox* LOGICA;
    QComboBox* Campo;
    QComboBox* Operacao;
    QLineEdit* ProcuraC;
    QLabel* ProcuraCValor;
    QLabel* ProcuraCValorC;
    QListWidget* Consulta;
    QListWidget* ConsultaC;
    QPushButton* BitBtn3;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn4;
    ui::DBGrid* DBGrid2;
    QLabel* Label4;
    QLabel* Label9;

    const ComposedQuery& query() const { return query_; }
    // Column name last chosen in Campo by the clerk; one per form class, kept for the run of the program.
    QString campoConsulta() const;

    void TabPesquisaCShow();
    void Label9Click();
    void CampoChange();
    void ProcuraCChange();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn4Click();
    void DBGrid2TitleClick(int column);
    void DBGrid2DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();
    void fillCampo();
    void showConditions();
    QString fieldOfTitle(const QString& title) const;
    RecordForm& form_;
    ComposedQuery query_;
};

}  // namespace fw::forms
