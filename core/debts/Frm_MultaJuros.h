#pragma once
#include "core/debts/DialogoVencimentos.h"
#include "framework/money/Decimal.h"

namespace core {

// Fine and interest of one open charge for a new due date. The caller sets ValorBaseMultaJuros and the two dates
// and clears MultaJurosConfirmado (prepara does all of it); after the dialog, when MultaJurosConfirmado is set,
// it takes ValorMulta, ValorJuros and NovoVencimento. Nothing is rounded here.
class TFrm_MultaJuros : public DialogoVencimentos {
    Q_OBJECT
public:
    explicit TFrm_MultaJuros(QWidget* owner = nullptr);

    // The caller's part before showing the dialog: the charge's value and due date, today as the new date.
    void prepara(const fw::Money& valor, const QDate& vencimento, const QDate& hoje = QDate::currentDate());

    QPushButton* const Botao_Calcular = acao();

    void Botao_CalcularClick();
};

// The question that confirms a calculated renewal: "Multa : " and "Juros : " with ValorMulta and ValorJuros as
// "###,###,##0.00" right-aligned to 32 characters, "Dt.Vencimento : " with NovoVencimento, one a line.
QString PerguntaMultaJuros();

}  // namespace core
