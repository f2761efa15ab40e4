#include "core/reports/SlipReport.h"

namespace {

// A charge of a taxpayer valued on services (ISSQN launch, income tax), not split: one open row by UM, DOIS.
class SlipServicos : public core::SlipReport {
public:
    SlipServicos(QWidget* owner, const QString& tabela, const QString& chave, const QString& titulo, const QString& imposto)
        : SlipReport(owner)
    {
        setTitulo(titulo, false);
        setQuery(QStringLiteral("SELECT A.%1, A.ANO, A.D_EMISSAO, A.I_IDCONTRIBUINTE, A.REFERENTE, A.RETIDONAFONTE, A.BB_NOSSONUM, "
                                "A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.N_VSERVICOS, A.N_ALIQUOTA, A.N_VALOR, A.N_TEXPEDIENTE, "
                                "A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_PAGAMENTO, A.N_PAGAMENTO, "
                                "A.D_LIBERACAO, B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO, B.COMPLEMENTO, B.BAIRRO, B.CIDADE, B.UF, "
                                "B.CEP FROM %2 A LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                                "WHERE A.D_PAGAMENTO IS NULL AND A.%1=:UM AND A.ANO=:DOIS")
                     .arg(chave, tabela));
        setValores(valoresDaCobranca(QStringLiteral("Valor %1 :").arg(imposto),
                                     {{QStringLiteral("Base de cálculo %1 :").arg(imposto), QStringLiteral("N_VSERVICOS")},
                                      {QStringLiteral("Alíquota :"), QStringLiteral("N_ALIQUOTA")}}));
        setReferencia(QStringLiteral("REFERENTE"));
        setInscricao(QStringLiteral("Parcela :"), {}, QStringLiteral("00"));
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(chave);
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Cód. Contribuinte :"));
    }
};

}  // namespace

// The DAM slip of an ISSQN launch.
class TFrm_Boleto2 : public SlipServicos {
public:
    explicit TFrm_Boleto2(QWidget* owner = nullptr)
        : SlipServicos(owner, QStringLiteral("ISSQN"), QStringLiteral("IDISSQN"),
                       QStringLiteral("DAM ISSQN - Imposto sobre serviços de qualquer natureza"), QStringLiteral("ISSQN"))
    {
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto2)

// The DAM slip of an income-tax charge.
class TFrm_Boleto17 : public SlipServicos {
public:
    explicit TFrm_Boleto17(QWidget* owner = nullptr)
        : SlipServicos(owner, QStringLiteral("IR"), QStringLiteral("IDIR"), QStringLiteral("DAM IR - Imposto de Renda"), QStringLiteral("IR"))
    {
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto17)

// The DAM slip of a stand-alone service invoice: the provider pays; no earlier debts, no inscription box.
class TFrm_Boleto16 : public core::SlipReport {
public:
    explicit TFrm_Boleto16(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM Nota Avulsa"), false);
        setQuery(QStringLiteral(
            "SELECT A.IDNOTA, A.ANO, A.D_EMISSAO, A.I_IDPRESTADOR, A.I_IDTOMADOR, A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, "
            "A.BB_ASC, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, "
            "A.D_PAGAMENTO, A.N_PAGAMENTO, A.D_LIBERACAO, A.RETIDO, A.IDRECEITA, A.N_ALIQUOTA, A.N_TOTALNOTA, A.DIGITADO, "
            "A.ALTERADO, B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, B.CPF, B.CNPJ, B.CONTRIBUINTE, B.ENDERECO, "
            "B.COMPLEMENTO, B.BAIRRO, B.CIDADE, B.UF, B.CEP, C.CPF AS CPF_TOMADOR, C.CNPJ AS CNPJ_TOMADOR "
            "FROM NOTAAVULSA A LEFT JOIN CONTRIBUINTES B ON A.I_IDPRESTADOR = B.I_IDCONTRIBUINTE "
            "LEFT JOIN CONTRIBUINTES C ON A.I_IDTOMADOR = C.I_IDCONTRIBUINTE WHERE A.D_PAGAMENTO IS NULL AND A.IDNOTA=:UM"));
        setValores(valoresDaCobranca(QStringLiteral("Valor Nota :"),
                                     {{QStringLiteral("Base de cálculo ISSQN :"), QStringLiteral("N_TOTALNOTA")},
                                      {QStringLiteral("Alíquota :"), QStringLiteral("N_ALIQUOTA")}}));
        setReferenciaSemInscricao();
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("IDNOTA"));
        setCodigoContribuinte(QStringLiteral("I_IDPRESTADOR"), QStringLiteral("Cód. Contribuinte :"));
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto16)
