#include "framework/testing/SystemDatabase.h"
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

// The tables of the system as the schema is documented: column names with a short type
// (Vn VARCHAR(n), I INTEGER, N NUMERIC(15,2), N5 NUMERIC(15,5), D DATE, T TIME, M text BLOB, B binary BLOB);
// a "*" marks the primary-key columns.
namespace {

const QString AUD = "DIGITADO V100, ALTERADO V100";
const QString COB = "N_VALOR N, N_TEXPEDIENTE N, N_MULTA N, N_JUROS N, N_DESCONTO N, N_VALORFINAL N, D_VENCIMENTO D";
const QString BOL = "BB_NOSSONUM V20, BB_CBARRAS V44, BB_CBARRASN V56, BB_ASC V24";
const QString BRA = "BRADESCO_06 V17, BRADESCO_07 V25, BRADESCO_11 V11, BRADESCO_12 V1";
const QString BAI = "D_PAGAMENTO D, N_PAGAMENTO N, D_LIBERACAO D, BB_BANCOBAIXA V5";
const QString SHARED = COB + ", " + BOL + ", " + BRA + ", " + BAI;
// Every charge table but the agreement instalments also has the audit columns and the bank's cedente text.
const QString CHARGE = SHARED + ", " + AUD + ", BB_CEDENTE V50";
const QString PERMIT = "ANO V4*, I_IDCONTRIBUINTE I, D_EMISSAO D, D_VALIDADE D, TIPOALVARA V100, ESPECIFICACOES M, IDIMOVEL V19, "
                       "IDRECEITA V16, D_PROCLOTE D, " + CHARGE;
const QString INSTALMENT = "PARCELAMENTO V6*, ANO V4*, PARCELA V3*, IDRECEITA V16, " + SHARED;
const QString AGR = "PARCELAMENTO V6, PARCELAMENTOANO V4";

QString numbered(const QString& pattern, int from, int to, const QString& type)
{
    QStringList columns;
    for (int i = from; i <= to; ++i) columns << QString(pattern).arg(i) + " " + type;
    return columns.join(", ");
}

QString dated(const QString& values) { return "I_D I*, " + values + ", D_DATA D, " + AUD; }
QString factorCode(const QString& key) { return key + " V4*, DESCRICAO V50, " + AUD; }
QString factorValue(const QString& key) { return key + " V4*, I_D I*, N_VALOR N, D_DATA D, " + AUD; }
QString rates16() { return numbered("N_ALIQUOTA%1", 1, 16, "N") + ", " + numbered("PALIQUOTA%1", 1, 16, "V1"); }
QString olderAgreement()
{
    return "PARCELAMENTO V6*, ANO V4*, D_EMISSAO D, IDIMOVEL V19, N_APARCELAR N, N_JUROS N, N_PDESCONTO N, N_DESCONTO N, "
           "N_VALORTOTAL N, I_PARCELAS I, D_VENCIMENTOP1 D, " + AUD;
}

QMap<QString, QString> expectedTables()
{
    QMap<QString, QString> t;
    // Registers, organisation and support tables.
    t["LOGRADOUROS"] = "I_IDLOGRADOURO I*, LOGRADOURO V50, BAIRRO V50, CEP V9, " + AUD;
    t["CONTRIBUINTES"] = "I_IDCONTRIBUINTE I*, CONTRIBUINTE V100, TIPO V1, CPF V14, CNPJ V18, ENDERECO V100, COMPLEMENTO V50, "
                         "CEP V9, BAIRRO V50, CIDADE V50, UF V2, TELEFONE V20, CELULAR V20, EMAIL V100, SITE V100, "
                         "INSCRICAO_ANTIGA V6, D_CADASTRO D, NOME_FANTASIA V150, CANDIDATO V1, RG V20, " + AUD;
    t["IMOVEIS"] = "IDIMOVEL V19*, I_IDCONTRIBUINTE I, I_IDLOGRADOURO I, NUMERO V10, CORRESPONDENCIA_ENDERECO V100, "
                   "CORRESPONDENCIA_NUMERO V10, CORRESPONDENCIA_BAIRRO V50, CORRESPONDENCIA_CEP V9, CORRESPONDENCIA_CIDADE V50, "
                   "CORRESPONDENCIA_UF V2, OBS V255, DISTRITO V1, SETOR V3, QUADRA V3, LOTE V4, UNIDADE V4, ISENTOIMUNE V1, NULO V1, "
                   "N_AREATERRENO N, N_AREACONSTRUIDA N, N_VTERRENO N, N_VEDIFICACAO N, N_VVENAL N, N_ALIQUOTA N, N_IPTU N, "
                   "N_PDESCONTO N, N_VDESCONTO N, N_IPTULIQUIDO N, N_TEXPEDIENTE N, N_TLIMPEZA N, N_TMELHORIA N, N_TAXAS N, "
                   "N_IPTUTOTAL N, D_CADASTRO D, IDCONSERVACAO V4, IDPEDOLOGIA V4, IDTOPOGRAFIA V4, IDSITUACAO V4, IDTIPOIMOVEL V4, "
                   "TIPO V30, DIVIDAATIVA_LIVRO V10, DIVIDAATIVA_FOLHA V10, D_DIVIDAATIVA_DATAINSC D, PAVIMENTO V20, N_VLRIMOVEL N, " + AUD;
    t["TLF_INSCRICAO"] = "IDINSCRICAO V6*, I_IDCONTRIBUINTE I, D_INICIOATIVIDADES D, D_FIMATIVIDADES D, IDIMOVEL V19, NIVEL1 V10, "
                         "NIVEL2 V10, NIVEL3 V10, N_QUANTIDADE N, TIPOATIVIDADE V1500, ISENTO V1, DIVIDAATIVA_LIVRO V10, "
                         "DIVIDAATIVA_FOLHA V10, D_DIVIDAATIVA_DATAINSC D, INSCRICAO_MUNICIPAL V6, OBS V1000, " + AUD;
    t["TLF_CNAES"] = "IDINSCRICAO V6*, CNAE V10*, " + AUD;
    t["TLF_CNAESINF"] = "IDINSCRICAO V6*, CNAE V10*, DESCRICAO V300, " + AUD;
    t["TAXI_PONTOS"] = "IDPONTO V6*, ENDERECOFISCAL V150, CNH V15, CNHCATEGORIA V10, D_CNH D, D_CNHVALIDADE D, D_INICIOATIV D, "
                       "D_FIMATIV D, I_IDCONTRIBUINTE I, IDVEICULO V6, IDTAXITIPO V2, INSCRICAO_MUNICIPAL V6, " + AUD;
    t["TAXI_TIPOS"] = "IDTAXITIPO V2*, TIPO V100, " + AUD;
    t["VEICULOS"] = "IDVEICULO V6*, VEICULO V100, FABRICANTE V50, PLACA V10, CHASSI V30, CIDADEEMPLACAMENTO V50, "
                    "N_AREA_OCUPACAO N, ANO V4, ANO_MODELO V4, COR V50, D_CADASTRO D, RENAVAM V20, CATEGORIA V50, COMBUSTIVEL V50, " + AUD;
    t["CEMITERIOS"] = "IDCEMITERIO V3*, CEMITERIO V100, ENDERECO V100, BAIRRO V50, COMPLEMENTO V50, " + AUD;
    t["LOTES"] = "IDLOTE V11*, IDCEMITERIO V3, IDQUADRA V3, IDLOTENUMERO V4, I_IDCONTRIBUINTE I, N_AREALOTE N, ISENTO V10, "
                 "D_AQUISICAO D, " + AUD;
    t["FEIRA_ATIVIDADES"] = "I_ATIVIDADE I*, ATIVIDADE V100, B_DETALHEATIVIDADE M, " + AUD;
    t["FEIRA_INSCRICAO"] = "IDINSCRICAO V6*, I_IDCONTRIBUINTE I, D_INICIOATIVIDADES D, D_FIMATIVIDADES D, I_ATIVIDADE I, " + AUD;
    t["TALOES"] = "IDTALAO V6*, D_ENTREGA D, I_IDCONTRIBUINTE I, TALAO I, ANO V4, I_NOTAINICIAL I, I_NOTAFINAL I, " + AUD;
    t["ALVARAS"] = "IDALVARA V6*, ANO V4, D_EMISSAO D, D_VALIDADE D, I_IDCONTRIBUINTE I, I_IDRESPONSAVEL I, CREA V15, ENDERECO V50, "
                   "BAIRRO V50, CIDADE V50, UF V2, TIPOOBRA V50, ESPECIFICAALVARA V50, N_AREATERRENO N, N_AREACONSTRUCAO N, "
                   "ESPECIFICACOES V500, IDIMOVEL V19, IDRECEITA V16, " + COB +
                   ", BB_NOSSONUM V17, BB_CBARRAS V44, BB_CBARRASN V56, BB_ASC V24, D_PAGAMENTO D, N_PAGAMENTO N, D_LIBERACAO D, " + AUD;
    t["DECLARACOES"] = "IDDECLARACAO V6*, ANO V4, D_EMISSAO D, I_IDCONTRIBUINTE I, DECLARACAO V500, B_TEXTO M, " + AUD;
    t["OFICIOS"] = "IDOFICIO V6*, ANO V4, D_EMISSAO D, I_IDCONTRIBUINTE I, OFICIO V500, DESTINO_EXMO V100, DESTINO_FUNCAO V100, "
                   "DESTINO_NOME V100, B_TEXTO M, " + AUD;
    t["REQUERIMENTOS"] = "IDREQUERIMENTO V6*, ANO V4, D_EMISSAO D, I_IDCONTRIBUINTE I, REQUERIMENTO V500, B_TEXTO M, " + AUD;
    t["ORGAO"] = "CNPJ V18*, ORGAO V100, SETOR V100, ENDERECO V100, ESTADO V50, UF V2, TELEFONE V20, EMAIL V100, SITE V100, "
                 "B_LOGOMARCA B, GESTOR V100, TRATAMENTO V50, EXCELENCIA V20, MUNICIPIO V50, OBS_TAXI V500, "
                 "B_FRENTEVERSO_01 M, B_FRENTEVERSO_02 M, " + AUD;
    t["ASSINATURAS"] = "IDASSINATURA V6*, NOME V100, FUNCAO V100, REGISTRO V100, D_CADASTRO D, LADO V30, OFICIO V20, DECLARACAO V20, "
                       "ITBI V20, HABITESE V20, NOTAFISCAL V20, TLF V20, TAXI V20, ALVARA_CONSTRUCAO V20, ALVARA_DEMOLICAO V20, "
                       "ALVARA_DESMEMBRAMENTO V20, ALVARA_LOTEAMENTO V20, ALVARA_OUTROS V20, ALVARA_REFORMA V20, CERTIDAO V20, "
                       "TAXACEMITERIO V20, GUIASEPULTAMENTO V20, NOTAAVULSA V20, LOTESVENDAS V20, " + AUD;
    t["USUARIOS"] = "IDUSUARIO V4*, USUARIO V100, CPF V14, SENHA V128, CONFIRMA V128, NIVEL V50, " + AUD;
    t["RECEITAS"] = "IDRECEITA V16*, RECEITA V100, D_CADASTRO D, RECEITA_DE V16, RECEITA_PARA V16, RECEITA_PROVISORIA V16, "
                    "RECEITA_NOVA V16, " + AUD;

    // Parameter, factor, yearly price and index tables.
    t["TEXPEDIENTE"] = dated("N_VALOR N");
    t["TMELHORIA"] = dated("N_VALOR N");
    QStringList cleaning;
    for (const QString use : {"R", "C", "I", "S", "O"})
        for (const QString band : {"A", "B", "C", "D", "E"}) cleaning << "N_" + use + "_" + band + " N";
    t["TLIMPEZA"] = dated(cleaning.join(", ")) + ", PORAREACONSTRUIDA V1, N_PORAREACONSTRUIDA N5";
    t["ALIQUOTAT"] = dated("N_ALIQUOTA N");
    t["ALIQUOTAE"] = dated("N_ALIQUOTA N");
    t["ALIQUOTAISSQN"] = dated(rates16());
    t["ALIQUOTAITBI_SF"] = dated(rates16());
    t["ALIQUOTAITBI_CF"] = dated(rates16());
    for (const QString table : {"DESCONTOIPTU", "DESCONTOTLF", "DESCONTOTAXI"}) t[table] = dated("N_PERCENTUAL N");
    t["IRRF"] = "IDIRRF V4*, " + numbered("N_INICIAL%1", 1, 5, "N") + ", " + numbered("N_FINAL%1", 1, 5, "N") + ", " +
                numbered("N_ALIQUOTA%1", 1, 5, "N") + ", " + numbered("N_ADEDUZIR%1", 1, 5, "N") +
                ", N_DEDUCAODEPENDENTE N, D_DATA D, DIGITADO V100, ULTIMO V100, N_ALIQUOTAJURIDICA N";
    for (const auto& [code, key] : std::initializer_list<std::pair<QString, QString>>{
             {"CONSERVACAO", "IDCONSERVACAO"}, {"PEDOLOGIA", "IDPEDOLOGIA"}, {"SITUACAO", "IDSITUACAO"},
             {"TIPOIMOVEL", "IDTIPOIMOVEL"}, {"TOPOGRAFIA", "IDTOPOGRAFIA"}}) {
        t["F" + code] = factorCode(key);
        t["VF" + code] = factorValue(key);
    }
    t["FLOCALIZACAO"] = "DISTRITO V1*, SETOR V3*, " + AUD;
    t["VFLOCALIZACAO"] = "DISTRITO V1*, SETOR V3*, I_D I*, N_VALOR N, D_DATA D, " + AUD;
    t["CALCULO_TLF"] = "ITEM V10*, ANO V4*, DESCRICAO V300, N_VALOR N, I_NIVEL I, " + AUD;
    t["CALCULO_TAXI"] = "ANO V4*, IDTAXITIPO V2*, N_VALORISS N, N_PERCENTUAL N, " + AUD;
    t["CALCULO_CEMITERIO"] = "ANO V4*, N_GUIASEPULTAMENTO N, N_VENDALOTE N, N_TAXAANUAL N, " + AUD;
    t["IGPM"] = "MES V2*, ANO V4*, N_PERCENTUAL N, " + AUD;
    t["IPCA"] = "MES V2*, ANO V4*, N_PERCENTUAL N, " + AUD;

    // Charge tables.
    t["IPTU"] = "IDIMOVEL V19*, PARCELA V2*, ANO V4*, D_EMISSAO D, N_TLIMPEZA N, N_TMELHORIA N, N_TAXAS N, N_IPTULIQUIDO N, "
                "N_ORIGINAL N, D_ORIGINAL D, IDRECEITA V16, " + AGR + ", N_DIVIDAATIVA N, N_VALORVENAL N, D_PROCLOTE D, " + CHARGE;
    t["NOTAAVULSA"] = "IDNOTA V6*, ANO V4, D_EMISSAO D, I_IDPRESTADOR I, I_IDTOMADOR I, RETIDO V1, ISENTO V1, IDRECEITA V16, "
                      "N_ALIQUOTA N, TOMADOR_NOME V100, TOMADOR_ENDERECO V50, TOMADOR_BAIRRO V50, TOMADOR_CIDADE V50, "
                      "TOMADOR_UF V2, TOMADOR_CPF V14, TOMADOR_CNPJ V18, TOMADOR_INSCRICAO V6, TOMADOR_TELEFONE V20, " +
                      numbered("DESCRICAO%1", 1, 5, "V750") + ", " + numbered("N_QUANTIDADE%1", 1, 5, "N") + ", " +
                      numbered("N_VUNITARIO%1", 1, 5, "N") + ", " + numbered("N_VSUBTOTAL%1", 1, 5, "N") +
                      ", N_TOTALNOTA N, N_IRRF N, N_INSS N, D_PROCLOTE D, " + CHARGE;
    const QString issqnLike = "ANO V4*, D_EMISSAO D, I_IDCONTRIBUINTE I, REFERENTE V500, RETIDONAFONTE V1, N_VSERVICOS N, "
                              "N_ALIQUOTA N, IDRECEITA V16, D_PROCLOTE D, " + CHARGE;
    t["ISSQN"] = "IDISSQN V6*, " + issqnLike + ", DIVIDAATIVA_LIVRO V10, DIVIDAATIVA_FOLHA V10, D_DIVIDAATIVA_DATAINSC D, " + AGR;
    t["IR"] = "IDIR V6*, " + issqnLike + ", PESSOA V1, I_DEPENDENTES I";
    t["TLF"] = "IDINSCRICAO V6*, PARCELA V2*, ANO V4*, D_EMISSAO D, D_VALIDADE D, IDRECEITA V16, " + AGR + ", D_PROCLOTE D, " + CHARGE;
    t["TAXI"] = "IDPONTO V6*, PARCELA V2*, ANO V4*, D_EMISSAO D, D_VALIDADE D, ALVARATIPO V100, IDRECEITA V16, N_OCUPACAO N, "
                "IDRECEITAOCUPACAO V16, N_ISSQN N, IDRECEITAISSQN V16, " + AGR + ", D_PROCLOTE D, " + CHARGE;
    t["ITBI"] = "IDITBI V6*, ANO V4*, D_EMISSAO D, I_IDADQUIRENTE I, I_IDTRANSMITENTE I, IDIMOVEL V19, N_VSEMFINANC N, "
                "N_ALIQUOTASF N, N_ITBISF N, N_VCOMFINANC N, N_ALIQUOTACF N, N_ITBICF N, N_ITBI N, N_VIMOVEL N, N_IDADE N, "
                "DESCRICAOIMOVEL M, OBS M, LOCALIZACAO V30, PAVIMENTO V30, UTILIZACAO V30, DOCUMENTOLEGAL V1, CARTORIO V100, "
                "LIVRO V20, FOLHAS V30, D_REGISTRO D, TIPO_TRANSMISSAO V50, NATUREZA_TRANSMISSAO V50, ISENTO V1, IDRECEITA V16, "
                "D_PROCLOTE D, " + CHARGE;
    t["CERTIDAO"] = "IDCERTIDAO V6*, ANO V4*, I_IDCONTRIBUINTE I, D_EMISSAO D, D_VALIDADE D, B_OBSERVACAO M, ID_IMOVEL V19, "
                    "D_PROCLOTE D, " + SHARED + ", " + AUD;
    for (const QString table : {"ALVARACONSTRUCAO", "ALVARADEMOLICAO", "ALVARADESMEMBRAMENTO", "ALVARALOTEAMENTO",
                                "ALVARAOUTROS", "ALVARAREFORMA"})
        t[table] = "IDALVARA V6*, " + PERMIT;
    t["HABITESE"] = "IDHABITESE V6*, " + PERMIT;
    t["OUTRASTAXAS"] = "IDTAXA V6*, ANO V4*, D_EMISSAO D, I_IDCONTRIBUINTE I, TIPOGUIA V50, IDRECEITA V16, OBS V500, FALECIDO V100, "
                       "D_SEPULTAMENTO D, LOCALSEPULTAMENTO V100, " + AGR + ", D_PROCLOTE D, " + CHARGE;
    t["FEIRA"] = "IDFEIRA V6*, ANO V4*, D_EMISSAO D, I_IDCONTRIBUINTE I, IDRECEITA V16, " + numbered("I_%1TALAO", 1, 6, "I") + ", " +
                 numbered("I_%1NOTA_INICIAL", 1, 6, "I") + ", " + numbered("I_%1NOTA_FINAL", 1, 6, "I") + ", " +
                 numbered("N_%1VTALAO", 1, 6, "N") + ", " + numbered("BB_%1NOSSONUM", 1, 6, "V17") + ", " +
                 numbered("BB_%1CBARRAS", 1, 6, "V44") + ", " + numbered("BB_%1CBARRASN", 1, 6, "V56") + ", " +
                 numbered("BB_%1ASC", 1, 6, "V24") + ", D_PROCLOTE D, " + CHARGE;
    const QString plot = "IDLOTE V11*, DOCUMENTO V6*, ANO V4*, D_EMISSAO D, IDRECEITA V16, D_PROCLOTE D, " + CHARGE;
    t["LOTESVENDAS"] = plot;
    t["LOTESTAXAS"] = plot + ", " + AGR;
    t["LOTESGUIAS"] = plot + ", FALECIDO V100, FALECIDO_SEXO V1, FALECIDO_IDADE V30, FALECIDO_NATURALIDADE V100, FALECIDO_PAI V100, "
                             "FALECIDO_MAE V100, FALECIDO_ENDERECO V100, FALECIDO_BAIRRO V100, FALECIDO_CIDADE V100, FALECIDO_UF V2, "
                             "D_FALECIDO_NASC D, D_FALECIDO_OBITO D, T_FALECIDO_HORA T, FALECIDO_LOCAL V500, "
                             "FALECIDO_CAUSA_MORTE V500, FALECIDO_ATESTADO V100, DECLARANTE V100, DECLARANTE_CPF V14";
    const QString fairFee = "IDINSCRICAO V6*, PARCELA V3*, ANO V4*, D_EMISSAO D, IDRECEITA V16, " + SHARED + ", " + AUD;
    t["FEIRA_ABATE"] = fairFee + ", N_QUANTIDADE N, N_VUNITARIO N";
    t["FEIRA_TARIMBA"] = fairFee + ", N_QUANTIDADE N, N_VUNITARIO N";
    t["FEIRA_METROS"] = fairFee + ", N_METROS N, N_VMETRO N";
    for (const QString family : {"TLF", "OUTRASTAXAS", "ISSQN", "TAXI", "IPTU"}) t[family + "_PARCELAS"] = INSTALMENT;
    // Never charged: without the Bradesco and settling-bank columns.
    t["LOTESTAXAS_PARCELAS"] = "PARCELAMENTO V6*, ANO V4*, PARCELA V3*, IDRECEITA V16, " + COB +
                               ", BB_NOSSONUM V20, BB_CBARRAS V44, BB_CBARRASN V56, BB_ASC V24, D_PAGAMENTO D, N_PAGAMENTO N, D_LIBERACAO D";

    // Agreement tables.
    const QList<std::pair<QString, QString>> families = {{"TLF", "IDINSCRICAO V6"}, {"OUTRASTAXAS", "I_IDCONTRIBUINTE I"},
                                                         {"ISSQN", "I_IDCONTRIBUINTE I"}, {"TAXI", "IDPONTO V6"},
                                                         {"IPTU", "IDIMOVEL V19"}};
    for (const auto& [family, debtor] : families) {
        t["SUPER_" + family] = "IDREGISTRO V6*, " + debtor + ", " + AUD;
        t["SUPER_" + family + "2"] = "IDREGISTRO V6*, " + debtor + "*, ANO V4, " + AUD +
                                     ", N_VALOR N, N_TEXPEDIENTE N, N_MULTA N, N_JUROS N, N_DESCONTO N, N_VALORFINAL N, "
                                     "I_PARCELAS I, D_VENCIMENTO1 D, D_EMISSAO D";
    }
    const QString parked = "PARCELAMENTO V6*, PARCELAMENTOANO V4*, ";
    const QString parkedMoney = COB + ", " + BOL + ", D_PAGAMENTO D, N_PAGAMENTO N, D_LIBERACAO D, " + AUD;
    // Every column of the tribute table, the remittance and settlement ones included.
    const QString parkedBank = ", " + BRA + ", BB_BANCOBAIXA V5, D_PROCLOTE D";
    t["TLF_APARCELAR"] = parked + "IDINSCRICAO V6*, PARCELA V2*, ANO V4*, D_EMISSAO D, D_VALIDADE D, IDRECEITA V16, " + parkedMoney +
                         parkedBank + ", BB_CEDENTE V50";
    t["OUTRASTAXAS_APARCELAR"] = parked + "IDTAXA V6*, ANO V4*, D_EMISSAO D, I_IDCONTRIBUINTE I, TIPOGUIA V50, IDRECEITA V16, "
                                          "OBS V500, FALECIDO V100, D_SEPULTAMENTO D, LOCALSEPULTAMENTO V100, " + parkedMoney +
                                 parkedBank + ", BB_CEDENTE V50";
    t["ISSQN_APARCELAR"] = parked + "IDISSQN V6*, ANO V4*, D_EMISSAO D, I_IDCONTRIBUINTE I, REFERENTE V500, RETIDONAFONTE V1, "
                                    "N_VSERVICOS N, N_ALIQUOTA N, IDRECEITA V16, " + parkedMoney + parkedBank +
                           ", BB_CEDENTE V50, DIVIDAATIVA_LIVRO V10, DIVIDAATIVA_FOLHA V10, D_DIVIDAATIVA_DATAINSC D";
    t["TAXI_APARCELAR"] = parked + "IDPONTO V6*, PARCELA V2*, ANO V4*, D_EMISSAO D, D_VALIDADE D, ALVARATIPO V100, IDRECEITA V16, " +
                          parkedMoney + ", N_OCUPACAO N, IDRECEITAOCUPACAO V16, N_ISSQN N, IDRECEITAISSQN V16" + parkedBank +
                          ", BB_CEDENTE V50";
    t["IPTU_APARCELAR"] = parked + "IDIMOVEL V19*, PARCELA V2*, ANO V4*, N_TLIMPEZA N, N_TMELHORIA N, N_TAXAS N, D_ORIGINAL D, "
                                   "N_ORIGINAL N, N_IPTULIQUIDO N, BB_CEDENTE V50, IDRECEITA V16, " + parkedMoney + parkedBank +
                          ", D_EMISSAO D, N_DIVIDAATIVA N, N_VALORVENAL N";
    t["LOTESTAXAS_APARCELAR"] = parked + "IDLOTE V11*, DOCUMENTO V6*, ANO V4*, D_EMISSAO D, IDRECEITA V16, " + parkedMoney;
    for (const QString family : {"IPTU", "TAXI", "TLF", "ISSQN", "CEMITERIO"}) t["PARCELAMENTO_" + family] = olderAgreement();
    return t;
}

struct TableShape {
    QMap<QString, QString> columns;  // name -> short type
    QSet<QString> primaryKey;
};

QString shortType(int type, int subType, int length, int precision, int scale)
{
    switch (type) {
    case 37: return QStringLiteral("V%1").arg(length);
    case 8: return scale == 0 && subType == 0 ? QStringLiteral("I") : QStringLiteral("?int");
    case 16:
        if (subType == 1 && precision == 15 && scale == -2) return QStringLiteral("N");
        if (subType == 1 && precision == 15 && scale == -5) return QStringLiteral("N5");
        return QStringLiteral("?numeric(%1,%2)").arg(precision).arg(-scale);
    case 12: return QStringLiteral("D");
    case 13: return QStringLiteral("T");
    case 261: return subType == 1 ? QStringLiteral("M") : QStringLiteral("B");
    default: return QStringLiteral("?%1").arg(type);
    }
}

QMap<QString, TableShape> actualTables(const QSqlDatabase& db)
{
    QMap<QString, TableShape> tables;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE R.RDB$SYSTEM_FLAG = 0"));
    while (q.next())
        tables[q.value(0).toString()].columns[q.value(1).toString()] =
            shortType(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt());
    EXPECT_TRUE(q.exec("SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                       "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    while (q.next()) tables[q.value(0).toString()].primaryKey.insert(q.value(1).toString());
    return tables;
}

TableShape parse(const QString& spec)
{
    TableShape shape;
    for (QString item : spec.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(' ');
        QString name = parts.value(0);
        QString type = parts.value(1);
        if (type.endsWith('*')) {
            type.chop(1);
            shape.primaryKey.insert(name);
        }
        EXPECT_FALSE(shape.columns.contains(name)) << "column listed twice: " << name.toStdString();
        shape.columns[name] = type;
    }
    return shape;
}

class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new fw::testing::SystemDatabase; }
    static void TearDownTestSuite() { delete database_; database_ = nullptr; }
    static fw::testing::SystemDatabase* database_;
};
fw::testing::SystemDatabase* Catalogue::database_ = nullptr;

TEST_F(Catalogue, EveryTableHasItsColumnsTypesAndPrimaryKey)
{
    const auto expected = expectedTables();
    const auto actual = actualTables(database_->open());
    EXPECT_EQ(expected.size(), 101);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(actual.contains(it.key())) << "missing table";
        const TableShape want = parse(it.value());
        const TableShape& got = actual[it.key()];
        for (auto c = want.columns.begin(); c != want.columns.end(); ++c)
            EXPECT_EQ(got.columns.value(c.key(), "missing").toStdString(), c.value().toStdString()) << c.key().toStdString();
        for (auto c = got.columns.begin(); c != got.columns.end(); ++c)
            EXPECT_TRUE(want.columns.contains(c.key())) << "unexpected column " << c.key().toStdString();
        EXPECT_EQ(got.primaryKey, want.primaryKey);
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        EXPECT_TRUE(expected.contains(it.key())) << "unexpected table " << it.key().toStdString();
}

TEST_F(Catalogue, ForeignKeysCascadeOnDeleteAndUpdate)
{
    const QMap<QString, QString> expected = {
        {"FK_TLF_1", "TLF>TLF_INSCRICAO"},           {"FK_TAXI_1", "TAXI>TAXI_PONTOS"},
        {"FK_FEIRA_ABATE_1", "FEIRA_ABATE>FEIRA_INSCRICAO"}, {"FK_FEIRA_METROS_1", "FEIRA_METROS>FEIRA_INSCRICAO"},
        {"FK_FEIRA_TARIMBA_1", "FEIRA_TARIMBA>FEIRA_INSCRICAO"}, {"FK_VFCONSERVACAO_1", "VFCONSERVACAO>FCONSERVACAO"},
        {"FK_VFPEDOLOGIA_1", "VFPEDOLOGIA>FPEDOLOGIA"},   {"FK_VFSITUACAO_1", "VFSITUACAO>FSITUACAO"},
        {"FK_VFTIPOIMOVEL_1", "VFTIPOIMOVEL>FTIPOIMOVEL"}, {"FK_VFTOPOGRAFIA_1", "VFTOPOGRAFIA>FTOPOGRAFIA"},
        {"FK_VFLOCALIZACAO_1", "VFLOCALIZACAO>FLOCALIZACAO"}};
    QSqlQuery q(database_->open());
    ASSERT_TRUE(q.exec("SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME), TRIM(P.RDB$RELATION_NAME), "
                       "TRIM(R.RDB$DELETE_RULE), TRIM(R.RDB$UPDATE_RULE) FROM RDB$RELATION_CONSTRAINTS RC "
                       "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                       "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ"));
    QMap<QString, QString> actual;
    while (q.next()) {
        actual[q.value(0).toString()] = q.value(1).toString() + ">" + q.value(2).toString();
        EXPECT_EQ(q.value(3).toString(), "CASCADE") << q.value(0).toString().toStdString();
        EXPECT_EQ(q.value(4).toString(), "CASCADE") << q.value(0).toString().toStdString();
    }
    EXPECT_EQ(actual, expected);
}

// Every charge table is indexed for the settlement and the reports.
TEST_F(Catalogue, ChargeTablesAreIndexedForSettlementAndReports)
{
    const QStringList charges = {"IPTU", "NOTAAVULSA", "ISSQN", "TLF", "TAXI", "ITBI", "ALVARACONSTRUCAO", "HABITESE", "CERTIDAO",
                                 "OUTRASTAXAS", "FEIRA", "TLF_PARCELAS", "OUTRASTAXAS_PARCELAS", "ISSQN_PARCELAS",
                                 "TAXI_PARCELAS", "IPTU_PARCELAS", "LOTESVENDAS", "LOTESGUIAS", "LOTESTAXAS",
                                 "ALVARADEMOLICAO", "ALVARADESMEMBRAMENTO", "ALVARALOTEAMENTO", "ALVARAOUTROS",
                                 "ALVARAREFORMA", "IR", "FEIRA_ABATE", "FEIRA_METROS", "FEIRA_TARIMBA"};
    QSqlQuery q(database_->open());
    // Columns that lead some index of each table.
    ASSERT_TRUE(q.exec("SELECT TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0"));
    QSet<QString> leading;
    while (q.next()) leading.insert(q.value(0).toString() + "." + q.value(1).toString());
    const QMap<QString, QString> debtor = {{"IPTU", "IDIMOVEL"}, {"NOTAAVULSA", "I_IDPRESTADOR"}, {"TLF", "IDINSCRICAO"},
                                           {"TAXI", "IDPONTO"}, {"ITBI", "I_IDADQUIRENTE"}, {"LOTESVENDAS", "IDLOTE"},
                                           {"LOTESGUIAS", "IDLOTE"}, {"LOTESTAXAS", "IDLOTE"},
                                           {"FEIRA_ABATE", "IDINSCRICAO"}, {"FEIRA_METROS", "IDINSCRICAO"},
                                           {"FEIRA_TARIMBA", "IDINSCRICAO"}};
    EXPECT_EQ(charges.size(), 28);
    for (const QString& table : charges) {
        QStringList columns = {"BB_CBARRAS", "BRADESCO_11", "D_VENCIMENTO", "D_PAGAMENTO", "D_LIBERACAO", "ANO"};
        columns << (table.endsWith("_PARCELAS") ? "PARCELAMENTO" : debtor.value(table, "I_IDCONTRIBUINTE"));
        for (const QString& column : columns)
            EXPECT_TRUE(leading.contains(table + "." + column)) << (table + "." + column).toStdString();
    }
    for (const QString index : {"CONTRIBUINTES.CONTRIBUINTE", "CONTRIBUINTES.CPF", "CONTRIBUINTES.CNPJ"})
        EXPECT_TRUE(leading.contains(index)) << index.toStdString();
}

}  // namespace
