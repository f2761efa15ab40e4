#pragma once
#include "core/reports/DocumentReport.h"
#include "registers/Frm_CertidaoImovel.h"

// The taxpayer certificates on the document template, opened with UM = IDCERTIDAO and DOIS = ANO (the positive
// one also REFERENCIA, the day its debts are brought up to; today when absent): the organisation's opening
// sentence, the taxpayer, the statement, the observation, the issue date in words and the certificates' signatory.
class CertidaoContribuinte : public core::DocumentReport {
public:
    CertidaoContribuinte(QWidget* owner, bool positiva);
    void preencheTextos(const QVariantMap& parametros) override;

    fw::report::RichText *QRRichText1, *QRRichText2, *QRRichText3;
    fw::report::Label* LDataExtenso;

    // The sentence that opens the certificate, from the organisation row of CNPJPrefeitura.
    static QString FraseAbertura(fw::data::Connection& conexao);
    static QString Declaracao(bool positiva);

private:
    // The observation and the date with the signatory, from `y` of `band`.
    void addFecho(fw::report::Band& band, qreal y);

    bool positiva_;
};

class TFrm_Documento17 : public CertidaoContribuinte {
public:
    explicit TFrm_Documento17(QWidget* owner = nullptr) : CertidaoContribuinte(owner, false) {}
};

// The positive certificate lists the open debts from AnoDivida1 on, each brought up to the reference date.
class TFrm_Documento18 : public CertidaoContribuinte {
public:
    explicit TFrm_Documento18(QWidget* owner = nullptr);
    void preencheTextos(const QVariantMap& parametros) override;

    registers::TabelaDebitosCertidao Debitos;
};
