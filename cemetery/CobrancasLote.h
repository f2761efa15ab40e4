#pragma once
#include "core/charges/FormularioTaxa.h"

namespace cemetery {

// One of the three charges of a cemetery lot: its row of the charge table, its caption and the price column of
// CALCULO_CEMITERIO that Novo proposes as the value.
struct CobrancaLote {
    const core::CobrancaTaxa& cobranca;  // table, keys, tribute code, PIX text, slip
    QString titulo;                      // caption of the form and its page
    QString preco;                       // N_TAXAANUAL, N_VENDALOTE or N_GUIASEPULTAMENTO
    bool sepultamento = false;           // the burial columns of the guide
    QString documento;                   // the row's own document, first in the popup: its caption …
    QString relatorioDocumento;          // … and its class (none for the yearly fee)
};
extern const CobrancaLote Taxas;   // TFrm_LotesTaxas
extern const CobrancaLote Vendas;  // TFrm_LotesVendas
extern const CobrancaLote Guias;   // TFrm_LotesGuias

}  // namespace cemetery

// The rows of the lot in InscricaoSelecionada, by year and document (the guides as the database returns them), with
// the lot's cemetery and owner beside them.
// A new row takes the price of its year; a year typed while inserting reads it again, editing never does.
class TdmLotesCobranca : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmLotesCobranca(const cemetery::CobrancaLote& cobranca, QObject* parent = nullptr);
    const cemetery::CobrancaLote& lote() const { return lote_; }

    void cdsDadosIDLOTEChange();     // the lot's data, by one look-up
    void cdsDadosANOChange();        // the price of the year, while inserting
    void cdsDadosIDRECEITAChange();  // the revenue account's name

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const cemetery::CobrancaLote& lote_;
};

// TFrm_LotesTaxas, TFrm_LotesVendas and TFrm_LotesGuias: one form over its charge's configuration.
class TFrm_LotesCobranca : public core::FormularioTaxa {
    Q_OBJECT
public:
    TFrm_LotesCobranca(QWidget* owner, const cemetery::CobrancaLote& cobranca);
    TdmLotesCobranca* dm() const { return static_cast<TdmLotesCobranca*>(module()); }
};
