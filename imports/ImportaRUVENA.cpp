/*
 * Describes how four tables in Paradox format become streets, taxpayers, properties and IPTU
 * debits. SecoesRuvena() builds one section per target table, pairing a reader factory with a rule
 * per column; the rules run later, on each row read. Two links hold the result together: taxpayer
 * and property get the same row number of Imoveis.DB, and property and debit build their key with
 * the same function. The sections are listed so that streets and taxpayers come before the
 * properties that refer to them, and properties before their debits.
 */
#include "imports/ImportaRUVENA.h"
#include "core/menu/FeatureRegistry.h"
#include "imports/ChaveImovel.h"
#include "imports/FonteTabela.h"

using fw::files::FieldType;
using imports::FonteTabela;
using imports::Linha;
using imports::centavos;

namespace {

// The positions of the fields each section reads, as the tables declare them.
namespace logradouros {
enum { Cod_Logradouro = 0, Logradouro = 1, Bairro = 2 };
}
namespace imoveis {
// The gaps are fields of the table that the import doesn't use. Rules pass these positions to
// l.valor(), so they follow the table's layout and not the order of the shorter field lists below.
enum {
    Cod_Imovel = 0, Nome = 2, Area_Terreno = 5, Valor_Terreno = 7, Area_Construida = 8, Valor_Construido = 10,
    Valor_Venal = 11, Aliquota = 12, Valor_IPTU = 13, Taxa_Limpeza = 15, Taxa_Iluminacao = 16, CPF = 28, CNPJ = 29,
    Cod_Logradouro = 34, Numero = 35
};
}
namespace iptu {
enum {
    Cod_Imovel = 0, Parcela = 1, Ano = 2, Data_Vencimento = 3, Valor_Taxas = 4, Valor_IPTU = 5, Valor_Desconto = 6,
    Data_Pagamento = 9, Valor_TotalPG = 10, NossoNum1 = 13, CBarras1 = 14, CBarrasN1 = 15, ASC1 = 16
};
}

// Returns a factory and not an open reader, so the two sections that read Imoveis.DB each get a
// reader of their own, with its own list of fields.
std::function<std::unique_ptr<imports::FonteLinhas>()> tabela(const QString& arquivo,
                                                             const QList<fw::files::TableField>& campos)
{
    return imports::legado::tabela(arquivo, FonteTabela::Formato::Paradox, campos);
}

// Imoveis.DB is read twice, here for the owner's fields and in the properties section for the
// others. A field used by a rule must be in the list of that rule's own section.
const QList<fw::files::TableField> camposImoveisContribuinte{
    {imoveis::Nome, "Nome", FieldType::Text}, {imoveis::CPF, "CPF", FieldType::Text}, {imoveis::CNPJ, "CNPJ", FieldType::Text}};

// Cod_Imovel and Cod_Logradouro are read as text because their rules turn them into a key and an
// integer; Numero stays text in the target too.
const QList<fw::files::TableField> camposImoveis{
    {imoveis::Cod_Imovel, "Cod_Imovel", FieldType::Text},
    {imoveis::Area_Terreno, "Area_Terreno", FieldType::Number},
    {imoveis::Valor_Terreno, "Valor_Terreno", FieldType::Number},
    {imoveis::Area_Construida, "Area_Construida", FieldType::Number},
    {imoveis::Valor_Construido, "Valor_Construido", FieldType::Number},
    {imoveis::Valor_Venal, "Valor_Venal", FieldType::Number},
    {imoveis::Aliquota, "Aliquota", FieldType::Number},
    {imoveis::Valor_IPTU, "Valor_IPTU", FieldType::Number},
    {imoveis::Taxa_Limpeza, "Taxa_Limpeza", FieldType::Number},
    {imoveis::Taxa_Iluminacao, "Taxa_Iluminacao", FieldType::Number},
    {imoveis::Cod_Logradouro, "Cod_Logradouro", FieldType::Text},
    {imoveis::Numero, "Numero", FieldType::Text}};

// Parcela and Ano are text and are copied as read, while the amounts are numbers because rules
// convert and add them.
const QList<fw::files::TableField> camposIptu{
    {iptu::Cod_Imovel, "Cod_Imovel", FieldType::Text},
    {iptu::Parcela, "Parcela", FieldType::Text},
    {iptu::Ano, "Ano", FieldType::Text},
    {iptu::Data_Vencimento, "Data_Vencimento", FieldType::Date},
    {iptu::Valor_Taxas, "Valor_Taxas", FieldType::Number},
    {iptu::Valor_IPTU, "Valor_IPTU", FieldType::Number},
    {iptu::Valor_Desconto, "Valor_Desconto", FieldType::Number},
    {iptu::Data_Pagamento, "Data_Pagamento", FieldType::Date},
    {iptu::Valor_TotalPG, "Valor_TotalPG", FieldType::Number},
    {iptu::NossoNum1, "NossoNum1", FieldType::Text},
    {iptu::CBarras1, "CBarras1", FieldType::Text},
    {iptu::CBarrasN1, "CBarrasN1", FieldType::Text},
    {iptu::ASC1, "ASC1", FieldType::Text}};

QVariant dinheiro(fw::Money valor)
{
    return QVariant::fromValue(valor);
}

// Amounts, areas and the rate all pass through centavos, the same conversion the sums below use,
// so a total agrees with the columns it is made of. The position is captured by value because the
// rule outlives this call.
imports::Regra numero(int posicao)
{
    return [posicao](const Linha& l) { return dinheiro(centavos(l.valor(posicao))); };
}

}  // namespace

