#include "core/reports/DocumentReport.h"
#include "core/reports/ListReport.h"
#include "core/reports/SlipReport.h"

// The printouts of an ITBI assessment, opened with UM = IDITBI and DOIS = ANO: the information guide and the
// DAM slip; and the list of every assessment, opened from the main menu.

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kDinheiro = QStringLiteral("###,###,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");
const QString kChave = QStringLiteral(" WHERE A.IDITBI = :UM AND A.ANO = :DOIS");

// The columns of both parties under one suffix: B is the buyer, C the seller.
QString parte(const char* tabela, const char* sufixo, std::initializer_list<const char*> colunas)
{
    QStringList lista;
    for (const char* c : colunas) lista << QStringLiteral("%1.%2 AS %2_%3").arg(QLatin1String(tabela), QLatin1String(c), QLatin1String(sufixo));
    return lista.join(u", ");
}

}  // namespace

// The information guide: the parties, the property and its registry, the tax computation and the signatures.
class TFrm_Documento1 : public core::DocumentReport {
public:
    explicit TFrm_Documento1(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        const auto colunasParte = {"CPF", "CNPJ", "ENDERECO", "BAIRRO", "CEP", "CIDADE", "UF"};
        setQuery(QStringLiteral("SELECT A.*, B.CONTRIBUINTE AS ADQUIRENTE, C.CONTRIBUINTE AS TRANSMITENTE, ") +
                 parte("B", "ADQUIRENTE", colunasParte) + QStringLiteral(", ") + parte("C", "TRANSMITENTE", colunasParte) +
                 QStringLiteral(", D.I_IDLOGRADOURO, D.NUMERO, D.N_AREATERRENO, D.N_AREACONSTRUIDA, D.N_VVENAL, D.N_IPTUTOTAL, "
                                "E.LOGRADOURO, E.BAIRRO AS BAIRRO_LOGRADOURO, E.CEP AS CEP_LOGRADOURO FROM ITBI A"
                                " LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDADQUIRENTE"
                                " LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = A.I_IDTRANSMITENTE"
                                " LEFT JOIN IMOVEIS D ON D.IDIMOVEL = A.IDIMOVEL"
                                " LEFT JOIN LOGRADOUROS E ON E.I_IDLOGRADOURO = D.I_IDLOGRADOURO") +
                 kChave);
        setAssinatura(core::DocumentoAssinado::ITBI, QStringLiteral("D_EMISSAO"));

        Band& b = corpo();
        b.height = 215;
        addTitulo(b, 2, QStringLiteral("G U I A   D E   I N F O R M A Ç Ã O   D O   I T B I"));
        LIsento = &b.addLabel(QStringLiteral("LIsento"), QRectF(0, 10, 190, 7), {}, reportFont(14, true), Qt::AlignHCenter | Qt::AlignTop);
        addCampo(b, 0, 18, QStringLiteral("Documento :"), 22, QStringLiteral("IDITBI"), 30);
        addCampo(b, 70, 18, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 20);
        addCampo(b, 130, 18, QStringLiteral("Emissão :"), 18, QStringLiteral("D_EMISSAO"), 30, kData);

        quadroParte(b, 25, QStringLiteral("ADQUIRENTE :"), QStringLiteral("ADQUIRENTE"));
        quadroParte(b, 50, QStringLiteral("TRANSMITENTE :"), QStringLiteral("TRANSMITENTE"));

        b.addLabel(QStringLiteral("Rotulo_IMOVEL"), QRectF(0, 76, 45, 7), QStringLiteral("I M Ó V E L : "), reportFont(14, true));
        b.addField(QStringLiteral("IDIMOVEL"), QRectF(45, 76, 145, 7), QStringLiteral("IDIMOVEL"), reportFont(14, true));

        b.addShape(QStringLiteral("QuadroImovel"), QRectF(0, 84, 190, 66));
        const auto linha = [](int n) { return 86.0 + 6 * n; };
        addCampo(b, 2, linha(0), QStringLiteral("LOGRADOURO :"), 27, QStringLiteral("LOGRADOURO"), 105);
        addCampo(b, 140, linha(0), QStringLiteral("NÚMERO :"), 19, QStringLiteral("NUMERO"), 29);
        b.addLabel(QStringLiteral("Rotulo_COMPLEMENTO"), QRectF(2, linha(1), 30, 5), QStringLiteral("COMPLEMENTO :"), reportFont(9, true));
        addCampo(b, 70, linha(1), QStringLiteral("BAIRRO :"), 17, QStringLiteral("BAIRRO_LOGRADOURO"), 50);
        addCampo(b, 140, linha(1), QStringLiteral("CEP :"), 11, QStringLiteral("CEP_LOGRADOURO"), 37);
        addCampo(b, 2, linha(2), QStringLiteral("LOCALIZAÇÃO :"), 29, QStringLiteral("LOCALIZACAO"), 37);
        addCampo(b, 70, linha(2), QStringLiteral("PAVIMENTO :"), 24, QStringLiteral("PAVIMENTO"), 35);
        addCampo(b, 130, linha(2), QStringLiteral("UTILIZAÇÃO :"), 25, QStringLiteral("UTILIZACAO"), 33);
        addCampo(b, 2, linha(3), QStringLiteral("ÁREA TERRENO :"), 30, QStringLiteral("N_AREATERRENO"), 25, kDinheiro);
        b.addLabel({}, QRectF(57, linha(3), 8, 5), QStringLiteral("M²"), reportFont(9));
        addCampo(b, 70, linha(3), QStringLiteral("ÁREA CONSTRUIDA :"), 37, QStringLiteral("N_AREACONSTRUIDA"), 25, kDinheiro);
        b.addLabel({}, QRectF(132, linha(3), 8, 5), QStringLiteral("M²"), reportFont(9));
        addCampo(b, 140, linha(3), QStringLiteral("IDADE :"), 15, QStringLiteral("N_IDADE"), 33);
        addCampo(b, 2, linha(4), QStringLiteral("VALOR DECLARADO :"), 38, QStringLiteral("N_VIMOVEL"), 45, kDinheiro);
        addCampo(b, 95, linha(4), QStringLiteral("VALOR VENAL :"), 28, QStringLiteral("N_VVENAL"), 45, kDinheiro);
        addCampo(b, 2, linha(5), QStringLiteral("DOCUMENTO LEGAL :"), 38, QStringLiteral("DOCUMENTOLEGAL"), 10);
        addCampo(b, 55, linha(5), QStringLiteral("CARTÓRIO :"), 22, QStringLiteral("CARTORIO"), 111);
        addCampo(b, 2, linha(6), QStringLiteral("LIVRO :"), 15, QStringLiteral("LIVRO"), 35);
        addCampo(b, 55, linha(6), QStringLiteral("FOLHAS :"), 18, QStringLiteral("FOLHAS"), 40);
        addCampo(b, 120, linha(6), QStringLiteral("DATA REGISTRO :"), 33, QStringLiteral("D_REGISTRO"), 35, kData);
        addCampo(b, 2, linha(7), QStringLiteral("TIPO DE TRANSMISSÃO :"), 44, QStringLiteral("TIPO_TRANSMISSAO"), 45);
        addCampo(b, 95, linha(7), QStringLiteral("NATUREZA DA TRANSMISSÃO :"), 52, QStringLiteral("NATUREZA_TRANSMISSAO"), 41);
        b.addLabel(QStringLiteral("Rotulo_DESCRICAOIMOVEL"), QRectF(2, linha(8), 45, 5), QStringLiteral("DESCRIÇÃO DO IMÓVEL :"),
                   reportFont(9, true));
        QRDescricao = &b.addMemo(QStringLiteral("DESCRICAOIMOVEL"), QRectF(47, linha(8), 141, 11), {}, reportFont(7));

        b.addShape(QStringLiteral("QuadroValores"), QRectF(0, 153, 190, 20));
        addCampo(b, 2, 155, QStringLiteral("BASE DE CÁLCULO S/Financ. :"), 50, QStringLiteral("N_VSEMFINANC"), 26, kDinheiro);
        addCampo(b, 80, 155, QStringLiteral("ALÍQUOTA S/Financ. :"), 38, QStringLiteral("N_ALIQUOTASF"), 12, kDinheiro);
        addCampo(b, 131, 155, QStringLiteral("VALOR ITBI S/Financ. :"), 40, QStringLiteral("N_ITBISF"), 19, kDinheiro);
        addCampo(b, 2, 161, QStringLiteral("BASE DE CÁLCULO C/Financ. :"), 50, QStringLiteral("N_VCOMFINANC"), 26, kDinheiro);
        addCampo(b, 80, 161, QStringLiteral("ALÍQUOTA C/Financ. :"), 38, QStringLiteral("N_ALIQUOTACF"), 12, kDinheiro);
        addCampo(b, 131, 161, QStringLiteral("VALOR ITBI C/Financ. :"), 40, QStringLiteral("N_ITBICF"), 19, kDinheiro);
        addCampo(b, 2, 167, QStringLiteral("VALOR ITBI :"), 25, QStringLiteral("N_ITBI"), 40, kDinheiro);

        b.addHorizontalLine(QStringLiteral("LinhaContribuinte"), 0, 200, 80);
        b.addLabel(QStringLiteral("LContribuinte"), QRectF(0, 200.5, 80, 5), QStringLiteral("Contribuinte"), reportFont(9),
                   Qt::AlignHCenter | Qt::AlignTop);
        addSignatario(b, 200);
    }

