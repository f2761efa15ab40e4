/*
 * Builds and previews the printed IPTU booklet: a property sheet with the tax calculation for each
 * IDIMOVEL, followed by one payment slip per instalment row. The constructor lays out both bands
 * once, scaled to the chosen model, and keeps pointers to the labels whose text changes later. An
 * open method then loads the rows, the factor values and the unpaid sums, preencheCabecalhos
 * writes the texts that are the same on every page, and the modal preview runs the report. While
 * it runs, the before-print handlers read the current row of cdsDados and rewrite the shared
 * labels just before their band prints. The open must therefore come before the preview, and the
 * form has to outlive it.
 */
#include "framework/report/BarCode.h"
#include "iptu/CarneIPTU.h"
#include "core/Globals.h"
#include "core/charges/RequisicaoPix.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"

using fw::report::Band;
using fw::report::reportFont;

namespace iptu {
namespace {

// Also works as a marker: Prancheta::campo compares the format it is given with this one to decide
// that a column is an amount and aligns right. An amount given another mask would silently move to
// the left.
const QString kFormatoValor = QStringLiteral("###,###,##0.00");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// Shown on both the sheet and the slip, through DIVIDA2 and DIVIDA, which the handlers switch on
// and off together.
const QString kAvisoDivida = QStringLiteral("Atenção, existe débito anterior procure a Prefeitura.");
const qreal kLinha = 4.2;  // millimetres between lines of the sheet and the slip
const qreal kAltura = 92;  // sheet and slip: two to a landscape page

// Shared by both open methods, which append their own WHERE, so the text must end after the joins.
// The LEFT JOINs keep an instalment even when its property, street or taxpayer is missing; those
// columns then come back null. The layout and the handlers look columns up by these names, so one
// dropped here must also go there.
const QString kCampos = QStringLiteral(
    "SELECT\n  A.IDIMOVEL,\n  A.PARCELA,\n  A.ANO,\n  A.N_VALOR,\n  A.N_DESCONTO,\n  A.N_TAXAS,\n  A.N_MULTA,\n"
    "  A.N_JUROS,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n"
    "  B.I_IDCONTRIBUINTE,\n  B.I_IDLOGRADOURO,\n  B.NUMERO,\n  B.N_ALIQUOTA,\n  B.N_VVENAL,\n  B.N_AREATERRENO,\n"
    "  B.N_AREACONSTRUIDA,\n  B.N_VTERRENO,\n  B.N_VEDIFICACAO,\n  B.N_IPTU,\n  B.IDCONSERVACAO,\n  B.IDPEDOLOGIA,\n"
    "  B.IDTOPOGRAFIA,\n  B.IDSITUACAO,\n  B.IDTIPOIMOVEL,\n  B.DISTRITO,\n  B.SETOR,\n  B.TIPO,\n  C.LOGRADOURO,\n"
    "  C.BAIRRO,\n  D.CONTRIBUINTE,\n  D.CPF,\n  D.CNPJ\n"
    "FROM IPTU A\n"
    "LEFT JOIN IMOVEIS B ON B.IDIMOVEL = A.IDIMOVEL\n"
    "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = B.I_IDLOGRADOURO\n"
    "LEFT JOIN CONTRIBUINTES D ON D.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n");

// Places captions and fields on a band, at positions of the 230 mm strip brought to the layout's width.
struct Prancheta {
    // Borrowed from the report, which owns the band. A Prancheta lives only inside the method that
    // fills that band.
    Band& b;
    qreal escala;
    qreal corpo;

