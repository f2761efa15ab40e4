#include "tlf/Frm_Boleto1.h"

namespace {

const QString kSelecao = QStringLiteral("A.IDINSCRICAO = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES ORDER BY A.ANO, A.PARCELA");

}  // namespace

TFrm_Boleto1::TFrm_Boleto1(QWidget* owner) : TFrm_Boleto1(owner, kSelecao, QStringLiteral("A.IDINSCRICAO = :UM")) {}

TFrm_Boleto1::TFrm_Boleto1(QWidget* owner, const QString& selecao, const QString& selecaoDebitos) : SlipReport(owner)
{
    setTitulo(QStringLiteral("DAM TLF - Taxa de Localização e Funcionamento"));
    setQuery(QStringLiteral(
        "SELECT A.IDINSCRICAO, A.PARCELA, A.ANO, A.D_EMISSAO, A.D_VALIDADE, A.IDRECEITA, A.BB_NOSSONUM, A.BB_CBARRAS, "
        "A.BB_CBARRASN, A.BB_ASC, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, "
        "A.D_VENCIMENTO, A.D_PAGAMENTO, A.N_PAGAMENTO, A.D_LIBERACAO, A.DIGITADO, A.ALTERADO, B.IDIMOVEL, "
        "B.D_INICIOATIVIDADES, B.D_FIMATIVIDADES, B.ISENTO, B.I_IDCONTRIBUINTE, B.TIPOATIVIDADE, B.NIVEL1, C.CONTRIBUINTE, "
        "C.CPF, C.CNPJ, C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, C.CEP, C.COMPLEMENTO, D.NUMERO, D.I_IDLOGRADOURO, E.LOGRADOURO "
        "FROM TLF A LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO "
        "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE LEFT JOIN IMOVEIS D ON B.IDIMOVEL = D.IDIMOVEL "
        "LEFT JOIN LOGRADOUROS E ON D.I_IDLOGRADOURO = E.I_IDLOGRADOURO WHERE A.D_PAGAMENTO IS NULL AND ") + selecao);
    setValores(valoresDaCobranca(QStringLiteral("Valor TLF :")));
    setInscricao(QStringLiteral("Inscrição TLF :"), QStringLiteral("IDINSCRICAO"));
    setDebitosAnteriores({.sql = QStringLiteral("SELECT A.IDINSCRICAO, A.PARCELA, A.ANO, A.N_VALORFINAL, A.D_VENCIMENTO FROM TLF A "
                                                "WHERE A.D_PAGAMENTO IS NULL AND A.ANO IN (:ANO5, :ANO4, :ANO3, :ANO2, :ANO1) AND ") +
                                 selecaoDebitos +
                                 QStringLiteral(" ORDER BY A.IDINSCRICAO, A.D_VENCIMENTO DESC, A.ANO DESC, A.PARCELA DESC"),
                          .chave = QStringLiteral("IDINSCRICAO")});
}

FISCORA_REGISTER_SLIP(TFrm_Boleto1)
