#pragma once
#include "imports/Importacao.h"

namespace fw::data {
class Connection;
}

// Sections of imports from databases of other schemas: each target column named with what it takes from the old
// row (a column or an expression of the side query, a conversion of it, or a rule of its own); the frame's source
// query is built from them, fields paired by position.
namespace imports {

struct De {
    using Conversao = std::function<QVariant(const QVariant&)>;
    // The old column of the same name.
    De(const char* coluna) : coluna(QString::fromUtf8(coluna)), origem(this->coluna) {}
    // An old column or expression of the side query (values never spliced: the expressions are the program's own).
    De(const char* coluna, const char* origem) : coluna(QString::fromUtf8(coluna)), origem(QString::fromUtf8(origem)) {}
    De(const char* coluna, QString origem) : coluna(QString::fromUtf8(coluna)), origem(std::move(origem)) {}
    De(QString coluna, QString origem) : coluna(std::move(coluna)), origem(std::move(origem)) {}
    // An old column or expression, converted.
    De(const char* coluna, QString origem, Conversao conversao)
        : coluna(QString::fromUtf8(coluna)), origem(std::move(origem)), conversao(std::move(conversao)) {}
    // A rule of its own, nothing read for it.
    De(const char* coluna, Regra regra) : coluna(QString::fromUtf8(coluna)), regra(std::move(regra)) {}

    QString coluna;
    QString origem;
    Conversao conversao;
    Regra regra;
};

// The section writing `colunas` of `tabela` from "SELECT <origins>, <lidasParaRegras> " + `deOnde` on the side
// database (`lidasParaRegras`: what rules read by name). A later entry for a column replaces an earlier one.
Secao secaoMapeada(fw::data::Connection& lateral, const QString& legenda, const QString& tabela, const QList<De>& colunas,
                   const QString& deOnde, const QStringList& lidasParaRegras = {});

// A conversion filling the old value's text on the left with "0" to `tamanho` characters (a missing value stays
// missing: no reference to a key "000000" that nothing has).
De::Conversao preenche(int tamanho);

// A conversion of an old property code into our key by `regra` (ChaveImovel15, ChaveImovel17); a missing code stays
// missing.
De::Conversao chaveImovel(QString (*regra)(const QString&));

// The columns every charge table takes from an old charge row of the usual names (VALOR_BASE, VALOR_TAXAS,
// VALOR_MULTA, VALOR_JUROS, VALOR_DESCONTO, VALOR, VALOR_PAGO, DT_EMISSAO, DT_VENCIMENTO, DT_PAGAMENTO,
// DT_LIBERACAO and the four bank columns B_NOSSONUM, B_CBARRAS, B_CBARRASN, B_ASC), `prefixo` naming the old
// table ("A.") where the query joins another.
QList<De> colunasDeCobranca(const QString& prefixo = {});
QList<De> colunasDoBanco(const QString& prefixo = {});

// The service invoice's columns of an old NOTA_AVULSA row, but for its provider and taker (IDNOTA from DOCUMENTO
// filled to 6, the configured ISSQN revenue code, not exempt, no income tax withheld).
QList<De> colunasDaNotaAvulsa();

// A fixed text of every row.
inline Regra fixo(const char* texto) { return regras::valor(QString::fromUtf8(texto)); }

// The revenue code configured for a tribute, as a fixed value of every row.
inline Regra receita(const QString& codigo) { return regras::valor(codigo); }

}  // namespace imports