    QFont fonte(bool negrito = false) const { return reportFont(corpo, negrito); }
    // Only x and w are scaled; y and h stay in real millimetres, so narrower models keep the same
    // line spacing. With a width of 195 the scale is 195 / 230 = 0.848, and x = 118 lands at about
    // 100 mm.
    QRectF caixa(qreal x, qreal y, qreal w, qreal h = kLinha) const { return QRectF(x * escala, y, w * escala, h); }
    fw::report::Label* rotulo(const QString& nome, qreal x, qreal y, qreal w, const QString& texto, bool negrito = false) const
    {
        // The band keeps the label; the pointer handed back lets the caller change text, alignment
        // or visibility until the report is gone.
        return &b.addLabel(nome, caixa(x, y, w), texto, fonte(negrito));
    }
    // Amounts align right.
    fw::report::DataField* campo(const QString& nome, qreal x, qreal y, qreal w, const QString& coluna,
                                 const QString& formato = {}) const
    {
        // Dates and plain text go left. A caller wanting something else changes the alignment on
        // the returned field, as the slip's due date does.
        const Qt::Alignment a = formato == kFormatoValor ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
        return &b.addField(nome, caixa(x, y, w), coluna, fonte(), a, formato);
    }
};

// Turns a missing data module into an error the caller can report, instead of a null dereference.
// abre calls it before changing anything, so a failure leaves the form's earlier state in place.
fw::data::Connection& conexao()
{
    core::TdmPrincipal* dm = core::dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return *dm->KDConnection;
}

}  // namespace

// An instalment counts as current tax when its year equals the year of its due date, and otherwise
// as active debt. Parcela "03" of 2024 due in 2024 gives "Parcela 03 IPTU - ", while the same one
// due in 2025 gives "Parcela 03 Divida Ativa - ". The titles end in a dash because the caller
// appends the year. An invalid date formats to an empty string, so with a year filled in it falls
// on the debt side.
TitulosParcela TitulosDaParcela(const QString& parcela, const QString& ano, const QDate& vencimento)
{
    const bool doAno = ano == vencimento.toString(QStringLiteral("yyyy"));
    // Parcela "00" is the payment in full. Its third value, true, lets the single slip drop the
    // message line.
    if (parcela == QLatin1String("00"))
        return {doAno ? QStringLiteral("Parcela Única IPTU - ") : QStringLiteral("Parcela Única Dívida Ativa - "),
                QStringLiteral("ÚNICA"), true};
    return {QStringLiteral("Parcela ") + parcela + (doAno ? QStringLiteral(" IPTU - ") : QStringLiteral(" Divida Ativa - ")),
            QStringLiteral("Parcela ") + parcela, false};
}

// Starts from the defaults of LeiauteCarne and changes only what differs, so Completo needs
// nothing. A new default reaches all the models that do not override it.
LeiauteCarne LeiauteDoModelo(ModeloCarne modelo)
{
    LeiauteCarne l;
    switch (modelo) {
    case ModeloCarne::Unico:
        l.unico = true;
        l.outrosAcrescimos = false;
        break;
    case ModeloCarne::Completo: break;
    case ModeloCarne::Pequeno:
        l.largura = 195;
        l.corpo = 7;
        l.linhaMulta = false;
        l.cpfCanhoto = QStringLiteral("CPF / CNPJ :");
        break;
    case ModeloCarne::Vinte:
        l.largura = 205;
        l.desconto = QStringLiteral("Desconto");
        l.dam = QStringLiteral("D A M - Doc.Arrecadação Municipal");
        l.ficha = QStringLiteral("A T U A L I Z A Ç Ã O  C A D A S T R A L");
        l.preencha = QStringLiteral("PREENCHA DADOS ");
        // An empty caption makes montaBoleto leave the label out and start the number at the left
        // edge of the stub.
        l.cpfCanhoto.clear();
        break;
    }
    return l;
}

// False only when all three settings hold exactly these values; one that differs is enough to turn
// the bars on. preencheCabecalhos uses it to hide both the bars and the digits, since one without
// the other would be of no use for payment.
bool ConvenioConfigurado()
{
    return !(core::CodigoBeneficiario == QLatin1String("000000") && core::ConvenioArrecadacao == QLatin1String("0000") &&
             core::AgenciaBradesco == QLatin1String("0000"));
}

// The query, provider and dataset form a chain, each built on the one before, so their declaration
// order in the class matters: members are initialised in that order, not in the order written
// here. The query starts without a connection, which abre supplies, so a form can be built before
// the database is open.
TFrm_CarneCompletoNovo::TFrm_CarneCompletoNovo(ModeloCarne modelo, QObject* owner)
    : QObject(owner), sqlDados(new fw::data::Query(nullptr, this)), dspDados(new fw::data::Provider(sqlDados, this)),
      cdsDados(new fw::data::ClientDataset(dspDados, this)), leiaute_(LeiauteDoModelo(modelo)), dados_(*cdsDados)
{
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    monta();
}

TFrm_CarneCompletoNovo::~TFrm_CarneCompletoNovo() = default;

void TFrm_CarneCompletoNovo::monta()
{
    QR_Carne.source = &dados_;
    QR_Carne.title = QStringLiteral("Carnê IPTU");
    QR_Carne.orientation = fw::report::Report::Orientation::Landscape;
    // Lets a run with no rows still produce the form, for example when the instalment asked for
    // has already been paid.
    QR_Carne.printIfEmpty = true;
    // The rows of one property have to arrive together, or its sheet would be printed more than
    // once. The ORDER BY in abreFaixa takes care of that.
    fw::report::Group& grupo = QR_Carne.addGroup(QStringLiteral("IDIMOVEL"));
    grupo.header->name = QStringLiteral("QRGroup1");
    grupo.header->height = kAltura;
    // The handler captures this, as does the one on the detail band, so the form must not be moved
    // or destroyed while the report can still run.
    grupo.header->beforePrint = [this](Band&, bool&) { QRGroup1BeforePrint(); };
    montaFicha(*grupo.header);
    Band& boleto = QR_Carne.detail();
    boleto.name = QStringLiteral("DetailBand1");
    boleto.height = kAltura;
    boleto.beforePrint = [this](Band&, bool&) { DetailBand1BeforePrint(); };
    montaBoleto(boleto);
}

// Left: the property and the calculation of its tax; right: the blank change-of-address form.
void TFrm_CarneCompletoNovo::montaFicha(Band& b)
{
    const qreal s = leiaute_.largura / 230.0;
    const Prancheta p{b, s, leiaute_.corpo};
    // Creates an empty right-aligned label and files it in fatores_ under its own name.
    // QRGroup1BeforePrint fetches it by the same text; a name changed on one side only would give
    // a null pointer there.
    const auto valorFator = [&](const QString& nome, qreal x, qreal y) {
        fatores_.insert(nome, p.rotulo(nome, x, y, 18, {}));
        fatores_[nome]->alignment = Qt::AlignRight | Qt::AlignTop;
    };

    // One letter every 16 mm down the left margin, with tops at 12, 28, 44 and 60. Their large
    // font is why they bypass Prancheta, so the width is multiplied by the scale by hand.
    const char* letras[] = {"I", "P", "T", "U"};
    for (int i = 0; i < 4; ++i)
        b.addLabel(QStringLiteral("Letra%1").arg(i + 1), QRectF(0, 12 + i * 16, 7 * s, 9), QLatin1String(letras[i]),
                   reportFont(18, true));
    // Created without text, like the other member labels below; preencheCabecalhos fills the town
    // hall's data once the form is open.
    Empresa3 = p.rotulo(QStringLiteral("Empresa3"), 10, 1, 100, {}, true);
    p.rotulo(QStringLiteral("LInscricao"), 10, 7, 20, QStringLiteral("Inscrição :"));
    p.campo(QStringLiteral("QIDIMOVEL"), 30, 7, 40, QStringLiteral("IDIMOVEL"));
    p.rotulo(QStringLiteral("LProprietario"), 10, 11.5, 20, QStringLiteral("Proprietário :"));
    p.campo(QStringLiteral("QCONTRIBUINTE"), 30, 11.5, 80, QStringLiteral("CONTRIBUINTE"));
    p.rotulo(QStringLiteral("LEndereco"), 10, 16, 20, QStringLiteral("Endereço :"));
    p.campo(QStringLiteral("QLOGRADOURO"), 30, 16, 62, QStringLiteral("LOGRADOURO"));
    p.rotulo(QStringLiteral("LN"), 93, 16, 4, QStringLiteral("N"));
    p.campo(QStringLiteral("QNUMERO"), 97, 16, 13, QStringLiteral("NUMERO"));
    p.rotulo(QStringLiteral("LBairro"), 10, 20.5, 20, QStringLiteral("Bairro :"));
    p.campo(QStringLiteral("QBAIRRO"), 30, 20.5, 80, QStringLiteral("BAIRRO"));
    // Built visible; the handlers decide for each property whether it prints.
    DIVIDA2 = p.rotulo(QStringLiteral("DIVIDA2"), 10, 25.5, 100, kAvisoDivida, true);

    p.rotulo(QStringLiteral("LTerreno"), 10, 31, 100, QStringLiteral("INFORMAÇÕES DO TERRENO"), true);
    p.rotulo(QStringLiteral("LAreaTerreno"), 10, 35.5, 25, QStringLiteral("Área Terreno :"));
    p.campo(QStringLiteral("QN_AREATERRENO"), 36, 35.5, 17, QStringLiteral("N_AREATERRENO"), kFormatoValor);
    p.rotulo(QStringLiteral("LPedologia"), 60, 35.5, 25, QStringLiteral("Pedologia :"));
    valorFator(QStringLiteral("VFPEDOLOGIA"), 85, 35.5);
    p.rotulo(QStringLiteral("LTopografia"), 10, 40, 25, QStringLiteral("Topografia :"));
    valorFator(QStringLiteral("VFTOPOGRAFIA"), 35, 40);
    p.rotulo(QStringLiteral("LSituacao"), 60, 40, 25, QStringLiteral("Situação :"));
    valorFator(QStringLiteral("VFSITUACAO"), 85, 40);

    p.rotulo(QStringLiteral("LEdificacao"), 10, 46, 100, QStringLiteral("INFORMAÇÕES DA EDIFICAÇAO"), true);
    p.rotulo(QStringLiteral("LAreaConstruida"), 10, 50.5, 25, QStringLiteral("Área Construida :"));
    p.campo(QStringLiteral("QN_AREACONSTRUIDA"), 36, 50.5, 17, QStringLiteral("N_AREACONSTRUIDA"), kFormatoValor);
    p.rotulo(QStringLiteral("LTipoImovel"), 60, 50.5, 25, QStringLiteral("Tipo Imóvel :"));
    valorFator(QStringLiteral("VFTIPOIMOVEL"), 85, 50.5);
    p.rotulo(QStringLiteral("LConservacao"), 10, 55, 25, QStringLiteral("Conservação :"));
    valorFator(QStringLiteral("VFCONSERVACAO"), 35, 55);
    p.rotulo(QStringLiteral("LLocalizacao"), 60, 55, 25, QStringLiteral("Localização :"));
    valorFator(QStringLiteral("VFLOCALIZACAO"), 85, 55);
    p.rotulo(QStringLiteral("LFatorTerreno"), 10, 59.5, 25, QStringLiteral("Terreno :"));
    valorFator(QStringLiteral("VFTERRENO"), 35, 59.5);

    p.rotulo(QStringLiteral("LCalculo"), 10, 65.5, 35, QStringLiteral("Cálculo do Imposto"), true);
    p.campo(QStringLiteral("QTIPO"), 45, 65.5, 60, QStringLiteral("TIPO"));
    p.rotulo(QStringLiteral("LVenal"), 10, 70, 32, QStringLiteral("Valor Venal do Imóvel :"));
    p.campo(QStringLiteral("QN_VVENAL"), 42, 70, 20, QStringLiteral("N_VVENAL"), kFormatoValor);
    p.rotulo(QStringLiteral("LX"), 63, 70, 3, QStringLiteral("X"));
    p.rotulo(QStringLiteral("LAliquota"), 66, 70, 14, QStringLiteral("Aliquota :"));
    p.campo(QStringLiteral("QN_ALIQUOTA"), 80, 70, 10, QStringLiteral("N_ALIQUOTA"), kFormatoValor);
    p.rotulo(QStringLiteral("LIgual"), 91, 70, 3, QStringLiteral("="));
    p.rotulo(QStringLiteral("LValorIPTU"), 10, 74.5, 25, QStringLiteral("Valor do IPTU :"));
    p.campo(QStringLiteral("QN_VALOR"), 35, 74.5, 20, QStringLiteral("N_VALOR"), kFormatoValor);

    Empresa4 = p.rotulo(QStringLiteral("Empresa4"), 10, 80, 100, {}, true);
    L_Endereco = p.rotulo(QStringLiteral("L_Endereco"), 10, 84, 100, {});
    L_Fone = p.rotulo(QStringLiteral("L_Fone"), 10, 88, 100, {});

    // The form takes the right part of the strip, from 118 to 230, before scaling.
    const qreal x = 118;
    const qreal w = 112;
    p.rotulo(QStringLiteral("LFicha"), x, 1, w, leiaute_.ficha, true);
    p.rotulo(QStringLiteral("LPreencha"), x, 6, w, leiaute_.preencha);
    const QString traco(60, QLatin1Char('_'));
    // Each entry is one line of the form. A null second caption means the first one takes the full
    // 112 units; otherwise it gets 70 and the second starts at 72, leaving 40.
    const std::pair<const char*, const char*> linhas[] = {
        {"Nome/Razão Social : ", nullptr}, {"CPF/CNPJ : ", "Fone :"},        {"Endereço :", "N° "},
        {"Complemento : ", "Bairro : "},   {"Distrito :", nullptr},          {"Endereço P/Entrega :", "N° "},
        {"Complemento : ", "Cidade : "},   {"Bairro : ", nullptr},
    };
    qreal y = 14;
    int n = 0;
    for (const auto& [primeiro, segundo] : linhas) {
        const qreal largura = segundo ? 70 : w;
        p.rotulo(QStringLiteral("LFicha%1").arg(++n), x, y, largura, QString::fromUtf8(primeiro) + traco);
        // The underscores are a line to write on: they fill the box to its end by design.
        if (segundo) p.rotulo(QStringLiteral("LFicha%1b").arg(n), x + 72, y, w - 72, QString::fromUtf8(segundo) + traco)->clips = true;
        y += 7;
    }
    // Memos and shapes are added to the band directly, so their horizontal measures need the
    // factor s written out.
    MENSAGEM_ANUAL = &b.addMemo(QStringLiteral("MENSAGEM_ANUAL"), QRectF(x * s, 74, w * s, 12), {}, p.fonte(true));
    b.addShape(QStringLiteral("Corte"), QRectF(0, kAltura - 0.5, leiaute_.largura, 0), fw::report::Shape::Form::HorizontalLine);
}

// Left the stub the taxpayer keeps, right the bank part.
void TFrm_CarneCompletoNovo::montaBoleto(Band& b)
{
    const qreal s = leiaute_.largura / 230.0;
    const Prancheta p{b, s, leiaute_.corpo};

    // Stub.
    L_Banco = p.rotulo(QStringLiteral("L_Banco"), 0, 1, 52, {}, true);
    p.campo(QStringLiteral("CIDIMOVEL"), 0, 5.5, 52, QStringLiteral("IDIMOVEL"));
    // IPTU, IPTU2 and IPTU3 repeat the instalment's title on stub and bank part;
    // DetailBand1BeforePrint sets them for each row.
    IPTU = p.rotulo(QStringLiteral("IPTU"), 0, 10, 52, {}, true);
    p.rotulo(QStringLiteral("LContribuinte"), 0, 15, 52, QStringLiteral("Contribuinte"));
    Empresa = p.rotulo(QStringLiteral("Empresa"), 0, 19, 52, {});
    p.campo(QStringLiteral("CCONTRIBUINTE"), 0, 23, 52, QStringLiteral("CONTRIBUINTE"));
    p.campo(QStringLiteral("CLOGRADOURO"), 0, 27, 40, QStringLiteral("LOGRADOURO"));
    p.campo(QStringLiteral("CNUMERO"), 41, 27, 11, QStringLiteral("NUMERO"));
    p.campo(QStringLiteral("CBAIRRO"), 0, 31, 52, QStringLiteral("BAIRRO"));
    // A caption keeps a little white before its value, so the two read apart.
    const qreal xCpf = leiaute_.cpfCanhoto.isEmpty() ? 0 : 16;
    if (xCpf > 0) p.rotulo(QStringLiteral("LCPFCanhoto"), 0, 35, xCpf - 1, leiaute_.cpfCanhoto);
    L_CPFCNPJ = p.rotulo(QStringLiteral("L_CPFCNPJ"), xCpf, 35, 52 - xCpf, {});
    b.addMemo(QStringLiteral("LDAM"), QRectF(0, 39.5, 52 * s, 2 * kLinha), leiaute_.dam, p.fonte(true));
    p.rotulo(QStringLiteral("LReal"), 0, 47.5, 20, QStringLiteral("REAL (R$) "));
    p.rotulo(QStringLiteral("LCarne"), 0, 51.5, 20, QStringLiteral("No DO CARNÊ"));
    p.campo(QStringLiteral("CCarne"), 21, 51.5, 31, QStringLiteral("IDIMOVEL"));
    // One line of the stub's sum: sign, caption and source column. The column also completes the
    // names of the three items made from it, such as CContaN_VALOR, so a column may appear only
    // once.
    struct Conta {
        const char* sinal;
        QString nome;
        const char* coluna;
    };
    QList<Conta> conta{{"[ + ]", QStringLiteral("IPTU"), "N_VALOR"},
                       {"[ - ] ", leiaute_.desconto, "N_DESCONTO"},
                       {"[ + ]", QStringLiteral("TAXAS"), "N_TAXAS"}};
    // Without the fine line the lines below move up, as y advances only for entries in the list.
    // N_VALORFINAL is read from the database, not added up here, so the total still includes
    // whatever was stored in it.
    if (leiaute_.linhaMulta) conta.append({"[ + ]", QStringLiteral("MULTA"), "N_MULTA"});
    conta.append({"[ + ]", QStringLiteral("JUROS"), "N_JUROS"});
    conta.append({"[ = ]", QStringLiteral("TOTAL A PAGAR"), "N_VALORFINAL"});
    // With all six lines the last starts at 56.5 + 5 * 4.2 = 77.5 and ends at 81.7, just above the
    // due date at 82. There is no room for a seventh.
    qreal y = 56.5;
    for (const Conta& c : conta) {
        const QString coluna = QLatin1String(c.coluna);
        p.rotulo(QStringLiteral("LSinal") + coluna, 0, y, 8, QLatin1String(c.sinal));
        p.rotulo(QStringLiteral("LConta") + coluna, 8, y, 24, c.nome);
        p.campo(QStringLiteral("CConta") + coluna, 32, y, 20, coluna, kFormatoValor);
        y += kLinha;
    }
    p.rotulo(QStringLiteral("LVencimentoCanhoto"), 0, 82, 18, QStringLiteral("Vencimento"));
    p.campo(QStringLiteral("CVencimento"), 18, 82, 34, QStringLiteral("D_VENCIMENTO"), kFormatoData);
    p.rotulo(QStringLiteral("LParcelaCanhoto"), 0, 86.5, 18, QStringLiteral("Parcela"));
    IPTU3 = p.rotulo(QStringLiteral("IPTU3"), 18, 86.5, 34, {}, true);
    b.addShape(QStringLiteral("Picote"), QRectF(54 * s, 0, 0, kAltura - 2), fw::report::Shape::Form::VerticalLine);

    // Bank part.
    const qreal x = 57;
    // Marks where the 45-wide column of boxes begins, at 185. Texts on its left use direita - x -
    // 2 as their width to stop short of it.
    const qreal direita = 230 - 45;  // the right column
    L_Banco2 = p.rotulo(QStringLiteral("L_Banco2"), x, 1, 40, {}, true);
    // Added directly on the band because it needs a font two points larger than the one Prancheta
    // gives. Its box runs from 99 to the right edge of the strip.
    Representacao_Numerica_01 = &b.addField(QStringLiteral("Representacao_Numerica_01"),
                                            QRectF((x + 42) * s, 0.5, (230 - x - 42) * s, 5), QStringLiteral("BB_CBARRASN"),
                                            reportFont(leiaute_.corpo + 2, true), Qt::AlignRight | Qt::AlignTop);
    p.rotulo(QStringLiteral("LInscricaoBanco"), x, 7, 16, QStringLiteral("Inscrição :"));
    p.campo(QStringLiteral("BIDIMOVEL"), x + 16, 7, 36, QStringLiteral("IDIMOVEL"));
    IPTU2 = p.rotulo(QStringLiteral("IPTU2"), x + 56, 7, direita - x - 58, {}, true);
    p.rotulo(QStringLiteral("LBanco"), x, 12, 16, QStringLiteral("Banco"));
    p.rotulo(QStringLiteral("LCedente"), x, 16.5, 16, QStringLiteral("CEDENTE"));
    Empresa2 = p.rotulo(QStringLiteral("Empresa2"), x + 16, 16.5, direita - x - 18, {});
    p.rotulo(QStringLiteral("LInstrucoes"), x, 22, 60, QStringLiteral("INSTRUÇÕES/MENSAGENS"));
    L_Pagavel = p.rotulo(QStringLiteral("L_Pagavel"), x, 26.5, direita - x - 2, {});
    TEXTO1 = p.rotulo(QStringLiteral("TEXTO1"), x, 31, direita - x - 2, {});
    DIVIDA = p.rotulo(QStringLiteral("DIVIDA"), x, 35.5, direita - x - 2, kAvisoDivida, true);
    p.rotulo(QStringLiteral("LSacado"), x, 46, 30, QStringLiteral("Sacado"));
    p.campo(QStringLiteral("BCONTRIBUINTE"), x, 50.5, direita - x - 2, QStringLiteral("CONTRIBUINTE"));
    p.campo(QStringLiteral("BLOGRADOURO"), x, 55, 60, QStringLiteral("LOGRADOURO"));
    p.campo(QStringLiteral("BNUMERO"), x + 61, 55, 12, QStringLiteral("NUMERO"));
    p.campo(QStringLiteral("BBAIRRO"), x + 74, 55, direita - x - 76, QStringLiteral("BAIRRO"));
    p.rotulo(QStringLiteral("LCPFBanco"), x, 59.5, 18, QStringLiteral("CPF / CNPJ :"));
    L_CPFCNPJ2 = p.rotulo(QStringLiteral("L_CPFCNPJ2"), x + 19, 59.5, 59, {});

    // Draws the frame and the small title at its top; the value, if there is one, is placed by the
    // caller 3.5 mm below the frame's top. Frames are 7.5 mm high, so calls that step y by 7.5
    // make a continuous column.
    const auto caixa = [&](const QString& nome, qreal y, const QString& titulo) {
        b.addShape(nome + QStringLiteral("Caixa"), QRectF(direita * s, y, 45 * s, 7.5), fw::report::Shape::Form::Rectangle);
        p.rotulo(nome, direita + 1, y + 0.3, 43, titulo);
    };
    caixa(QStringLiteral("LVencimento"), 7, QStringLiteral("VENCIMENTO"));
    p.campo(QStringLiteral("BVencimento"), direita + 1, 10.5, 43, QStringLiteral("D_VENCIMENTO"), kFormatoData)->alignment =
        Qt::AlignRight | Qt::AlignTop;
    caixa(QStringLiteral("LAgencia"), 14.5, QStringLiteral("Agência/Código do Cedente"));
    L_AgenciaCedente = p.rotulo(QStringLiteral("L_AgenciaCedente"), direita + 1, 18, 43, {});
    L_AgenciaCedente->alignment = Qt::AlignRight | Qt::AlignTop;
    caixa(QStringLiteral("LNossoNumero"), 22, QStringLiteral("Nosso Número"));
    caixa(QStringLiteral("LValorDocumento"), 29.5, QStringLiteral("(=) VALOR DO DOCUMENTO"));
    p.campo(QStringLiteral("BValor"), direita + 1, 33, 43, QStringLiteral("N_VALORFINAL"), kFormatoValor);
    // Continues the column right after the box at 29.5, as 29.5 + 7.5 = 37.
    qreal yCaixa = 37;
    // These boxes carry only a title and are left blank on paper. Four of them end at 37 + 4 * 7.5
    // = 67, five at 74.5, and the picture and possibly the bars are placed from that end.
    QStringList vazias{QStringLiteral("(-) Desconto"), QStringLiteral("( - ) Outras Deduções"), QStringLiteral("( + ) Mora/Multa")};
    if (leiaute_.outrosAcrescimos) vazias << QStringLiteral("(+) OUTROS ACRÉSCIMOS");
    vazias << QStringLiteral("(=) VALOR COBRADO");
    int n = 0;
    for (const QString& titulo : vazias) {
        caixa(QStringLiteral("LCaixa%1").arg(++n), yCaixa, titulo);
        yCaixa += 7.5;
    }
    // The bars keep the bank's width whatever the strip, with the quiet zone of white on both sides: right of the
    // cut line, and under the right column when the strip is too narrow to keep it beside them.
    const qreal folga = fw::report::kQuietZoneMm + 0.75;
    const qreal esquerdaBarras = 54 * s + folga;
    // Between cut line and right column there are 185 - 54 = 131 units, times the scale: about 111
    // mm at a width of 195 and 117 mm at 205. The 44-digit bars plus a margin on each side must
    // fit there. If they do they start at 68 mm, beside the boxes; if not they go 1 mm below the
    // last box.
    const bool cabeAoLado = direita * s - (esquerdaBarras + fw::report::interleaved2of5WidthMm(44)) >= folga;
    Barras = &b.addBarCode(QStringLiteral("Barras"), fw::report::bankBarsRect(esquerdaBarras, cabeAoLado ? 68 : yCaixa + 1));
    Barras->field = QStringLiteral("BB_CBARRAS");
    // The size is fixed at 15 mm square and only the position is scaled, so the code is not
    // squeezed on a narrow strip.
    PPix = &b.addPicture(QStringLiteral("PPix"), QRectF((direita + 12) * s, yCaixa + 1, 15, 15));
    PPix->enabled = leiaute_.unico;
    if (leiaute_.unico) p.rotulo(QStringLiteral("LPix"), direita + 1, yCaixa + 6, 10, QStringLiteral("PIX"), true);
    b.addShape(QStringLiteral("Corte"), QRectF(0, kAltura - 0.5, leiaute_.largura, 0), fw::report::Shape::Form::HorizontalLine);
}

// Second half of both open methods, which must already have closed the dataset and set the SQL and
// its parameters. The id range has to cover the rows selected, or properties outside it would show
// no debt. The date decides which factor values are in force.
void TFrm_CarneCompletoNovo::abre(const QString& inicio, const QString& fim, const QString& anoInicial, const QDate& dt)
{
    fw::data::Connection& c = conexao();
    sqlDados->setConnection(&c);
    dt_ = dt;
    anoInicial_ = anoInicial;
    // Runs the statement prepared by the caller, so connection and parameters must be set by now.
    cdsDados->open();
    // What a run needs besides the rows, read once: the factor values and the unpaid sums of earlier years.
    valores_ = core::ValoresVigentes::carrega(c);
    // Emptied first, so that reopening the form does not keep sums from the previous range.
    dividas_.clear();
    fw::data::Query soma(&c);
    // Gives one total per property and year, counting only unpaid instalments from the initial
    // year on. The year being printed is included; dividaAnterior leaves it out row by row, so a
    // single query serves the whole run.
    soma.setSql(QStringLiteral(
        "SELECT IDIMOVEL, ANO, CAST(COALESCE(SUM(N_VALORFINAL),0) AS NUMERIC(15,2)) AS VALOR\nFROM IPTU\n"
        "WHERE IDIMOVEL BETWEEN :INICIO AND :FIM AND ANO >= :ANOINICIAL AND D_PAGAMENTO IS NULL\nGROUP BY IDIMOVEL, ANO\n"));
    soma.setParam(QStringLiteral("INICIO"), inicio);
    soma.setParam(QStringLiteral("FIM"), fim);
    soma.setParam(QStringLiteral("ANOINICIAL"), anoInicial);
    fw::data::Provider dspSoma(&soma);
    fw::data::ClientDataset cdsSoma(&dspSoma);
    cdsSoma.open();
    // Keyed by property, then by year, both as text. dividaAnterior looks them up with the text of
    // the same columns, so the two sides must keep the same conversion.
    for (cdsSoma.first(); !cdsSoma.eof(); cdsSoma.next())
        dividas_[cdsSoma["IDIMOVEL"].asString()][cdsSoma["ANO"].asString()] = cdsSoma["VALOR"].asDecimal();
}

// Loads one unpaid instalment. If it has been paid or does not exist the dataset is empty, which
// is why ImprimeBoletoIPTU checks before reading the barcode.
void TFrm_CarneCompletoNovo::abreParcela(const QString& id, const QString& parcela, const QString& ano,
                                        const QString& anoInicial, const QDate& dt)
{
    // Closed before the SQL changes, so the open in abre fetches rows for the new statement.
    cdsDados->close();
    sqlDados->setSql(kCampos + QStringLiteral("WHERE A.IDIMOVEL = :ID AND A.PARCELA = :PARC AND A.ANO = :ANO "
                                              "AND A.D_PAGAMENTO IS NULL\n"));
    sqlDados->setParam(QStringLiteral("ID"), id);
    sqlDados->setParam(QStringLiteral("PARC"), parcela);
    sqlDados->setParam(QStringLiteral("ANO"), ano);
    abre(id, id, anoInicial, dt);
}

// Loads all instalments of one year for a range of properties, both ends included. There is no
// condition on D_PAGAMENTO, so paid instalments are part of the booklet too.
void TFrm_CarneCompletoNovo::abreFaixa(const QString& inicio, const QString& fim, const QString& ano,
                                      const QString& anoInicial, const QDate& dt)
{
    cdsDados->close();
    sqlDados->setSql(kCampos + QStringLiteral("WHERE A.IDIMOVEL BETWEEN :INICIO AND :FIM AND A.ANO = :ANO\n"
                                              "ORDER BY A.IDIMOVEL, A.PARCELA\n"));
    sqlDados->setParam(QStringLiteral("INICIO"), inicio);
    sqlDados->setParam(QStringLiteral("FIM"), fim);
    sqlDados->setParam(QStringLiteral("ANO"), ano);
    abre(inicio, fim, anoInicial, dt);
}

// Fills the texts that do not depend on the row, so one call before the preview is enough. It
// reads the global settings at that moment; a change made later needs another call.
void TFrm_CarneCompletoNovo::preencheCabecalhos()
{
    for (fw::report::Label* l : {Empresa, Empresa2, Empresa3, Empresa4}) l->text = core::NomePrefeitura;
    L_AgenciaCedente->text = core::AgenciaCodigoCedente;
    L_Fone->text = QStringLiteral("Fone : ") + core::TelefonePrefeitura;
    L_Endereco->text = core::EnderecoPrefeitura + QStringLiteral(" / ") + core::BairroPrefeitura;
    // Banco do Brasil is the fallback for every code other than 104 and 237.
    QString banco = QStringLiteral("Banco do Brasil");
    QString pagavel = QStringLiteral("Pagável no Banco do Brasil, Banco Popular do Brasil e Agente Arrecadador do Banco do Brasil");
    if (core::CodigoBanco == QLatin1String("104")) {
        banco = QStringLiteral("Caixa Econômica Federal");
        pagavel = QStringLiteral("Pagável na Caixa Econômica Federal");
    } else if (core::CodigoBanco == QLatin1String("237")) {
        banco = QStringLiteral("Bradesco");
        pagavel = QStringLiteral("Pagável no Bradesco");
    }
    L_Banco->text = L_Banco2->text = banco;
    L_Pagavel->text = pagavel;
    const bool barras = ConvenioConfigurado();
    Representacao_Numerica_01->enabled = barras;
    Barras->enabled = barras;
}

// Clears the picture first, so a slip without a barcode cannot show the code of an earlier one.
// The file's path is derived from the barcode's digits.
void TFrm_CarneCompletoNovo::carregaQRCode(const QString& codigoBarras)
{
    PPix->image = QImage();
    if (!codigoBarras.isEmpty()) PPix->loadFile(core::CaminhoQRCode(codigoBarras));
}

fw::Money TFrm_CarneCompletoNovo::dividaAnterior() const
{
    fw::Money soma;
    const QString ano = cdsDados->field(QStringLiteral("ANO")).asString();
    const auto porAno = dividas_.constFind(cdsDados->field(QStringLiteral("IDIMOVEL")).asString());
    // A property with nothing unpaid has no entry in the map and gives zero.
    if (porAno == dividas_.cend()) return soma;
    for (auto it = porAno->cbegin(); it != porAno->cend(); ++it)
        if (it.key() != ano) soma += it.value();
    return soma;
}

// Looks the code up in the values loaded by abre, as of the date given there. When none is in
// force the label stays blank, which keeps a missing value apart from a real 0.00.
QString TFrm_CarneCompletoNovo::fator(core::Fator fator, const QStringList& codigo) const
{
    const std::optional<fw::Decimal> valor = valores_.fatorEmVigor(fator, codigo, dt_);
    return valor ? fw::ptbr::formatMask(*valor, kFormatoValor) : QString();
}

// Runs before each property's sheet, with the dataset on a row of that property. All seven factor
// labels are rewritten each time, so nothing from the previous property remains.
void TFrm_CarneCompletoNovo::QRGroup1BeforePrint()
{
    const auto texto = [this](const char* coluna) { return cdsDados->field(QLatin1String(coluna)).asString(); };
    // The only factor with a two-part code: the sector is looked up within its district, so the
    // order of the list matters.
    fatores_[QStringLiteral("VFLOCALIZACAO")]->text = fator(core::Fator::Localizacao, {texto("DISTRITO"), texto("SETOR")});
    fatores_[QStringLiteral("VFCONSERVACAO")]->text = fator(core::Fator::Conservacao, {texto("IDCONSERVACAO")});
    fatores_[QStringLiteral("VFPEDOLOGIA")]->text = fator(core::Fator::Pedologia, {texto("IDPEDOLOGIA")});
    fatores_[QStringLiteral("VFTOPOGRAFIA")]->text = fator(core::Fator::Topografia, {texto("IDTOPOGRAFIA")});
    fatores_[QStringLiteral("VFSITUACAO")]->text = fator(core::Fator::Situacao, {texto("IDSITUACAO")});
    fatores_[QStringLiteral("VFTIPOIMOVEL")]->text = fator(core::Fator::TipoImovel, {texto("IDTIPOIMOVEL")});
    // The land factor comes from the TipoImovel table as well, but under a fixed code from the
    // settings and not one from the property.
    fatores_[QStringLiteral("VFTERRENO")]->text = fator(core::Fator::TipoImovel, {core::CodigoFatorTerreno});
    const bool divida = dividaAnterior() > fw::Money();
    DIVIDA->enabled = DIVIDA2->enabled = divida;
    MENSAGEM_ANUAL->text = QStringLiteral("PARA PARCELAMENTO DO IPTU/") + texto("ANO") +
                           QStringLiteral(", PROCURAR O SETOR DE ARRECADAÇÃO DA ") + core::NomePrefeitura;
}

// Runs before each slip and rewrites everything on it that is not bound to a column. Stub and bank
// part get the same values, so they cannot disagree.
void TFrm_CarneCompletoNovo::DetailBand1BeforePrint()
{
    const QString ano = cdsDados->field(QStringLiteral("ANO")).asString();
    const TitulosParcela t = TitulosDaParcela(cdsDados->field(QStringLiteral("PARCELA")).asString(), ano,
                                              cdsDados->field(QStringLiteral("D_VENCIMENTO")).asDate());
    IPTU->text = IPTU2->text = t.titulo + ano;
    IPTU3->text = t.parcela;
    // The payer's numbers run together: normally only one of them is filled.
    L_CPFCNPJ->text = L_CPFCNPJ2->text =
        (cdsDados->field(QStringLiteral("CPF")).asString() + QLatin1Char(' ') + cdsDados->field(QStringLiteral("CNPJ")).asString()).trimmed();
    // On the single slip, payment in full carries no message, so the text set by ImprimeBoletoIPTU
    // is dropped here.
    if (t.limpaTexto1 && leiaute_.unico) TEXTO1->text.clear();
    const bool divida = dividaAnterior() > fw::Money();
    DIVIDA->enabled = DIVIDA2->enabled = divida;
}

// The form lives on the stack, which works because the preview is modal: the handlers and the
// report use it until showModal returns.
void ImprimeBoletoIPTU(QWidget* owner, const QString& id, const QString& parcela, const QString& ano)
{
    TFrm_CarneCompletoNovoUnid form;
    form.abreParcela(id, parcela, ano, core::AnoDivida1, QDate::currentDate());
    form.preencheCabecalhos();
    form.TEXTO1->text = QStringLiteral("APÓS VENCIMENTO 2% DE MULTA E JUROS DE MORA.");
    // Must follow abreParcela, as the barcode comes from the loaded row. The picture is loaded
    // once, ahead of the preview, and not by a band handler.
    if (!form.cdsDados->isEmpty()) form.carregaQRCode(form.cdsDados->field(QStringLiteral("BB_CBARRAS")).asString());
    fw::report::ReportPreview::showModal(form.QR_Carne, owner);
    form.cdsDados->close();
}

// Prints the booklets of a range in the chosen model; texto1 goes unchanged onto the message line
// of the slips.
void ImprimeCarneIPTU(QWidget* owner, ModeloCarne modelo, const QString& inicio, const QString& fim, const QString& ano,
                      const QString& texto1)
{
    std::unique_ptr<TFrm_CarneCompletoNovo> form;
    // Every value of ModeloCarne needs a case, because form is used right after the switch. A new
    // model also needs its own case in LeiauteDoModelo if it departs from the defaults.
    switch (modelo) {
    case ModeloCarne::Unico: form = std::make_unique<TFrm_CarneCompletoNovoUnid>(); break;
    case ModeloCarne::Completo: form = std::make_unique<TFrm_CarneCompletoNovo>(); break;
    case ModeloCarne::Pequeno: form = std::make_unique<TFrm_CarneCompletoNovoPeq>(); break;
    case ModeloCarne::Vinte: form = std::make_unique<TFrm_CarneCompletoNovo20>(); break;
    }
    form->abreFaixa(inicio, fim, ano, core::AnoDivida1, QDate::currentDate());
    form->preencheCabecalhos();
    form->TEXTO1->text = texto1;
    fw::report::ReportPreview::showModal(form->QR_Carne, owner);
    form->cdsDados->close();
}

namespace {

// Adapts the parameter map to the typed call. A key that is absent becomes an empty string and
// goes into the query as such, so the caller's keys must be spelled exactly like these.
void abreBoleto(QWidget* owner, const QVariantMap& p)
{
    ImprimeBoletoIPTU(owner, p.value(QStringLiteral("ID")).toString(), p.value(QStringLiteral("PARC")).toString(),
                      p.value(QStringLiteral("ANO")).toString());
}

// The model is a template argument, so each registration gets its own function while the signature
// stays the same as that of abreBoleto.
template <ModeloCarne modelo> void abreCarne(QWidget* owner, const QVariantMap& p)
{
    ImprimeCarneIPTU(owner, modelo, p.value(QStringLiteral("INICIO")).toString(), p.value(QStringLiteral("FIM")).toString(),
                     p.value(QStringLiteral("ANO")).toString(), p.value(QStringLiteral("TEXTO1")).toString());
}

}  // namespace

// The single slip is opened by ID, PARC and ANO; the three booklets below take INICIO, FIM, ANO
// and TEXTO1. Changing a key in an opener affects whoever opens the report by its registered name.
FISCORA_REGISTER_REPORT(TFrm_CarneCompletoNovoUnid, abreBoleto)
FISCORA_REGISTER_REPORT(TFrm_CarneCompletoNovo, abreCarne<ModeloCarne::Completo>)
FISCORA_REGISTER_REPORT(TFrm_CarneCompletoNovoPeq, abreCarne<ModeloCarne::Pequeno>)
FISCORA_REGISTER_REPORT(TFrm_CarneCompletoNovo20, abreCarne<ModeloCarne::Vinte>)

}  // namespace iptu
