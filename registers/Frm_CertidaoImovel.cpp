#include "registers/Frm_CertidaoImovel.h"
#include "core/Relogio.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/startup/dmPrincipal.h"
#include "framework/report/Colors.h"
#include "framework/text/PtBr.h"
#include "registers/CertidaoImovel.h"

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// One row even when the code names no property, so the certificate still prints with empty identification
// and finds today's signatory.
const QString kConsultaImovel = QStringLiteral(
    "SELECT\n  CURRENT_DATE AS D_EMISSAO,\n  A.IDIMOVEL,\n  A.NUMERO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n"
    "  C.LOGRADOURO,\n  C.BAIRRO AS BAIRRO_LOGRADOURO\n"
    "FROM RDB$DATABASE\n"
    "LEFT JOIN IMOVEIS A ON A.IDIMOVEL = :UM\n"
    "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
    "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\n");

struct Coluna {
    const char* campo;
    const char* titulo;
    qreal largura;
    Qt::Alignment alinhamento;
};
// Amounts to the right; the due date centred, so it stays apart from the amount before it.
constexpr Qt::Alignment kEsquerda = Qt::AlignLeft, kDireita = Qt::AlignRight, kCentro = Qt::AlignHCenter;
const Coluna kColunas[] = {
    {"IDIMOVEL", "Imóvel / Lote", 30, kEsquerda}, {"DOCUMENTO", "Documento", 16, kEsquerda},
    {"PARCELA", "Parcela", 12, kEsquerda},        {"ANO", "Ano", 10, kEsquerda},
    {"N_VALORFINAL", "Valor", 20, kDireita},      {"LAberto", "Vlr.em Aberto", 22, kDireita},
    {"LAbertoAtual", "Vlr.em Aberto Atual", 28, kDireita}, {"D_VENCIMENTO", "Vencimento", 20, kCentro},
    {"TRIBUTO", "Tributo", 28, kEsquerda},
};

QString valor(const fw::Decimal& v) { return fw::ptbr::formatMask(v, kFormatoValor); }

}  // namespace

CertidaoImovel::CertidaoImovel(QWidget* owner, bool positiva) : DocumentReport(owner), positiva_(positiva)
{
    setQuery(kConsultaImovel);
    setAssinatura(core::DocumentoAssinado::Certidao, QStringLiteral("D_EMISSAO"));
    const qreal w = QR_Relatorio.bandWidth();
    Band& b = corpo();
    addTitulo(b, 2,
              positiva ? QStringLiteral("C P D  -  C E R T I D Ã O   P O S I T I V A   D E   D É B I T O S")
                       : QStringLiteral("C N D  -  C E R T I D Ã O   N E G A T I V A   D E   D É B I T O S"),
              12);
    addCampo(b, 0, 16, QStringLiteral("Inscrição do Imóvel :"), 40, QStringLiteral("IDIMOVEL"), 60);
    b.addLabel(QStringLiteral("Rotulo_CPFCNPJ"), QRectF(0, 22, 40, 5), QStringLiteral("C.P.F./C.N.P.J.:"), reportFont(9, true));
    L_CPFCNPJ = &b.addLabel(QStringLiteral("L_CPFCNPJ"), QRectF(40, 22, 100, 5), {}, reportFont(9));
    addCampo(b, 0, 28, QStringLiteral("Contribuinte :"), 40, QStringLiteral("CONTRIBUINTE"), 140);
    addCampo(b, 0, 34, QStringLiteral("Logradouro  :"), 40, QStringLiteral("LOGRADOURO"), 110);
    b.addField(QStringLiteral("NUMERO"), QRectF(152, 34, 30, 5), QStringLiteral("NUMERO"), reportFont(9));
    addCampo(b, 0, 40, QStringLiteral("Bairro :"), 40, QStringLiteral("BAIRRO_LOGRADOURO"), 110);
    QRRichText1 = &addTexto(b, QStringLiteral("QRRichText1"), QRectF(0, 50, w, 40), {});
    b.addLabel(QStringLiteral("Rotulo_DD"), QRectF(0, 94, 40, 5), QStringLiteral("DATA EXPEDIÇÃO :"), reportFont(9, true));
    L_DD = &b.addLabel(QStringLiteral("L_DD"), QRectF(40, 94, 40, 5), {}, reportFont(9));
    b.addLabel(QStringLiteral("Rotulo_EE"), QRectF(95, 94, 40, 5), QStringLiteral("DATA VALIDADE :"), reportFont(9, true));
    L_EE = &b.addLabel(QStringLiteral("L_EE"), QRectF(135, 94, 40, 5), {}, reportFont(9));
    b.height = 102;
    b.beforePrint = [this](Band& band, bool&) {
        L_CPFCNPJ->text = band.source->displayText(QStringLiteral("CPF")) + band.source->displayText(QStringLiteral("CNPJ"));
    };
    // The negative certificate closes its body with the date in words and the signatory; the positive one
    // does so after the list of debts.
    Band& fim = positiva ? fecho() : b;
    const qreal y = positiva ? 10 : b.height;
    LDataExtenso = &fim.addLabel(QStringLiteral("LDataExtenso"), QRectF(0, y, w, 5), {}, reportFont(10),
                                 Qt::AlignHCenter | Qt::AlignTop);
    addSignatario(fim, y + 25, (w - 100) / 2, 100);
    fim.height = y + 40;
}

