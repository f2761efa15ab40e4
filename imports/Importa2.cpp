/*
 * Turns the tables of a differently built old database into taxpayers, streets, properties, IPTU
 * debts and vehicles. Columns that map one to one are given as SQL; values that depend on several
 * columns are rules, which read the row by the aliases listed at the end of a section. Properties
 * and debts build the property key with the same function, so a debt finds its property. The rate
 * follows from the building value and the tax from the rate, so where there is no rate there is no
 * tax either. Debts whose property is not certain are refused one by one.
 */
#include "imports/Importa2.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/money/Decimal.h"
#include "imports/Mapeamento.h"

using imports::De;
using imports::fixo;
using imports::preenche;

namespace {

// Describes a number column just for the call, so that the rules read a number by the same
// conversion as the import itself. Where the result holds no Decimal, value() gives a default one,
// which aliquota() treats like a building value of zero.
fw::Decimal decimalDe(const QVariant& valor)
{
    imports::ColunaDestino numero;
    numero.campo.tipo = core::CampoBloco::Tipo::Numero;
    return imports::converte(valor, numero).value<fw::Decimal>();
}

// The property key of the old registration's five parts, each filled to its width: "D.SSS.QQQ.LLLL.UUUU".
QString chaveDasPartes(const imports::Linha& l)
{
    // Parts 1, 7, 1, 12 and an empty unit give "1.007.001.0012.0000". The row must offer all five
    // parts under these names, so each section that calls this lists them as aliases.
    return QStringList{imports::preenchida(l.valor(QStringLiteral("DIST")), 1),
                       imports::preenchida(l.valor(QStringLiteral("SETOR")), 3),
                       imports::preenchida(l.valor(QStringLiteral("QUADRA")), 3),
                       imports::preenchida(l.valor(QStringLiteral("LOTE")), 4),
                       imports::preenchida(l.valor(QStringLiteral("UNIDADE")), 4)}
        .join(QLatin1Char('.'));
}

// A part of the property key as the key holds it: filled with "0" to its width, an untyped part too.
De::Conversao parteDaChave(int largura)
{
    // The width is captured by value because the conversion runs after this function has returned.
    // The widths passed in must match those in chaveDasPartes(), or the separate columns would
    // differ from the key.
    return [largura](const QVariant& valor) { return QVariant(imports::preenchida(valor, largura)); };
}

// The rate by the building value: built 0.5, land only 1, a negative building value none.
std::optional<fw::Decimal> aliquota(const imports::Linha& l)
{
    // A building value of 6000 gives 0.5, 0 gives 1 and -1 gives nothing. "No rate" is kept apart
    // from a rate of zero: the callers turn it into a null value.
    const fw::Decimal vve = decimalDe(l.valor(QStringLiteral("VVE")));
    if (vve < fw::Decimal()) return std::nullopt;
    return vve > fw::Decimal() ? *fw::Decimal::parse(QStringLiteral("0.5")) : fw::Decimal(1);
}

// The rate is a percentage of the total value VV, not of the building value that chose it: 10000
// at 0.5 gives 50.00, at 1 gives 100.00. Without a rate the result is a null value.
QVariant imposto(const imports::Linha& l)
{
    const auto a = aliquota(l);
    if (!a) return {};
    return QVariant::fromValue(core::IPTUPelaAliquota(decimalDe(l.valor(QStringLiteral("VV"))), *a));
}

// The comparison is exact, capitals included: "terreno" in small letters, an empty text and any
// other word all count as residential.
QVariant tipoDoImovel(const QVariant& complemento)
{
    const QString c = complemento.toString();
    if (c == QLatin1String("LOJA")) return QStringLiteral("02 - COMERCIAL");
    if (c == QLatin1String("TERRENO")) return QStringLiteral("05 - OUTRAS ATIVIDADES");
    return QStringLiteral("01 - RESIDENCIAL");
}

// One old column, DOC_CNPJ, holds both kinds of document; `pessoa` decides whether it goes to CNPJ
// or CPF and also filters the rows. A taxpayer marked with a letter other than 'J' or 'F' is
// picked by neither call and does not arrive.
imports::Secao contribuintes(fw::data::Connection& lado, char pessoa)
{
    const bool empresa = pessoa == 'J';
    return imports::secaoMapeada(
        lado, empresa ? QStringLiteral("C O N T R I B U I N T E S - C N P J") : QStringLiteral("C O N T R I B U I N T E S - C P F"),
        QStringLiteral("CONTRIBUINTES"),
        {{"I_IDCONTRIBUINTE", "CONTRIBUINTE_ID"}, {"CONTRIBUINTE", "NOME"}, {"TIPO", "PESSOA"},
         {empresa ? "CNPJ" : "CPF", "DOC_CNPJ"}, {"ENDERECO", "END_LOG"}, {"COMPLEMENTO", "END_COMPLEMENTO"},
         {"CEP", "END_CEP"}, {"BAIRRO", "END_BAIRRO"}, {"CIDADE", "END_CIDADE"}, {"UF", "END_UF"}, {"TELEFONE", "FONES"},
         "EMAIL"},
        QStringLiteral("FROM CONTRIBUINTES WHERE PESSOA = '%1'").arg(QLatin1Char(pessoa)));
}

}  // namespace

