/*
 * Describes how two dBASE tables become streets, owners and properties: each section pairs its
 * target columns with a table reader and with rules that compute a column from the current source
 * row. BCI.DBF is read twice, once for owners and once for properties, and the record number ties
 * the two together. The tax columns all come from one calculation without side effects, repeated
 * for each column that needs it, so they agree within a row. Streets and owners are listed before
 * the properties that refer to them.
 */
#include "imports/ImportaTOMERU.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "imports/FonteTabela.h"

using fw::files::FieldType;
using imports::FonteTabela;
using imports::Linha;
using imports::centavos;

namespace imports {

// Cuts the inscription at fixed positions, so its zero padding must be intact. For 9101001000201
// the 9 is dropped and the pieces 1, 01, 001, 0002 and 01 give 1.001.001.0002.0001.
QString ChaveImovelTomeru(const QString& inscricao)
{
    const QChar ponto = QLatin1Char('.');
    // The unit is trimmed before it is padded; otherwise trailing blanks from the fixed-width
    // field would count towards the four characters.
    return inscricao.mid(1, 1) + ponto + QLatin1Char('0') + inscricao.mid(2, 2) + ponto + inscricao.mid(4, 3) + ponto +
           inscricao.mid(7, 4) + ponto + inscricao.mid(11).trimmed().rightJustified(4, QLatin1Char('0'));
}

// The built area alone decides the rate, and the two areas together decide whether the rate is
// applied at all. The rate is a percentage: 30000.00 at 0.50 gives 150.00.
IPTUTomeru CalculaIPTUTomeru(const fw::Money& areaTerreno, const fw::Money& areaConstruida, const fw::Money& valorVenal)
{
    IPTUTomeru r;
    r.aliquota = areaConstruida > fw::Decimal(0) ? fw::Decimal::fromString(QStringLiteral("0.50")) : fw::Decimal(1);
    const bool temArea = areaTerreno + areaConstruida > fw::Decimal(0);
    const bool temVenal = valorVenal > fw::Decimal(0);
    // Without any area the amount is taken as the tax itself, so 87.50 stays 87.50 although the
    // rate is reported as 1.00.
    if (!temArea) r.iptu = valorVenal;
    else r.iptu = temVenal ? core::IPTUPelaAliquota(valorVenal, r.aliquota) : fw::Money();
    // Rounded to cents, with half a cent going away from zero: half of 87.51 is 43.755 and becomes
    // 43.76.
    const auto metade = [&] {
        return (valorVenal / fw::Decimal(2)).rounded(2, fw::Decimal::Rounding::HalfAwayFromZero);
    };
    // With no built area the whole value belongs to the land and the building gets an explicit
    // zero, which is stored, unlike an empty value. A built property without a venal value enters
    // neither branch, so both stay empty.
    if (r.aliquota == fw::Decimal(1)) {
        r.valorTerreno = valorVenal;
        r.valorEdificacao = fw::Money();
    } else if (temVenal) {
        r.valorTerreno = metade();
        r.valorEdificacao = metade();
    }
    return r;
}

}  // namespace imports

namespace {

namespace logra {
// Zero-based field positions in LOGRA.DBF.
enum { LOG_CODI = 0, LOG_NOME = 1, LOG_TIPO = 2 };
}
// BCI.DBF as the property section declares it; the owner section reads only fields the two lists share.
namespace bci {
// Positions count all fields of the record, so the gaps are fields the import does not declare.
// BCI_TILU supplies the land area and BCI_TLIM the built area.
enum { BCI_INSC = 0, BCI_PROP = 1, CPF = 2, CNPJ = 3, BCI_LOGR = 6, BCI_NR = 7, BCI_TILU = 11, BCI_TLIM = 13, BCI_VVEN = 14 };
}

std::function<std::unique_ptr<imports::FonteLinhas>()> tabela(const QString& arquivo,
                                                             const QList<fw::files::TableField>& campos)
{
    return imports::legado::tabela(arquivo, FonteTabela::Formato::Dbase, campos);
}

// Land area, built area and venal value must be passed in this order; swapping the first two would
// change the rate.
imports::IPTUTomeru calculo(const Linha& l)
{
    return imports::CalculaIPTUTomeru(centavos(l.valor(bci::BCI_TILU)), centavos(l.valor(bci::BCI_TLIM)),
                                      centavos(l.valor(bci::BCI_VVEN)));
}

// An empty amount becomes an invalid QVariant, which stands for null, and not zero.
QVariant dinheiro(const std::optional<fw::Money>& valor)
{
    return valor ? QVariant::fromValue(*valor) : QVariant();
}

}  // namespace

TFrm_ImportaTOMERU::TFrm_ImportaTOMERU(QWidget* owner) : FormImportacao(owner, {})
{
    setObjectName(QStringLiteral("Frm_ImportaTOMERU"));
}

