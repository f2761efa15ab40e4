#pragma once
#include "core/reports/DocumentReport.h"
#include "documents/DocumentosOficiais.h"

// The printouts of declarations, letters and requests on the document template: the title, the number line, the
// body justified in its box (cut at the box's edge), the date in words and the signature block. Opened by the
// form's print item with UM = the number of the stored row and the form's row as it stands (D_EMISSAO, ANO,
// B_TEXTO, the addressee, I_IDCONTRIBUINTE …): the number line reads the stored row, the rest the form's row.
namespace documents {

class DocumentoOficial : public core::DocumentReport {
public:
    DocumentoOficial(QWidget* owner, const EspecieDocumento& especie);

    fw::report::Label *LDataExtenso, *LOficio = nullptr, *LTratamento1 = nullptr, *LTratamento2 = nullptr,
                                     *LTratamento3 = nullptr, *LContribuinte = nullptr, *LCPF_CNPJ = nullptr;
    // The body; a request's four taxpayer lines come first, its body is the fifth.
    QList<fw::report::RichText*> QRRichText;

protected:
    void preencheTextos(const QVariantMap& parameters) override;

private:
    void preencheRequerente(const QVariantMap& parameters);
    const EspecieDocumento& especie_;
};

}  // namespace documents
