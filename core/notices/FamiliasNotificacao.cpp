#include "core/notices/FamiliasNotificacao.h"
#include "core/registers/ValoresVigentes.h"

namespace core {

FonteNotificacao FonteNotificacaoTLF(FaixaTLF faixa)
{
    FonteNotificacao f;
    f.dividas = {QStringLiteral("IDINSCRICAO"), {}, QStringLiteral("SUPER_TLF2"), QStringLiteral("TLF_PARCELAS"),
                 QStringLiteral("TLF"), {}};
    const QString coluna = faixa == FaixaTLF::Inscricao ? QStringLiteral("A.IDINSCRICAO") : QStringLiteral("A.I_IDCONTRIBUINTE");
    f.consultaDevedores = QStringLiteral(
        "SELECT A.IDINSCRICAO, A.D_INICIOATIVIDADES, A.TIPOATIVIDADE, A.I_IDCONTRIBUINTE, A.D_FIMATIVIDADES, "
        "B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO FROM TLF_INSCRICAO A "
        "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
        "WHERE %1 >= :PONTO1 AND %1 <= :PONTO2 AND A.D_FIMATIVIDADES IS NULL AND ")
        .arg(coluna)
        + ExisteDebitoAberto(f.dividas, QStringLiteral("A.IDINSCRICAO")) + QStringLiteral(" ORDER BY A.IDINSCRICAO");
    f.dividasDosDevedores = faixa == FaixaTLF::Contribuinte;
    return f;
}

FonteNotificacao FonteNotificacaoISSQN()
{
    FonteNotificacao f;
    f.dividas = {QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("SUPER_ISSQN2"), QStringLiteral("ISSQN_PARCELAS"),
                 QStringLiteral("ISSQN"), QStringLiteral("000")};
    // Each taxpayer once, however many launches it has.
    f.consultaDevedores = QStringLiteral(
        "SELECT DISTINCT A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO FROM ISSQN A "
        "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
        "WHERE A.I_IDCONTRIBUINTE >= :PONTO1 AND A.I_IDCONTRIBUINTE <= :PONTO2 AND ")
        + ExisteDebitoAberto(f.dividas, QStringLiteral("A.I_IDCONTRIBUINTE")) + QStringLiteral(" ORDER BY A.I_IDCONTRIBUINTE");
    f.dataReferencia = DataFixaNotificacao();
    return f;
}

ParametrosAtualizacao ParametrosNotificacaoIPTU(const fw::Money& taxa)
{
    ParametrosAtualizacao p;
    p.multaSemVencimento = false;  // a debt without due date is not late
    p.taxa = taxa;
    return p;
}

FonteNotificacao FonteNotificacaoIPTU(const QDate& hoje, int anoReferencia)
{
    FonteNotificacao f;
    f.dataReferencia = DataReferenciaNotificacao(hoje, anoReferencia);
    f.regra = ParametrosNotificacaoIPTU(TaxaExpedienteVigente(hoje));
    f.dividas = {QStringLiteral("IDIMOVEL"), {}, QStringLiteral("SUPER_IPTU2"), QStringLiteral("IPTU_PARCELAS"),
                 QStringLiteral("IPTU"), {}};
    f.consultaDevedores = QStringLiteral(
        "SELECT A.IDIMOVEL, A.IDIMOVEL AS COD_IMOVEL, A.I_IDCONTRIBUINTE AS COD_UNICO, A.I_IDLOGRADOURO AS COD_LOGRADOURO, "
        "A.NUMERO, B.CONTRIBUINTE AS NOME, B.CPF, B.CNPJ, C.LOGRADOURO, C.BAIRRO FROM IMOVEIS A "
        "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
        "LEFT JOIN LOGRADOUROS C ON A.I_IDLOGRADOURO = C.I_IDLOGRADOURO "
        "WHERE A.IDIMOVEL >= :PONTO1 AND A.IDIMOVEL <= :PONTO2 AND A.ISENTOIMUNE <> 'S' AND A.NULO <> 'S' AND ")
        + ExisteDebitoAberto(f.dividas, QStringLiteral("A.IDIMOVEL")) + QStringLiteral(" ORDER BY A.IDIMOVEL");
    return f;
}

std::vector<CampoDevedor> DevedorIPTU()
{
    CampoDevedor numero{QStringLiteral("N"), QStringLiteral("NUMERO")};
    numero.aoLado = true;
    return {{QStringLiteral("Inscrição :"), QStringLiteral("COD_IMOVEL")},
            {QStringLiteral("Proprietário :"), QStringLiteral("NOME")},
            {QStringLiteral("Endereço :"), QStringLiteral("LOGRADOURO")},
            numero,
            {QStringLiteral("Bairro :"), QStringLiteral("BAIRRO")}};
}

}  // namespace core
