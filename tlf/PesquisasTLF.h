#pragma once
#include "framework/forms/SearchDialog.h"

// Picks an activity item of the TLF value table of the working year. Returns the item, the year and the
// description in RetornoPesquisa1 … 3.
class TFrm_PesquisaCalculoTLF : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaCalculoTLF(QWidget* owner = nullptr);
};

// Picks a TLF inscription, active or not, listed with its taxpayer and its main item's description and fee in
// the working year. Returns the inscription in RetornoPesquisa1.
class TFrm_PesquisaInscricaoTLF : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaInscricaoTLF(QWidget* owner = nullptr);
};
