#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The cemetery prices of each year (CALCULO_CEMITERIO): burial guide, lot sale and yearly lot fee. The lot
// charges and the yearly generation read the row of their year; a year without a row has no prices.
class TdmCalculo_Cemiterio : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmCalculo_Cemiterio(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Calculo_Cemiterio : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Calculo_Cemiterio(QWidget* owner = nullptr);
};
