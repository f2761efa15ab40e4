#pragma once
#include "core/charges/ModuloCobranca.h"

// IPTU debt row: one instalment of one year's property tax of one property (key IDIMOVEL, PARCELA, ANO), with
// the names of its owner, street and revenue account beside it. A new row takes the amounts the property's
// valuation stored; the amounts follow every typed change; each post builds the row's bank document and the
// form's save sends its PIX request.
class TdmIPTU : public core::ModuloCobranca {
    Q_OBJECT
public:
    explicit TdmIPTU(QObject* parent = nullptr);

    // Field-change handlers of cdsDados.
    void cdsDadosIDIMOVELChange();
    // Bound to N_VALOR, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, N_MULTA, N_JUROS and N_DESCONTO.
    void cdsDadosN_VALORChange();
    void cdsDadosIDRECEITAChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};
