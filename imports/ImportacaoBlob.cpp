/*
 * Gives two import windows the list of sections they run against a side database. Each secoes()
 * passes table names, key columns and copied columns to completaPorChave, which turns them into
 * update sections whose rows come from a SELECT on the side table. The two windows differ in how
 * they treat nulls: the blob window keeps our value where the side has none, while the property
 * window asks for no such handling.
 */
#include "imports/ImportacaoBlob.h"
#include "core/menu/FeatureRegistry.h"

namespace {

// Our rows of the side row's key get the side's non-null values of `copiadas`.
imports::Secao completaPorChave(fw::data::Connection& lateral, const QString& legenda, const QString& tabela,
                                const QStringList& chave, const QStringList& copiadas, bool soNaoNulos)
{
    imports::Secao secao;
    secao.legenda = legenda;
    secao.tabela = tabela;
    // The key columns must come first: the skip test below takes the positions from chave.size()
    // onwards as the copied values.
    secao.colunas = chave + copiadas;
    secao.modo = imports::Secao::Modo::Atualiza;
    secao.chave = chave;
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(secao.colunas.join(QStringLiteral(", ")), tabela);
    // The connection is captured by reference and the SQL by value, so lateral has to outlive the
    // section. The query object is created only when fonte is called.
    secao.fonte = [&lateral, sql] { return std::make_unique<imports::ConsultaLateral>(lateral, sql); };
    if (soNaoNulos) {
        // Covers rows that are partly null: an ITBI row with a null DESCRICAOIMOVEL and a filled
        // OBS changes only our OBS.
        secao.nuloMantem = true;
        const int primeira = int(chave.size());
        // Skips a row only when its copied values are null throughout. For ITBI the key takes
        // positions 0 and 1, so the loop starts at 2.
        secao.pula = [primeira](const imports::Linha& linha) {
            for (int i = primeira; i < linha.tamanho(); ++i)
                if (!linha.valor(i).isNull()) return false;
            return true;
        };
    }
    return secao;
}

}  // namespace

TFrm_ImportacaoBlob::TFrm_ImportacaoBlob(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Campos Blob"), .bancoLateral = QStringLiteral("berlaviablob.FDB")})
{
    setObjectName(QStringLiteral("Frm_ImportacaoBlob"));
}

QList<imports::Secao> TFrm_ImportacaoBlob::secoes()
{
    struct Tabela { const char* legenda; const char* tabela; QStringList chave; QStringList copiadas; };
    const QStringList alvara{"IDALVARA", "ANO"};
    const QStringList especificacoes{"ESPECIFICACOES"};
    const Tabela tabelas[] = {
        {"Ó R G Ã O", "ORGAO", {"CNPJ"}, {"B_LOGOMARCA"}},
        {"REQUERIMENTOS", "REQUERIMENTOS", {"IDREQUERIMENTO"}, {"B_TEXTO"}},
        {"OFÍCIOS", "OFICIOS", {"IDOFICIO"}, {"B_TEXTO"}},
        {"DECLARAÇÕES", "DECLARACOES", {"IDDECLARACAO"}, {"B_TEXTO"}},
        {"HABITESE", "HABITESE", {"IDHABITESE", "ANO"}, especificacoes},
        {"ITBI", "ITBI", {"IDITBI", "ANO"}, {"DESCRICAOIMOVEL", "OBS"}},
        {"ALVARÁ CONSTRUÇÃO", "ALVARACONSTRUCAO", alvara, especificacoes},
        {"ALVARÁ DEMOLICAO", "ALVARADEMOLICAO", alvara, especificacoes},
        {"ALVARÁ DESMEMBRAMENTO", "ALVARADESMEMBRAMENTO", alvara, especificacoes},
        {"ALVARÁ LOTEAMENTO", "ALVARALOTEAMENTO", alvara, especificacoes},
        {"ALVARÁ OUTROS", "ALVARAOUTROS", alvara, especificacoes},
        {"ALVARÁ REFORMA", "ALVARAREFORMA", alvara, especificacoes},
    };
    QList<imports::Secao> secoes;
    // The captions hold accented letters and are decoded as UTF-8; the table names are plain
    // ASCII, so Latin-1 is enough.
    for (const Tabela& t : tabelas)
        secoes << completaPorChave(lateral(), QString::fromUtf8(t.legenda), QString::fromLatin1(t.tabela), t.chave, t.copiadas, true);
    return secoes;
}

TFrm_Preenche::TFrm_Preenche(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Preenche alguns dados oriundos de outra tabela."),
                             .senha = SenhaExigida::ManutencaoAvancada,
                             .bancoLateral = QStringLiteral("FISCORAKD.FDB"),
                             .ociosa = QStringLiteral("P R E E N C H E"),
                             .concluida = QStringLiteral("Preenchimento concluido!")})
{
    setObjectName(QStringLiteral("Frm_Preenche"));
}

QList<imports::Secao> TFrm_Preenche::secoes()
{
    // The final false leaves nuloMantem and pula unset, so a side row is not skipped for having
    // null amounts.
    return {completaPorChave(lateral(), QStringLiteral("I M Ó V E I S"), QStringLiteral("IMOVEIS"), {"IDIMOVEL"},
                             {"N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE", "N_TLIMPEZA",
                              "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"},
                             false)};
}

FISCORA_REGISTER_WINDOW(TFrm_ImportacaoBlob)
FISCORA_REGISTER_WINDOW(TFrm_Preenche)
