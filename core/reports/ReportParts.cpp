/*
 * Builds and fills the pieces that slips and documents share: the organisation header, the user
 * footer, the page frame, the bank bars and small captioned boxes. A template adds them to its
 * bands and keeps the returned pointers. preencheCabecalho later writes the ORGAO row through
 * those pointers, so the row has to be opened first with abreOrgao or exigeOrgao. campo and texto
 * both draw through caixa and put their content below its caption.
 */
#include "core/reports/ReportParts.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/report/BarCode.h"
#include "framework/ui/Messages.h"

namespace core::parts {

using fw::report::reportFont;

// The extern declaration in the header gives this const external linkage; without that include it
// would be local here and other files would not link.
const QString kConsultaOrgao = QStringLiteral(
    "SELECT A.CNPJ, A.ORGAO, A.SETOR, A.ENDERECO, A.TELEFONE, A.EMAIL, A.SITE, A.B_LOGOMARCA, A.ESTADO, A.UF "
    "FROM ORGAO A WHERE A.CNPJ = :CNPJ");

fw::data::Connection* conexao()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return dm->KDConnection;
}

// The dataset's query must be kConsultaOrgao, since CNPJ is set by name once fetchParams has read
// the parameters. The dataset is left open either way; exigeOrgao closes it when there is no row.
bool abreOrgao(fw::data::ClientDataset& orgao)
{
    orgao.close();
    orgao.fetchParams();
    orgao.setParam(QStringLiteral("CNPJ"), CNPJPrefeitura);
    orgao.open();
    return !orgao.isEmpty();
}

bool exigeOrgao(fw::data::ClientDataset& orgao)
{
    if (abreOrgao(orgao)) return true;
    orgao.close();
    fw::Messages::warn(QStringLiteral("Atenção, nenhum órgão cadastrado com o CNPJ %1.\n"
                                          "Cadastre-o em Órgão antes de imprimir.").arg(CNPJPrefeitura));
    return false;
}

Cabecalho addCabecalho(fw::report::Band& band, bool comImagem2)
{
    Cabecalho c;
    // Both widths start at 28 mm: 162 reaches the margin at 190, while 132 ends at 160, 2 mm
    // before Imagem2.
    const qreal largura = comImagem2 ? 132 : 162;
    band.height = 25;
    c.Imagem = &band.addPicture(QStringLiteral("Imagem"), QRectF(0, 0, 24, 24));
    c.LEstado = &band.addLabel(QStringLiteral("LEstado"), QRectF(28, 0, largura, 5), {}, reportFont(10, true));
    c.LEMPRESA = &band.addLabel(QStringLiteral("LEMPRESA"), QRectF(28, 5.5, largura, 5), {}, reportFont(11, true));
    c.LSetor = &band.addLabel(QStringLiteral("LSetor"), QRectF(28, 11, largura, 4), {}, reportFont(8));
    c.LSetor_Endereco = &band.addLabel(QStringLiteral("LSetor_Endereco"), QRectF(28, 15, largura, 4), {}, reportFont(8));
    c.LCNPJ = &band.addLabel(QStringLiteral("LCNPJ"), QRectF(28, 19, largura, 4), {}, reportFont(8));
    if (comImagem2) c.Imagem2 = &band.addPicture(QStringLiteral("Imagem2"), QRectF(162, 0, 28, 24));
    return c;
}

void preencheCabecalho(const Cabecalho& c, fw::data::ClientDataset& orgao, QByteArray& logo)
{
    const bool linha = orgao.isActive() && !orgao.isEmpty();
    auto coluna = [&](const char* nome) { return linha ? orgao.field(QLatin1String(nome)).asString() : QString(); };
    const QByteArray bytes = linha ? orgao.field(QStringLiteral("B_LOGOMARCA")).asBytes() : QByteArray();
    c.Imagem->enabled = !bytes.isEmpty();
    // Later pages with the same bytes skip the decoding. The isNull test covers a picture that is
    // still empty although `logo` already holds these bytes.
    if (!bytes.isEmpty() && (bytes != logo || c.Imagem->image.isNull())) {
        logo = bytes;
        c.Imagem->loadBytes(bytes);  // not a readable picture: nothing printed in its place
    }
    c.LEstado->text = coluna("ESTADO");
    c.LEMPRESA->text = coluna("ORGAO");
    c.LSetor->text = coluna("SETOR");
    c.LSetor_Endereco->text = coluna("ENDERECO");
    c.LCNPJ->text = QStringLiteral("CNPJ : ") + coluna("CNPJ");
}

namespace {
constexpr qreal kFolgaMoldura = 1.5;
constexpr qreal kLinhaMoldura = 0.5;
}  // namespace

fw::report::PageFrame moldura(const QColor& cor) { return fw::report::PageFrame::around(cor, kLinhaMoldura, kFolgaMoldura); }

// The frame's inner edge lies 1.5 - 0.25 = 1.25 mm outside the margin. That white counts towards
// the quiet zone, so the bars start kQuietZoneMm - 0.25 mm from the margin.
fw::report::BarCode& barrasDoBanco(fw::report::Band& band, const QString& nome, qreal topo)
{
    // The white between the frame's inner edge and the first bar: the quiet zone and a millimetre more.
    const qreal esquerda = fw::report::kQuietZoneMm + 1 - (kFolgaMoldura - kLinhaMoldura / 2);
    fw::report::BarCode& barras = band.addBarCode(nome, fw::report::bankBarsRect(esquerda, topo));
    barras.field = QStringLiteral("BB_CBARRAS");
    return barras;
}

fw::report::Label* addRodape(fw::report::Band& band)
{
    band.height = 6;
    return &band.addLabel(QStringLiteral("LUsuario"), QRectF(0, 1, 190, 4), {}, reportFont(7));
}

fw::report::Label* caixa(fw::report::Band& band, const QRectF& rect, const QString& rotulo)
{
    fw::report::Shape& moldura = band.addShape({}, rect);
    moldura.penWidth = 0.15;
    if (rotulo.isEmpty()) return nullptr;
    return &band.addLabel({}, QRectF(rect.left() + 0.8, rect.top() + 0.3, rect.width() - 1.6, 3), rotulo, reportFont(5.5));
}

namespace {
// In a 9 mm box the content starts 3.4 mm down, just under the caption's end at 3.3, and is 5.4 mm
// high, ending 0.2 mm above the lower line.
QRectF conteudo(const QRectF& rect) { return QRectF(rect.left() + 0.8, rect.top() + 3.4, rect.width() - 1.6, rect.height() - 3.6); }
}  // namespace

fw::report::DataField& campo(fw::report::Band& band, const QRectF& rect, const QString& rotulo, const QString& field,
                             const QString& formato, Qt::Alignment alinhamento)
{
    // The caption is named after the column so that a template can find and reword it, as
    // SlipReport::setCodigoContribuinte does. An empty rotulo gives no caption, hence the null
    // test.
    if (fw::report::Label* legenda = caixa(band, rect, rotulo)) legenda->name = QStringLiteral("Rotulo_") + field;
    return band.addField(field, conteudo(rect), field, reportFont(8), alinhamento | Qt::AlignTop, formato);
}

fw::report::Label& texto(fw::report::Band& band, const QRectF& rect, const QString& rotulo, const QString& nome,
                         Qt::Alignment alinhamento)
{
    caixa(band, rect, rotulo);
    return band.addLabel(nome, conteudo(rect), {}, reportFont(8), alinhamento | Qt::AlignTop);
}

}  // namespace core::parts
