#pragma once
#include "core/charges/FormularioTaxa.h"

namespace fairs {

// One of the three fees of a fair inscription: its row of the charge table and what its form and slip name.
struct TaxaFeira {
    const core::CobrancaTaxa& cobranca;  // table, keys, tribute code, PIX text, slip
    QString titulo;                      // caption of the form and its page
    QString tituloBoleto;                // "DAM Feira - …"
    QString quantidade, unitario;        // N_QUANTIDADE and N_VUNITARIO, or N_METROS and N_VMETRO
    QString rotuloQuantidade, rotuloUnitario;
};
extern const TaxaFeira Abate;    // TFrm_Feira_Abate, TFrm_Boleto30
extern const TaxaFeira Metros;   // TFrm_Feira_Metros, TFrm_Boleto31
extern const TaxaFeira Tarimba;  // TFrm_Feira_Tarimba, TFrm_Boleto32

}  // namespace fairs

// The fee rows of the inscription in InscricaoSelecionada, by year and instalment: the value is quantity times
// unit value to the cent, the inscription's dates, taxpayer and activity shown beside it.
class TdmFeira_Taxa : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmFeira_Taxa(const fairs::TaxaFeira& taxa, QObject* parent = nullptr);
    const fairs::TaxaFeira& taxa() const { return taxa_; }

    void cdsDadosQuantidadeChange();    // N_VALOR := quantity × unit value, rounded half away to cents
    void cdsDadosIDINSCRICAOChange();   // the inscription's data, by one look-up
    void cdsDadosIDRECEITAChange();     // the revenue account's name

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const fairs::TaxaFeira& taxa_;
};

// TFrm_Feira_Abate, TFrm_Feira_Metros and TFrm_Feira_Tarimba: one form over its fee's configuration.
class TFrm_Feira_Taxa : public core::FormularioTaxa {
    Q_OBJECT
public:
    TFrm_Feira_Taxa(QWidget* owner, const fairs::TaxaFeira& taxa);
    TdmFeira_Taxa* dm() const { return static_cast<TdmFeira_Taxa*>(module()); }
};
