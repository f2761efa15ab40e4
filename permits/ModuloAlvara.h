#pragma once
#include "core/charges/ModuloCobranca.h"
#include "permits/EspecieAlvara.h"

namespace permits {

// The charge row of a permit or habite-se: numbered MAX+1 over every year (again when posted), defaults of its
// kind, the final amount following the five amounts, the taxpayer's CPF and CNPJ and the revenue account's
// name beside it; each post builds the bank columns of its kind and the form's save sends the PIX request.
class ModuloAlvara : public core::ModuloCobranca {
    Q_OBJECT
public:
    ModuloAlvara(const EspecieAlvara& especie, QObject* parent = nullptr);
    const EspecieAlvara& especie() const { return especie_; }

    // The taxpayers offered by the form (I_IDCONTRIBUINTE, CONTRIBUINTE), read again and ordered by name.
    fw::data::ClientDataset* cdsContribuintes;
    void abreContribuintes();

    // Field-change handlers of cdsDados; the first is bound to the five amounts.
    void cdsDadosN_VALORChange();
    void cdsDadosI_IDCONTRIBUINTEChange();
    void cdsDadosIDRECEITAChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const EspecieAlvara& especie_;
};

}  // namespace permits
