/*
 * Describes two imports from a side database as lists of sections, each a target table with its
 * columns, rules and row source. One form reads its columns from the side catalogue, the other
 * pairs a fixed column list with a fixed SELECT. In both, a target column and its expression must
 * stand at the same position. The catalogue queries run while the list is built, but the rows are
 * read later, when a section's source is asked for.
 */
#include "imports/ImportacaoKD.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "imports/ChaveImovel.h"
#include "imports/Mapeamento.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

// A name of the side catalogue inside SQL text: quoted, so that it can only name.
QString identificador(const QString& nome)
{
    // Doubling an inner quote keeps it part of the name: A"B becomes "A""B".
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Gives the first column of each row as text, in the order of the query. Blanks are kept, so a
// caller that needs a bare name trims it or asks the SQL to.
QStringList consulta(fw::data::Connection& conexao, const QString& sql, const fw::data::Params& params = {})
{
    fw::data::Cursor q = fw::data::detail::prepare(conexao, sql, params);
    conexao.run(q);
    QStringList valores;
    while (q.next()) valores << q.value(0).toString();
    return valores;
}

// These two forms take the buttons first in their tab order, then the password.
void botoesPrimeiro(imports::FormImportacao* form)
{
    QWidget::setTabOrder(form->B_Importar, form->B_Fechar);
    QWidget::setTabOrder(form->B_Fechar, form->Senha);
}

}  // namespace

TFrm_ImportacaoKDAtual::TFrm_ImportacaoKDAtual(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação - Sistema K.D.Antigo"), .bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_ImportacaoKDAtual"));
    resize(851, 265);
    botoesPrimeiro(this);
}

// The comparison is exact and case-sensitive: "TLF" followed by blanks passes, "tlf" and
// "TLF_PARCELAS" do not.
bool TFrm_ImportacaoKDAtual::Copiada(const QString& tabelaDoCatalogo)
{
    return tabelaDoCatalogo.trimmed() == QLatin1String("TLF");
}

QList<imports::Secao> TFrm_ImportacaoKDAtual::secoes()
{
    QList<imports::Secao> secoes;
    const QStringList tabelas = consulta(lateral(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                                   "WHERE RDB$SYSTEM_FLAG = 0"));
    for (const QString& tabela : tabelas) {
        if (!Copiada(tabela)) continue;
        const QString nome = tabela.trimmed();
        // The catalogue name is bound as it was read, blanks included, while the section uses the
        // trimmed one.
        QStringList colunas = consulta(lateral(),
                                       QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                      "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                                       {{QStringLiteral("T"), tabela}});
        QStringList lidas;
        // Quoted names go into the SELECT and bare ones into the section. Both lists come from the
        // same loop order, which keeps value and column together.
        for (const QString& coluna : colunas) lidas << identificador(coluna);
        imports::Secao secao;
        secao.legenda = nome;
        secao.tabela = nome;
        secao.colunas = colunas;
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(lidas.join(QStringLiteral(", ")), identificador(nome));
        // The source runs after this method has returned, so it holds the connection by reference
        // and the SQL by value. The connection must outlive the section.
        fw::data::Connection& lado = lateral();
        secao.fonte = [&lado, sql] { return std::make_unique<imports::ConsultaLateral>(lado, sql); };
        secoes << secao;
    }
    // Without this an import with no section would go on; throwing here ends it before our TLF is
    // touched.
    if (secoes.isEmpty())
        throw fw::Error(QStringLiteral("O banco antigo não tem a tabela TLF: a TLF deste banco ficou como estava."));
    return secoes;
}

TFrm_ImportacaoKDAntigo::TFrm_ImportacaoKDAntigo(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação - Sistema K.D.Antigo"), .bancoLateral = QStringLiteral("FISCORAKD.FDB")})
{
    setObjectName(QStringLiteral("Frm_ImportacaoKDAntigo"));
    resize(622, 213);
    botoesPrimeiro(this);
}

QList<imports::Secao> TFrm_ImportacaoKDAntigo::secoes()
{
    imports::Secao secao;
    secao.legenda = QStringLiteral("I P T U");
    secao.tabela = QStringLiteral("IPTU");
    // Twenty-four columns, matched one to one by the twenty-four expressions of the SELECT below.
    // Adding or moving one means doing the same in the other.
    secao.colunas = {"IDIMOVEL", "PARCELA", "ANO", "N_VALOR", "N_DESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE",
                     "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_MULTA", "N_JUROS", "N_VALORFINAL", "D_VENCIMENTO",
                     "N_PAGAMENTO", "D_PAGAMENTO", "D_LIBERACAO", "D_ORIGINAL", "N_ORIGINAL", "BB_NOSSONUM",
                     "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "BB_CEDENTE"};
    // One old value can fill several of our columns: VALOR feeds N_IPTULIQUIDO, N_VALORFINAL and
    // N_ORIGINAL, and VALOR_TAXAS feeds N_TEXPEDIENTE and N_TAXAS. The literal zeros hold the
    // places of amounts this SELECT does not take from the old table.
    const QString sql = QStringLiteral(
        "SELECT COD_IMOVEL, PARCELA, ANO, VALOR_BASE, VALOR_DESCONTO, VALOR, VALOR_TAXAS, 0, 0, "
        "VALOR_TAXAS, 0, 0, VALOR, DT_VENCIMENTO, VALOR_PAGO, DT_PAGAMENTO, DT_LIBERACAO, DT_VENCIMENTO, VALOR, "
        "B_NOSSONUM, B_CBARRAS, B_CBARRASN, B_ASC, '' FROM IPTU");
    fw::data::Connection& lado = lateral();
    secao.fonte = [&lado, sql] { return std::make_unique<imports::ConsultaLateral>(lado, sql); };
    // Replaces the plain copy of column 0: 1.23.456.789.01 is stored as 1.023.456.0789.0001. The
    // converter is built once and kept inside the rule.
    secao.regras["IDIMOVEL"] = [chave = imports::chaveImovel(imports::ChaveImovel15)](const imports::Linha& l) {
        return chave(l.valor(0));
    };
    secao.modo = imports::Secao::Modo::Acrescenta;
    // The key is compared in its widened form, which is how a second run recognises the debts the
    // first one stored.
    secao.chave = {"IDIMOVEL", "PARCELA", "ANO"};
    return {secao};
}

FISCORA_REGISTER_WINDOW(TFrm_ImportacaoKDAtual)
FISCORA_REGISTER_WINDOW(TFrm_ImportacaoKDAntigo)
