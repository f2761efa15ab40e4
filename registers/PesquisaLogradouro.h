#pragma once
#include "framework/forms/SearchDialog.h"

// Picks one street by name, code or district. Returns the code filled with "0" to 4 characters, the name and
// the district in RetornoPesquisa1 … 3.
class TFrm_PesquisaLogradouro : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaLogradouro(QWidget* owner = nullptr);
};
