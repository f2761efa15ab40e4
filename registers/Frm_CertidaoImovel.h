#pragma once
#include "core/reports/DocumentReport.h"
#include "framework/report/DataSource.h"
#include "registers/CertidaoImovel.h"

namespace registers {

// The positive certificates' table of debts (the property's and the taxpayer's): the column titles at `y` of
// the document's body, one sub-detail line per debt on bands of alternating colours, and the count with the
// three totals at the top of the closing band. Filled before each print.
class TabelaDebitosCertidao {
public:
    TabelaDebitosCertidao(core::DocumentReport& documento, qreal y);
    void preenche(const ListaCertidao& lista);

    fw::report::Label *Registros, *T1, *T2, *T3;

private:
    fw::report::MemorySource linhas_;
    bool linhaImpar_ = true;
};

}  // namespace registers

// The property debt certificates, members of the document template: the identification of the property, the
// justified sentence, the dates of issue and validity, the date in words and the signatory of certificates.
// Opened with UM (the property) and VALIDADE (days) by the certificate item (registers/CertidaoImovel.h).
class CertidaoImovel : public core::DocumentReport {
public:
    CertidaoImovel(QWidget* owner, bool positiva);
    void preencheTextos(const QVariantMap& parametros) override;

    fw::report::RichText* QRRichText1;
    fw::report::Label *L_CPFCNPJ, *L_DD, *L_EE, *LDataExtenso;

private:
    bool positiva_;
};

class TFrm_Documento27 : public CertidaoImovel {
public:
    explicit TFrm_Documento27(QWidget* owner = nullptr) : CertidaoImovel(owner, false) {}
};

// The positive certificate adds the property's unpaid IPTU debts of every year, each updated to today, with
// the count and the three totals.
class TFrm_Documento28 : public CertidaoImovel {
public:
    explicit TFrm_Documento28(QWidget* owner = nullptr);
    void preencheTextos(const QVariantMap& parametros) override;

    registers::TabelaDebitosCertidao Debitos;
};
