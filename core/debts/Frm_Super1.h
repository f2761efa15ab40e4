#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QDialog>

class QPushButton;
namespace fw::ui {
class DateEdit;
}

namespace core {

class EditValor;

// Discount, number of instalments, first due date and issue date of an agreement. The caller fills the four
// fields, shows the dialog and reads them when it has closed; "Lançar" accepts it only on figures and dates that
// read, the close box rejects it, and the caller decides whether a rejected dialog counts. A date that does not
// read is handed back null.
class TFrm_Super1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Super1(QWidget* owner = nullptr);

    EditValor* E_Desconto;     // "Desconto", shown "R$ ###,###,##0.00"
    EditValor* E_Parcelas;     // "Quant.Parcelas", shown "###,###,##0"
    fw::ui::DateEdit* E_Vencimento;   // "Vencimento 1ª Parcela"
    fw::ui::DateEdit* E_Emissao;      // "Dt.Emissão"
    QPushButton* Botao_Lancar;

    fw::Money desconto() const;
    int parcelas() const;
    QDate vencimento() const;
    QDate emissao() const;
    void preenche(const fw::Money& desconto, int parcelas, const QDate& vencimento, const QDate& emissao);
};

}  // namespace core
