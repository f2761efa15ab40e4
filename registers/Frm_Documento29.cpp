#include "registers/Frm_Documento29.h"
#include "registers/Imoveis.h"
#include "core/Relogio.h"
#include "framework/text/PtBr.h"

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

}  // namespace

TFrm_Documento29::TFrm_Documento29(QWidget* owner) : DocumentReport(owner)
{
    setQuery(QStringLiteral(
        "SELECT\n  A.*,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  C.LOGRADOURO,\n  C.BAIRRO AS BAIRRO_LOGRADOURO,\n"
        "  D.DESCRICAO AS CONSERVACAO,\n  E.DESCRICAO AS PEDOLOGIA,\n  F.DESCRICAO AS TOPOGRAFIA,\n"
        "  G.DESCRICAO AS SITUACAO,\n  H.DESCRICAO AS TIPOIMOVEL\n") +
             QLatin1String(kImovelComDescricoes));
    Band& b = corpo();
    const qreal w = QR_Relatorio.bandWidth();
    qreal y = 0;
    const auto regua = [&] {
        b.addHorizontalLine({}, 0, y, w);
        y += 1.5;
    };
    const auto secao = [&](const QString& titulo) {
        regua();
        b.addLabel(QStringLiteral("Secao%1").arg(qRound(y)), QRectF(0, y, w, 5), titulo, reportFont(9, true));
        y += 5.5;
        regua();
    };
    // Caption and field; areas and amounts align right.
    const auto campo = [&](qreal x, const QString& rotulo, qreal larguraRotulo, const QString& coluna, qreal largura,
                           const QString& formato = {}) {
        b.addLabel(QStringLiteral("Rotulo_") + coluna, QRectF(x, y, larguraRotulo, 5), rotulo, reportFont(9, true));
        b.addField(coluna, QRectF(x + larguraRotulo, y, largura, 5), coluna, reportFont(9),
                   formato.isEmpty() ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignTop, formato);
    };
    regua();
    b.addLabel(QStringLiteral("LTitulo"), QRectF(0, y, w, 6), QStringLiteral("BCI - BOLETIM DE CADASTRO IMOBILIÁRIO"),
               reportFont(11, true), Qt::AlignHCenter | Qt::AlignTop);
    y += 7;
    regua();
    b.addLabel(QStringLiteral("Rotulo_Hoje"), QRectF(0, y, 26, 5), QStringLiteral("Dat.Emissão :"), reportFont(9, true));
    L_Hoje = &b.addLabel(QStringLiteral("L_Hoje"), QRectF(26, y, 30, 5), {}, reportFont(9));
    b.addLabel(QStringLiteral("Rotulo_CPFCNPJ"), QRectF(80, y, 28, 5), QStringLiteral("CPF / CNPJ   :"), reportFont(9, true));
    L_CPFCNPJ = &b.addLabel(QStringLiteral("L_CPFCNPJ"), QRectF(108, y, 82, 5), {}, reportFont(9));
    y += 5.5;
    campo(0, QStringLiteral("Cód.Contribuinte :"), 32, QStringLiteral("I_IDCONTRIBUINTE"), 18, QStringLiteral("000000"));
    campo(56, QStringLiteral("Contribuinte :"), 24, QStringLiteral("CONTRIBUINTE"), 110);
    y += 6;
    secao(QStringLiteral("IDENTIFICAÇÃO E LOCALIZAÇÃO DO IMÓVEL"));
    campo(0, QStringLiteral("Cód.Imóvel   :"), 26, QStringLiteral("IDIMOVEL"), 50);
    y += 5.5;
    campo(0, QStringLiteral("Logradouro  :"), 26, QStringLiteral("LOGRADOURO"), 110);
    b.addField(QStringLiteral("NUMERO"), QRectF(138, y, 30, 5), QStringLiteral("NUMERO"), reportFont(9));
    y += 5.5;
    campo(0, QStringLiteral("Bairro :"), 26, QStringLiteral("BAIRRO_LOGRADOURO"), 100);
    b.addField(QStringLiteral("TIPO"), QRectF(130, y, 60, 5), QStringLiteral("TIPO"), reportFont(9));
    y += 6;
    secao(QStringLiteral("ENDEREÇO DE CORRESPONDÊNCIA DO IMÓVEL"));
    campo(0, QStringLiteral("Endereço :"), 26, QStringLiteral("CORRESPONDENCIA_ENDERECO"), 160);
    y += 5.5;
    campo(0, QStringLiteral("Bairro :"), 26, QStringLiteral("CORRESPONDENCIA_BAIRRO"), 100);
    b.addField(QStringLiteral("CORRESPONDENCIA_NUMERO"), QRectF(130, y, 30, 5), QStringLiteral("CORRESPONDENCIA_NUMERO"), reportFont(9));
    y += 5.5;
    campo(0, QStringLiteral("Município :"), 26, QStringLiteral("CORRESPONDENCIA_CIDADE"), 70);
    campo(100, QStringLiteral("UF :"), 10, QStringLiteral("CORRESPONDENCIA_UF"), 12);
    campo(126, QStringLiteral("C E P  :"), 16, QStringLiteral("CORRESPONDENCIA_CEP"), 30);
    y += 6;
    secao(QStringLiteral("SITUAÇÃO CADASTRAL"));
    campo(0, QStringLiteral("Dat.Cadastro :"), 26, QStringLiteral("D_CADASTRO"), 30, QStringLiteral("dd/MM/yyyy"));
    campo(64, QStringLiteral("Isento / Imune :"), 30, QStringLiteral("ISENTOIMUNE"), 10);
    campo(110, QStringLiteral("Nulo :"), 14, QStringLiteral("NULO"), 10);
    y += 6;
    secao(QStringLiteral("Dados e Características do Terreno"));
    campo(0, QStringLiteral("Área Terreno : "), 26, QStringLiteral("N_AREATERRENO"), 22, kFormatoValor);
    campo(52, QStringLiteral("Pedologia :"), 20, QStringLiteral("PEDOLOGIA"), 40);
    y += 5.5;
    campo(52, QStringLiteral("Topografia :"), 20, QStringLiteral("TOPOGRAFIA"), 40);
    campo(120, QStringLiteral("Vlr.Terreno :"), 26, QStringLiteral("N_VTERRENO"), 30, kFormatoValor);
    y += 6;
    secao(QStringLiteral("Dados e Características da Construção"));
    campo(0, QStringLiteral("Área Construção :"), 30, QStringLiteral("N_AREACONSTRUIDA"), 22, kFormatoValor);
    campo(56, QStringLiteral("Conservação :"), 24, QStringLiteral("CONSERVACAO"), 36);
    campo(120, QStringLiteral("Vlr. Construção :"), 30, QStringLiteral("N_VEDIFICACAO"), 26, kFormatoValor);
    y += 5.5;
    campo(0, QStringLiteral("Situação :"), 20, QStringLiteral("SITUACAO"), 32);
    campo(56, QStringLiteral("Tipo Imóvel :"), 24, QStringLiteral("TIPOIMOVEL"), 36);
    campo(120, QStringLiteral("Vlr. Venal :"), 30, QStringLiteral("N_VVENAL"), 26, kFormatoValor);
    y += 6;
    regua();
    b.height = y;
    // A code without a property prints the bulletin with the property's places empty.
    b.beforePrint = [this](Band& band, bool&) {
        L_Hoje->text = fw::ptbr::formatDate(core::Hoje());
        L_CPFCNPJ->text = band.source->displayText(QStringLiteral("CPF")) + band.source->displayText(QStringLiteral("CNPJ"));
    };
}

FISCORA_REGISTER_DOCUMENT(TFrm_Documento29)
