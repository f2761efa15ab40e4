#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Vehicles register (VEICULOS): the vehicles that work at taxi points, keyed by a six-digit code the module gives
// (MAX+1, again at post while inserting). A vehicle a taxi point still names is not deleted.
class TdmVeiculos : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmVeiculos(QObject* parent = nullptr);

    // Taxi points that name the vehicle shown, as the database holds them now.
    int pontosQueUsam();

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Veiculos : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Veiculos(QWidget* owner = nullptr);

protected:
    bool confirmDeletion() override;

private:
    TdmVeiculos* modulo_;
};
