/*
 * Moves IPTU debts between the open table and the table of debts held under an agreement, and
 * works out the agreement's surcharges and instalments. Both directions go through one
 * copy-then-delete routine driven by a single column list, so the copy and the removal take effect
 * together. The database functions keep no state of their own and work on the caller's connection.
 * The surcharge, refusal and preview functions touch no database: they take values already read
 * and return figures or texts, with an empty refusal meaning the preview may be built.
 */
#include "iptu/ParcelamentoIPTU.h"
#include "core/Rotinas.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/debts/DivisaoParcelas.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/text/PtBr.h"

namespace iptu {

namespace {

// The columns IPTU and IPTU_APARCELAR share besides the agreement's number and year, and how a moved value is
// written: amounts never empty, the agreement's texts never NULL, the rest as they are.
const QStringList& colunasComuns()
{
    // The INSERT's column list and its SELECT list are both built from this order, which keeps
    // names and values aligned. A shared column left out would be lost, since the source row is
    // deleted after the copy. PARCELAMENTO and PARCELAMENTOANO stay out because move() writes them
    // itself.
    static const QStringList colunas{
        "IDIMOVEL",     "PARCELA",     "ANO",         "N_VALOR",     "N_TEXPEDIENTE", "N_TLIMPEZA",   "N_TMELHORIA",
        "N_TAXAS",      "N_MULTA",     "N_JUROS",     "N_DESCONTO",  "N_VALORFINAL",  "D_VENCIMENTO", "N_PAGAMENTO",
        "D_PAGAMENTO",  "D_LIBERACAO", "D_ORIGINAL",  "N_ORIGINAL",  "BB_NOSSONUM",   "BB_CBARRAS",   "BB_CBARRASN",
        "BB_ASC",       "ALTERADO",    "DIGITADO",    "N_IPTULIQUIDO", "BB_CEDENTE",  "IDRECEITA",    "BRADESCO_06",
        "BRADESCO_07",  "BRADESCO_11", "BRADESCO_12", "BB_BANCOBAIXA", "N_DIVIDAATIVA", "N_VALORVENAL", "D_PROCLOTE",
        "D_EMISSAO"};
    return colunas;
}

// Yields an SQL expression, not a value: N_MULTA becomes COALESCE(A.N_MULTA, 0), while
// D_VENCIMENTO becomes A.D_VENCIMENTO and keeps its NULL. The alias A has to match the one in
// move()'s FROM clause.
QString valorCopiado(const QString& coluna)
{
    static const QStringList textosDoAcordo{"BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC",
                                            "ALTERADO",    "DIGITADO",   "BB_CEDENTE",  "IDRECEITA"};
    // These two carry the N_ prefix but are copied as they are, so a NULL in them survives the
    // move instead of turning into 0.
    if (coluna.startsWith(QLatin1String("N_")) && coluna != QLatin1String("N_DIVIDAATIVA") &&
        coluna != QLatin1String("N_VALORVENAL"))
        return QStringLiteral("COALESCE(A.%1, 0)").arg(coluna);
    if (textosDoAcordo.contains(coluna)) return QStringLiteral("COALESCE(A.%1, '')").arg(coluna);
    return QStringLiteral("A.") + coluna;
}

// ANO is the debt's own year and ACORDO_ANO the agreement's; the two may differ, as when a 2021
// debt enters a 2024 agreement.
fw::data::Params parametros(const AcordoIPTU& acordo, const DebitoIPTU& debito)
{
    return {{QStringLiteral("NUMERO"), acordo.numero}, {QStringLiteral("ACORDO_ANO"), acordo.ano},
            {QStringLiteral("IMOVEL"), debito.imovel}, {QStringLiteral("PARCELA"), debito.parcela},
            {QStringLiteral("ANO"), debito.ano}};
}

// Copies the debt from `origem` into `destino` and removes it from `origem`, in one transaction.
void move(fw::data::Connection& conexao, const QString& destino, const QString& origem, const QString& filtroOrigem,
          const AcordoIPTU& acordo, const DebitoIPTU& debito)
{
    QStringList valores;
    for (const QString& coluna : colunasComuns()) valores << valorCopiado(coluna);
    // The same condition selects the row to copy and the row to delete, so both statements must
    // alias the source table as A. The extra filter is appended as it stands and has to bring its
    // own leading AND.
    const QString chave = QStringLiteral("A.IDIMOVEL = :IMOVEL AND A.PARCELA = :PARCELA AND A.ANO = :ANO") + filtroOrigem;
    const fw::data::Params p = parametros(acordo, debito);
    try {
        fw::data::Transaction transacao(conexao);
        // The copy has to run before the removal because it reads the source row. The casts give
        // the two parameters a type, as a select list offers no column to take it from.
        const int copiadas = conexao.execute(
            QStringLiteral("INSERT INTO %1 (PARCELAMENTO, PARCELAMENTOANO, %2) SELECT CAST(:NUMERO AS VARCHAR(6)), "
                           "CAST(:ACORDO_ANO AS VARCHAR(4)), %3 FROM %4 A WHERE %5")
                .arg(destino, colunasComuns().join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), origem, chave),
            p);
        const int removidas = conexao.execute(QStringLiteral("DELETE FROM %1 A WHERE %2").arg(origem, chave), p);
        // Exactly one row must be copied and one removed. Zero means the debt has already left the
        // source table, and throwing here leaves the block before the commit, so neither statement
        // lasts.
        if (copiadas != 1 || removidas != 1)
            throw fw::Error(QStringLiteral("o documento %1/%2 de %3 não está mais em %4.")
                                .arg(debito.parcela, debito.ano, debito.imovel, origem));
        transacao.commit();
    } catch (const fw::Error& erro) {
        // Also catches the row-count error thrown above, so database refusals and a vanished debt
        // reach the caller with the same prefix. The transaction object is already destroyed when
        // this runs.
        throw fw::Error(QStringLiteral("Atenção, documento não movido:\r") + erro.message());
    }
}

}  // namespace

