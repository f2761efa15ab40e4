#pragma once
#include "core/debts/DialogoVencimentos.h"

namespace core {

// A new due date for one unpaid agreement instalment. The caller puts the instalment's due date and today in the
// two dates and clears MultaJurosConfirmado (prepara); when the flag is set afterwards it takes NovoVencimento.
class TFrm_ProximoVencimento : public DialogoVencimentos {
    Q_OBJECT
public:
    explicit TFrm_ProximoVencimento(QWidget* owner = nullptr);

    QPushButton* const Botao_VencimentoNovo = acao();

    void Botao_VencimentoNovoClick();
};

}  // namespace core