void CertidaoImovel::preencheTextos(const QVariantMap& parametros)
{
    const QDate hoje = core::Hoje();
    // Set afresh at every issue: a second certificate prints the sentence alone.
    QRRichText1->text = registers::FraseCertidao(positiva_);
    L_DD->text = fw::ptbr::formatDate(hoje);
    L_EE->text = fw::ptbr::formatDate(hoje.addDays(parametros.value(QStringLiteral("VALIDADE"), 60).toInt()));
    LDataExtenso->text = core::DataPorExtenso(core::CidadePrefeitura, hoje);
}

namespace registers {

TabelaDebitosCertidao::TabelaDebitosCertidao(core::DocumentReport& documento, qreal y)
    : linhas_(QStringList{"IDIMOVEL", "DOCUMENTO", "PARCELA", "ANO", "N_VALORFINAL", "LAberto", "LAbertoAtual",
                          "D_VENCIMENTO", "TRIBUTO"})
{
    Band& b = documento.corpo();
    fw::report::SubDetail& sub = documento.QR_Relatorio.addSubDetail(&linhas_, {});
    sub.band->name = QStringLiteral("QRSubDetail1");
    sub.band->height = 4.5;
    qreal x = 0;
    for (const Coluna& c : kColunas) {
        const Qt::Alignment a = c.alinhamento | Qt::AlignTop;
        b.addLabel(QStringLiteral("Cab_") + QLatin1String(c.campo), QRectF(x, y, c.largura, 4.5), QString::fromUtf8(c.titulo),
                   reportFont(7, true), a);
        sub.band->addField(QLatin1String(c.campo), QRectF(x, 0, c.largura, 4.5), QLatin1String(c.campo), reportFont(7), a);
        x += c.largura;
    }
    b.height = y + 5;
    sub.band->beforePrint = [this](Band& band, bool&) {
        band.color = fw::report::namedColor(linhaImpar_ ? core::CorFaixa1 : core::CorFaixa2);
        linhaImpar_ = !linhaImpar_;
    };
    documento.QR_Relatorio.beforePrint = [this](fw::report::Report&) { linhaImpar_ = true; };
    Band& f = documento.fecho();
    Registros = &f.addLabel(QStringLiteral("Registros"), QRectF(0, 1, 68, 4.5), {}, reportFont(7, true));
    T1 = &f.addLabel(QStringLiteral("T1"), QRectF(68, 1, 20, 4.5), {}, reportFont(7, true), Qt::AlignRight | Qt::AlignTop);
    T2 = &f.addLabel(QStringLiteral("T2"), QRectF(88, 1, 22, 4.5), {}, reportFont(7, true), Qt::AlignRight | Qt::AlignTop);
    T3 = &f.addLabel(QStringLiteral("T3"), QRectF(110, 1, 28, 4.5), {}, reportFont(7, true), Qt::AlignRight | Qt::AlignTop);
}

void TabelaDebitosCertidao::preenche(const ListaCertidao& lista)
{
    linhas_.clear();
    for (const LinhaCertidao& l : lista.linhas)
        linhas_.addRow({l.debito.idImovel, l.debito.documento, l.debito.parcela, l.debito.ano, valor(l.debito.valorFinal),
                        valor(l.aberto), valor(l.abertoAtual), fw::ptbr::formatDate(l.debito.vencimento), l.debito.tributo});
    Registros->text = QStringLiteral("Total de Registros : ") + fw::ptbr::formatMask(fw::Decimal(lista.registros), QStringLiteral("###,###,000"));
    T1->text = valor(lista.totalValor);
    T2->text = valor(lista.totalAberto);
    T3->text = valor(lista.totalAbertoAtual);
}

}  // namespace registers

TFrm_Documento28::TFrm_Documento28(QWidget* owner) : CertidaoImovel(owner, true), Debitos(*this, corpo().height) {}

void TFrm_Documento28::preencheTextos(const QVariantMap& parametros)
{
    CertidaoImovel::preencheTextos(parametros);
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    const QDate hoje = core::Hoje();
    Debitos.preenche(registers::MontaListaCertidao(
        registers::DebitosCertidao(conexao, parametros.value(QStringLiteral("UM")).toString(), hoje), hoje,
        core::IndicesPreco::carrega(conexao)));
}

FISCORA_REGISTER_DOCUMENT(TFrm_Documento27)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento28)
