#pragma once
#include "issqn/FormularioServicos.h"
#include "issqn/ModuloISSQN.h"

// The ISSQN launches: issue, search (simple and composed), change, delete, settle by hand, print the slip,
// send to Bradesco; the rate chosen among the rates in force when the form opened.
class TFrm_ISSQN : public issqn::FormularioServicos {
    Q_OBJECT
public:
    explicit TFrm_ISSQN(QWidget* owner = nullptr);
    TdmISSQN* dmISSQN() const { return static_cast<TdmISSQN*>(module()); }

    fw::ui::DBComboBox* C300;  // the rate chooser
    QWidget* TabSheet1;        // "Inscrição de Dívida Ativa"
};
