#pragma once
#include "core/charges/ModuloCobranca.h"

// The stand-alone service invoice (table NOTAAVULSA, tribute code 03): up to five service lines of a provider
// for a taker, the ISS on their total at a rate of the ISSQN table, and a charge row whose payer is the provider.
// Numbers are global over the years: MAX+1, from 871 for client 22 (also when the greatest is 0), taken again
// when the new invoice is posted.
class TdmNotaAvulsa : public core::ModuloCobranca {
    Q_OBJECT
public:
    explicit TdmNotaAvulsa(QObject* parent = nullptr);

    // The taxpayers offered as provider (cdsContribuintes) and as taker (cdsContribuintes1), ordered by name.
    fw::data::ClientDataset* cdsContribuintes;
    fw::data::ClientDataset* cdsContribuintes1;
    void abreContribuintes();

    // Line totals, invoice total, ISS and final value after a change of a line, the rate or an amount.
    void cdsDadosN_QUANTIDADE1Change();
    // "S": the taker withholds the tax, no expedient fee; the post settles the invoice at its final value.
    // Anything else: the fee in force again, and a settlement the switch made goes at the post.
    void cdsDadosRETIDOChange();
    // "S": the fee is set aside for this invoice, rate and fee 0. Anything else: the fee set aside comes back
    // and the rate is 5,00.
    void cdsDadosISENTOChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
    void derivedBeforeCharge(fw::data::ClientDataset& row) override;

private:
    // The fee set aside by the exempt switch of the invoice being edited (reset on insert, edit and load).
    std::optional<fw::Money> taxaGuardada_;
    // The invoice shown is settled by its withheld switch, not by the bank or by hand.
    bool baixaPeloRetido_ = false;
};
