/*
 * Maps four old cemetery tables onto LOTES, LOTESVENDAS, LOTESTAXAS and LOTESGUIAS. The lots are
 * read without a filter; sales, fees and guides share one column list and one year filter, and the
 * guides add the data of the deceased to that list. Most values are plain columns or SQL
 * expressions run on the side database, while the document number and the time of death are
 * converted in C++ after reading.
 */
#include "imports/Importa1.h"
#include "core/menu/FeatureRegistry.h"
#include "imports/Mapeamento.h"
#include <QTime>

using imports::De;

namespace {

// The columns of a cemetery charge of the old tables; charges keep the old document number, with no fine.
QList<De> colunasDoEncargo()
{
    // A bare name is read from the column of the same name, a pair gives the target and its SQL
    // source, and a third element converts the value read. Document 45 becomes "000045" and the
    // fine is the SQL constant 0.
    return {{"DOCUMENTO", "DOCUMENTO", imports::preenche(6)}, "ANO", {"IDLOTE", "COD_LOTE"}, {"D_EMISSAO", "DATA_EMISSAO"},
            {"N_VALOR", "VALOR"}, {"N_TEXPEDIENTE", "TAXA_EXPEDIENTE"}, {"N_MULTA", "0"}, {"N_DESCONTO", "DESCONTO"},
            {"N_JUROS", "JUROS"}, {"N_VALORFINAL", "VALOR_TOTAL"}, {"D_VENCIMENTO", "DATA_VENCIMENTO"},
            {"N_PAGAMENTO", "VALOR_PAGO"}, {"D_PAGAMENTO", "DATA_PAGAMENTO"}, {"BB_NOSSONUM", "NOSSONUM1"},
            {"BB_CBARRAS", "CBARRAS1"}, {"BB_CBARRASN", "CBARRASN1"}, {"BB_ASC", "ASC1"}, {"D_LIBERACAO", "DATA_LIBERACAO"},
            {"IDRECEITA", "COD_RECEITA"}};
}

// Charges of 2012 on (the old year is text).
QString de2012(const char* tabela)
{
    // The texts compare in the order of the years as long as these have four digits: '2011' stays
    // out, '2012' and '2013' come in. The table name goes into the SQL as it stands, so pass only
    // names fixed in the code.
    return QStringLiteral("FROM %1 WHERE ANO >= '2012'").arg(QString::fromLatin1(tabela));
}

}  // namespace

TFrm_Importa1::TFrm_Importa1(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Fiscora K.D. Novo"), .bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_Importa1"));
    resize(629, 231);
}

// Tries the format with seconds first, then the one without. The whole trimmed text must match and
// be in range: " 8:05:09" gives 08:05:09, while "25:70" fails both formats.
QVariant TFrm_Importa1::horaDoObito(const QVariant& texto)
{
    const QString t = texto.toString().trimmed();
    for (const char* formato : {"H:mm:ss", "H:mm"})
        if (const QTime hora = QTime::fromString(t, QString::fromLatin1(formato)); hora.isValid()) return hora;
    // A null value that still has the type QTime, so isNull() holds for it.
    return QVariant(QMetaType::fromType<QTime>());
}

QList<imports::Secao> TFrm_Importa1::secoes()
{
    fw::data::Connection& lado = lateral();
    QList<De> guias = colunasDoEncargo();
    // Each call of colunasDoEncargo() returns a new list, so what is added here does not reach the
    // sales and fees.
    guias += QList<De>{"DECLARANTE", "DECLARANTE_CPF", "FALECIDO", "FALECIDO_SEXO", "FALECIDO_NATURALIDADE",
                       {"D_FALECIDO_NASC", "FALECIDO_DATA_NASCIMENTO"}, "FALECIDO_PAI", "FALECIDO_MAE", "FALECIDO_ENDERECO",
                       "FALECIDO_BAIRRO", "FALECIDO_CIDADE", "FALECIDO_UF", {"D_FALECIDO_OBITO", "FALECIDO_DATA_OBITO"},
                       {"T_FALECIDO_HORA", "FALECIDO_HORA_OBITO", horaDoObito}, {"FALECIDO_LOCAL", "FALECIDO_LOCAL_OBITO"},
                       "FALECIDO_CAUSA_MORTE", "FALECIDO_ATESTADO"};
    // The lots come first because the other three sections refer to them by IDLOTE. SUBSTRING
    // counts from 1 and the hyphens sit at places 3 and 7, so "01-002-0003" gives cemetery "001",
    // block "002" and lot "0003".
    return {
        // The old lot code "CC-QQQ-LLLL" stays the key; its parts give cemetery (with a "0" in front), block and lot.
        imports::secaoMapeada(lado, QStringLiteral("L O T E S"), QStringLiteral("LOTES"),
                              {{"IDLOTE", "COD_LOTE"}, {"IDCEMITERIO", "'0' || SUBSTRING(COD_LOTE FROM 1 FOR 2)"},
                               {"IDQUADRA", "SUBSTRING(COD_LOTE FROM 4 FOR 3)"}, {"IDLOTENUMERO", "SUBSTRING(COD_LOTE FROM 8 FOR 4)"},
                               {"I_IDCONTRIBUINTE", "COD_UNICO"}, {"N_AREALOTE", "AREA_LOTE"}, "ISENTO",
                               {"D_AQUISICAO", "DATA_AQUISICAO"}},
                              QStringLiteral("FROM LOTES")),
        imports::secaoMapeada(lado, QStringLiteral("V E N D A S  D E  L O T E"), QStringLiteral("LOTESVENDAS"),
                              colunasDoEncargo(), de2012("VENDA_DE_LOTE")),
        imports::secaoMapeada(lado, QStringLiteral("T A X A S  D E  C E M I T É R I O"), QStringLiteral("LOTESTAXAS"),
                              colunasDoEncargo(), de2012("TAXA_DE_CEMITERIO")),
        imports::secaoMapeada(lado, QStringLiteral("G U I A  D E  S E P U L T A M E N T O"), QStringLiteral("LOTESGUIAS"),
                              guias, de2012("GUIASEPULTAMENTO")),
    };
}

FISCORA_REGISTER_WINDOW(TFrm_Importa1)