QString NovoNumeroParcelamentoIPTU(fw::data::Connection& conexao)
{
    // Both tables hold six-digit numbers, so the greatest text is the greatest number.
    const QVariant maior = conexao.scalar(QStringLiteral(
        "SELECT MAX(N) FROM (SELECT MAX(PARCELAMENTO) AS N FROM PARCELAMENTO_IPTU UNION ALL "
        "SELECT MAX(IDREGISTRO) FROM SUPER_IPTU) X"));
    // With both tables empty MAX gives NULL, whose text does not convert; ok stays false, the
    // count starts from 0 and the result is "000001".
    bool ok = false;
    const qlonglong atual = maior.toString().trimmed().toLongLong(&ok);
    return QString::number((ok ? atual : 0) + 1).rightJustified(6, QLatin1Char('0'));
}

int DebitosMovidos(fw::data::Connection& conexao, const AcordoIPTU& acordo)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM IPTU_APARCELAR WHERE PARCELAMENTO = :N AND PARCELAMENTOANO = :A"),
                {{QStringLiteral("N"), acordo.numero}, {QStringLiteral("A"), acordo.ano}})
        .toInt();
}

// In IPTU_PARCELAS the agreement's year is in ANO, whereas in IPTU_APARCELAR ANO is the debt's
// year and PARCELAMENTOANO the agreement's.
int ParcelasDoAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM IPTU_PARCELAS WHERE PARCELAMENTO = :N AND ANO = :A"),
                {{QStringLiteral("N"), acordo.numero}, {QStringLiteral("A"), acordo.ano}})
        .toInt();
}

void MoveDebitoParaAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo, const DebitoIPTU& debito)
{
    move(conexao, QStringLiteral("IPTU_APARCELAR"), QStringLiteral("IPTU"), QString(), acordo, debito);
}

// The agreement filter matters because the same debt key can also be held under another agreement.
// The row put back in IPTU still carries this agreement's number and year.
void DevolveDebitoDoAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo, const DebitoIPTU& debito)
{
    move(conexao, QStringLiteral("IPTU"), QStringLiteral("IPTU_APARCELAR"),
         QStringLiteral(" AND A.PARCELAMENTO = :NUMERO AND A.PARCELAMENTOANO = :ACORDO_ANO"), acordo, debito);
}

EncargosAcordo CalculaEncargos(const QList<ValorMovido>& debitos, const QDate& hoje, const core::IndicesPreco& indices)
{
    core::ParametrosAtualizacao regra;
    regra.percentualMulta = 2;
    regra.regraMulta = core::RegraMulta::UmaVez;
    // Rounding happens per debt, before summing. Two debts of 10.20 that owe only the fine give
    // 0.204 → 0.20 each, 0.40 together, where rounding the sum 0.408 would give 0.41.
    regra.arredondamento = core::ArredondamentoEncargos::SomaEmCentavos;
    regra.multaSemVencimento = true;
    EncargosAcordo soma;
    for (const ValorMovido& debito : debitos) {
        soma.aParcelar += debito.valorFinal;
        soma.juros += core::AtualizaValorDebito(debito.valorFinal, debito.vencimento, hoje, indices, regra).encargos;
    }
    return soma;
}

QString RecusaPrevisao(const DadosPrevisao& d)
{
    if (d.navegando) return QStringLiteral("Atenção,\rprimeiro clique em Alterar.");
    if (d.debitosMovidos <= 0) return QStringLiteral("Atenção, sem documentos a parcelar");
    if (d.parcelasExistentes > 0) return QStringLiteral("Atenção, procedimento cancelado, já existe parcelamento.");
    if (d.parcelas <= 0) return QStringLiteral("Atenção, procedimento cancelado, quantidade de parcelas inválida!");
    if (!d.primeiroVencimento.isValid())
        return QStringLiteral("Atenção, procedimento cancelado, informe vencimento da primeira parcela!");
    // The validity check has to come first, as an invalid date has no usable year. The comparison
    // is between texts, so anoTrabalho must be the bare year, such as "2024".
    if (QString::number(d.primeiroVencimento.year()) != d.anoTrabalho)
        return QStringLiteral("Atenção, procedimento cancelado, informe vencimento da primeira parcela no exercício atual;");
    if (d.valorTotal <= fw::Money())
        return QStringLiteral("Atenção, procedimento cancelado, valor total a parcelar menor ou igual a zero.");
    return {};
}

QStringList PrevisaoParcelas(const fw::Money& total, int parcelas, const QDate& primeiroVencimento)
{
    QStringList linhas;
    const QList<fw::Money> valores = core::DivideEmParcelas(total, parcelas);
    for (int i = 0; i < valores.size(); ++i) {
        // Each date is counted from the first one, not from the previous instalment, so 31 January
        // gives 29 February and then 31 March again. The line at 2 × i is a date and the next one
        // its value.
        linhas << core::VencimentoMensal(primeiroVencimento, i + 1).toString(QStringLiteral("dd/MM/yyyy"));
        linhas << fw::ptbr::formatMask(valores[i], QStringLiteral("###,###,##0.00"));
    }
    return linhas;
}

}  // namespace iptu
