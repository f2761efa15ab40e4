#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// Cemetery lots (LOTES): the key is typed "##.###.####" with its points stored; its change proposes the block
// (characters 4 to 6) and the lot number (8 to 11). Every cemetery charge cuts the key by position, so only a
// complete key is saved. A lot with any sale, yearly fee or burial guide is not deleted (nothing cascades, and a
// lot entered again under the key would inherit them).
class TdmLotes : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmLotes(QObject* parent = nullptr);

    // The look-up lists of the two name combos, sorted by name.
    fw::data::ClientDataset* cdsContribuintes;
    fw::data::ClientDataset* cdsCemiterios;
    void abreContribuintes();
    void abreCemiterios();

    // Field-change handlers.
    void cdsDadosIDLOTEChange();
    void cdsDadosI_IDCONTRIBUINTEChange();

    // Sales, yearly fees and burial guides of the lot shown, paid or not.
    int cobrancasDoLote();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Lotes : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Lotes(QWidget* owner = nullptr);
    TdmLotes* modulo() const { return modulo_; }

    static const QString MascaraLote;  // "##.###.####"

    fw::ui::DBLookupComboBox* C90J;
    fw::ui::DBLookupComboBox* C91J;
    QPushButton* SpeedButton1;  // Alt+2: cemeteries
    QPushButton* SpeedButton2;  // Alt+1: taxpayers
    QPushButton* BitBtn5;       // lot sales
    QPushButton* BitBtn6;       // yearly cemetery fees
    QPushButton* BitBtn7;       // burial guides

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool formChecks() override;
    bool confirmDeletion() override;

private:
    TdmLotes* modulo_;
};
