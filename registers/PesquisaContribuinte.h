#pragma once
#include "framework/forms/SearchDialog.h"

// Picks one taxpayer by name, code, CPF or CNPJ. Returns the key filled with "0" to 6 characters, the name,
// the CPF and the CNPJ in RetornoPesquisa1 … 4.
class TFrm_PesquisaContribuinte : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaContribuinte(QWidget* owner = nullptr);
};
