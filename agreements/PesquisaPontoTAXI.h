#pragma once
#include "framework/forms/SearchDialog.h"

// Picks the taxi point that owes a taxi agreement, with its holder, vehicle and taxi type. Returns the point's
// key (six characters) in RetornoPesquisa1.
class TFrm_PesquisaPontoTAXI : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaPontoTAXI(QWidget* owner = nullptr);
};
