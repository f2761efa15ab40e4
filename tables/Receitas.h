#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Revenue accounts (RECEITAS): the budget codes under which collected amounts are booked, typed through
// "#.#.#.#.##.#.#.#", with the older code each one replaces (RECEITA_DE → RECEITA_PARA).
class TdmReceitas : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmReceitas(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void derived(fw::data::ClientDataset& row) override;
};

// Also the account picker of the charge forms (core::usaRegistro with IDRECEITA).
class TFrm_Receitas : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Receitas(QWidget* owner = nullptr);
};
