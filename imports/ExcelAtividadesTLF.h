#pragma once
#include "core/runs/JanelaManutencao.h"
#include "framework/money/Decimal.h"
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace fw::data {
class ClientDataset;
class Connection;
}
namespace fw::files {
class Workbook;
}
namespace fw::ui {
class DBGrid;
}

namespace imports {

// Where the activities lie on the workbook's first sheet.
struct ColunasAtividades {
    QString item = QStringLiteral("A");
    QString descricao = QStringLiteral("B");
    QString valor = QStringLiteral("C");
    int primeira = 1;
    int ultima = 100;
};

struct AtividadeTLF {
    int linha = 0;
    QString item;
    QString descricao;
    fw::Decimal valor;  // at cents, half away from zero
};

struct PlanilhaAtividades {
    QList<AtividadeTLF> atividades;
    QStringList recusadas;  // "linha 7: item vazio", one per refused row
    int emBranco = 0;       // rows with nothing in the three columns
};

// The year the activity table of the workbook is for.
inline const QString kAnoAtividadesTLF = QStringLiteral("2017");

// Reads the activity rows of the workbook's first sheet: an empty or repeated item, or a text longer than its
// column, refuses that row. Throws fw::Error naming the cell when a value is not a number or is negative, or a cell
// holds an error or a formula saved without its value.
PlanilhaAtividades LeAtividadesTLF(fw::files::Workbook& planilha, const ColunasAtividades& colunas);

}  // namespace imports

// "Atividades TLF": replaces the TLF values of 2017 by the activities of Excel/AtividadesTLF.xlsx.
class TFrm_ExcelAtividadesTLF : public core::JanelaManutencao {
    Q_OBJECT
public:
    explicit TFrm_ExcelAtividadesTLF(QWidget* owner = nullptr);
    void Botao_GerarClick();

    QLineEdit* E1;
    QLineEdit* E2;
    QLineEdit* E3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    fw::ui::DBGrid* DBGrid1;
    fw::data::ClientDataset* cdsDados;
};
