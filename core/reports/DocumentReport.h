#pragma once
#include "core/menu/FeatureRegistry.h"
#include "core/registers/AssinaturaDocumento.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>

class QWidget;

namespace core {

// Every printed document (licences, certificates, bulletins, permits, declarations, letters …): A4 portrait,
// the organisation header with the management logo "Logo_Gestao.JPG" of the working folder, the member's body
// over its row, the signatories, the user in the footer, a frame in the highlight colour and, where the member
// asks, the watermark "marcadagua.bmp" of the working folder over the middle of each page. The document prints
// once for the organisation row of CNPJPrefeitura: without that row only the header and footer print.
// A member is a subclass whose constructor declares its query, title, bands and texts:
//
//   TFrm_Documento5::TFrm_Documento5(QWidget* owner) : DocumentReport(owner)
//   {
//       setQuery(u"SELECT … FROM TLF A … WHERE A.IDINSCRICAO = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES"_s);
//       setAssinatura(DocumentoAssinado::TLF, u"D_EMISSAO"_s);
//       setMarcaDagua(true);
//       addTitulo(corpo(), 2, u"A L V A R Á …"_s);
//       addCampo(corpo(), 0, 12, u"Inscrição TLF :"_s, 30, u"IDINSCRICAO"_s, 30);
//       addSignatario(corpo(), 150);
//   }
//   FISCORA_REGISTER_DOCUMENT(TFrm_Documento5)
//
// Callers open it by class name through FeatureRegistry::showReport with the queries' parameters (UM, DOIS …).
class DocumentReport : public QObject {
    Q_OBJECT
public:
    explicit DocumentReport(QWidget* owner = nullptr);
    ~DocumentReport() override;

    // --- What a member declares ---
    // The document's row (parameters from the opener's); the body and the closing band read it.
    void setQuery(const QString& sql);
    // The body (the detail band) and the closing band (the summary), both over the document's row.
    fw::report::Band& corpo();
    fw::report::Band& fecho();
    // Rows of `sql` (parameters from the opener's) printed one band each after the body; the band's fields read
    // them. A list without rows still prints its band once, with its fields empty.
    fw::report::Band& addLista(const QString& nome, const QString& sql);
    // Who signs: the signatories flagged for `documento` on the date in `campoData` of the document's row.
    void setAssinatura(DocumentoAssinado documento, const QString& campoData);
    // The same on the date the opener passes as `parametro` (a document of the row on screen, not yet saved).
    void setAssinaturaNaData(DocumentoAssinado documento, const QString& parametro);
    // Draws the watermark over every page.
    void setMarcaDagua(bool marcaDagua) { marcaDagua_ = marcaDagua; }

    // Layout helpers, millimetres in the band.
    fw::report::Label& addTitulo(fw::report::Band& band, qreal y, const QString& titulo, qreal pontos = 12);
    // "Caption" then the field, on one line.
    fw::report::DataField& addCampo(fw::report::Band& band, qreal x, qreal y, const QString& rotulo, qreal larguraRotulo,
                                    const QString& field, qreal larguraCampo, const QString& formato = {});
    // Justified paragraphs (plain text, or HTML) in a fixed box: what does not fit is cut.
    fw::report::RichText& addTexto(fw::report::Band& band, const QString& nome, const QRectF& rect, const QString& texto,
                                   bool html = false);
    struct CamposSignatario {
        fw::report::Label *NOME, *FUNCAO, *REGISTRO;
    };
    // The signatory's name over a line, its function and registry under it, centred on `largura` from `x`.
    CamposSignatario addSignatario(fw::report::Band& band, qreal y, qreal x = 100, qreal largura = 90,
                                   LocalAssinatura local = LocalAssinatura::Unico, qreal pontosNome = 9);

    // A member's texts set at opening from the opener's parameters (the place and date …).
    virtual void preencheTextos(const QVariantMap& parameters) { Q_UNUSED(parameters); }

    // --- The template's parts, under their names ---
    fw::report::Report QR_Relatorio;
    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;
    fw::data::Query* sqlOrgao;
    fw::data::Provider* dspOrgao;
    fw::data::ClientDataset* cdsOrgao;
    fw::report::Picture *Imagem, *Imagem2;
    fw::report::Label *LEstado, *LEMPRESA, *LSetor, *LSetor_Endereco, *LCNPJ, *LUsuario;

    // The caller's steps: rows, signatories, pictures, texts, frame, preview; rows closed afterwards.
    void abre(QWidget* owner, const QVariantMap& parameters);

    // The watermark's place on a page: the middle half of the width and the middle third of the length.
    static QRectF retanguloMarcaDagua(const QSizeF& pagina);

private:
    void PageHeaderBand1BeforePrint();
    void abreLinhas(fw::data::ClientDataset& dataset, fw::data::Query& query, const QVariantMap& parameters);

    struct Lista;
    std::vector<std::unique_ptr<Lista>> listas_;
    struct Assinatura {
        LocalAssinatura local;
        CamposSignatario campos;
    };
    std::vector<Assinatura> assinaturas_;
    fw::report::DatasetSource dados_, orgao_;
    DocumentoAssinado documento_ = DocumentoAssinado::TLF;
    QString campoData_;
    bool dataDoAbridor_ = false;
    bool marcaDagua_ = false;
    QByteArray logoBytes_;
};

}  // namespace core

// Registers a document member under its class name:  FISCORA_REGISTER_DOCUMENT(TFrm_Documento5)
#define FISCORA_REGISTER_DOCUMENT(ClassName) FISCORA_REGISTER_MEMBER_REPORT(ClassName)
