/*
 * Prints the front and the back of the IPTU booklet cover for a range of property keys. Each side
 * is an object whose constructor lays out a single detail band, repeated for every property; abre
 * then runs the queries and mostra shows the preview, in that order. The front takes its fields
 * straight from the property dataset. The back also loads stubs and earlier debts into two hashes,
 * from which DetailBand1BeforePrint fills the band for the current property. The Imprime functions
 * go through these steps, and the registrations at the end make them reachable with a map of
 * parameters.
 */
#include "iptu/CapaCarneIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ReportParts.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"
#include <QDir>

using fw::report::Band;
using fw::report::reportFont;

namespace iptu {
namespace {

// Used for areas as well as amounts. The mask is written with a comma for thousands and a point
// for decimals, but the print follows Brazilian usage: 108 comes out as 108,00.
const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// Every property of the range with something to pay, whatever its void or exempt flags.
const QString kImoveis = QStringLiteral(
    "SELECT A.IDIMOVEL, A.NUMERO, A.N_AREATERRENO, A.N_AREACONSTRUIDA, A.N_IPTU, A.N_VDESCONTO, A.N_IPTULIQUIDO,\n"
    "  A.N_TAXAS, A.N_IPTUTOTAL, B.CONTRIBUINTE, C.LOGRADOURO, C.BAIRRO, D.DESCRICAO AS CONSERVACAO,\n"
    "  E.DESCRICAO AS PEDOLOGIA, F.DESCRICAO AS TOPOGRAFIA, G.DESCRICAO AS SITUACAO, H.DESCRICAO AS TIPOIMOVEL\n"
    "FROM IMOVEIS A\n"
    "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
    "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\n"
    "LEFT JOIN FCONSERVACAO D ON D.IDCONSERVACAO = A.IDCONSERVACAO\n"
    "LEFT JOIN FPEDOLOGIA E ON E.IDPEDOLOGIA = A.IDPEDOLOGIA\n"
    "LEFT JOIN FTOPOGRAFIA F ON F.IDTOPOGRAFIA = A.IDTOPOGRAFIA\n"
    "LEFT JOIN FSITUACAO G ON G.IDSITUACAO = A.IDSITUACAO\n"
    "LEFT JOIN FTIPOIMOVEL H ON H.IDTIPOIMOVEL = A.IDTIPOIMOVEL\n"
    "WHERE A.IDIMOVEL >= :INICIO AND A.IDIMOVEL <= :FIM AND A.N_IPTUTOTAL > 0\n"
    "ORDER BY A.IDIMOVEL\n");

// Builds the chain query, provider, dataset with `dono` as the owner of all three. The query has
// no connection yet: whoever opens the dataset must set it first, as abreImoveis and the back's
// abre do.
fw::data::ClientDataset* cadeia(QObject* dono, const QString& nome, const QString& sql)
{
    auto* query = new fw::data::Query(nullptr, dono);
    query->setObjectName(QStringLiteral("sql") + nome);
    query->setSql(sql);
    auto* cds = new fw::data::ClientDataset(new fw::data::Provider(query, dono), dono);
    cds->setObjectName(QStringLiteral("cds") + nome);
    return cds;
}

void abreImoveis(fw::data::ClientDataset& cds, const QString& inicio, const QString& fim)
{
    // Closed first, so that a second call reads the new range instead of keeping the rows of the
    // old one.
    cds.close();
    fw::data::Query* q = cds.provider()->query();
    q->setConnection(core::parts::conexao());
    // Both ends are included, so passing the same key twice selects one property.
    q->setParam(QStringLiteral("INICIO"), inicio);
    q->setParam(QStringLiteral("FIM"), fim);
    cds.open();
}

// Rows read once for the whole range: `linha` is called for each.
void percorre(const QString& sql, const fw::data::Params& params, const std::function<void(fw::data::ClientDataset&)>& linha)
{
    // The three objects depend on each other in the order of declaration and are destroyed in
    // reverse. The callback must therefore copy what it needs from the row, as the dataset is gone
    // when this function returns.
    fw::data::Query query(core::parts::conexao());
    query.setSql(sql);
    // The names in `params` must be those of the parameters in `sql`.
    for (auto it = params.cbegin(); it != params.cend(); ++it) query.setParam(it.key(), it.value());
    fw::data::Provider provider(&query);
    fw::data::ClientDataset cds(&provider);
    cds.open();
    for (cds.first(); !cds.eof(); cds.next()) linha(cds);
}

}  // namespace

// `dados_` is bound to the dataset that `cdsDados` points to. This works because `cdsDados` is
// declared before it in the class and so is initialised first.
TFrm_CarneIPTUTOPADO::TFrm_CarneIPTUTOPADO(QObject* owner)
    : QObject(owner), cdsDados(cadeia(this, QStringLiteral("Dados"), kImoveis)), dados_(*cdsDados)
{
    QR_Carne.source = &dados_;
    QR_Carne.title = QStringLiteral("Relatório dos Carnes");
    // Without margins the two pictures can cover the sheet from edge to edge.
    QR_Carne.margins = {0, 0, 0, 0};
    QR_Carne.printIfEmpty = true;
    const QSizeF pagina = QR_Carne.pageSize();
    Band& folha = QR_Carne.detail();
    // A band as high as the page gives one sheet per property.
    folha.height = pagina.height();
    // The pictures go in before the text, which has to stay readable on top of the upper one. On
    // A4 that picture ends at 148.5, and the text lies between 100 and 123.
    Imagem1 = &folha.addPicture(QStringLiteral("Imagem1"), QRectF(0, 0, pagina.width(), pagina.height() / 2));
    Imagem2 = &folha.addPicture(QStringLiteral("Imagem2"), QRectF(0, pagina.height() / 2, pagina.width(), pagina.height() / 2));
    // The captions' dots line up in a fixed-pitch face.
    QFont fixa(QStringLiteral("Courier New"), 10, QFont::Bold);
    // Where Courier New is not installed, the hint makes Qt look for another typewriter face, so
    // the captions stay aligned.
    fixa.setStyleHint(QFont::TypeWriter);
    // Caption and field share a row: the caption takes 36 from x = 30, so the field starts at 66.
    // The default width of 140 ends at 206, just inside an A4 sheet.
    const auto linha = [&](const QString& nome, qreal y, const QString& rotulo, const QString& campo, qreal largura = 140) {
        folha.addLabel(QStringLiteral("L") + nome, QRectF(30, y, 36, 5), rotulo, fixa);
        folha.addField(QStringLiteral("Q") + nome, QRectF(66, y, largura, 5), campo, fixa);
    };
    linha(QStringLiteral("Inscricao"), 100, QStringLiteral("Inscrição ...:"), QStringLiteral("IDIMOVEL"));
    linha(QStringLiteral("Proprietario"), 106, QStringLiteral("Proprietário :"), QStringLiteral("CONTRIBUINTE"));
    // Narrower than the others: it ends at 166 and leaves room for the "N" at 168 and the house
    // number at 173.
    linha(QStringLiteral("Endereco"), 112, QStringLiteral("Endereço ....:"), QStringLiteral("LOGRADOURO"), 100);
    folha.addLabel(QStringLiteral("LN"), QRectF(168, 112, 5, 5), QStringLiteral("N"), fixa);
    folha.addField(QStringLiteral("QNUMERO"), QRectF(173, 112, 30, 5), QStringLiteral("NUMERO"), fixa);
    linha(QStringLiteral("Bairro"), 118, QStringLiteral("Bairro ......:"), QStringLiteral("BAIRRO"));
    // Each pass reads the pictures again: a missing or unreadable one leaves its half blank.
    QR_Carne.beforePrint = [this](fw::report::Report&) {
        const QDir pasta(core::DiretorioSistema);
        Imagem1->loadFile(pasta.filePath(QStringLiteral("FRENTE_IPTU.JPG")));
        Imagem2->loadFile(pasta.filePath(QStringLiteral("FRENTE_IPTU_II.JPG")));
    };
}

TFrm_CarneIPTUTOPADO::~TFrm_CarneIPTUTOPADO() = default;

void TFrm_CarneIPTUTOPADO::abre(const QString& inicio, const QString& fim) { abreImoveis(*cdsDados, inicio, fim); }

void TFrm_CarneIPTUTOPADO::mostra(QWidget* owner) { fw::report::ReportPreview::showModal(QR_Carne, owner); }

// The order counts: montaCanhoto picks the caption by stub index, and DetailBand1BeforePrint uses
// the same index to pick the instalment code.
const QStringList TFrm_CarneIPTUTOPADO_Verso::kParcelas{QStringLiteral("Parcela Única"), QStringLiteral("1ª Parcela"),
                                                       QStringLiteral("2ª Parcela")};

// The organisation query shared with other reports is widened by two text columns. This relies on
// it containing " FROM ORGAO" in exactly that spelling and using the alias A; otherwise the
// columns would be absent when ImprimeVersoCarneIPTU reads them.
TFrm_CarneIPTUTOPADO_Verso::TFrm_CarneIPTUTOPADO_Verso(QObject* owner)
    : QObject(owner),
      cdsOrgao(cadeia(this, QStringLiteral("Orgao"),
                      QString(core::parts::kConsultaOrgao).replace(QStringLiteral(" FROM ORGAO"),
                                                                   QStringLiteral(", A.B_FRENTEVERSO_01, A.B_FRENTEVERSO_02 FROM ORGAO")))),
      cdsDados(cadeia(this, QStringLiteral("Dados"), kImoveis)), dados_(*cdsDados)
{
    monta();
}

TFrm_CarneIPTUTOPADO_Verso::~TFrm_CarneIPTUTOPADO_Verso() = default;

// Runs once, from the constructor. Fixed captions are complete here; for parts whose content comes
// later, a pointer is kept.
void TFrm_CarneIPTUTOPADO_Verso::monta()
{
    QR_Carne.source = &dados_;
    QR_Carne.title = QStringLiteral("Relatório dos Carnes");
    QR_Carne.orientation = fw::report::Report::Orientation::Landscape;
    QR_Carne.margins = {8, 8, 8, 8};
    QR_Carne.printIfEmpty = true;
    Band& b = QR_Carne.detail();
    // The 16 are the upper and lower margins of 8 each, which leaves 194 on A4 landscape. The
    // orientation is set before the page size is read.
    b.height = QR_Carne.pageSize().height() - 16;
    b.forceNewPage = true;
    // Called before the band is printed for each property, when the dataset stands on that
    // property's row.
    b.beforePrint = [this](Band&, bool&) { DetailBand1BeforePrint(); };
    const qreal metade = 136;
    // On A4 landscape the band is 297 - 16 = 281 wide, so the right half starts at 145 and a gap
    // of 9 separates the halves.
    const qreal direita = QR_Carne.bandWidth() - metade;

    // Left half: what the taxpayer should read, then the property.
    b.addLabel(QStringLiteral("LLeia"), QRectF(0, 0, metade, 6), QStringLiteral("LEIA, É IMPORTANTE !"), reportFont(12, true),
               Qt::AlignHCenter | Qt::AlignTop);
    QRRichText1 = &b.addRichText(QStringLiteral("QRRichText1"), QRectF(0, 8, metade, 72), {}, reportFont(9));
    // The text must keep to its box, which ends at 80; if it grew it would run into the caption at
    // 82.
    QRRichText1->grows = false;
    QRRichText1->justified = true;
    b.addLabel(QStringLiteral("LAdministracao"), QRectF(0, 82, metade, 5), QStringLiteral("Administração Municipal"),
               reportFont(10, true), Qt::AlignHCenter | Qt::AlignTop);
    Empresa = &b.addLabel(QStringLiteral("Empresa"), QRectF(0, 88, metade, 6), {}, reportFont(11, true), Qt::AlignHCenter | Qt::AlignTop);
    fw::report::Shape& moldura = b.addShape(QStringLiteral("Moldura"), QRectF(0, 96, metade, 78));
    moldura.penWidth = 0.3;
    // A caption 30 wide with its field right behind it. In the two-column rows the left field ends
    // at 2 + 30 + 32 = 64, before the right column starts at 68.
    const auto par = [&](const QString& nome, qreal x, qreal y, const QString& rotulo, const QString& campo, qreal largura,
                         const QString& formato = {}) {
        b.addLabel(QStringLiteral("L") + nome, QRectF(x, y, 30, 4.5), rotulo, reportFont(8, true));
        b.addField(QStringLiteral("Q") + nome, QRectF(x + 30, y, largura, 4.5), campo, reportFont(8), Qt::AlignLeft | Qt::AlignTop,
                   formato);
    };
    par(QStringLiteral("Inscricao"), 2, 98, QStringLiteral("Inscrição :"), QStringLiteral("IDIMOVEL"), 100);
    par(QStringLiteral("Proprietario"), 2, 103, QStringLiteral("Proprietário :"), QStringLiteral("CONTRIBUINTE"), 100);
    par(QStringLiteral("AreaTerreno"), 2, 108, QStringLiteral("Área Terreno :"), QStringLiteral("N_AREATERRENO"), 32, kFormatoValor);
    par(QStringLiteral("AreaConstruida"), 68, 108, QStringLiteral("Área Construida :"), QStringLiteral("N_AREACONSTRUIDA"), 32,
        kFormatoValor);
    par(QStringLiteral("Pedologia"), 2, 113, QStringLiteral("Pedologia :"), QStringLiteral("PEDOLOGIA"), 32);
    par(QStringLiteral("TipoImovel"), 68, 113, QStringLiteral("Tipo Imóvel :"), QStringLiteral("TIPOIMOVEL"), 32);
    par(QStringLiteral("Topografia"), 2, 118, QStringLiteral("Topografia :"), QStringLiteral("TOPOGRAFIA"), 32);
    par(QStringLiteral("Conservacao"), 68, 118, QStringLiteral("Conservação :"), QStringLiteral("CONSERVACAO"), 32);
    par(QStringLiteral("Situacao"), 2, 123, QStringLiteral("Situação :"), QStringLiteral("SITUACAO"), 32);
    b.addHorizontalLine(QStringLiteral("LinhaValores"), 0, 129, metade);
    b.addLabel(QStringLiteral("LValores"), QRectF(2, 131, metade - 4, 5), QStringLiteral("VALORES EXPRESSOS EM REAIS ( R$ )"),
               reportFont(9, true), Qt::AlignHCenter | Qt::AlignTop);
    const QList<std::pair<QString, QString>> valores{{QStringLiteral("IPTU"), QStringLiteral("N_IPTU")},
                                                     {QStringLiteral("Desconto IPTU"), QStringLiteral("N_VDESCONTO")},
                                                     {QStringLiteral("IPTU Líquido"), QStringLiteral("N_IPTULIQUIDO")},
                                                     {QStringLiteral("Taxas"), QStringLiteral("N_TAXAS")},
                                                     {QStringLiteral("TOTAL A PAGAR"), QStringLiteral("N_IPTUTOTAL")}};
    // Five rows, 7 apart, start at 137 and the last ends at 170, inside the frame that closes at
    // 174. Another row would cross its lower edge.
    qreal y = 137;
    for (const auto& [rotulo, coluna] : valores) {
        const bool total = coluna == QLatin1String("N_IPTUTOTAL");
        b.addLabel(QStringLiteral("L") + coluna, QRectF(20, y, 50, 5), rotulo, reportFont(9, total));
        b.addField(QStringLiteral("Q") + coluna, QRectF(70, y, 40, 5), coluna, reportFont(9, total), Qt::AlignRight | Qt::AlignTop,
                   kFormatoValor);
        y += 7;
    }
    // The wording is fixed; DetailBand1BeforePrint only switches the label on or off for each
    // property.
    DIVIDA = &b.addLabel(QStringLiteral("DIVIDA"), QRectF(0, 176, metade, 5),
                         QStringLiteral("Atenção, existe débito anterior procure a Prefeitura."), reportFont(9, true),
                         Qt::AlignHCenter | Qt::AlignTop);

    // Right half: the second text and the three stubs.
    b.addLabel(QStringLiteral("LSenhor"), QRectF(direita, 0, metade, 5), QStringLiteral("Sr. Contribuinte :"), reportFont(10, true));
    QRRichText2 = &b.addRichText(QStringLiteral("QRRichText2"), QRectF(direita, 6, metade, 36), {}, reportFont(8));
    QRRichText2->grows = false;
    QRRichText2->justified = true;
    // The stubs start at 44, 94 and 144. The bars of the last one end at 144 + 30 + 13 = 187,
    // within the band's 194, so there is no room for a fourth.
    for (int n = 0; n < 3; ++n) montaCanhoto(b, n, direita, 44 + n * 50, metade);
}

// One stub: its title, two rows of boxes, the typeable line and the bars.
void TFrm_CarneIPTUTOPADO_Verso::montaCanhoto(Band& b, int n, qreal x, qreal y, qreal largura)
{
    // Item names carry the stub's number, from 1 to 3, to keep them distinct within the band.
    const QString sufixo = QString::number(n + 1);
    b.addHorizontalLine(QStringLiteral("Corte") + sufixo, x, y, largura).pen = Qt::gray;
    b.addLabel(QStringLiteral("Titulo") + sufixo, QRectF(x, y + 1, largura, 5), kParcelas[n], reportFont(10, true));
    const QStringList linha1{QStringLiteral("VENCIMENTO"), QStringLiteral("Agência/Código do Cedente"), QStringLiteral("Nosso Número"),
                             QStringLiteral("(=) VALOR DO DOCUMENTO"), QStringLiteral("(-) Desconto")};
    const QStringList linha2{QStringLiteral("( - ) Outras Deduções"), QStringLiteral("( + ) Mora/Multa"),
                             QStringLiteral("(+) OUTROS ACRÉSCIMOS"), QStringLiteral("(=) VALOR COBRADO")};
    Canhoto c{};
    // Both rows fill the same width with a different number of boxes: 136 / 5 = 27.2 above and 136
    // / 4 = 34 below.
    const qreal w1 = largura / linha1.size(), w2 = largura / linha2.size();
    for (int i = 0; i < linha1.size(); ++i) {
        const QRectF caixa(x + i * w1, y + 7, w1, 8);
        // Only the due date and the document amount are filled in for each property, so only these
        // two boxes keep a pointer to their text. Inserting or moving a caption in `linha1` means
        // changing these indexes.
        if (i == 0 || i == 3) {
            fw::report::Label& l = core::parts::texto(b, caixa, linha1[i], linha1[i] + sufixo, Qt::AlignRight);
            (i == 0 ? c.vencimento : c.valor) = &l;
        } else {
            core::parts::caixa(b, caixa, linha1[i]);
        }
    }
    for (int i = 0; i < linha2.size(); ++i) core::parts::caixa(b, QRectF(x + i * w2, y + 15, w2, 8), linha2[i]);
    c.linha = &b.addLabel(QStringLiteral("Linha") + sufixo, QRectF(x, y + 24, largura, 5), {}, reportFont(9, true),
                          Qt::AlignRight | Qt::AlignTop);
    c.barras = &b.addBarCode(QStringLiteral("Barras") + sufixo, QRectF(x, y + 30, 103, 13));
    // The position in the list is the stub's index `n`, on which DetailBand1BeforePrint relies.
    // The pointers refer to items of the report's band and are valid as long as the report is.
    canhotos_ << c;
}

bool TFrm_CarneIPTUTOPADO_Verso::abre(const QString& inicio, const QString& fim, const QString& ano, const QString& anoDivida1)
{
    cdsOrgao->close();
    cdsOrgao->provider()->query()->setConnection(core::parts::conexao());
    // Checked before anything else is read, because without the organisation's row there are no
    // texts to print and the caller must not go on.
    if (!core::parts::exigeOrgao(*cdsOrgao)) return false;
    abreImoveis(*cdsDados, inicio, fim);

    // The stubs and the earlier debts of the whole range, read once.
    parcelas_.clear();
    // Both hashes are emptied, so that a second call with another range or year keeps nothing of
    // the first.
    dividas_.clear();
    const fw::data::Params faixa{{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}, {QStringLiteral("ANO"), ano}};
    // Instalments after the second have no stub on the cover and are left out here.
    percorre(QStringLiteral("SELECT IDIMOVEL, PARCELA, D_VENCIMENTO, N_VALORFINAL, BB_CBARRAS, BB_CBARRASN FROM IPTU\n"
                            "WHERE IDIMOVEL >= :INICIO AND IDIMOVEL <= :FIM AND ANO = :ANO AND PARCELA IN ('00', '01', '02')\n"),
             faixa, [this](fw::data::ClientDataset& r) {
                 // The key joins property and instalment, as in 1.001.001.0001.0003/01, and
                 // DetailBand1BeforePrint must build it the same way. The values follow the field
                 // order of ParcelaCapa: the bar code comes before its typeable line.
                 parcelas_.insert(r["IDIMOVEL"].asString() + QLatin1Char('/') + r["PARCELA"].asString(),
                                  {r["D_VENCIMENTO"].asDate(), r["N_VALORFINAL"].asDecimal(), r["BB_CBARRAS"].asString(),
                                   r["BB_CBARRASN"].asString()});
             });
    // A copy, so that the first query is not given a parameter it does not have.
    fw::data::Params anterior = faixa;
    anterior.insert(QStringLiteral("ANODIVIDA1"), anoDivida1);
    // Sums what is unpaid in other years, later ones included. With `ano` 2024 and `anoDivida1`
    // 2019, an open row of 2022 or 2025 counts and one of 2018 does not. A property without such
    // rows gets no entry in the hash.
    percorre(QStringLiteral("SELECT IDIMOVEL, CAST(COALESCE(SUM(N_VALORFINAL),0) AS NUMERIC(15,2)) AS VALOR FROM IPTU\n"
                            "WHERE IDIMOVEL >= :INICIO AND IDIMOVEL <= :FIM AND ANO <> :ANO AND ANO >= :ANODIVIDA1\n"
                            "  AND D_PAGAMENTO IS NULL\nGROUP BY IDIMOVEL\n"),
             anterior, [this](fw::data::ClientDataset& r) { dividas_.insert(r["IDIMOVEL"].asString(), r["VALOR"].asDecimal()); });
    return true;
}

void TFrm_CarneIPTUTOPADO_Verso::mostra(QWidget* owner) { fw::report::ReportPreview::showModal(QR_Carne, owner); }

void TFrm_CarneIPTUTOPADO_Verso::DetailBand1BeforePrint()
{
    const QString imovel = cdsDados->field(QStringLiteral("IDIMOVEL")).asString();
    // A property without an entry yields a default amount, which is not above zero, so its warning
    // stays off.
    DIVIDA->enabled = dividas_.value(imovel) > fw::Money();
    static const char* codigos[] = {"00", "01", "02"};
    for (int n = 0; n < canhotos_.size(); ++n) {
        const Canhoto& c = canhotos_[n];
        const auto it = parcelas_.constFind(imovel + QLatin1Char('/') + QLatin1String(codigos[n]));
        // The same labels serve every page, so a stub without a row must be blanked explicitly;
        // otherwise it would show the previous property's date, amount and bars. A property with
        // only the single payment prints its second and third stubs empty.
        const bool existe = it != parcelas_.cend();
        c.vencimento->text = existe ? fw::ptbr::formatDate(it->vencimento) : QString();
        c.valor->text = existe ? fw::ptbr::formatMask(it->valor, kFormatoValor) : QString();
        c.linha->text = existe ? it->linhaDigitavel : QString();
        c.barras->digits = existe ? it->codigoBarras : QString();
        // A row may exist without a bar code; the bars are then switched off while date and amount
        // still print.
        c.barras->enabled = !c.barras->digits.isEmpty();
    }
}

void ImprimeFrenteCarneIPTU(QWidget* owner, const QString& inicio, const QString& fim)
{
    // The form can live on the stack because the preview is modal: mostra returns only after it is
    // closed.
    TFrm_CarneIPTUTOPADO form;
    form.abre(inicio, fim);
    form.mostra(owner);
}

void ImprimeVersoCarneIPTU(QWidget* owner, const QString& inicio, const QString& fim, const QString& ano)
{
    TFrm_CarneIPTUTOPADO_Verso form;
    // Nothing more to say here, as abre has already told the clerk what is missing.
    if (!form.abre(inicio, fim, ano, core::AnoDivida1)) return;
    // The texts and the title are the same on every sheet, so they are set once, after abre has
    // the organisation's row and before the preview builds its pages.
    form.QRRichText1->text = form.cdsOrgao->field(QStringLiteral("B_FRENTEVERSO_01")).asString();
    form.QRRichText2->text = form.cdsOrgao->field(QStringLiteral("B_FRENTEVERSO_02")).asString();
    form.Empresa->text = core::NomePrefeitura + QStringLiteral(" - IPTU ") + ano;
    form.mostra(owner);
}

namespace {

// A name absent from the map gives an empty string, not an error, so the caller has to use exactly
// the names INICIO, FIM and ANO.
QString parametro(const QVariantMap& p, const char* nome) { return p.value(QLatin1String(nome)).toString(); }

void abreFrente(QWidget* owner, const QVariantMap& p) { ImprimeFrenteCarneIPTU(owner, parametro(p, "INICIO"), parametro(p, "FIM")); }

void abreVerso(QWidget* owner, const QVariantMap& p)
{
    ImprimeVersoCarneIPTU(owner, parametro(p, "INICIO"), parametro(p, "FIM"), parametro(p, "ANO"));
}

}  // namespace

// Ties each form's name to the function that opens it; these functions take the range, and for the
// back also the year, from the parameter map.
FISCORA_REGISTER_REPORT(TFrm_CarneIPTUTOPADO, abreFrente)
FISCORA_REGISTER_REPORT(TFrm_CarneIPTUTOPADO_Verso, abreVerso)

}  // namespace iptu
