#pragma once
#include "core/charges/FormularioTaxa.h"

// The yearly fee charges of one taxi point (tribute code 06): occupation of the point and the year's ISS amount,
// priced from CALCULO_TAXI by the row's year and the point's taxi type (up to 2017 a price per m² of the vehicle).
class TdmTaxi : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmTaxi(QObject* parent = nullptr);

    void cdsDadosIDPONTOChange();
    void cdsDadosPARCELAChange();
    // The value rule, on a change of ANO or of the four fee amounts.
    void cdsDadosANOChange();
    void cdsDadosIDRECEITAOCUPACAOChange();
    void cdsDadosIDRECEITAISSQNChange();

    fw::data::ClientDataset* cdsMinisterio;  // the taxi-driver list
    // Writes TAXISTAS.csv into `pasta` (Windows-1252, CRLF); false, with the reason in `erro`, when it could not
    // be written, and an earlier file then stays as it was.
    bool gravaTaxistas(const QString& pasta, QString* erro);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

// Opened by the taxi point register for the point in InscricaoSelecionada; the point's charges in a grid below.
class TFrm_Taxi : public core::FormularioTaxa {
    Q_OBJECT
public:
    explicit TFrm_Taxi(QWidget* owner = nullptr);
    TdmTaxi* dm() const { return static_cast<TdmTaxi*>(module()); }

    // "CSV - TAXISTAS Auxílio": the taxi-driver list in the working folder.
    void AXISTASAuxlio1Click();

protected:
    void afterNovo() override;
};
