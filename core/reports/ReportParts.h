#pragma once
#include "framework/report/Report.h"
#include <QByteArray>
#include <QString>

namespace fw::data {
class ClientDataset;
class Connection;
}  // namespace fw::data

// Pieces shared by the slip and document templates: the organisation header and its row, the user footer,
// and framed boxes with a small caption over their content. Positions in millimetres.
namespace core::parts {

extern const QString kConsultaOrgao;  // the ORGAO row by :CNPJ

// The main connection; throws fw::Error when the database is not open.
fw::data::Connection* conexao();
// Opens the organisation row of CNPJPrefeitura; false when there is none.
bool abreOrgao(fw::data::ClientDataset& orgao);
// As abreOrgao, for printouts that cannot print without the row: without it the clerk is told what to register.
bool exigeOrgao(fw::data::ClientDataset& orgao);

struct Cabecalho {
    fw::report::Picture* Imagem = nullptr;
    fw::report::Label *LEstado = nullptr, *LEMPRESA = nullptr, *LSetor = nullptr, *LSetor_Endereco = nullptr, *LCNPJ = nullptr;
    fw::report::Picture* Imagem2 = nullptr;  // documents only
};
// Logo on the left, the state, organisation, department, address and CNPJ beside it; the band's height is set.
Cabecalho addCabecalho(fw::report::Band& band, bool comImagem2);
// Fills the header from the organisation row: the logo (disabled when empty; `logo` keeps the last one decoded)
// and the texts. Without the row the texts are empty.
void preencheCabecalho(const Cabecalho& cabecalho, fw::data::ClientDataset& orgao, QByteArray& logo);
// The page frame of slips and documents: a line of 0,5 mm drawn 1,5 mm outside the margins, clear of what prints
// at their edges.
fw::report::PageFrame moldura(const QColor& cor);
// A bank code's bars at the standard size (BB_CBARRAS of the band's rows), far enough right of the frame's line for
// the reader's quiet zone of white.
fw::report::BarCode& barrasDoBanco(fw::report::Band& band, const QString& nome, qreal topo);

// The page footer with LUsuario.
fw::report::Label* addRodape(fw::report::Band& band);

// A framed box with its caption in small type on top; returns the caption (nullptr without one).
fw::report::Label* caixa(fw::report::Band& band, const QRectF& rect, const QString& rotulo);
// A box showing a field of the band's dataset.
fw::report::DataField& campo(fw::report::Band& band, const QRectF& rect, const QString& rotulo, const QString& field,
                             const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft);
// A box showing a text set by the template or the caller (`nome` names the label).
fw::report::Label& texto(fw::report::Band& band, const QRectF& rect, const QString& rotulo, const QString& nome,
                         Qt::Alignment alinhamento = Qt::AlignLeft);

}  // namespace core::parts
