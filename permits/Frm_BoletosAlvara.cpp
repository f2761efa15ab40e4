#include "core/registers/SlipReport.h"

namespace {

// The DAM slip of a permit of one kind: the permit row by UM, DOIS and its taxpayer.
class BoletoAlvara : public core::SlipReport {
public:
    BoletoAlvara(QWidget* owner, const QString& tabela, const QString& titulo) : SlipReport(owner)
    {
        setTitulo(titulo, false);
        setQuery(QStringLiteral("SELECT A.IDALVARA, A.ANO, A.I_IDCONTRIBUINTE, A.D_EMISSAO, A.D_VALIDADE, A.TIPOALVARA, A.IDIMOVEL, "
                                "A.IDRECEITA, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, "
                                "A.D_VENCIMENTO, A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.D_PAGAMENTO, A.N_PAGAMENTO, "
                                "A.D_LIBERACAO, A.DIGITADO, A.ALTERADO, B.CPF, B.CNPJ, B.CONTRIBUINTE, B.ENDERECO, B.BAIRRO, "
                                "B.COMPLEMENTO, B.CIDADE, B.UF, B.CEP FROM %1 A LEFT JOIN CONTRIBUINTES B "
                                "ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE WHERE A.IDALVARA=:UM AND A.ANO=:DOIS")
                     .arg(tabela));
        setValores({{QStringLiteral("Valor Alvará :"), QStringLiteral("N_VALOR")},
                    {QStringLiteral("Taxa Expediente :"), QStringLiteral("N_TEXPEDIENTE")},
                    {QStringLiteral("Multa :"), QStringLiteral("N_MULTA")},
                    {QStringLiteral("Juros :"), QStringLiteral("N_JUROS")},
                    {QStringLiteral("Desconto :"), QStringLiteral("N_DESCONTO")},
                    {QStringLiteral("Valor Documento :"), QStringLiteral("N_VALORFINAL")}});
        setInscricao(QStringLiteral("Inscrição Imóvel :"), QStringLiteral("IDIMOVEL"));
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("IDALVARA"));
    }
};

}  // namespace

class TFrm_Boleto7 : public BoletoAlvara {
public:
    explicit TFrm_Boleto7(QWidget* owner = nullptr)
        : BoletoAlvara(owner, QStringLiteral("ALVARACONSTRUCAO"), QStringLiteral("DAM Alvará de Construção"))
    {
    }
};

class TFrm_Boleto12 : public BoletoAlvara {
public:
    explicit TFrm_Boleto12(QWidget* owner = nullptr) : BoletoAlvara(owner, QStringLiteral("ALVARAREFORMA"), QStringLiteral("DAM Alvará de Reforma"))
    {
    }
};

class TFrm_Boleto9 : public BoletoAlvara {
public:
    explicit TFrm_Boleto9(QWidget* owner = nullptr)
        : BoletoAlvara(owner, QStringLiteral("ALVARADESMEMBRAMENTO"), QStringLiteral("DAM Alvará de Desmembramento"))
    {
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto7)
FISCORA_REGISTER_SLIP(TFrm_Boleto12)
FISCORA_REGISTER_SLIP(TFrm_Boleto9)
