#pragma once
#include "issqn/FormularioServicos.h"
#include "issqn/ModuloIRenda.h"

// The income-tax charges: issue, search, change, delete, settle by hand and print the slip; the rate and the
// tax follow the person kind, the dependants and the services.
class TFrm_IRenda : public issqn::FormularioServicos {
    Q_OBJECT
public:
    explicit TFrm_IRenda(QWidget* owner = nullptr);

    fw::ui::DBRadioGroup* DBRadioPessoa;

protected:
    // "Atenção, valor inválido!" for a final amount not above 0, before the mandatory-field test.
    bool formChecks() override;
};
