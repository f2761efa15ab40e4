/*
 * Turns one old property table into two of ours. Each row of IMOVEL yields a taxpayer and a
 * property, and both get the row's position as the taxpayer number, so the link between them rests
 * on reading the rows twice in the same order. Streets are copied with their old codes, which the
 * properties refer to.
 */
#include "imports/ImportaMolvaia.h"
#include "core/menu/FeatureRegistry.h"
#include "imports/ChaveImovel.h"
#include "imports/Mapeamento.h"

using imports::fixo;

TFrm_ImportaMolvaia::TFrm_ImportaMolvaia(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Geral - Molvaia"), .bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_ImportaMolvaia"));
}

QList<imports::Secao> TFrm_ImportaMolvaia::secoes()
{
    fw::data::Connection& lado = lateral();
    // The n-th old property (in the order of its key) makes taxpayer n, who owns it.
    const imports::Regra dono = [](const imports::Linha& l) { return QVariant(l.numero()); };
    // Shared by the taxpayer and the property section, since `dono` numbers rows by position
    // alone. If one of them were sorted or filtered differently, row 2 of one would no longer be
    // row 2 of the other and properties would pass to the wrong owners.
    const QString porChave = QStringLiteral("FROM IMOVEL ORDER BY ID_IMOVEL");
    return {
        imports::secaoMapeada(lado, QStringLiteral("L O G R A D O U R O S"), QStringLiteral("LOGRADOUROS"),
                              {{"I_IDLOGRADOURO", "ID_LOGRADOURO"}, "LOGRADOURO", "BAIRRO"}, QStringLiteral("FROM LOGRADOURO")),
        imports::secaoMapeada(lado, QStringLiteral("C O N T R I B U I N T E S"), QStringLiteral("CONTRIBUINTES"),
                              {{"I_IDCONTRIBUINTE", dono}, {"CONTRIBUINTE", "SUBSTRING(NOME FROM 1 FOR 100)"}, "CPF", "CNPJ",
                               {"TIPO", fixo("F")}},
                              porChave),
        imports::secaoMapeada(
            lado, QStringLiteral("I M Ó V E I S"), QStringLiteral("IMOVEIS"),
            {{"IDIMOVEL", "ID_IMOVEL", imports::chaveImovel(imports::ChaveImovel17)},
             {"I_IDCONTRIBUINTE", dono}, {"I_IDLOGRADOURO", "COD_LOGRADOURO"}, {"N_AREATERRENO", "AREA_TERRENO"},
             {"N_AREACONSTRUIDA", "AREA_CONSTRUIDO"}, {"N_VVENAL", "VALOR_VENAL"}, {"N_ALIQUOTA", "ALIQUOTA"},
             {"N_IPTU", "VALOR_IPTU"}, {"N_PDESCONTO", "0"}, {"N_VDESCONTO", "0"}, {"N_IPTULIQUIDO", "VALOR_IPTU_LIQUIDO"},
             {"N_TEXPEDIENTE", "TAXA_EXPEDIENTE"}, {"N_TLIMPEZA", "TAXA_LIMPEZA"}, {"N_TMELHORIA", "TAXA_ILUMINACAO"},
             {"N_TAXAS", "VALOR_TAXAS"}, {"N_IPTUTOTAL", "VALOR_IMPOSTO"}, {"N_VTERRENO", "VALOR_TERRENO"},
             {"N_VEDIFICACAO", "VALOR_CONSTRUIDO"}, "NUMERO", {"TIPO", fixo("01 - RESIDENCIAL")}, {"ISENTOIMUNE", fixo("N")},
             {"NULO", fixo("N")}},
            porChave),
    };
}

FISCORA_REGISTER_WINDOW(TFrm_ImportaMolvaia)
