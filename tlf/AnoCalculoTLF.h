#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/money/Decimal.h"
#include <QDialog>

class QGridLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace fw::ui {
class CalcEdit;
class DBGrid;
}

// The fee of an item carried into another year: raised by `percentual` %, v + v / 100 × p, to the cent (half
// away from zero). A fee of zero or less becomes 0 when it is raised; a percentage of zero or less leaves it as is.
fw::Decimal ValorReajustado(const fw::Decimal& valor, const fw::Decimal& percentual);

// The window of a maintenance tool over one whole year of the TLF value table: the first maintenance
// password, the gauge, the run and close buttons, and the year's rows in cdsDados. Enter moves on.
class FerramentaAnoCalculoTLF : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Senha;  // shown as "@"
    QProgressBar* Gauge1;
    QPushButton* B_Importar;
    QPushButton* B_Fechar;
    fw::data::Query* sqlDados = nullptr;
    fw::data::Provider* dspDados = nullptr;
    fw::data::ClientDataset* cdsDados;  // the rows of the year in :ANO

    virtual void B_ImportarClick() = 0;

protected:
    FerramentaAnoCalculoTLF(QWidget* owner, const QString& titulo, const QString& rotuloExecutar);
    // A chain over the rows of one year (:ANO) of CALCULO_TLF, written back by key.
    fw::data::ClientDataset* cadeiaAno(fw::data::Query*& query, fw::data::Provider*& provider);
    // An edit of a year, at most four characters.
    QLineEdit* addAno(const QString& nome, const QString& rotulo);
    // The password, then each year (edit and the message of an invalid one); each failure is told and focused.
    bool entradaValida(const QList<QPair<QLineEdit*, QString>>& anos);
    // Opens `dataset` on the rows of `ano`.
    static void abreAno(fw::data::ClientDataset& dataset, const QString& ano);
    fw::data::Connection& conexao() const;
    QGridLayout* campos() const { return campos_; }

private:
    QGridLayout* campos_;
};

// "Repete Itens do Cálculo da TLF para outro exercício": copies the items of a year into another, their fees
// raised by a percentage. Items already in the target year keep theirs; the whole copy is one transaction.
class TFrm_RepeteCalculoTLF : public FerramentaAnoCalculoTLF {
    Q_OBJECT
public:
    explicit TFrm_RepeteCalculoTLF(QWidget* owner = nullptr);

    QLineEdit* E_AnoOrigem;
    QLineEdit* E_AnoDestino;
    fw::ui::CalcEdit* E_Reajuste;
    fw::data::Query* sqlDestino = nullptr;
    fw::data::Provider* dspDestino = nullptr;
    fw::data::ClientDataset* cdsDestino;  // the target year's rows, and the new ones appended to them

    void B_ImportarClick() override;
};

// "Exclui Itens do Cálculo da TLF por exercício": deletes every item of one year, in one transaction, after
// the password and a confirmation.
class TFrm_ExcluiCalculoTLF : public FerramentaAnoCalculoTLF {
    Q_OBJECT
public:
    explicit TFrm_ExcluiCalculoTLF(QWidget* owner = nullptr);

    QLineEdit* E_Ano;
    fw::ui::DBGrid* DBGrid1;

    void B_ImportarClick() override;
};
