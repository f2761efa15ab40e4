/*
 * Turns lists of De entries into the sections of an import. secaoMapeada splits a list into the
 * expressions of one SELECT on the side database and a rule per target column; the other functions
 * supply conversions and ready-made lists of entries. Values travel by position: the n-th
 * expression read is the one its rule asks for by the same n. Lists can be joined and added to
 * before they reach secaoMapeada. No state is kept here between calls.
 */
#include "imports/Mapeamento.h"
#include "core/Globals.h"
#include "framework/data/Connection.h"

namespace imports {

Secao secaoMapeada(fw::data::Connection& lateral, const QString& legenda, const QString& tabela, const QList<De>& colunas,
                   const QString& deOnde, const QStringList& lidasParaRegras)
{
    QList<De> unicas;
    for (const De& de : colunas) {
        const auto igual = std::find_if(unicas.begin(), unicas.end(), [&](const De& d) { return d.coluna == de.coluna; });
        // The replacement keeps the first entry's place, so a column is written once: A, B, then A
        // again gives the new A, then B.
        if (igual != unicas.end()) *igual = de;
        else unicas << de;
    }
    Secao secao;
    secao.legenda = legenda;
    secao.tabela = tabela;
    QStringList lidas;
    for (const De& de : unicas) {
        secao.colunas << de.coluna;
        if (de.regra) {
            secao.regras[de.coluna] = de.regra;
            continue;
        }
        // Counts only the columns that are read, since one with a rule has already gone on: for A,
        // a rule for B, then C, A is field 0 and C field 1.
        const int posicao = int(lidas.size());
        lidas << de.origem;
        if (de.conversao)
            secao.regras[de.coluna] = [posicao, conversao = de.conversao](const Linha& l) { return conversao(l.valor(posicao)); };
        else secao.regras[de.coluna] = regras::posicao(posicao);
    }
    // Added last, so that the positions already handed to the rules stay true.
    lidas += lidasParaRegras;
    const QString sql = QStringLiteral("SELECT %1 %2").arg(lidas.join(QStringLiteral(", ")), deOnde);
    // The query text is copied but the connection is held by reference, so `lateral` must outlive
    // the section.
    secao.fonte = [&lateral, sql] { return std::make_unique<ConsultaLateral>(lateral, sql); };
    return secao;
}

De::Conversao preenche(int tamanho)
{
    return [tamanho](const QVariant& valor) { return valor.isNull() ? QVariant() : QVariant(preenchida(valor, tamanho)); };
}

De::Conversao chaveImovel(QString (*regra)(const QString&))
{
    return [regra](const QVariant& codigo) { return codigo.isNull() ? QVariant() : QVariant(regra(codigo.toString())); };
}

QList<De> colunasDoBanco(const QString& prefixo)
{
    return {{"BB_NOSSONUM", prefixo + QStringLiteral("B_NOSSONUM")},
            {"BB_CBARRAS", prefixo + QStringLiteral("B_CBARRAS")},
            {"BB_CBARRASN", prefixo + QStringLiteral("B_CBARRASN")},
            {"BB_ASC", prefixo + QStringLiteral("B_ASC")}};
}

QList<De> colunasDeCobranca(const QString& prefixo)
{
    QList<De> colunas{{"N_VALOR", prefixo + QStringLiteral("VALOR_BASE")},
                      {"N_TEXPEDIENTE", prefixo + QStringLiteral("VALOR_TAXAS")},
                      {"N_MULTA", prefixo + QStringLiteral("VALOR_MULTA")},
                      {"N_JUROS", prefixo + QStringLiteral("VALOR_JUROS")},
                      {"N_DESCONTO", prefixo + QStringLiteral("VALOR_DESCONTO")},
                      {"N_VALORFINAL", prefixo + QStringLiteral("VALOR")},
                      {"N_PAGAMENTO", prefixo + QStringLiteral("VALOR_PAGO")},
                      {"D_EMISSAO", prefixo + QStringLiteral("DT_EMISSAO")},
                      {"D_VENCIMENTO", prefixo + QStringLiteral("DT_VENCIMENTO")},
                      {"D_PAGAMENTO", prefixo + QStringLiteral("DT_PAGAMENTO")},
                      {"D_LIBERACAO", prefixo + QStringLiteral("DT_LIBERACAO")}};
    return colunas + colunasDoBanco(prefixo);
}

QList<De> colunasDaNotaAvulsa()
{
    QList<De> colunas = colunasDeCobranca();
    colunas += QList<De>{{"IDNOTA", "DOCUMENTO", preenche(6)}, "ANO", {"RETIDO", "SUBSTRING(RETIDO_FONTE FROM 1 FOR 1)"},
                         {"IDRECEITA", receita(core::ReceitaISSQN)}, {"N_ALIQUOTA", "ALIQUOTA"},
                         {"N_TOTALNOTA", "VALOR_TOTAL"}, {"ISENTO", fixo("N")}, {"N_IRRF", "0"}};
    // Both schemas number the five items in the column name: 3 pairs N_VUNITARIO3 with
    // VALOR_UNITARIO3.
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        colunas += QList<De>{{"N_QUANTIDADE" + n, "QUANTIDADE" + n},
                             {"DESCRICAO" + n, "DESCRICAO" + n},
                             {"N_VUNITARIO" + n, "VALOR_UNITARIO" + n},
                             {"N_VSUBTOTAL" + n, "VALOR_SUBTOTAL" + n}};
    }
    return colunas;
}

}  // namespace imports
