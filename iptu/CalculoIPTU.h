#pragma once
#include "framework/money/Decimal.h"
#include <QDialog>
#include <QStringList>

class QProgressBar;
class QPushButton;

namespace core {
class BatchRun;
}
namespace fw::data {
class Connection;
}
namespace fw::ui {
class CalcEdit;
}

namespace iptu {

int ImoveisParaCalculo(fw::data::Connection& conexao);

// Values every property of the register, inside the run's transaction, with the values in force today read once
// and one discount per cent for all; stores the discount and the twelve amounts, and nothing else (ALTERADO
// stays). The clients that keep their own amounts get only the discount and the totals worked out again. The rows
// go to the database in blocks; a property the database refuses throws to the run, which undoes everything.
// Returns the taxable properties the run valued at 0,00, for the clerk to mend:
struct ImoveisSemValor {
    // under the full rule without a location factor for their district and sector (none in force, or 0):
    // "Imóvel <key>: distrito <d>, setor <s>";
    QStringList semFatorLocalizacao;
    // the others whose venal value came out 0,00 (saved without their areas or factors, or without a typed venal
    // value): "Imóvel <key>".
    QStringList avaliadosEmZero;
};
ImoveisSemValor CalculaIPTU(core::BatchRun& execucao, const fw::Decimal& pDesconto);

}  // namespace iptu

// "Calcular IPTU": the yearly calculation of every property.
class TFrm_CalcularIPTU : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_CalcularIPTU(QWidget* owner = nullptr);

    fw::ui::CalcEdit* PDesconto;  // "0,00", a percentage
    QPushButton* Botao_Novo;
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;

    void Botao_NovoClick();
};
