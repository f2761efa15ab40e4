#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// Taxi points (TAXI_PONTOS): the licence of one driver, tying a holder of the taxpayer register to a vehicle and
// a taxi type. The six-digit key is proposed as MAX+1 and may be overtyped (digits only) while inserting. The row
// shows its vehicle's occupied area, read from VEICULOS and never written with the point. Deleting a point takes
// its open taxi charges with it (the schema's cascade); a paid charge refuses the delete.
class TdmTaxi_Pontos : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTaxi_Pontos(QObject* parent = nullptr);

    // The look-up lists of the three name combos, sorted by name.
    fw::data::ClientDataset* cdsContribuintes;
    fw::data::ClientDataset* cdsVeiculos;
    fw::data::ClientDataset* cdsTaxi_Tipos;
    void abreContribuintes();
    void abreVeiculos();
    void abreTaxi_Tipos();

    // Field-change handlers: the codes filled on the left with "0" to their width (a cleared code becomes all
    // zeros); the vehicle's area follows its code.
    void cdsDadosIDVEICULOChange();
    void cdsDadosIDTAXITIPOChange();
    // Text typed into the licence expiry and the end of activity: the empty mask stores no date.
    void cdsDadosD_CNHVALIDADESetText(const QString& texto);
    void cdsDadosD_FIMATIVSetText(const QString& texto);

    // Taxi charges of the point shown, as the database holds them now.
    int cobrancasPagas();
    int cobrancasEmAberto();

protected:
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Taxi_Pontos : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Taxi_Pontos(QWidget* owner = nullptr);
    TdmTaxi_Pontos* modulo() const { return modulo_; }

    fw::ui::DBLookupComboBox* C90J;
    fw::ui::DBLookupComboBox* C91J;
    fw::ui::DBLookupComboBox* C92J;
    QPushButton* SpeedButton1;  // Alt+2: vehicles
    QPushButton* SpeedButton2;  // Alt+1: taxpayers
    QPushButton* SpeedButton3;  // Alt+3: taxi types
    QPushButton* BitBtn5;       // the point's taxi charges

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn5Click();

protected:
    bool confirmDeletion() override;

private:
    // A register opened as a picker for one code of the point; its list is read again afterwards.
    void usaCadastro(const QString& classe, const QString& campo, void (TdmTaxi_Pontos::*abreLista)(),
                     fw::ui::DBLookupComboBox* combo);

    TdmTaxi_Pontos* modulo_;
};
