#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Land and building rates: ALIQUOTAT and ALIQUOTAE, the IPTU percentage of the venal value, each row in force from
// its D_DATA on. The two registers are twins that differ in the table, the title and the deletion guard.
class TdmAliquota : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmAliquota(const QString& table, QObject* parent);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TdmAliquotaT : public TdmAliquota {
    Q_OBJECT
public:
    explicit TdmAliquotaT(QObject* parent = nullptr) : TdmAliquota(QStringLiteral("ALIQUOTAT"), parent) {}
};

class TdmAliquotaE : public TdmAliquota {
    Q_OBJECT
public:
    explicit TdmAliquotaE(QObject* parent = nullptr) : TdmAliquota(QStringLiteral("ALIQUOTAE"), parent) {}
};

class TFrm_Aliquota : public fw::forms::RecordForm {
    Q_OBJECT
protected:
    TFrm_Aliquota(QWidget* owner, const QString& titulo, fw::forms::DeletionGuard guard, TdmAliquota* module);
};

class TFrm_AliquotaT : public TFrm_Aliquota {
    Q_OBJECT
public:
    explicit TFrm_AliquotaT(QWidget* owner = nullptr);
};

class TFrm_AliquotaE : public TFrm_Aliquota {
    Q_OBJECT
public:
    explicit TFrm_AliquotaE(QWidget* owner = nullptr);
};
