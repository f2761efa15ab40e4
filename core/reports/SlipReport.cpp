/*
 * Prints payment slips, one a page: the taxpayer's copy on top, the bank's part with typeable
 * line, PIX picture and bars below. The constructor lays out a fixed grid, the setters adapt it to
 * one kind of charge, and abre reads the data, fills the texts common to the whole run and shows
 * the preview. During printing the band handlers refresh the header, the PIX picture and the
 * earlier debts for the current row of cdsDados. Layout setters belong before abre, and those
 * placing boxes by the constants before the multi-row setValores, which moves what lies below.
 */
#include "core/reports/SlipReport.h"
#include "core/Globals.h"
#include "core/charges/RequisicaoPix.h"
#include "core/reports/ReportParts.h"
#include "framework/report/Colors.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"
#include <QPainter>

namespace core {

using fw::report::Band;
using fw::report::reportFont;

namespace {
constexpr qreal kLinha = 9;          // height of a box row of the bank part
constexpr qreal kEsquerda = 140;     // width of the bank part's left column
constexpr qreal kTopoValores = 9;
// The values row takes 9 to 18 mm, so exactly one row fits above the reference row. The multi-row
// setValores uses this constant as the line from which elements move down.
constexpr qreal kTopoReferencia = 18;
constexpr qreal kLarguraReferencia = 95;
constexpr qreal kLarguraDataDocumento = 30;
// Fills the gap between the document date and the document number: 95 + 30 + 35 = 160, where the
// number's box starts. setReferenciaSemInscricao gives this width to the reference instead.
constexpr qreal kLarguraInscricao = 35;
constexpr qreal kTopoBanco = 36;
constexpr qreal kTopoLinhas = 46;
// Nine box rows of 9 mm: 46 + 81 = 127 mm. The right column uses all nine; the left uses four, and
// the instructions box covers the other five.
constexpr qreal kTopoSacado = kTopoLinhas + 9 * kLinha;
constexpr qreal kAlturaSacado = 30;
constexpr qreal kDireita = 189;      // right edge of the free texts, clear of the page frame
const QString kDinheiro = QStringLiteral("###,###,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

// The bank logos and the PIX symbol are fixed pictures of the slip.
QImage marca(const QColor& fundo, const QColor& letra, const QString& nome, QSize tamanho = QSize(380, 90))
{
    // At 380 x 90 pixels for a 38 x 9 mm picture there are 10 pixels to the millimetre. Callers
    // with another shape pass their own size, as the square PIX symbol does, so that the name is
    // not stretched.
    QImage image(tamanho, QImage::Format_RGB32);
    image.fill(fundo);
    QPainter painter(&image);
    painter.setPen(letra);
    QFont font = reportFont(8, true);
    // Starts at half the height, 45 pixels for 90, and shrinks until the name takes at most 90% of
    // the width, 342 of 380 pixels. It stops at 6 pixels even if the name is still wider.
    font.setPixelSize(tamanho.height() / 2);
    // The name shrinks until it fits with a margin, so no letter is cut off at the picture's edges.
    while (font.pixelSize() > 6 && QFontMetricsF(font, &image).horizontalAdvance(nome) > tamanho.width() * 0.9)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, nome);
    return image;
}

// All three codes must hold exactly these zeros. Any other value in one of them, an empty text
// included, counts as an agreement and keeps the bars.
bool semConvenio()
{
    return CodigoBeneficiario == QLatin1String("000000") && ConvenioArrecadacao == QLatin1String("0000") &&
           AgenciaBradesco == QLatin1String("0000");
}

}  // namespace

// The query, provider and client dataset of each chain are children of this object, which deletes
// them. The queries start without a connection; abre sets it before anything is opened.
SlipReport::SlipReport(QWidget* owner)
    : QObject(owner), sqlDados(new fw::data::Query(nullptr, this)), dspDados(new fw::data::Provider(sqlDados, this)),
      cdsDados(new fw::data::ClientDataset(dspDados, this)), sqlOrgao(new fw::data::Query(nullptr, this)),
      dspOrgao(new fw::data::Provider(sqlOrgao, this)), cdsOrgao(new fw::data::ClientDataset(dspOrgao, this)),
      dados_(*cdsDados)
{
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    sqlOrgao->setObjectName(QStringLiteral("sqlOrgao"));
    cdsOrgao->setObjectName(QStringLiteral("cdsOrgao"));
    sqlOrgao->setSql(parts::kConsultaOrgao);

    QR_Relatorio.source = &dados_;
    QR_Relatorio.orientation = fw::report::Report::Orientation::Portrait;
    // Lets a run without rows still print; abre has its own title rule for that case.
    QR_Relatorio.printIfEmpty = true;

    parts::Cabecalho cabecalho = parts::addCabecalho(QR_Relatorio.pageHeader(), false);
    Imagem = cabecalho.Imagem;
    LEstado = cabecalho.LEstado;
    LEMPRESA = cabecalho.LEMPRESA;
    LSetor = cabecalho.LSetor;
    LSetor_Endereco = cabecalho.LSetor_Endereco;
    LCNPJ = cabecalho.LCNPJ;
    Band& header = QR_Relatorio.pageHeader();
    // The title goes directly under the organisation header, at the 25 mm that addCabecalho set as
    // the band height. It must therefore be added after that call and before the height grows to
    // 31.
    LDAM = &header.addLabel(QStringLiteral("LDAM"), QRectF(0, header.height, 190, 5), {}, reportFont(10, true), Qt::AlignHCenter | Qt::AlignTop);
    header.height += 6;
    header.beforePrint = [this](Band&, bool&) { PageHeaderBand1BeforePrint(); };
    LUsuario = parts::addRodape(QR_Relatorio.pageFooter());

    Band& d = QR_Relatorio.detail();
    d.height = 186;
    d.forceNewPage = true;  // one slip a page
    d.beforePrint = [this](Band&, bool&) { DetailBand1BeforePrint(); };
    using parts::campo;
    using parts::texto;

    // The taxpayer's copy.
    campo(d, {0, 0, 100, kLinha}, QStringLiteral("Sacado :"), QStringLiteral("CONTRIBUINTE"));
    // PARCELA and other columns appear in several boxes, so the fields that setters change get
    // names of their own. find looks them up by these names; renaming one here breaks its setter.
    campo(d, {100, 0, 30, kLinha}, QStringLiteral("Cód.Contribuinte :"), QStringLiteral("I_IDCONTRIBUINTE")).name =
        QStringLiteral("CodigoContribuinte");
    campo(d, {130, 0, 25, kLinha}, QStringLiteral("Competência :"), QStringLiteral("ANO"));
    campo(d, {155, 0, 35, kLinha}, QStringLiteral("Vencimento :"), QStringLiteral("D_VENCIMENTO"), kData);
    LReferencia = &texto(d, {0, kTopoReferencia, kLarguraReferencia, kLinha}, QStringLiteral("Referência :"), QStringLiteral("LReferencia"));
    campo(d, {kLarguraReferencia, kTopoReferencia, kLarguraDataDocumento, kLinha}, QStringLiteral("Data Documento :"), QStringLiteral("D_EMISSAO"), kData);
    campo(d, {160, kTopoReferencia, 30, kLinha}, QStringLiteral("Nº Documento :"), QStringLiteral("PARCELA")).name =
        QStringLiteral("NumeroDocumentoContribuinte");
    d.addLabel(QStringLiteral("LViaContribuinte"), QRectF(100, 28, kDireita - 100, 4), QStringLiteral("VIA CONTRIBUINTE"), reportFont(8, true),
               Qt::AlignRight | Qt::AlignTop);
    fw::report::Shape& corte = d.addHorizontalLine(QStringLiteral("LinhaCorte"), 0, 33, 190);
    corte.penWidth = 0.1;

    // The bank's part.
    ImageBB = &d.addPicture(QStringLiteral("ImageBB"), QRectF(0, kTopoBanco, 38, 9));
    ImageBB->image = marca(QColor(252, 220, 0), QColor(0, 56, 168), QStringLiteral("BANCO DO BRASIL"));
    ImageCEF = &d.addPicture(QStringLiteral("ImageCEF"), QRectF(0, kTopoBanco, 38, 9));
    ImageCEF->image = marca(QColor(0, 92, 169), Qt::white, QStringLiteral("CAIXA"));
    ImageBradesco = &d.addPicture(QStringLiteral("ImageBradesco"), QRectF(0, kTopoBanco, 38, 9));
    ImageBradesco->image = marca(QColor(204, 9, 47), Qt::white, QStringLiteral("BRADESCO"));
    LBB_Numero = &d.addLabel(QStringLiteral("LBB_Numero"), QRectF(40, kTopoBanco + 2, 18, 7), {}, reportFont(14, true),
                             Qt::AlignHCenter | Qt::AlignTop);
    Representacao_Numerica_01 = &d.addField(QStringLiteral("Representacao_Numerica_01"), QRectF(60, kTopoBanco + 3, kDireita - 60, 6),
                                            QStringLiteral("BB_CBARRASN"), reportFont(11, true), Qt::AlignRight | Qt::AlignTop);
    d.addHorizontalLine(QStringLiteral("LinhaBanco"), 0, kTopoLinhas - 0.5, 190).penWidth = 0.5;

    auto linha = [](int n) { return kTopoLinhas + n * kLinha; };
    LLocalPagamento = &texto(d, {0, linha(0), 110, kLinha}, QStringLiteral("Local de Pagamento :"), QStringLiteral("LLocalPagamento"));
    campo(d, {110, linha(0), 30, kLinha}, QStringLiteral("Parcela :"), QStringLiteral("PARCELA")).name = QStringLiteral("Parcela");
    LCedente = &texto(d, {0, linha(1), kEsquerda, kLinha}, QStringLiteral("Cedente :"), QStringLiteral("LCedente"));
    // The boxes of this row and the next must add up to the 140 mm of the left column: 28 + 30 +
    // 28 + 16 + 38 here, 28 + 22 + 18 + 36 + 36 below.
    campo(d, {0, linha(2), 28, kLinha}, QStringLiteral("Data Documento :"), QStringLiteral("D_EMISSAO"), kData);
    campo(d, {28, linha(2), 30, kLinha}, QStringLiteral("Número Documento :"), QStringLiteral("PARCELA")).name =
        QStringLiteral("NumeroDocumento");
    texto(d, {58, linha(2), 28, kLinha}, QStringLiteral("Espécie Documento :"), {});
    texto(d, {86, linha(2), 16, kLinha}, QStringLiteral("Aceite :"), {}).text = QStringLiteral("N");
    campo(d, {102, linha(2), 38, kLinha}, QStringLiteral("Data Processamento :"), QStringLiteral("D_EMISSAO"), kData);
    texto(d, {0, linha(3), 28, kLinha}, QStringLiteral("Uso Banco :"), {});
    texto(d, {28, linha(3), 22, kLinha}, QStringLiteral("Carteira :"), {});
    texto(d, {50, linha(3), 18, kLinha}, QStringLiteral("Espécie :"), {}).text = QStringLiteral("R$");
    texto(d, {68, linha(3), 36, kLinha}, QStringLiteral("Quantidade :"), {});
    texto(d, {104, linha(3), 36, kLinha}, QStringLiteral("Valor :"), {});

    const qreal direita = 190 - kEsquerda;
    campo(d, {kEsquerda, linha(0), direita, kLinha}, QStringLiteral("Vencimento :"), QStringLiteral("D_VENCIMENTO"), kData,
          Qt::AlignRight)
        .font = reportFont(9, true);
    LBB_Cedente = &texto(d, {kEsquerda, linha(1), direita, kLinha}, QStringLiteral("Agência / Código Cedente :"),
                         QStringLiteral("LBB_Cedente"), Qt::AlignRight);
    campo(d, {kEsquerda, linha(2), direita, kLinha}, QStringLiteral("Nosso Número :"), QStringLiteral("BB_NOSSONUM"), {},
          Qt::AlignRight);
    campo(d, {kEsquerda, linha(3), direita, kLinha}, QStringLiteral("(=) Valor Documento :"), QStringLiteral("N_VALORFINAL"),
          kDinheiro, Qt::AlignRight)
        .font = reportFont(9, true);
    const QString vazios[] = {QStringLiteral("(-) Desconto :"), QStringLiteral("(-) Outras Taxas :"),
                              QStringLiteral("(+) Mora / Multa / Juros :"), QStringLiteral("(+) Outros Acréscimos :"),
                              QStringLiteral("(=) Valor Cobrado :")};
    for (int i = 0; i < 5; ++i) texto(d, {kEsquerda, linha(4 + i), direita, kLinha}, vazios[i], {});

    parts::caixa(d, {0, linha(4), kEsquerda, 5 * kLinha}, QStringLiteral("Instruções:"));
    LBB_Instrucao = &d.addLabel(QStringLiteral("LBB_Instrucao"), QRectF(1, linha(4) + 3.5, kEsquerda - 2, 4), {}, reportFont(7));
    LBB_InstrucaoComplemento =
        &d.addLabel(QStringLiteral("LBB_InstrucaoComplemento"), QRectF(1, linha(4) + 7.5, kEsquerda - 2, 4), {}, reportFont(7));
    // The memo ends 44 mm into the 45 mm instructions box. Its room is limited, which is why
    // DetailBand1BeforePrint lists at most five debts under the heading line.
    LDividaAtiva = &d.addMemo(QStringLiteral("LDividaAtiva"), QRectF(1, linha(4) + 12, kEsquerda - 2, 32), {}, reportFont(7));

    // The payer, the PIX picture, the typeable line and the bars.
    parts::caixa(d, {0, kTopoSacado, 190, kAlturaSacado}, QStringLiteral("SACADO"));
    auto sacado = [&d](qreal x, int linha, qreal w, const QString& field, bool negrito = false) {
        return &d.addField(field, QRectF(x, kTopoSacado + 3.5 + 4 * linha, w, 4), field, reportFont(8, negrito));
    };
    sacado(1, 0, 120, QStringLiteral("CONTRIBUINTE"), true);
    sacado(1, 1, 120, QStringLiteral("ENDERECO"));
    sacado(1, 2, 60, QStringLiteral("BAIRRO"));
    sacado(62, 2, 60, QStringLiteral("COMPLEMENTO"));
    sacado(1, 3, 25, QStringLiteral("CEP"));
    sacado(27, 3, 70, QStringLiteral("CIDADE"));
    sacado(98, 3, 10, QStringLiteral("UF"));
    d.addLabel({}, QRectF(1, kTopoSacado + 19.5, 10, 4), QStringLiteral("CPF :"), reportFont(8));
    sacado(11, 4, 40, QStringLiteral("CPF"));
    d.addLabel({}, QRectF(55, kTopoSacado + 19.5, 10, 4), QStringLiteral("CNPJ :"), reportFont(8));
    sacado(65, 4, 45, QStringLiteral("CNPJ"));
    d.addPicture(QStringLiteral("SimboloPix"), QRectF(150, kTopoSacado + 2, 9, 9)).image =
        marca(QColor(50, 188, 173), Qt::white, QStringLiteral("pix"), QSize(90, 90));
    PPix = &d.addPicture(QStringLiteral("PPix"), QRectF(162, kTopoSacado + 2, 26, 26));

    Representacao_Numerica_02 = &d.addField(QStringLiteral("Representacao_Numerica_02"), QRectF(40, kTopoSacado + 32, kDireita - 40, 5),
                                            QStringLiteral("BB_CBARRASN"), reportFont(10, true), Qt::AlignRight | Qt::AlignTop);
    // The bars start at 165 mm and the text below them at 179, so they have 14 mm of height before
    // they would meet it.
    Barras = &parts::barrasDoBanco(d, QStringLiteral("Barras"), kTopoSacado + 38);
    d.addLabel({}, QRectF(100, kTopoSacado + 52, kDireita - 100, 4), QStringLiteral("Autenticação mecânica / FICHA DE COMPENSAÇÃO"),
               reportFont(7), Qt::AlignRight | Qt::AlignTop);

    QR_Relatorio.beforePrint = [this](fw::report::Report&) { QR_RelatorioBeforePrint(); };
}

SlipReport::~SlipReport() = default;

void SlipReport::setTitulo(const QString& titulo, bool referenciaComAno)
{
    titulo_ = titulo;
    referenciaComAno_ = referenciaComAno;
}

// Switches abre to the fixed title: no year and no active-debt suffix, just the text plus what the
// optional statement returns. setTitulo does not switch this back, so use one or the other on a
// slip.
void SlipReport::setTituloFixo(const QString& titulo, const QString& sqlComplemento)
{
    titulo_ = titulo;
    tituloFixo_ = true;
    sqlComplementoTitulo_ = sqlComplemento;
}

// The statement is stored here and runs in abre. It must return the columns that the boxes name,
// and BB_CBARRAS, which the detail handler reads for the PIX picture. D_PAGAMENTO is needed when
// pixSoEmAberto_ is set.
void SlipReport::setQuery(const QString& sql) { sqlDados->setSql(sql); }

// `antes` is taken by value, so the caller's list is not changed. Its entries come first, followed
// by the six standard ones; with one extra entry setValores draws seven boxes of about 27.1 mm.
QList<SlipReport::Valor> SlipReport::valoresDaCobranca(const QString& rotuloValor, QList<Valor> antes)
{
    return antes << Valor{rotuloValor, QStringLiteral("N_VALOR")}
                 << Valor{QStringLiteral("Taxa Expediente :"), QStringLiteral("N_TEXPEDIENTE")}
                 << Valor{QStringLiteral("Multa :"), QStringLiteral("N_MULTA")}
                 << Valor{QStringLiteral("Juros :"), QStringLiteral("N_JUROS")}
                 << Valor{QStringLiteral("Desconto :"), QStringLiteral("N_DESCONTO")}
                 << Valor{QStringLiteral("Valor Documento :"), QStringLiteral("N_VALORFINAL")};
}

void SlipReport::setValores(const QList<Valor>& valores)
{
    if (valores.isEmpty()) return;
    const qreal largura = 190.0 / valores.size();
    for (int i = 0; i < valores.size(); ++i)
        parts::campo(QR_Relatorio.detail(), {i * largura, kTopoValores, largura, kLinha}, valores[i].rotulo, valores[i].campo,
                     valores[i].formato, Qt::AlignRight);
}

// Makes room for the extra rows first and draws afterwards, so the new boxes are not moved
// themselves. With three rows, everything from 18 mm down moves by 18 mm, the band grows by as
// much, and the rows start at 9, 18 and 27. Setters that use kTopoReferencia or kTopoSacado do not
// know of this shift, so they must run before it.
void SlipReport::setValores(const QList<QList<Valor>>& linhas)
{
    Band& d = QR_Relatorio.detail();
    const qreal acrescimo = qMax<qsizetype>(linhas.size() - 1, 0) * kLinha;
    for (const auto& e : d.elements())
        if (e->rect.top() >= kTopoReferencia) e->rect.translate(0, acrescimo);
    d.height += acrescimo;
    for (int linha = 0; linha < linhas.size(); ++linha) {
        const QList<Valor>& valores = linhas[linha];
        // The minimum of 1 keeps an empty row from dividing by zero; such a row leaves its 9 mm
        // blank.
        const qreal largura = 190.0 / qMax<qsizetype>(valores.size(), 1);
        for (int i = 0; i < valores.size(); ++i)
            parts::campo(d, {i * largura, kTopoValores + linha * kLinha, largura, kLinha}, valores[i].rotulo, valores[i].campo,
                         valores[i].formato, Qt::AlignRight);
    }
}

void SlipReport::setParcela(const QString& campo) { QR_Relatorio.find<fw::report::DataField>(QStringLiteral("Parcela"))->field = campo; }

// The label takes over the field's rectangle, font and alignment, so the text stands where the
// field would have printed. Frame and caption are separate elements and stay.
void SlipReport::setParcelaFixa(const QString& texto)
{
    fw::report::DataField* parcela = QR_Relatorio.find<fw::report::DataField>(QStringLiteral("Parcela"));
    parcela->enabled = false;
    QR_Relatorio.detail().addLabel(QStringLiteral("ParcelaFixa"), parcela->rect, texto, parcela->font, parcela->alignment);
}

// Changes the taxpayer's copy and the bank's part together, so that both show the same document
// number.
void SlipReport::setNumeroDocumento(const QString& campo)
{
    for (const char* nome : {"NumeroDocumento", "NumeroDocumentoContribuinte"})
        QR_Relatorio.find<fw::report::DataField>(QLatin1String(nome))->field = campo;
}

// An empty `campo` selects the fixed text. The box fills 125 to 160 mm, the space that
// setReferenciaSemInscricao gives away, so a slip uses one of the two.
void SlipReport::setInscricao(const QString& rotulo, const QString& campo, const QString& textoFixo)
{
    const QRectF caixa(kLarguraReferencia + kLarguraDataDocumento, kTopoReferencia, kLarguraInscricao, kLinha);
    if (!campo.isEmpty())
        parts::campo(QR_Relatorio.detail(), caixa, rotulo, campo);
    else
        parts::texto(QR_Relatorio.detail(), caixa, rotulo, QStringLiteral("InscricaoFixa")).text = textoFixo;
}

void SlipReport::setCodigoContribuinte(const QString& campo, const QString& rotulo, const QString& formato)
{
    fw::report::DataField* codigo = QR_Relatorio.find<fw::report::DataField>(QStringLiteral("CodigoContribuinte"));
    codigo->field = campo;
    codigo->displayFormat = formato;
    // The caption keeps the name built from the original column even after the field shows another
    // one, so this lookup also works on a second call. An empty rotulo leaves the caption as it
    // is, while the format is replaced in any case.
    if (!rotulo.isEmpty()) QR_Relatorio.find<fw::report::Label>(QStringLiteral("Rotulo_I_IDCONTRIBUINTE"))->text = rotulo;
}

// The disabled label still lends its rectangle, so this works before or after
// setReferenciaSemInscricao: a field added earlier lies inside the reference box and widens with
// it.
void SlipReport::setReferencia(const QString& campo)
{
    LReferencia->enabled = false;
    // A box of the slip's grid, which cannot grow: a reference longer than it (up to 500 characters) is cut there.
    QR_Relatorio.detail().addField(campo, LReferencia->rect, campo, LReferencia->font, LReferencia->alignment).clips = true;
}

void SlipReport::setReferenciaSemInscricao()
{
    // The reference's frame, caption and text widen together; the document date beside it moves over.
    const QRectF referencia(0, kTopoReferencia, kLarguraReferencia, kLinha);
    const QRectF data(kLarguraReferencia, kTopoReferencia, kLarguraDataDocumento, kLinha);
    for (const auto& e : QR_Relatorio.detail().elements()) {
        // The reference grows from 95 to 130 mm and the date moves to 130 to 160, right up to the
        // document number. Frames, captions and contents are found by position, so this must run
        // before the rows are shifted.
        if (referencia.contains(e->rect)) e->rect.setRight(e->rect.right() + kLarguraInscricao);
        else if (data.contains(e->rect)) e->rect.translate(kLarguraInscricao, 0);
    }
}

// Disabling PPix also keeps the detail handler from loading a file for each slip.
void SlipReport::setSemPix()
{
    QR_Relatorio.find<fw::report::Picture>(QStringLiteral("SimboloPix"))->enabled = false;
    PPix->enabled = false;
}

void SlipReport::addLinhaSacado(const QString& rotulo, const QString& campo)
{
    const qreal topo = kTopoSacado + 3.5 + 4 * linhasSacado_++;
    constexpr qreal kInicio = 112;
    Band& d = QR_Relatorio.detail();
    // The payer's own field on that line ends before the caption.
    for (const auto& e : d.elements())
        if (e->kind() == fw::report::Element::Kind::DataField && qFuzzyCompare(e->rect.top(), topo) && e->rect.left() < kInicio &&
            e->rect.right() > kInicio - 1)
            e->rect.setRight(kInicio - 1);
    d.addLabel({}, QRectF(kInicio, topo, 14, 4), rotulo, reportFont(8));
    d.addField(campo, QRectF(126, topo, 23, 4), campo, reportFont(8));
}

// An empty sql turns the list of debts off. Otherwise it must return the key column, the columns
// in propria, ANO, PARCELA, D_VENCIMENTO and N_VALORFINAL. The main query needs the key and
// propria columns too. Name at least one in propria: two empty identities compare equal, and every
// debt would be skipped as the slip's own.
void SlipReport::setDebitosAnteriores(const DebitosAnteriores& debitos) { debitos_ = debitos; }

// One line per debt: year, instalment, due date and value, each ended by a carriage return. An
// empty list gives an empty text, so the heading does not print alone.
QString SlipReport::textoDebitos(const std::vector<Debito>& debitos)
{
    if (debitos.empty()) return {};
    QString texto = QStringLiteral("Atenção! Existe débito anterior.\r");
    for (const Debito& d : debitos)
        texto += d.ano + QStringLiteral(" / ") + d.parcela + QStringLiteral(" / ") + d.vencimento.toString(kData) +
                 QStringLiteral(" / ") + fw::ptbr::formatMask(fw::Decimal::fromVariant(d.valor), kDinheiro) + QLatin1Char('\r');
    return texto;
}

void SlipReport::QR_RelatorioBeforePrint()
{
    // Sets the flags both ways, so the same report printed again after the bank codes change shows
    // or hides the line and bars correctly.
    const bool visivel = !semConvenio();  // no collection agreement of any bank: no typeable line and no bars
    Representacao_Numerica_01->enabled = visivel;
    Representacao_Numerica_02->enabled = visivel;
    Barras->enabled = visivel;
}

void SlipReport::PageHeaderBand1BeforePrint()
{
    parts::preencheCabecalho({Imagem, LEstado, LEMPRESA, LSetor, LSetor_Endereco, LCNPJ, nullptr}, *cdsOrgao, logoBytes_);
}

void SlipReport::DetailBand1BeforePrint()
{
    // Each slip shows its own charge's picture or none.
    PPix->image = QImage();
    const QString codigo = cdsDados->field(QStringLiteral("BB_CBARRAS")).asString();
    // The flag is tested first, so D_PAGAMENTO is not looked up on slips whose query does not have
    // that column.
    const bool pago = pixSoEmAberto_ && !cdsDados->field(QStringLiteral("D_PAGAMENTO")).isNull();
    if (PPix->enabled && !codigo.isEmpty() && !pago) PPix->loadFile(CaminhoQRCode(codigo));

    if (debitos_.sql.isEmpty()) return;
    std::vector<Debito> lista;
    QStringList propria;
    // The identity is compared as text with the one leDebitos stored, so the propria columns must
    // give the same text in both queries.
    for (const QString& coluna : debitos_.propria) propria << cdsDados->field(coluna).asString();
    const auto it = debitosPorChave_.constFind(cdsDados->field(debitos_.chave).asString());
    if (it != debitosPorChave_.constEnd())
        for (const auto& [chave, debito] : *it) {
            if (chave == propria) continue;  // the slip's own charge is not an earlier debt
            lista.push_back(debito);
            // Counts the debts kept, after the slip's own is skipped: of seven rows with the own
            // charge among them, the first five of the other six print, in the order of the query.
            if (lista.size() == 5) break;
        }
    // Written even when no debt was found, otherwise the previous slip's list would stay in the
    // memo.
    LDividaAtiva->text = textoDebitos(lista);
}

// Leaves the dataset closed with its parameters set; the caller opens it. The ANO1 to ANO5 globals
// go in first, so a caller's value of the same name replaces them. Keys are matched in upper case
// and those the query does not use are ignored.
void SlipReport::setParametros(fw::data::ClientDataset& dataset, fw::data::Query& query, const QVariantMap& parameters)
{
    dataset.close();
    const QStringList names = query.paramNames();
    if (names.isEmpty()) return;
    dataset.fetchParams();
    const QString anos[] = {AnoDivida1, AnoDivida2, AnoDivida3, AnoDivida4, AnoDivida5};
    for (int i = 0; i < 5; ++i)
        if (names.contains(QStringLiteral("ANO%1").arg(i + 1))) dataset.setParam(QStringLiteral("ANO%1").arg(i + 1), anos[i]);
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        if (names.contains(it.key().toUpper())) dataset.setParam(it.key().toUpper(), it.value());
}

// Reads the debts of the whole run with one query before printing and groups them by key, so the
// detail handler needs a lookup and no query per slip. Rows of one key keep the order of the
// query. It uses the connection of sqlDados, which abre must have set.
void SlipReport::leDebitos(const QVariantMap& parameters)
{
    debitosPorChave_.clear();
    if (debitos_.sql.isEmpty()) return;
    // Declared in the order of their dependence: they are destroyed in reverse, the dataset before
    // its provider and the provider before the query.
    fw::data::Query sql(sqlDados->connection());
    fw::data::Provider dsp(&sql);
    fw::data::ClientDataset cds(&dsp);
    sql.setSql(debitos_.sql);
    setParametros(cds, sql, parameters);
    cds.open();
    const int chave = cds.field(debitos_.chave).index();
    QList<int> propria;
    for (const QString& coluna : debitos_.propria) propria << cds.field(coluna).index();
    const int ano = cds.field(QStringLiteral("ANO")).index(), parcela = cds.field(QStringLiteral("PARCELA")).index();
    const int vencimento = cds.field(QStringLiteral("D_VENCIMENTO")).index(), valor = cds.field(QStringLiteral("N_VALORFINAL")).index();
    // valueAt counts rows from 1 and columns from 0, so the loop runs up to and including
    // recordCount.
    for (int r = 1, n = cds.recordCount(); r <= n; ++r) {
        QStringList identidade;
        for (int c : propria) identidade << cds.valueAt(r, c).toString();
        debitosPorChave_[cds.valueAt(r, chave).toString()].emplace_back(
            identidade, Debito{cds.valueAt(r, ano).toString(), cds.valueAt(r, parcela).toString(), cds.valueAt(r, vencimento).toDate(),
                               cds.valueAt(r, valor)});
    }
    cds.close();
}

// Joins the first column of the rows, each after a space: rows A and B give " A B", which abre
// appends directly to the title. No statement or no rows give an empty text.
QString SlipReport::complementoTitulo(const QVariantMap& parameters)
{
    if (sqlComplementoTitulo_.isEmpty()) return {};
    fw::data::Query sql(sqlDados->connection());
    fw::data::Provider dsp(&sql);
    fw::data::ClientDataset cds(&dsp);
    sql.setSql(sqlComplementoTitulo_);
    setParametros(cds, sql, parameters);
    cds.open();
    QString complemento;
    for (int r = 1, n = cds.recordCount(); r <= n; ++r) complemento += QLatin1Char(' ') + cds.valueAt(r, 0).toString();
    return complemento;
}

// conexao throws before anything is opened, and exigeOrgao has already told the clerk when it
// returns false. The parameters go to the main query, the debts query and the title statement
// alike, each taking the names it uses.
void SlipReport::abre(QWidget* owner, const QVariantMap& parameters)
{
    fw::data::Connection* connection = parts::conexao();
    sqlDados->setConnection(connection);
    sqlOrgao->setConnection(connection);
    // Closes both datasets on each way out: the early return, an exception or the normal end. The
    // report reads from them while it prints, so the preview has to stay modal; the guards run
    // once it returns.
    struct Fecha {
        fw::data::ClientDataset* cds;
        ~Fecha() { cds->close(); }
    } fechaDados{cdsDados}, fechaOrgao{cdsOrgao};

    if (!parts::exigeOrgao(*cdsOrgao)) return;
    setParametros(*cdsDados, *sqlDados, parameters);
    cdsDados->open();
    leDebitos(parameters);

    if (tituloFixo_) {
        LDAM->text = titulo_ + complementoTitulo(parameters);
        LReferencia->text = LDAM->text;
    } else {
        // Titles from the first row read; without a row (paid or missing) the slip counts as another year's.
        const QString ano = cdsDados->isEmpty() ? parameters.value(QStringLiteral("ANO")).toString()
                                                : cdsDados->field(QStringLiteral("ANO")).asString();
        const bool dividaAtiva = cdsDados->isEmpty() || ano != AnoTrabalho;
        const QString sufixo = dividaAtiva ? QStringLiteral(" - Dívida Ativa") : QString();
        // The title is set once, so every slip of the run carries the first row's. campoTitulo_ is
        // appended without a separator. With the title TAXA, year 2020 and AnoTrabalho 2021, LDAM
        // becomes "TAXA - Dívida Ativa" and the reference, with the year on, "TAXA - 2020 - Dívida
        // Ativa".
        const QString titulo = titulo_ + (campoTitulo_.isEmpty() || cdsDados->isEmpty()
                                              ? QString() : cdsDados->field(campoTitulo_).asString());
        LDAM->text = titulo + sufixo;
        LReferencia->text = titulo + (referenciaComAno_ ? QStringLiteral(" - ") + ano : QString()) + sufixo;
    }
    QR_Relatorio.title = LDAM->text;

    // The bank by its code; any other code prints as Banco do Brasil.
    const bool caixa = CodigoBanco == QLatin1String("104"), bradesco = CodigoBanco == QLatin1String("237");
    ImageBB->enabled = !caixa && !bradesco;
    ImageCEF->enabled = caixa;
    ImageBradesco->enabled = bradesco;
    // Follows the same three-way choice as the logos; the flag decides between the names written
    // here and those held in the globals.
    if (nomesBancoFixos_)
        LLocalPagamento->text = caixa ? QStringLiteral("Caixa Econômica Federal")
                                      : bradesco ? QStringLiteral("Bradesco") : QStringLiteral("Banco do Brasil");
    else
        LLocalPagamento->text = caixa ? NomeCaixa : bradesco ? NomeBradesco : NomeBancoBrasil;
    LBB_Numero->text = CodigoBanco;
    LBB_Instrucao->text = LocalPagamento;
    LBB_InstrucaoComplemento->text = InstrucaoAtraso;
    LBB_Cedente->text = AgenciaCodigoCedente;
    LCedente->text = cdsOrgao->isEmpty() ? QString() : cdsOrgao->field(QStringLiteral("ORGAO")).asString();
    LUsuario->text = CodigoUsuario + QStringLiteral(" - ") + NomeUsuario;
    QR_Relatorio.pageFrame = parts::moldura(fw::report::namedColor(CorDestaque));

    fw::report::ReportPreview::showModal(QR_Relatorio, owner);
}

}  // namespace core
