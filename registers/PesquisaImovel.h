#pragma once
#include "framework/forms/SearchDialog.h"

// Picks one property, by its code, owner, street or any listed column. Returns the code, its five groups, the
// flags, the owner's code (6 digits) and name, the street's code (4 digits) and name, the number, the
// registration date and the use in RetornoPesquisa1 … 15, and the IPTU and fees in RetornoPesquisaIPTU and
// RetornoPesquisaTaxas.
class TFrm_PesquisaImovel : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaImovel(QWidget* owner = nullptr);
};
