#pragma once
#include "core/charges/FormularioTaxa.h"

class QPushButton;

// The taxpayer certificate: one row of CERTIDAO is the certificate (number, year, taxpayer, dates, observation)
// and the charge of its fee (tribute code 10). Whether it prints negative or positive is decided at each print
// from the taxpayer's debts (documents/DecisaoCertidao.h); the row stores no verdict.
namespace documents {
extern const core::CobrancaTaxa CobrancaCertidao;
// Days from the issue to the validity date of a new certificate: 180 for client 1, 90 for client 25, else 60.
int DiasValidadeCertidao(int codigoCliente);
}  // namespace documents

// Numbered MAX+1 over every year (again at post); issue, due date today and validity by client; the final
// amount following the five amounts; the taxpayer's CPF and CNPJ beside the row.
class TdmCertidao : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmCertidao(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsContribuintes;  // I_IDCONTRIBUINTE, CONTRIBUINTE, by name
    void abreContribuintes();

    void cdsDadosI_IDCONTRIBUINTEChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

// "Certidão Negativa": the fee in force typed on a new row, the amounts released by the administrator, the
// due date checked at save (no check of the amounts), the certificate and its slip from the popup.
class TFrm_Certidao : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Certidao(QWidget* owner = nullptr);
    TdmCertidao* dm() const { return static_cast<TdmCertidao*>(module()); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    fw::ui::DBLookupComboBox* C90J;
    core::AcoesCobranca* Acoes;  // PopupMenu1 and, on the settlement fields, PopupMenu2

    void CeridoNegativadeBoletos1Click();
    void Boleto1Click();
    void SpeedButton2Click();

protected:
    void afterNovo() override;
    bool formChecks() override;
};