    fw::report::Label* LIsento;
    fw::report::Memo* QRDescricao;

protected:
    // The stamp under the title only on an exempt assessment; the description in its small box.
    void preencheTextos(const QVariantMap&) override
    {
        const bool isento = !cdsDados->isEmpty() && cdsDados->field(QStringLiteral("ISENTO")).asString() == u"S";
        LIsento->text = isento ? QStringLiteral("I S E N T O") : QString();
        QRDescricao->text = cdsDados->isEmpty() ? QString() : cdsDados->field(QStringLiteral("DESCRICAOIMOVEL")).asString();
    }

private:
    // A party's frame: name, CPF and CNPJ, address, district, city, state and postal code.
    void quadroParte(Band& b, qreal y, const QString& rotulo, const QString& sufixo)
    {
        const auto c = [&](const char* coluna) { return QLatin1String(coluna) + QStringLiteral("_") + sufixo; };
        b.addShape(QStringLiteral("Quadro") + sufixo, QRectF(0, y, 190, 22));
        addCampo(b, 2, y + 2, rotulo, 32, sufixo, 150);
        addCampo(b, 2, y + 7, QStringLiteral("CPF :"), 11, c("CPF"), 50);
        addCampo(b, 95, y + 7, QStringLiteral("CNPJ :"), 13, c("CNPJ"), 60);
        addCampo(b, 2, y + 12, QStringLiteral("ENDEREÇO :"), 23, c("ENDERECO"), 163);
        addCampo(b, 2, y + 17, QStringLiteral("BAIRRO :"), 17, c("BAIRRO"), 48);
        addCampo(b, 70, y + 17, QStringLiteral("CIDADE : "), 18, c("CIDADE"), 45);
        addCampo(b, 135, y + 17, QStringLiteral("U F :"), 10, c("UF"), 8);
        addCampo(b, 155, y + 17, QStringLiteral("CEP :"), 11, c("CEP"), 23);
    }
};

