#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Taxi types (TAXI_TIPOS): a two-digit code the module gives and a name. A type a taxi point or a row of the
// taxi price table still names is not deleted.
class TdmTaxi_Tipos : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTaxi_Tipos(QObject* parent = nullptr);

    // Taxi points and taxi price rows that name the type shown.
    int pontosQueUsam();
    int precosQueUsam();
};

class TFrm_Taxi_Tipos : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Taxi_Tipos(QWidget* owner = nullptr);

protected:
    bool confirmDeletion() override;

private:
    TdmTaxi_Tipos* modulo_;
};
