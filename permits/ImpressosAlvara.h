#pragma once
#include "core/reports/DocumentReport.h"
#include "core/reports/SlipReport.h"
#include "permits/EspecieAlvara.h"

// The printouts of a permit or habite-se charge, one design each for every kind: a kind's slip and document
// are declared with its row of the kind table,
//
//   class TFrm_Boleto8 : public permits::BoletoAlvara { … : BoletoAlvara(owner, permits::AlvaraDemolicao) {} };
//   class TFrm_Documento8 : public permits::DocumentoAlvara { … : DocumentoAlvara(owner, permits::AlvaraDemolicao) {} };
//
// and opened by class name with UM = the charge's number and DOIS = its ANO.
namespace permits {

// The DAM slip of one charge on the slip template.
class BoletoAlvara : public core::SlipReport {
public:
    BoletoAlvara(QWidget* owner, const EspecieAlvara& especie);
};

// The permit (or habite-se) itself on the document template: title, number, year and issue date, the taxpayer
// and the property's address in a frame, the specifications justified in a fixed box (and, on the building permits,
// the work's conditions in a second one), the upper signatory, and
// the taxpayer's signature line beside the lower signatory.
class DocumentoAlvara : public core::DocumentReport {
public:
    DocumentoAlvara(QWidget* owner, const EspecieAlvara& especie);

    fw::report::Label *LTitulo, *LEndereco, *LComplemento = nullptr, *LBairro = nullptr;
    fw::report::RichText* QRRichText1;
    fw::report::RichText* QRRichText2 = nullptr;  // the work's conditions (building permits)

protected:
    void preencheTextos(const QVariantMap& parameters) override;

private:
    const EspecieAlvara& especie_;
};

}  // namespace permits
