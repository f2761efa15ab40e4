#include "core/Globals.h"
#include "core/reports/DocumentReport.h"
#include "core/reports/ReportParts.h"
#include "core/reports/SlipReport.h"
#include "framework/data/Connection.h"

namespace {

const QString kTituloAlvara = QStringLiteral("A L V A R Á   D E   L I C E N Ç A   P A R A   ");

}  // namespace

// The DAM slip of an unpaid taxi fee charge (UM = IDPONTO, DOIS = PARCELA, TRES = ANO).
class TFrm_Boleto6 : public core::SlipReport {
public:
    explicit TFrm_Boleto6(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM Táxi"), false);
        setQuery(QStringLiteral(
            "SELECT A.IDPONTO, A.PARCELA, A.ANO, A.D_EMISSAO, A.D_VALIDADE, A.N_OCUPACAO, A.N_ISSQN, A.N_VALOR, "
            "A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_PAGAMENTO, "
            "A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, B.I_IDCONTRIBUINTE, C.CPF, C.CNPJ, C.CONTRIBUINTE, "
            "C.ENDERECO, C.BAIRRO, C.COMPLEMENTO, C.CIDADE, C.UF, C.CEP FROM TAXI A "
            "LEFT JOIN TAXI_PONTOS B ON A.IDPONTO = B.IDPONTO "
            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
            "WHERE A.D_PAGAMENTO IS NULL AND A.IDPONTO = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES"));
        // The point's box first: the second row of amounts moves it down with the rest.
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("000000"));
        setInscricao(QStringLiteral("Ponto Táxi :"), QStringLiteral("IDPONTO"));
        setValores(QList<QList<Valor>>{{{QStringLiteral("Taxa de Ocupação :"), QStringLiteral("N_OCUPACAO")},
                                        {QStringLiteral("Valor ISSQN :"), QStringLiteral("N_ISSQN")},
                                        {QStringLiteral("Valor Táxi :"), QStringLiteral("N_VALOR")},
                                        {QStringLiteral("Taxa Expediente :"), QStringLiteral("N_TEXPEDIENTE")}},
                                       {{QStringLiteral("Multa :"), QStringLiteral("N_MULTA")},
                                        {QStringLiteral("Juros :"), QStringLiteral("N_JUROS")},
                                        {QStringLiteral("Desconto :"), QStringLiteral("N_DESCONTO")},
                                        {QStringLiteral("Valor Documento :"), QStringLiteral("N_VALORFINAL")}}});
    }
};