TFrm_Importa2::TFrm_Importa2(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Geral - Dembuco"), .bancoLateral = QStringLiteral("ANTIGO.FDB")})
{
    setObjectName(QStringLiteral("Frm_Importa2"));
    resize(629, 231);
}

// Taxpayers and streets are listed before the properties that refer to them, and the properties
// before the debts that use their key.
QList<imports::Secao> TFrm_Importa2::secoes()
{
    fw::data::Connection& lado = lateral();
    QList<imports::Secao> secoes;
    // The companies keep the default mode, which replaces what CONTRIBUINTES held. They must stay
    // ahead of the persons, who would otherwise be wiped out again.
    secoes << contribuintes(lado, 'J');
    // The persons join the companies.
    secoes << contribuintes(lado, 'F');
    // last() is the section just added, so this must directly follow the persons.
    secoes.last().modo = imports::Secao::Modo::Acrescenta;

    // The LEFT JOIN keeps a street that has no district; COALESCE then gives it an empty text in
    // place of null.
    secoes << imports::secaoMapeada(lado, QStringLiteral("L O G R A D O U R O S"), QStringLiteral("LOGRADOUROS"),
                                    {{"I_IDLOGRADOURO", "A.LOGRADOURO_ID"}, {"LOGRADOURO", "A.DESCRICAO"},
                                     {"BAIRRO", "COALESCE(B.DESCRICAO, '')"}, {"CEP", "A.CEP"}},
                                    QStringLiteral("FROM LOGRADOUROS A LEFT JOIN BAIRROS B ON A.BAIRRO_ID = B.BAIRRO_ID"));

    const QStringList partes{"DIST", "SETOR", "QUADRA", "LOTE", "UNIDADE"};
    // The rate as a column value: null where aliquota() finds none.
    const auto taxa = [](const imports::Linha& l) -> QVariant {
        const auto a = aliquota(l);
        return a ? QVariant::fromValue(*a) : QVariant();
    };
    // The rules see the old columns under the aliases of the last list, so a rule that needs
    // another column needs an entry there as well. Discounts and fees are the constant 0, which is
    // why N_IPTU, N_IPTULIQUIDO and N_IPTUTOTAL all take the same tax.
    imports::Secao imoveis = imports::secaoMapeada(
        lado, QStringLiteral("I M Ó V E I S"), QStringLiteral("IMOVEIS"),
        {{"IDIMOVEL", imports::Regra([](const imports::Linha& l) { return QVariant(chaveDasPartes(l)); })},
         {"I_IDCONTRIBUINTE", "CONTRIBUINTE_ID"}, {"I_IDLOGRADOURO", "LOGRADOURO_ID"}, "NUMERO", {"DISTRITO", "DIST"},
         {"SETOR", "SETOR", parteDaChave(3)}, {"QUADRA", "QUADRA", parteDaChave(3)}, {"LOTE", "LOTE", parteDaChave(4)},
         {"UNIDADE", "UNIDADE", parteDaChave(4)}, {"ISENTOIMUNE", fixo("N")}, {"NULO", fixo("N")},
         {"N_AREATERRENO", "AREA_TERRENO"}, {"N_AREACONSTRUIDA", "AREA_CONSTRUIDA"}, {"N_VTERRENO", "VVT"},
         {"N_VEDIFICACAO", "VVE"}, {"N_VVENAL", "VV"}, {"N_ALIQUOTA", imports::Regra(taxa)}, {"N_IPTU", imposto},
         {"N_PDESCONTO", "0"}, {"N_VDESCONTO", "0"}, {"N_IPTULIQUIDO", imposto}, {"N_TEXPEDIENTE", "0"},
         {"N_TLIMPEZA", "0"}, {"N_TMELHORIA", "0"}, {"N_TAXAS", "0"}, {"N_IPTUTOTAL", imposto},
         {"D_CADASTRO", "DATA_CAD"}, {"TIPO", "COMPLEMENTO", tipoDoImovel}},
        QStringLiteral("FROM IMOVEIS"), {"DIST AS DIST", "SETOR AS SETOR", "QUADRA AS QUADRA", "LOTE AS LOTE",
                                         "UNIDADE AS UNIDADE", "VVE AS VVE", "VV AS VV"});
    // A negative building value leaves the rate and the tax empty.
    imoveis.nuloFica = {"N_ALIQUOTA", "N_IPTU", "N_IPTULIQUIDO", "N_IPTUTOTAL"};
    // The list takes a copy, so `imoveis` has to be complete before this line.
    secoes << imoveis;

    // Each old payment document becomes a single-payment debt of its taxpayer's one property: a taxpayer with no
    // property or several is refused (it cannot be told which); several documents of one property and year are
    // numbered by due date.
    const QString dosImoveis = QStringLiteral("(SELECT COUNT(*) FROM IMOVEIS X WHERE X.CONTRIBUINTE_ID = B.CONTRIBUINTE_ID)");
    // Used by both the count and the numbering below, so that they speak of the same group: one
    // taxpayer and one year of the due date. For taxpayers with a single property that is the same
    // as one property and year.
    const QString anoDoDocumento = QStringLiteral("B.CONTRIBUINTE_ID, EXTRACT(YEAR FROM A.VENCIMENTO)");
    // The LEFT JOINs keep documents without a certain property in the result, so that the rule can
    // refuse them by name; an inner join would drop them silently. The "= 1" in the join condition
    // keeps a taxpayer's several properties from multiplying the document: with two properties it
    // still gives one row, so the count and the numbers stay right.
    secoes << imports::secaoMapeada(
        lado, QStringLiteral("I P T U"), QStringLiteral("IPTU"),
        {{"IDIMOVEL", imports::Regra([](const imports::Linha& l) -> QVariant {
              const qlonglong imoveis = l.valor(QStringLiteral("IMOVEIS_DO_CONTRIBUINTE")).toLongLong();
              // The check has to come before the key is built: the join fills the five parts only
              // for exactly one property. The exception refuses this document and the rest of the
              // import goes on.
              if (imoveis != 1)
                  throw imports::Recusa(QStringLiteral("contribuinte %1 com %2 imóveis: documento %3 não importado")
                                            .arg(l.valor(QStringLiteral("CONTRIBUINTE")).toString())
                                            .arg(imoveis)
                                            .arg(l.valor(QStringLiteral("BARRAS")).toString()));
              return chaveDasPartes(l);
          })},
         {"PARCELA", imports::Regra([](const imports::Linha& l) -> QVariant {
              // Documents due in March and May 2015 become "01" and "02", while the only one of
              // 2016 becomes "00". Equal due dates are ordered by bar code. Two digits are the
              // least width, so a hundredth document would get three.
              if (l.valor(QStringLiteral("NO_ANO")).toLongLong() <= 1) return QStringLiteral("00");
              return QStringLiteral("%1").arg(l.valor(QStringLiteral("ORDEM")).toLongLong(), 2, 10, QLatin1Char('0'));
          })},
         {"ANO", "EXTRACT(YEAR FROM A.VENCIMENTO)"}, {"D_VENCIMENTO", "A.VENCIMENTO"}, {"N_TAXAS", "0"},
         {"N_VALOR", "A.COB_TOTAL"}, {"N_DESCONTO", "0"}, {"N_IPTULIQUIDO", "A.COB_TOTAL"}, {"N_VALORFINAL", "A.COB_TOTAL"},
         {"D_PAGAMENTO", "A.PAG_DATA"}, {"N_PAGAMENTO", "COALESCE(A.PAG_TOTAL, 0)"}, {"BB_NOSSONUM", fixo("")},
         {"BB_CBARRAS", "A.BARRAS"}, {"BB_CBARRASN", "A.DIGITAVEL"}, {"BB_ASC", fixo("")}, {"D_LIBERACAO", "A.PAG_DATA"},
         {"IDRECEITA", fixo("1112.02.00.00")}, {"D_ORIGINAL", "A.VENCIMENTO"}, {"N_ORIGINAL", "A.COB_TOTAL"}},
        QStringLiteral("FROM DAM A LEFT JOIN CARNE B ON A.CARNE_ID = B.CARNE_ID "
                       "LEFT JOIN IMOVEIS C ON C.CONTRIBUINTE_ID = B.CONTRIBUINTE_ID AND %1 = 1")
            .arg(dosImoveis),
        {"B.CONTRIBUINTE_ID AS CONTRIBUINTE", dosImoveis + " AS IMOVEIS_DO_CONTRIBUINTE",
         "COUNT(*) OVER (PARTITION BY " + anoDoDocumento + ") AS NO_ANO",
         "ROW_NUMBER() OVER (PARTITION BY " + anoDoDocumento + " ORDER BY A.VENCIMENTO, A.BARRAS) AS ORDEM",
         "A.BARRAS AS BARRAS", "C.DIST AS DIST", "C.SETOR AS SETOR", "C.QUADRA AS QUADRA", "C.LOTE AS LOTE",
         "C.UNIDADE AS UNIDADE"});

    // A vehicle whose model is not found still arrives, thanks to the LEFT JOIN. Its number is
    // filled to six digits: 9 becomes "000009".
    secoes << imports::secaoMapeada(lado, QStringLiteral("V E Í C U L O S"), QStringLiteral("VEICULOS"),
                                    {{"IDVEICULO", "A.VEICULO_ID", preenche(6)}, {"VEICULO", "B.DESCRICAO"}, {"PLACA", "A.PLACA"},
                                     {"CHASSI", "A.CHASSI"}, {"N_AREA_OCUPACAO", "0"}, {"ANO", "A.ANO_FABRICACAO"},
                                     {"ANO_MODELO", "A.ANO_MODELO"}, {"COR", "A.COR"}},
                                    QStringLiteral("FROM VEICULOS A LEFT JOIN VEICULOS_MODELO B "
                                                   "ON A.VEICULO_MODELO_ID = B.VEICULOS_MODELO_ID"));
    return secoes;
}

FISCORA_REGISTER_WINDOW(TFrm_Importa2)
