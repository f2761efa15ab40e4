#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Cemeteries (CEMITERIOS): a three-digit number the module gives (MAX+1, taken again at post), the name and the
// address. A cemetery that lots still name is not deleted: its number would be given again to a new one.
class TdmCemiterios : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmCemiterios(QObject* parent = nullptr);

    // Lots that name the cemetery shown.
    int lotesQueUsam();

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Cemiterios : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Cemiterios(QWidget* owner = nullptr);

protected:
    bool confirmDeletion() override;

private:
    TdmCemiterios* modulo_;
};