// The DAM slip: the buyer pays; the bases, rates and taxes over the charge amounts; no instalment.
class TFrm_Boleto3 : public core::SlipReport {
public:
    explicit TFrm_Boleto3(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM ITBI - Imposto de Transmissão de Bens e Imóveis"), false);
        setQuery(QStringLiteral(
                     "SELECT A.*, B.CONTRIBUINTE, B.CONTRIBUINTE AS CONTRIBUINTE_ADQUIRENTE, B.ENDERECO, B.BAIRRO, B.COMPLEMENTO, "
                     "B.CEP, B.CIDADE, B.UF, B.CPF, B.CNPJ, C.CPF AS CPF_TRANSMITENTE, C.CNPJ AS CNPJ_TRANSMITENTE FROM ITBI A"
                     " LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDADQUIRENTE"
                     " LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = A.I_IDTRANSMITENTE") +
                 kChave);
        setCodigoContribuinte(QStringLiteral("I_IDADQUIRENTE"), {}, QStringLiteral("000000"));
        setInscricao(QStringLiteral("Inscrição Imóvel :"), QStringLiteral("IDIMOVEL"));
        setParcelaFixa({});
        setNumeroDocumento(QStringLiteral("IDITBI"));
        setValores(QList<QList<Valor>>{
            {{QStringLiteral("Vlr. S/Financiamento :"), QStringLiteral("N_VSEMFINANC")},
             {QStringLiteral("Alíquota S/Financiamento :"), QStringLiteral("N_ALIQUOTASF")},
             {QStringLiteral("ITBI S/Financiamento :"), QStringLiteral("N_ITBISF")},
             {QStringLiteral("Vlr. C/Financiamento :"), QStringLiteral("N_VCOMFINANC")},
             {QStringLiteral("Alíquota C/Financiamento :"), QStringLiteral("N_ALIQUOTACF")},
             {QStringLiteral("ITBI C/Financiamento :"), QStringLiteral("N_ITBICF")}},
            valoresDaCobranca(QStringLiteral("Valor Total ITBI :"))});
    }
};

// Every assessment: number, year and issue date.
class TFrm_Relatorio78 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio78(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ITBI"), QStringLiteral("IDITBI"))
    {
        setQuery(QStringLiteral("SELECT A.IDITBI, A.ANO, A.D_EMISSAO FROM ITBI A ORDER BY A.IDITBI, A.ANO"));
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento1)
FISCORA_REGISTER_SLIP(TFrm_Boleto3)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio78)
