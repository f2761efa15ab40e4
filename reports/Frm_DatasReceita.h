#pragma once
#include "core/reports/EscolhaRelatorio.h"

// "Informe Datas Inicial e Final" of the revenue-account reports: the period and, for the receipts and debtors of
// one account (kinds 6 and 8), the account picked in the revenue register (Alt+1); kind 5, the receipts with every
// account's name, has the account controls hidden by its menu item and never asks for one.
class TFrm_DatasReceita : public core::EscolhaRelatorio {
public:
    explicit TFrm_DatasReceita(QWidget* owner = nullptr);

    QLineEdit* idReceita;
    QLineEdit* Receita;
};
