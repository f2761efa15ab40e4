#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// Receipt books handed to taxpayers: one row of TALOES per book, with its notes' range and delivery date.
class TdmTaloes : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTaloes(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsContribuintes;  // I_IDCONTRIBUINTE, CONTRIBUINTE, by name
    void abreContribuintes();

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Taloes : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Taloes(QWidget* owner = nullptr);
    TdmTaloes* dm() const { return static_cast<TdmTaloes*>(module()); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    fw::ui::DBLookupComboBox* C90J;

    void SpeedButton2Click();

protected:
    bool formChecks() override;
};
