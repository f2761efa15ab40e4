#pragma once
#include "core/reports/SlipReport.h"

// The DAM slip of a TLF charge: the open charge chosen by inscription, instalment and year (UM, DOIS, TRES),
// with its unpaid debts of the five debt years.
class TFrm_Boleto1 : public core::SlipReport {
    Q_OBJECT
public:
    explicit TFrm_Boleto1(QWidget* owner = nullptr);

protected:
    // Another choice of open charges: `selecao` follows the joins of the slip query (A the charge, B the
    // inscription); `selecaoDebitos` chooses, for the debts A, the inscriptions whose debts are read.
    TFrm_Boleto1(QWidget* owner, const QString& selecao, const QString& selecaoDebitos);
};
