#pragma once
#include "core/charges/ModuloCobranca.h"
#include "framework/forms/RecordForm.h"

namespace core {
class AcoesCobranca;
}

// TLF charges (table TLF) of one inscription (parameter UM), by year and instalment. A row takes its value from
// the inscription's main item in the row's year (0 when exempt or when the item has no value that year); the
// final amount is always V + TE + M + J − D, exactly; each post builds the row's bank document (tribute "05", the
// inscription, year and instalment) and the form's save sends its PIX request.
class TdmTLF : public core::ModuloCobranca {
    Q_OBJECT
public:
    explicit TdmTLF(QObject* parent = nullptr);

    // Field-change handlers of cdsDados.
    // On IDINSCRICAO and ANO: the inscription, its taxpayer and main item, and the value of the row's year.
    void cdsDadosIDINSCRICAOChange();
    // On N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS and N_DESCONTO.
    void cdsDadosN_VALORChange();
    void cdsDadosIDRECEITAChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

// The TLF charges of the inscription handed over in InscricaoSelecionada: a new charge takes the inscription's
// value and the office fee in force today; the four amounts beside the value open only through their unlock
// items. The charge popup prints the licence, the inscription document and the slip of the current charge,
// unlocks, recomputes fine and interest and sends the charge to the Bradesco remittance; the settlement fields
// settle by hand and remove a settlement.
class TFrm_TLF : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_TLF(QWidget* owner = nullptr);

    core::AcoesCobranca* acoes;

protected:
    void afterNovo() override;
    bool formChecks() override;
};