QList<imports::Secao> TFrm_ImportaTOMERU::secoes()
{
    using imports::regras::valor;
    namespace legado = imports::legado;
    QList<imports::Secao> lista;

    // LOGRADOURO and DIGITADO have no rule and receive LOG_NOME and LOG_TIPO, which sit at the
    // same positions, 1 and 2, as those columns in the list.
    imports::Secao ruas = legado::secao(QStringLiteral("LOGRADOUROS"), {"I_IDLOGRADOURO", "LOGRADOURO", "DIGITADO"},
                                        tabela(QStringLiteral("LOGRA.DBF"), {{logra::LOG_CODI, "LOG_CODI", FieldType::Text},
                                                                             {logra::LOG_NOME, "LOG_NOME", FieldType::Text},
                                                                             {logra::LOG_TIPO, "LOG_TIPO", FieldType::Text}}));
    ruas.regras["I_IDLOGRADOURO"] = legado::inteiroObrigatorio(logra::LOG_CODI, QStringLiteral("LOG_CODI"));
    lista << ruas;

    imports::Secao donos = legado::secao(QStringLiteral("CONTRIBUINTES"), {"I_IDCONTRIBUINTE", "CONTRIBUINTE", "CPF", "CNPJ", "TIPO"},
                                         tabela(QStringLiteral("BCI.DBF"), {{bci::BCI_PROP, "BCI_PROP", FieldType::Text},
                                                                            {bci::CPF, "CPF", FieldType::Text},
                                                                            {bci::CNPJ, "CNPJ", FieldType::Text}}));
    // Owners have no code in the source, so the record number serves as their id. The property
    // section uses the same rule, so record 3 yields owner 3 and a property of owner 3; someone
    // with two properties becomes two owners.
    donos.regras["I_IDCONTRIBUINTE"] = legado::numeroDaLinha();
    // Converting to text turns a missing owner into an empty name instead of a null.
    donos.regras["CONTRIBUINTE"] = [](const Linha& l) { return QVariant(l.valor(bci::BCI_PROP).toString()); };
    donos.regras["TIPO"] = legado::tipoPorCNPJ(bci::CNPJ);
    lista << donos;

    imports::Secao casas = legado::secao(QStringLiteral("IMOVEIS"), legado::colunasImovel(),
                                         tabela(QStringLiteral("BCI.DBF"), {{bci::BCI_INSC, "BCI_INSC", FieldType::Text},
                                                                            {bci::BCI_LOGR, "BCI_LOGR", FieldType::Text},
                                                                            {bci::BCI_NR, "BCI_NR", FieldType::Text},
                                                                            {bci::BCI_TILU, "BCI_TILU", FieldType::Number},
                                                                            {bci::BCI_TLIM, "BCI_TLIM", FieldType::Number},
                                                                            {bci::BCI_VVEN, "BCI_VVEN", FieldType::Number}}),
                                         legado::kLegendaImoveis);
    // A flat 5.00 per property. It is the only fee, since cleaning and improvement are set to zero
    // below, so it is also the fee total.
    const fw::Money expediente = fw::Money::fromCents(500);
    const auto iptu = [](const Linha& l) { return QVariant::fromValue(calculo(l).iptu); };
    // These two columns may stay null, as happens for a built property without a venal value.
    casas.nuloFica = {"N_VTERRENO", "N_VEDIFICACAO"};
    casas.regras["IDIMOVEL"] = [](const Linha& l) {
        return QVariant(imports::ChaveImovelTomeru(l.valor(bci::BCI_INSC).toString()));
    };
    casas.regras["I_IDCONTRIBUINTE"] = legado::numeroDaLinha();
    // Converted to an integer like the street's own id, so that the two match as numbers and not
    // as text.
    casas.regras["I_IDLOGRADOURO"] = legado::inteiroObrigatorio(bci::BCI_LOGR, QStringLiteral("BCI_LOGR"));
    casas.regras["N_AREATERRENO"] = [](const Linha& l) { return QVariant::fromValue(centavos(l.valor(bci::BCI_TILU))); };
    casas.regras["N_AREACONSTRUIDA"] = [](const Linha& l) { return QVariant::fromValue(centavos(l.valor(bci::BCI_TLIM))); };
    casas.regras["N_VVENAL"] = [](const Linha& l) { return QVariant::fromValue(centavos(l.valor(bci::BCI_VVEN))); };
    casas.regras["N_ALIQUOTA"] = [](const Linha& l) { return QVariant::fromValue(calculo(l).aliquota); };
    casas.regras["N_IPTU"] = iptu;
    casas.regras["N_PDESCONTO"] = valor(0);
    casas.regras["N_VDESCONTO"] = valor(0);
    // Equal to the gross tax because both discount columns are fixed at zero; a discount would
    // have to be subtracted here and in the total.
    casas.regras["N_IPTULIQUIDO"] = iptu;
    casas.regras["N_TEXPEDIENTE"] = valor(QVariant::fromValue(expediente));
    casas.regras["N_TLIMPEZA"] = valor(0);
    casas.regras["N_TMELHORIA"] = valor(0);
    casas.regras["N_TAXAS"] = valor(QVariant::fromValue(expediente));
    // The fee is captured by value because the rule runs after this method has returned. For a tax
    // of 150.00 the total is 155.00.
    casas.regras["N_IPTUTOTAL"] = [expediente](const Linha& l) { return QVariant::fromValue(calculo(l).iptu + expediente); };
    casas.regras["N_VTERRENO"] = [](const Linha& l) { return dinheiro(calculo(l).valorTerreno); };
    casas.regras["N_VEDIFICACAO"] = [](const Linha& l) { return dinheiro(calculo(l).valorEdificacao); };
    // Kept as text with its leading blanks, so "  12" is stored unchanged.
    casas.regras["NUMERO"] = [](const Linha& l) { return QVariant(l.valor(bci::BCI_NR).toString()); };
    // Fixed for every property; no source field is consulted for exemption.
    casas.regras["ISENTOIMUNE"] = valor(QStringLiteral("N"));
    casas.regras["NULO"] = valor(QStringLiteral("N"));
    lista << casas;
    return lista;
}

// Registers the window so that its menu item can open it by class name.
FISCORA_REGISTER_WINDOW(TFrm_ImportaTOMERU)