TFrm_ImportaRUVENA::TFrm_ImportaRUVENA(QWidget* owner) : FormImportacao(owner, {})
{
    setObjectName(QStringLiteral("Frm_ImportaRUVENA"));
}

QList<imports::Secao> TFrm_ImportaRUVENA::secoes()
{
    return imports::SecoesRuvena();
}

// A free function, so the sections can be obtained without creating the window.
QList<imports::Secao> imports::SecoesRuvena()
{
    using imports::regras::valor;
    namespace legado = imports::legado;
    QList<imports::Secao> lista;

    imports::Secao ruas = legado::secao(
        QStringLiteral("LOGRADOUROS"), {"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO"},
        tabela(QStringLiteral("Logradouros.DB"), {{logradouros::Cod_Logradouro, "Cod_Logradouro", FieldType::Text},
                                                  {logradouros::Logradouro, "Logradouro", FieldType::Text},
                                                  {logradouros::Bairro, "Bairro", FieldType::Text}}));
    // LOGRADOURO and BAIRRO get no rule here: they stand at positions 1 and 2 both in the column
    // list and in the table. The code has one because it is text in the table; the property's
    // street reference is converted the same way, so the two match.
    ruas.regras["I_IDLOGRADOURO"] = legado::inteiroObrigatorio(logradouros::Cod_Logradouro, QStringLiteral("Cod_Logradouro"));
    lista << ruas;

    imports::Secao donos = legado::secao(QStringLiteral("CONTRIBUINTES"), {"I_IDCONTRIBUINTE", "CONTRIBUINTE", "CPF", "CNPJ", "TIPO"},
                                         tabela(QStringLiteral("Imoveis.DB"), camposImoveisContribuinte));
    // The taxpayer's number is its row in Imoveis.DB, so there is one taxpayer per property: an
    // owner of three properties appears three times. The properties section must read the same
    // table in the same order and skip no row, or its references would shift.
    donos.regras["I_IDCONTRIBUINTE"] = legado::numeroDaLinha();
    // A name of blanks counts as missing. Any other name is stored as read, including blanks
    // around it.
    donos.regras["CONTRIBUINTE"] = [](const Linha& l) {
        const QString nome = l.valor(imoveis::Nome).toString();
        return QVariant(nome.trimmed().isEmpty() ? QStringLiteral("NÃO INFORMADO") : nome);
    };
    donos.regras["CPF"] = imports::regras::posicao(imoveis::CPF);
    donos.regras["CNPJ"] = imports::regras::posicao(imoveis::CNPJ);
    donos.regras["TIPO"] = legado::tipoPorCNPJ(imoveis::CNPJ);
    lista << donos;

    // TIPO is added to the common property columns for this import, and has its rule at the end of
    // the section.
    imports::Secao casas = legado::secao(QStringLiteral("IMOVEIS"), legado::colunasImovel() << QStringLiteral("TIPO"),
                                         tabela(QStringLiteral("Imoveis.DB"), camposImoveis), legado::kLegendaImoveis);
    // Five units of money, given in cents. The table has no such fee, so the same amount goes into
    // every property and into its taxes.
    const fw::Money expediente = fw::Money::fromCents(500);
    // With cleaning at 10.00 and lighting at 2.00 the taxes are 5.00 + 10.00 + 2.00 = 17.00; an
    // IPTU of 120.00 then gives N_IPTUTOTAL 137.00. The lambda and the rules that use it hold
    // copies, since they run after this function has returned.
    const auto taxas = [expediente](const Linha& l) {
        return expediente + centavos(l.valor(imoveis::Taxa_Limpeza)) + centavos(l.valor(imoveis::Taxa_Iluminacao));
    };
    // The debits build IDIMOVEL with this same function. Changing one of the two alone would cut
    // debits off from their properties.
    casas.regras["IDIMOVEL"] = [](const Linha& l) {
        return QVariant(imports::ChaveImovel17(l.valor(imoveis::Cod_Imovel).toString()));
    };
    casas.regras["I_IDCONTRIBUINTE"] = legado::numeroDaLinha();
    casas.regras["I_IDLOGRADOURO"] = legado::inteiroObrigatorio(imoveis::Cod_Logradouro, QStringLiteral("Cod_Logradouro"));
    casas.regras["N_AREATERRENO"] = numero(imoveis::Area_Terreno);
    casas.regras["N_AREACONSTRUIDA"] = numero(imoveis::Area_Construida);
    casas.regras["N_VVENAL"] = numero(imoveis::Valor_Venal);
    casas.regras["N_ALIQUOTA"] = numero(imoveis::Aliquota);
    casas.regras["N_IPTU"] = numero(imoveis::Valor_IPTU);
    casas.regras["N_PDESCONTO"] = valor(0);
    casas.regras["N_VDESCONTO"] = valor(0);
    // Equal to N_IPTU because the discount columns above are set to 0.
    casas.regras["N_IPTULIQUIDO"] = numero(imoveis::Valor_IPTU);
    casas.regras["N_TEXPEDIENTE"] = valor(QVariant::fromValue(expediente));
    casas.regras["N_TLIMPEZA"] = numero(imoveis::Taxa_Limpeza);
    // Lighting is stored in the N_TMELHORIA column, so the three fee columns add up to N_TAXAS.
    casas.regras["N_TMELHORIA"] = numero(imoveis::Taxa_Iluminacao);
    casas.regras["N_TAXAS"] = [taxas](const Linha& l) { return dinheiro(taxas(l)); };
    casas.regras["N_IPTUTOTAL"] = [taxas](const Linha& l) {
        return dinheiro(centavos(l.valor(imoveis::Valor_IPTU)) + taxas(l));
    };
    casas.regras["N_VTERRENO"] = numero(imoveis::Valor_Terreno);
    casas.regras["N_VEDIFICACAO"] = numero(imoveis::Valor_Construido);
    casas.regras["NUMERO"] = [](const Linha& l) { return QVariant(l.valor(imoveis::Numero).toString()); };
    casas.regras["ISENTOIMUNE"] = valor(QStringLiteral("N"));
    casas.regras["NULO"] = valor(QStringLiteral("N"));
    casas.regras["TIPO"] = valor(QStringLiteral("01 - RESIDENCIAL"));
    lista << casas;

    imports::Secao debitos = legado::secao(QStringLiteral("IPTU"), {"IDIMOVEL", "PARCELA", "ANO", "N_VALOR", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA",
                       "N_TAXAS", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_IPTULIQUIDO", "N_VALORFINAL", "D_VENCIMENTO",
                       "N_PAGAMENTO", "D_PAGAMENTO", "BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "BB_CEDENTE"},
                                           tabela(QStringLiteral("Iptu.DB"), camposIptu));
    // Net of the discount, before taxes: 100.00 less 10.00 is 90.00, and with taxes of 15.00
    // N_VALORFINAL becomes 105.00.
    const auto liquido = [](const Linha& l) {
        return centavos(l.valor(iptu::Valor_IPTU)) - centavos(l.valor(iptu::Valor_Desconto));
    };
    debitos.regras["IDIMOVEL"] = [](const Linha& l) {
        return QVariant(imports::ChaveImovel17(l.valor(iptu::Cod_Imovel).toString()));
    };
    debitos.regras["PARCELA"] = imports::regras::posicao(iptu::Parcela);
    debitos.regras["ANO"] = imports::regras::posicao(iptu::Ano);
    debitos.regras["N_VALOR"] = numero(iptu::Valor_IPTU);
    // The table has a single amount for taxes. It is stored both here and in N_TAXAS, with the
    // other two fees at 0 so that the parts still add up to the total; N_VALORFINAL adds it once.
    debitos.regras["N_TEXPEDIENTE"] = numero(iptu::Valor_Taxas);
    debitos.regras["N_TLIMPEZA"] = valor(0);
    debitos.regras["N_TMELHORIA"] = valor(0);
    debitos.regras["N_TAXAS"] = numero(iptu::Valor_Taxas);
    // Fines and interest are stored as 0 and take no part in N_VALORFINAL.
    debitos.regras["N_MULTA"] = valor(0);
    debitos.regras["N_JUROS"] = valor(0);
    debitos.regras["N_DESCONTO"] = numero(iptu::Valor_Desconto);
    debitos.regras["N_IPTULIQUIDO"] = [liquido](const Linha& l) { return dinheiro(liquido(l)); };
    debitos.regras["N_VALORFINAL"] = [liquido](const Linha& l) {
        return dinheiro(liquido(l) + centavos(l.valor(iptu::Valor_Taxas)));
    };
    debitos.regras["D_VENCIMENTO"] = imports::regras::posicao(iptu::Data_Vencimento);
    // The amount paid comes from its own field and isn't derived from N_VALORFINAL, so the two may
    // differ.
    debitos.regras["N_PAGAMENTO"] = numero(iptu::Valor_TotalPG);
    debitos.regras["D_PAGAMENTO"] = imports::regras::posicao(iptu::Data_Pagamento);
    debitos.regras["BB_NOSSONUM"] = imports::regras::posicao(iptu::NossoNum1);
    debitos.regras["BB_CBARRAS"] = imports::regras::posicao(iptu::CBarras1);
    debitos.regras["BB_CBARRASN"] = imports::regras::posicao(iptu::CBarrasN1);
    debitos.regras["BB_ASC"] = imports::regras::posicao(iptu::ASC1);
    debitos.regras["BB_CEDENTE"] = valor(QString(""));
    lista << debitos;
    return lista;
}

FISCORA_REGISTER_WINDOW(TFrm_ImportaRUVENA)
