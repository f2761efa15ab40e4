#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace core {
class BatchRun;
}
namespace fw::data {
class ClientDataset;
class Connection;
class Provider;
class Query;
}
namespace fw::ui {
class DateEdit;
class DBGrid;
}

// The single yearly charge of every debtor of the TLF, the taxi fee and the cemetery lots, and its removal.
namespace fees {

enum class TributoAnual { TLF = 1, Taxi = 2, Cemiterio = 3 };

struct PedidoGeracaoAnual {
    TributoAnual tributo = TributoAnual::TLF;
    QString ano;
    QDate vencimento;
    fw::Decimal desconto;          // percentage of the TLF value, 0 to 100
    QDate hoje = QDate::currentDate();
};

// Debtors the generation goes through (the gauge's steps).
int DevedoresAnuais(fw::data::Connection& conexao, TributoAnual tributo);
// Writes the year's charge of every debtor that has none; counts generated, already there and refused.
void GeraCobrancasAnuais(core::BatchRun& execucao, const PedidoGeracaoAnual& pedido);

// Keys of the year's unpaid yearly charges ("00", or document "00" + year for lots), as read now.
QList<QStringList> CobrancasAnuaisAbertas(fw::data::Connection& conexao, TributoAnual tributo, const QString& ano);
// Deletes those rows; a row paid or removed meanwhile stays and is counted as refused.
void ExcluiCobrancasAnuais(core::BatchRun& execucao, TributoAnual tributo, const QString& ano,
                           const QList<QStringList>& chaves);

}  // namespace fees

// "Geração": the menu sets QualTributo ("1" TLF, "2" taxi, "3" cemetery) and GerarOuExcluir ("G" / "E").
// Of its three read-only grids only the second shows rows: the year's yearly TLF charges, read after a TLF
// generation; the first and the third stay empty.
class TFrm_Geracao : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Geracao(QWidget* owner = nullptr);

    QLineEdit* iAno;
    QLabel* LData;
    fw::ui::DateEdit* dData;
    QLabel* LDesconto;
    QLineEdit* PDesconto;
    QLineEdit* QualTributo;
    QLineEdit* GerarOuExcluir;
    QProgressBar* Gauge1;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;
    fw::ui::DBGrid* DBGrid1;
    fw::ui::DBGrid* DBGrid2;
    fw::ui::DBGrid* DBGrid3;
    fw::data::Query* sqlGTLF;
    fw::data::Provider* dspGTLF;
    fw::data::ClientDataset* cdsGTLF;

    void FormShow();
    void Botao_SalvarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void gera(fees::TributoAnual tributo);
    void exclui(fees::TributoAnual tributo);
    bool recusa(QWidget* campo);
    void mostraTLF(const QString& ano);
};
