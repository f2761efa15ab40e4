#include "documents/Frm_Certidoes.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/reports/ListReport.h"
#include "core/reports/SlipReport.h"
#include "core/startup/dmPrincipal.h"
#include "documents/DecisaoCertidao.h"

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kData = QStringLiteral("dd/MM/yyyy");

// The certificate row with its taxpayer, as the certificates and the slip read it.
const QString kCertidao = QStringLiteral(
    "SELECT A.IDCERTIDAO, A.ANO, A.I_IDCONTRIBUINTE, A.D_EMISSAO, A.D_VALIDADE, A.B_OBSERVACAO, A.N_VALOR, "
    "A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.BB_NOSSONUM, "
    "A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.D_PAGAMENTO, A.N_PAGAMENTO, A.D_LIBERACAO, A.DIGITADO, A.ALTERADO, "
    "B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO, B.COMPLEMENTO, B.BAIRRO, B.CEP, B.CIDADE, B.UF, B.INSCRICAO_ANTIGA "
    "FROM CERTIDAO A LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
    "WHERE A.IDCERTIDAO = :UM AND A.ANO = :DOIS");

QFont courier()
{
    QFont f(QStringLiteral("Courier New"), 10, QFont::Bold);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

}  // namespace

CertidaoContribuinte::CertidaoContribuinte(QWidget* owner, bool positiva) : DocumentReport(owner), positiva_(positiva)
{
    setQuery(kCertidao);
    setAssinatura(core::DocumentoAssinado::Certidao, QStringLiteral("D_EMISSAO"));
    const qreal w = QR_Relatorio.bandWidth();
    Band& b = corpo();
    b.addHorizontalLine(QStringLiteral("Linha"), 0, 0, w);
    b.addLabel(QStringLiteral("LTitulo"), QRectF(0, 2, w, 8),
               positiva ? QStringLiteral("C E R T I D Ã O   P O S I T I V A   D E   D É B I T O S")
                        : QStringLiteral("C E R T I D Ã O   N E G A T I V A   D E   D É B I T O S"),
               reportFont(15, true), Qt::AlignHCenter | Qt::AlignTop);
    addCampo(b, 0, 12, QStringLiteral("Inscrição :"), 19, QStringLiteral("I_IDCONTRIBUINTE"), 16, QStringLiteral("000000"));
    addCampo(b, 36, 12, QStringLiteral("Documento :"), 21, QStringLiteral("IDCERTIDAO"), 16);
    addCampo(b, 74, 12, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 12);
    addCampo(b, 97, 12, QStringLiteral("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 22, kData);
    addCampo(b, 137, 12, QStringLiteral("Validade :"), 18, QStringLiteral("D_VALIDADE"), 22, kData);

    b.addShape(QStringLiteral("QuadroContribuinte"), QRectF(0, 19, w, 56));
    QRRichText3 = &addTexto(b, QStringLiteral("QRRichText3"), QRectF(2, 21, w - 4, 14), {});
    QRRichText3->font = courier();
    addCampo(b, 2, 37, QStringLiteral("Contribuinte :"), 26, QStringLiteral("CONTRIBUINTE"), w - 30);
    addCampo(b, 2, 43, QStringLiteral("CPF :"), 11, QStringLiteral("CPF"), 50);
    addCampo(b, 95, 43, QStringLiteral("CNPJ :"), 12, QStringLiteral("CNPJ"), 60);
    // Printed empty: the value field is bound to nothing.
    b.addLabel(QStringLiteral("Rotulo_NomeFantasia"), QRectF(2, 49, 30, 5), QStringLiteral("Nome Fantasia :"), reportFont(9, true));
    addCampo(b, 2, 55, QStringLiteral("Endereço :"), 20, QStringLiteral("ENDERECO"), w - 24);
    addCampo(b, 2, 61, QStringLiteral("Bairro :"), 15, QStringLiteral("BAIRRO"), 60);
    addCampo(b, 80, 61, QStringLiteral("Cidade :"), 16, QStringLiteral("CIDADE"), 60);
    addCampo(b, 160, 61, QStringLiteral("UF :"), 9, QStringLiteral("UF"), 10);
    b.addLabel(QStringLiteral("Rotulo_InscricaoAtual"), QRectF(2, 67, 50, 5), QStringLiteral("Inscrição Municipal Atual :"),
               reportFont(9, true));
    b.addField(QStringLiteral("InscricaoAtual"), QRectF(52, 67, 30, 5), QStringLiteral("I_IDCONTRIBUINTE"), reportFont(9),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("000000"));

    b.addShape(QStringLiteral("QuadroDeclaracao"), QRectF(0, 78, w, 26));
    QRRichText1 = &addTexto(b, QStringLiteral("QRRichText1"), QRectF(2, 80, w - 4, 22), {});
    QRRichText1->font = courier();
    b.height = 106;
    // The negative certificate closes its body; the positive one closes after its list of debts.
    if (positiva) {
        addFecho(fecho(), 8);
    } else {
        addFecho(b, b.height);
        b.height += 82;
    }
}

void CertidaoContribuinte::addFecho(Band& band, qreal y)
{
    const qreal w = QR_Relatorio.bandWidth();
    band.addShape(QStringLiteral("QuadroObservacao"), QRectF(0, y, w, 30));
    band.addLabel(QStringLiteral("LObs"), QRectF(2, y + 2, 14, 5), QStringLiteral("Obs. :"), reportFont(9, true));
    QRRichText2 = &addTexto(band, QStringLiteral("QRRichText2"), QRectF(16, y + 2, w - 18, 26), {});
    QRRichText2->font = courier();
    band.addShape(QStringLiteral("QuadroData"), QRectF(0, y + 33, w, 46));
    LDataExtenso = &band.addLabel(QStringLiteral("LDataExtenso"), QRectF(0, y + 37, w, 6), {}, reportFont(10, true),
                                  Qt::AlignHCenter | Qt::AlignTop);
    addSignatario(band, y + 62, (w - 100) / 2, 100);
    if (&band != &corpo()) band.height = y + 80;
}

QString CertidaoContribuinte::Declaracao(bool positiva)
{
    return QStringLiteral("O mesmo encontra-se com sua situação fiscal %1 com a Fazenda Municipal com referência aos "
                          "tributos cobrados por esta repartição. Ressalvando a mesma o direito de cobrar débitos "
                          "anteriores ou que vierem a ser apurados.")
        .arg(positiva ? QStringLiteral("irregular") : QStringLiteral("regularizada"));
}

// Nothing between TRATAMENTO and MUNICIPIO: a separator, where wanted, is stored in TRATAMENTO.
QString CertidaoContribuinte::FraseAbertura(fw::data::Connection& conexao)
{
    return conexao
        .scalar(QStringLiteral("SELECT COALESCE(TRATAMENTO, '') || COALESCE(MUNICIPIO, '') || ' ' || COALESCE(UF, '') || ' ' || "
                               "COALESCE(EXCELENCIA, '') || ' ' || COALESCE(GESTOR, '') FROM ORGAO WHERE CNPJ = :CNPJ"),
                {{QStringLiteral("CNPJ"), core::CNPJPrefeitura}})
               .toString() +
           QStringLiteral(" CONCEDE a presente CERTIDÃO ao : ");
}

void CertidaoContribuinte::preencheTextos(const QVariantMap&)
{
    const fw::data::ClientDataset& linha = *cdsDados;
    QRRichText1->text = Declaracao(positiva_);
    QRRichText2->text = linha.isEmpty() ? QString() : linha.field(QStringLiteral("B_OBSERVACAO")).asString();
    QRRichText3->text = FraseAbertura(*core::dmPrincipal()->KDConnection);
    LDataExtenso->text =
        linha.isEmpty() ? QString() : core::DataPorExtenso(core::CidadePrefeitura, linha.field(QStringLiteral("D_EMISSAO")).asDate());
}

TFrm_Documento18::TFrm_Documento18(QWidget* owner) : CertidaoContribuinte(owner, true), Debitos(*this, corpo().height) {}

void TFrm_Documento18::preencheTextos(const QVariantMap& parametros)
{
    CertidaoContribuinte::preencheTextos(parametros);
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    const QDate referencia = parametros.value(QStringLiteral("REFERENCIA"), core::Hoje()).toDate();
    const int contribuinte = cdsDados->isEmpty() ? 0 : cdsDados->field(QStringLiteral("I_IDCONTRIBUINTE")).asInteger();
    Debitos.preenche(registers::MontaListaCertidao(
        documents::DebitosContribuinte(conexao, contribuinte, referencia, core::AnoDivida1), referencia,
        core::IndicesPreco::carrega(conexao)));
}

// The fee slip of a certificate.
class TFrm_Boleto19 : public core::SlipReport {
public:
    explicit TFrm_Boleto19(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM Certidão Negativa"), false);
        setQuery(kCertidao);
        setValores(valoresDaCobranca(QStringLiteral("Valor Certidão :")));
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("000000"));
        setReferenciaSemInscricao();
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("IDCERTIDAO"));
    }
};

class TFrm_Relatorio91 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio91(QWidget* owner = nullptr)
        : ListaEmissoes(owner, QStringLiteral("CERTIDAO"), QStringLiteral("IDCERTIDAO"))
    {
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento17)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento18)
FISCORA_REGISTER_SLIP(TFrm_Boleto19)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio91)