// The taxi licence of a charge (UM = IDPONTO, DOIS = PARCELA, TRES = ANO), titled with the point's taxi type and
// signed by the taxi-licence signatories in force on the issue date.
class TFrm_Documento4 : public core::DocumentReport {
public:
    explicit TFrm_Documento4(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.IDPONTO, A.PARCELA, A.ANO, A.D_EMISSAO, A.D_VALIDADE, B.ENDERECOFISCAL, B.D_INICIOATIV, "
            "B.D_FIMATIV, B.I_IDCONTRIBUINTE, B.IDVEICULO, B.IDTAXITIPO, B.CNH, B.CNHCATEGORIA, B.INSCRICAO_MUNICIPAL, "
            "C.CONTRIBUINTE, C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, C.CPF, D.VEICULO, D.FABRICANTE, D.PLACA, D.CHASSI, "
            "D.CIDADEEMPLACAMENTO, D.ANO AS ANO_FABRICACAO, D.ANO_MODELO, D.RENAVAM, D.CATEGORIA, D.COMBUSTIVEL "
            "FROM TAXI A LEFT JOIN TAXI_PONTOS B ON A.IDPONTO = B.IDPONTO "
            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
            "LEFT JOIN VEICULOS D ON B.IDVEICULO = D.IDVEICULO "
            "WHERE A.IDPONTO = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES"));
        setAssinatura(core::DocumentoAssinado::Taxi, QStringLiteral("D_EMISSAO"));
        fw::report::Band& b = corpo();
        b.height = 230;
        b.addHorizontalLine({}, 0, 0, 190);
        LTitulo = &addTitulo(b, 3, kTituloAlvara, 10);
        const QString data = QStringLiteral("dd/MM/yyyy");
        addCampo(b, 0, 14, QStringLiteral("Ponto de Táxi :"), 27, QStringLiteral("IDPONTO"), 15);
        addCampo(b, 44, 14, QStringLiteral("Documento :"), 21, QStringLiteral("PARCELA"), 8);
        addCampo(b, 75, 14, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 12);
        addCampo(b, 99, 14, QStringLiteral("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 20, data);
        addCampo(b, 138, 14, QStringLiteral("Validade :"), 18, QStringLiteral("D_VALIDADE"), 32, data);
        const auto caixa = [&b](qreal y, qreal altura) { b.addShape({}, QRectF(0, y, 190, altura)); };
        caixa(22, 9);
        addCampo(b, 1, 24, QStringLiteral("Contribuinte :"), 26, QStringLiteral("I_IDCONTRIBUINTE"), 14, QStringLiteral("000000"));
        b.addField(QStringLiteral("CONTRIBUINTE"), QRectF(42, 24, 147, 5), QStringLiteral("CONTRIBUINTE"),
                   fw::report::reportFont(9, true));
        caixa(33, 17);
        addCampo(b, 1, 35, QStringLiteral("Endereço :"), 20, QStringLiteral("ENDERECO"), 168);
        addCampo(b, 1, 43, QStringLiteral("Bairro :"), 15, QStringLiteral("BAIRRO"), 60);
        addCampo(b, 78, 43, QStringLiteral("Município :"), 20, QStringLiteral("CIDADE"), 60);
        addCampo(b, 160, 43, QStringLiteral("UF :"), 9, QStringLiteral("UF"), 18);
        caixa(52, 9);
        addCampo(b, 1, 54, QStringLiteral("Ponto de Táxi :"), 27, QStringLiteral("IDPONTO"), 15).name = QStringLiteral("IDPONTO2");
        addCampo(b, 45, 54, QStringLiteral("CPF :"), 10, QStringLiteral("CPF"), 35);
        addCampo(b, 92, 54, QStringLiteral("CNH :"), 10, QStringLiteral("CNH"), 35);
        addCampo(b, 140, 54, QStringLiteral("Categoria :"), 19, QStringLiteral("CNHCATEGORIA"), 30);
        caixa(63, 25);
        addCampo(b, 1, 65, QStringLiteral("Veículo :"), 17, QStringLiteral("VEICULO"), 60);
        addCampo(b, 80, 65, QStringLiteral("Fabricante :"), 21, QStringLiteral("FABRICANTE"), 45);
        addCampo(b, 148, 65, QStringLiteral("Placa :"), 13, QStringLiteral("PLACA"), 28);
        addCampo(b, 1, 73, QStringLiteral("Chassi :"), 15, QStringLiteral("CHASSI"), 60);
        addCampo(b, 80, 73, QStringLiteral("Cidade do Emplacamento :"), 44, QStringLiteral("CIDADEEMPLACAMENTO"), 64);
        addCampo(b, 1, 81, QStringLiteral("Ano Fabricação :"), 29, QStringLiteral("ANO_FABRICACAO"), 20);
        addCampo(b, 55, 81, QStringLiteral("Ano Modelo :"), 22, QStringLiteral("ANO_MODELO"), 20);
        addCampo(b, 105, 81, QStringLiteral("Renavam :"), 18, QStringLiteral("RENAVAM"), 60);
        caixa(90, 9);
        addCampo(b, 1, 92, QStringLiteral("Endereço Fiscal :"), 31, QStringLiteral("ENDERECOFISCAL"), 100);
        addCampo(b, 134, 92, QStringLiteral("Inscrição Municipal :"), 36, QStringLiteral("INSCRICAO_MUNICIPAL"), 19);
        caixa(101, 9);
        addCampo(b, 1, 103, QStringLiteral("Categoria :"), 20, QStringLiteral("CATEGORIA"), 70).name = QStringLiteral("CATEGORIA2");
        addCampo(b, 95, 103, QStringLiteral("Combustível :"), 24, QStringLiteral("COMBUSTIVEL"), 70);
        caixa(112, 9);
        addCampo(b, 1, 114, QStringLiteral("Início das Atividades :"), 40, QStringLiteral("D_INICIOATIV"), 22, data);
        caixa(123, 30);
        OBS_TAXI = &b.addWrappingText(QStringLiteral("OBS_TAXI"), QRectF(2, 124, 186, 28), {}, fw::report::reportFont(9));
        caixa(155, 70);
        addSignatario(b, 180, 100, 90, core::LocalAssinatura::Acima);
        b.addHorizontalLine({}, 2, 212, 80);
        b.addLabel(QStringLiteral("LContribuinte"), QRectF(2, 212.5, 80, 5), QStringLiteral("Contribuinte"),
                   fw::report::reportFont(9), Qt::AlignHCenter | Qt::AlignTop);
        addSignatario(b, 212, 100, 90, core::LocalAssinatura::Abaixo);
    }

    fw::report::Label* LTitulo;
    fw::report::WrappingText* OBS_TAXI;

    // The type's name as stored follows the spaced-out title; the note is the organisation's.
    void preencheTextos(const QVariantMap&) override
    {
        fw::data::Connection& conexao = *core::parts::conexao();
        const QString tipo = cdsDados->isEmpty() ? QString() : cdsDados->field(QStringLiteral("IDTAXITIPO")).asString();
        LTitulo->text = kTituloAlvara + conexao.scalar(QStringLiteral("SELECT TIPO FROM TAXI_TIPOS WHERE IDTAXITIPO = :T"),
                                                       {{QStringLiteral("T"), tipo}})
                                            .toString();
        OBS_TAXI->text = conexao.scalar(QStringLiteral("SELECT OBS_TAXI FROM ORGAO WHERE CNPJ = :CNPJ"),
                                        {{QStringLiteral("CNPJ"), core::CNPJPrefeitura}})
                             .toString();
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto6)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento4)
