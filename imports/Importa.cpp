/*
 * Copies streets, taxpayers and properties from the side database, each table by a list of its
 * columns. The constructor names the database file, and the sections are described in secoes(),
 * which reaches that database through lateral(). The last line registers the window by its class.
 */
#include "imports/Importa.h"
#include "core/menu/FeatureRegistry.h"

TFrm_Importa::TFrm_Importa(QWidget* owner) : FormImportacao(owner, {.bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_Importa"));
}

QList<imports::Secao> TFrm_Importa::secoes()
{
    using imports::copiaDaTabela;
    // The properties stand last because their rows carry the keys of the other two tables,
    // I_IDCONTRIBUINTE and I_IDLOGRADOURO.
    return {
        copiaDaTabela(lateral(), QStringLiteral("LOGRADOUROS"),
                      {"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO", "DIGITADO"}),
        copiaDaTabela(lateral(), QStringLiteral("CONTRIBUINTES"),
                      {"I_IDCONTRIBUINTE", "CONTRIBUINTE", "CPF", "CNPJ", "TIPO", "ENDERECO", "COMPLEMENTO", "CEP", "BAIRRO",
                       "CIDADE", "UF", "TELEFONE", "CELULAR", "EMAIL", "SITE", "INSCRICAO_ANTIGA", "D_CADASTRO", "DIGITADO"}),
        copiaDaTabela(lateral(), QStringLiteral("IMOVEIS"),
                      {"IDIMOVEL", "I_IDCONTRIBUINTE", "I_IDLOGRADOURO", "N_AREATERRENO", "N_AREACONSTRUIDA", "N_VVENAL",
                       "N_ALIQUOTA", "N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE", "N_TLIMPEZA",
                       "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL", "N_VTERRENO", "N_VEDIFICACAO", "NUMERO", "TIPO",
                       "IDCONSERVACAO", "IDPEDOLOGIA", "IDTOPOGRAFIA", "IDSITUACAO", "IDTIPOIMOVEL", "ISENTOIMUNE", "NULO"},
                      QStringLiteral("I M Ó V E I S")),
    };
}

FISCORA_REGISTER_WINDOW(TFrm_Importa)
