/*
 * Builds the table of values that makes the five agreement families behave differently, and hands
 * it out read-only. Each family is filled by hand with its key, look-ups, moved columns and slip
 * classes; a closing loop then derives table names, captions and the debt condition from the name
 * and key already set. The list is built once, on first use, and later calls get references into
 * that same list. The column lists and the charge descriptor of the instalments live here too;
 * their keys and columns are the same for all families, and only table, tribute code and label
 * come from the family.
 */
#include "agreements/FamiliaParcelamento.h"
#include "framework/Error.h"
#include <QHash>

namespace agreements {
namespace {

// Splits a blank-separated list into column names. Empty parts are skipped, so a doubled or
// trailing blank, easy to leave where two literals are joined, yields no nameless column. The text
// is read as Latin-1, which suits the plain ASCII names used here.
QStringList colunas(const char* lista) { return QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Columns of the tribute tables beside those of their own layout: the remittance, settlement and batch columns
// travel with a parked debt, so a debt given back can still be settled.
const char* const kColunasBanco = "BRADESCO_06 BRADESCO_07 BRADESCO_11 BRADESCO_12 BB_BANCOBAIXA D_PROCLOTE";
// Appended after everything else by movidas, which is what keeps these two columns at the end of
// ColunasMovidas as the header promises.
const char* const kTrilha = "PARCELAMENTO PARCELAMENTOANO";

// Joins the lists in a fixed order: own columns, bank columns, extras, trail. For TLF the tail
// reads D_PROCLOTE, BB_CEDENTE, PARCELAMENTO, PARCELAMENTOANO. Duplicates are not removed, so a
// name put in one list must stay out of the others; IPTU, for instance, has BB_CEDENTE among its
// own columns and therefore not among its extras.
QStringList movidas(const char* proprias, const char* extras)
{
    return colunas(proprias) + colunas(kColunasBanco) + colunas(extras) + colunas(kTrilha);
}

// Writes the WHERE text with named parameters. With key IDINSCRICAO and a first year it gives
// "IDINSCRICAO = :UM AND ANO >= :TRES AND ANO < :DOIS AND D_PAGAMENTO IS NULL"; without one the
// :TRES part is gone, so older debts match as well. The comparison with :DOIS is strict, so a debt
// of the agreement's own year stays out.
QString condicao(const QString& chave, bool anoInicial)
{
    return chave + QStringLiteral(" = :UM") + (anoInicial ? QStringLiteral(" AND ANO >= :TRES") : QString()) +
           QStringLiteral(" AND ANO < :DOIS AND D_PAGAMENTO IS NULL");
}

// Fills the families one after another, appending a copy of each when it is complete. A value
// assigned after its append would not reach the list; what all families derive alike is therefore
// set in the loop at the end, on the list's own elements.
QList<FamiliaParcelamento> montaFamilias()
{
    // Shared by TLF, TAXI and IPTU, whose registers point to a taxpayer. ISSQN and OUTRASTAXAS
    // read CONTRIBUINTES itself as register B and need no join.
    const QString contribuinte = QStringLiteral("LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE");
    QList<FamiliaParcelamento> familias;

    FamiliaParcelamento tlf;
    tlf.Nome = QStringLiteral("TLF");
    tlf.ChaveDevedor = QStringLiteral("IDINSCRICAO");
    tlf.CadastroDevedor = QStringLiteral("TLF_INSCRICAO");
    // The leading line break separates the two joins; without it the first join's last column name
    // would run into the next LEFT JOIN. The :ANO parameter occurs in this family's joins alone.
    tlf.JuncoesDevedor = contribuinte + QStringLiteral("\nLEFT JOIN CALCULO_TLF D ON D.ITEM = B.NIVEL1 AND D.ANO = :ANO");
    tlf.ColunasDevedor = {{QStringLiteral("B.I_IDCONTRIBUINTE"), QStringLiteral("I_IDCONTRIBUINTE")},
                          {QStringLiteral("B.D_INICIOATIVIDADES"), QStringLiteral("D_INICIOATIVIDADES")},
                          {QStringLiteral("B.D_FIMATIVIDADES"), QStringLiteral("D_FIMATIVIDADES")},
                          {QStringLiteral("B.IDIMOVEL"), QStringLiteral("IDIMOVEL")},
                          {QStringLiteral("B.NIVEL1"), QStringLiteral("NIVEL1")},
                          {QStringLiteral("C.CONTRIBUINTE"), QStringLiteral("CONTRIBUINTE")},
                          {QStringLiteral("CAST(D.DESCRICAO AS VARCHAR(300))"), QStringLiteral("DESCRICAO_ATIVIDADE")}};
    tlf.ChaveOrigem = colunas("IDINSCRICAO PARCELA ANO");
    tlf.UsaAnoInicial = true;
    tlf.ColunasMovidas = movidas("IDINSCRICAO PARCELA ANO D_EMISSAO D_VALIDADE IDRECEITA BB_NOSSONUM BB_CBARRAS "
                                 "BB_CBARRASN BB_ASC N_VALOR N_TEXPEDIENTE N_MULTA N_JUROS N_DESCONTO N_VALORFINAL "
                                 "D_VENCIMENTO D_PAGAMENTO N_PAGAMENTO D_LIBERACAO DIGITADO ALTERADO",
                                 "BB_CEDENTE");
    tlf.CodigoTributo = QStringLiteral("14");
    tlf.BoletoTodas = QStringLiteral("TFrm_Boleto28");
    tlf.BoletoUma = QStringLiteral("TFrm_Boleto29");
    tlf.RotuloChaveBoleto = QStringLiteral("Inscrição TLF :");
    tlf.PesquisaDevedor = QStringLiteral("TFrm_PesquisaInscricaoTLF");
    tlf.RotuloExtrato = QStringLiteral("T L F - PARCELAMENTO");
    familias << tlf;

    FamiliaParcelamento issqn;
    issqn.Nome = QStringLiteral("ISSQN");
    issqn.ChaveDevedor = QStringLiteral("I_IDCONTRIBUINTE");
    // The debtor is the taxpayer, identified by a number, so the key form and the width of 0 go
    // together and replace the defaults of six text characters.
    issqn.Forma = FormaChave::Numero;
    issqn.LarguraChave = 0;
    issqn.CadastroDevedor = QStringLiteral("CONTRIBUINTES");
    issqn.ColunasDevedor = {{QStringLiteral("B.CONTRIBUINTE"), QStringLiteral("CONTRIBUINTE")},
                            {QStringLiteral("B.CPF"), QStringLiteral("CPF")},
                            {QStringLiteral("B.CNPJ"), QStringLiteral("CNPJ")}};
    issqn.ChaveOrigem = colunas("IDISSQN ANO");
    issqn.ColunasMovidas = movidas("IDISSQN ANO D_EMISSAO I_IDCONTRIBUINTE REFERENTE RETIDONAFONTE N_VSERVICOS "
                                   "N_ALIQUOTA N_VALOR N_TEXPEDIENTE N_MULTA N_JUROS N_DESCONTO N_VALORFINAL "
                                   "D_VENCIMENTO D_PAGAMENTO N_PAGAMENTO BB_NOSSONUM BB_CBARRAS BB_CBARRASN BB_ASC "
                                   "D_LIBERACAO DIGITADO ALTERADO IDRECEITA",
                                   "BB_CEDENTE DIVIDAATIVA_LIVRO DIVIDAATIVA_FOLHA D_DIVIDAATIVA_DATAINSC");
    issqn.CodigoTributo = QStringLiteral("16");
    issqn.BoletoTodas = QStringLiteral("TFrm_Boleto22");
    issqn.BoletoUma = QStringLiteral("TFrm_Boleto23");
    issqn.PesquisaDevedor = QStringLiteral("TFrm_PesquisaContribuinte");
    issqn.RotuloExtrato = QStringLiteral("ISSQN - PARCELAMENTO");
    familias << issqn;

    // Starts from the finished ISSQN entry, so debtor key, key form, register, look-up columns and
    // debtor search are inherited. A change to any of these above changes this family as well;
    // whatever must differ has to be assigned again here.
    FamiliaParcelamento outras = issqn;
    outras.Nome = QStringLiteral("OUTRASTAXAS");
    outras.ChaveOrigem = colunas("IDTAXA ANO");
    outras.ColunasMovidas = movidas("IDTAXA ANO D_EMISSAO I_IDCONTRIBUINTE TIPOGUIA IDRECEITA OBS FALECIDO "
                                    "D_SEPULTAMENTO LOCALSEPULTAMENTO BB_NOSSONUM BB_CBARRAS BB_CBARRASN BB_ASC "
                                    "D_LIBERACAO N_VALOR N_TEXPEDIENTE N_MULTA N_JUROS N_DESCONTO N_VALORFINAL "
                                    "D_VENCIMENTO D_PAGAMENTO N_PAGAMENTO DIGITADO ALTERADO",
                                    "BB_CEDENTE");
    outras.DescontoComSinal = true;
    outras.CodigoTributo = QStringLiteral("15");
    outras.BoletoTodas = QStringLiteral("TFrm_Boleto24");
    outras.BoletoUma = QStringLiteral("TFrm_Boleto25");
    outras.RotuloExtrato = QStringLiteral("OUTRAS TAXAS - PARCELAMENTO");
    familias << outras;

    FamiliaParcelamento taxi;
    taxi.Nome = QStringLiteral("TAXI");
    taxi.ChaveDevedor = QStringLiteral("IDPONTO");
    taxi.CadastroDevedor = QStringLiteral("TAXI_PONTOS");
    taxi.JuncoesDevedor = contribuinte + QStringLiteral("\nLEFT JOIN VEICULOS D ON D.IDVEICULO = B.IDVEICULO"
                                                        "\nLEFT JOIN TAXI_TIPOS E ON E.IDTAXITIPO = B.IDTAXITIPO");
    taxi.ColunasDevedor = {{QStringLiteral("B.I_IDCONTRIBUINTE"), QStringLiteral("I_IDCONTRIBUINTE")},
                           {QStringLiteral("B.D_INICIOATIV"), QStringLiteral("D_INICIOATIV")},
                           {QStringLiteral("B.D_FIMATIV"), QStringLiteral("D_FIMATIV")},
                           {QStringLiteral("B.IDVEICULO"), QStringLiteral("IDVEICULO")},
                           {QStringLiteral("B.IDTAXITIPO"), QStringLiteral("IDTAXITIPO")},
                           {QStringLiteral("C.CONTRIBUINTE"), QStringLiteral("CONTRIBUINTE")},
                           {QStringLiteral("D.VEICULO"), QStringLiteral("VEICULO")},
                           {QStringLiteral("E.TIPO"), QStringLiteral("TIPO")}};
    taxi.ChaveOrigem = colunas("IDPONTO PARCELA ANO");
    // Besides the usual amounts, this family's debts carry occupation and ISSQN amounts, each with
    // its own receipt code column. They must travel with the debt, or giving it back would lose
    // them.
    taxi.ColunasMovidas = movidas("IDPONTO PARCELA ANO D_EMISSAO D_VALIDADE ALVARATIPO IDRECEITA BB_NOSSONUM "
                                  "BB_CBARRAS BB_CBARRASN BB_ASC D_LIBERACAO N_VALOR N_TEXPEDIENTE N_MULTA N_JUROS "
                                  "N_DESCONTO N_VALORFINAL D_VENCIMENTO D_PAGAMENTO N_PAGAMENTO DIGITADO ALTERADO "
                                  "N_OCUPACAO IDRECEITAOCUPACAO N_ISSQN IDRECEITAISSQN",
                                  "BB_CEDENTE");
    taxi.DescontoComSinal = true;
    taxi.CodigoTributo = QStringLiteral("17");
    taxi.BoletoTodas = QStringLiteral("TFrm_Boleto26");
    taxi.BoletoUma = QStringLiteral("TFrm_Boleto27");
    taxi.RotuloChaveBoleto = QStringLiteral("Inscrição Ponto :");
    taxi.PesquisaDevedor = QStringLiteral("TFrm_PesquisaPontoTAXI");
    taxi.RotuloExtrato = QStringLiteral("T A X I - PARCELAMENTO");
    familias << taxi;

    FamiliaParcelamento iptu;
    iptu.Nome = QStringLiteral("IPTU");
    iptu.ChaveDevedor = QStringLiteral("IDIMOVEL");
    iptu.Forma = FormaChave::MascaraImovel;
    // A text key of 19 characters, typed through the mask that the wizard puts on the key edit for
    // this key form.
    iptu.LarguraChave = 19;
    iptu.CadastroDevedor = QStringLiteral("IMOVEIS");
    iptu.JuncoesDevedor = contribuinte + QStringLiteral("\nLEFT JOIN LOGRADOUROS D ON D.I_IDLOGRADOURO = B.I_IDLOGRADOURO");
    iptu.ColunasDevedor = {{QStringLiteral("B.I_IDCONTRIBUINTE"), QStringLiteral("I_IDCONTRIBUINTE")},
                           {QStringLiteral("B.I_IDLOGRADOURO"), QStringLiteral("I_IDLOGRADOURO")},
                           {QStringLiteral("B.NUMERO"), QStringLiteral("NUMERO")},
                           {QStringLiteral("B.ISENTOIMUNE"), QStringLiteral("ISENTOIMUNE")},
                           {QStringLiteral("B.NULO"), QStringLiteral("NULO")},
                           {QStringLiteral("C.CONTRIBUINTE"), QStringLiteral("CONTRIBUINTE")},
                           {QStringLiteral("C.CPF"), QStringLiteral("CPF")},
                           {QStringLiteral("C.CNPJ"), QStringLiteral("CNPJ")},
                           {QStringLiteral("D.LOGRADOURO"), QStringLiteral("LOGRADOURO")}};
    iptu.ChaveOrigem = colunas("IDIMOVEL PARCELA ANO");
    iptu.UsaAnoInicial = true;
    iptu.ColunasMovidas = movidas("IDIMOVEL PARCELA ANO N_VALOR N_TEXPEDIENTE N_TLIMPEZA N_TMELHORIA N_TAXAS "
                                  "N_MULTA N_JUROS N_DESCONTO N_VALORFINAL D_VENCIMENTO N_PAGAMENTO D_PAGAMENTO "
                                  "D_LIBERACAO D_ORIGINAL N_ORIGINAL BB_NOSSONUM BB_CBARRAS BB_CBARRASN BB_ASC "
                                  "ALTERADO DIGITADO N_IPTULIQUIDO BB_CEDENTE IDRECEITA",
                                  "D_EMISSAO N_DIVIDAATIVA N_VALORVENAL");
    // Replaces the default of N_VALOR alone. A debt with N_VALOR 100.00, N_TLIMPEZA 20.00 and
    // N_TMELHORIA 5.00 thus has a base of 125.00.
    iptu.ColunasBase = colunas("N_VALOR N_TLIMPEZA N_TMELHORIA");
    iptu.CodigoTributo = QStringLiteral("18");
    iptu.BoletoTodas = QStringLiteral("TFrm_Boleto20");
    iptu.BoletoUma = QStringLiteral("TFrm_Boleto21");
    iptu.RotuloChaveBoleto = QStringLiteral("Inscrição Imóvel :");
    iptu.AnosNoBoleto = true;
    iptu.PesquisaDevedor = QStringLiteral("TFrm_PesquisaImovel");
    iptu.RotuloExtrato = QStringLiteral("I P T U - PARCELAMENTO");
    // COALESCE turns the null that MAX gives on an empty table into '0', so the query yields a
    // value even before the first older agreement.
    iptu.OutrosNumeros = QStringLiteral("SELECT COALESCE(MAX(PARCELAMENTO),'0') FROM PARCELAMENTO_IPTU");
    familias << iptu;

    // Holds just the names that read badly as they stand. A name not found falls back to itself:
    // TAXI gives "Parcelamento - Dívida Ativa TAXI", while OUTRASTAXAS gives "Parcelamento -
    // Dívida Ativa Outras Taxas" and, in capitals, "DAM Parcelamento OUTRAS TAXAS".
    static const QHash<QString, QString> titulos = {{QStringLiteral("OUTRASTAXAS"), QStringLiteral("Outras Taxas")}};
    // Derives the names that follow one pattern. TAXI gets SUPER_TAXI, SUPER_TAXI2,
    // TAXI_APARCELAR, TAXI_PARCELAS, TFrm_SUPER_TAXI and TdmSUPER_TAXI. Renaming a family
    // therefore renames its tables and classes too. The loop variable is a reference, since
    // changes to a copy would be lost.
    for (FamiliaParcelamento& f : familias) {
        f.Titulo = QStringLiteral("Parcelamento - Dívida Ativa ") + titulos.value(f.Nome, f.Nome);
        f.TituloBoleto = QStringLiteral("DAM Parcelamento ") + titulos.value(f.Nome, f.Nome).toUpper();
        f.TabelaCabecalho = QStringLiteral("SUPER_") + f.Nome;
        // Reads TabelaCabecalho, so it has to follow the line that sets it.
        f.TabelaTotais = f.TabelaCabecalho + QLatin1Char('2');
        f.TabelaAParcelar = f.Nome + QStringLiteral("_APARCELAR");
        f.TabelaParcelas = f.Nome + QStringLiteral("_PARCELAS");
        f.TabelaOrigem = f.Nome;
        // Needs ChaveDevedor and UsaAnoInicial as finally set, which is why it is worked out here
        // and not at the top of each family.
        f.CondicaoOrigem = condicao(f.ChaveDevedor, f.UsaAnoInicial);
        f.Formulario = QStringLiteral("TFrm_SUPER_") + f.Nome;
        f.ModuloDados = QStringLiteral("TdmSUPER_") + f.Nome;
    }
    return familias;
}

}  // namespace

const QList<FamiliaParcelamento>& FamiliasParcelamento()
{
    // A function-local static: built on the first call, with the initialisation guarded by the
    // language, and kept until the program ends. References to its elements can be held for as
    // long.
    static const QList<FamiliaParcelamento> familias = montaFamilias();
    return familias;
}

const FamiliaParcelamento& Familia(const QString& nome)
{
    // A linear search with an exact, case-sensitive comparison: "TAXI" is found, "taxi" ends in
    // the error below. The reference returned points into the static list, not to a copy.
    for (const FamiliaParcelamento& f : FamiliasParcelamento())
        if (f.Nome == nome) return f;
    throw fw::Error(QStringLiteral("Família de parcelamento desconhecida: %1").arg(nome));
}

const QStringList& ChaveParcela()
{
    // The order matters to readers of the list: agreement, then year, then instalment.
    static const QStringList chave = colunas("PARCELAMENTO ANO PARCELA");
    return chave;
}

const QStringList& ColunasParcela()
{
    // Begins with the three key columns in the order of ChaveParcela. A column added to the
    // instalment tables stays unknown to users of this list until it is named here.
    static const QStringList lista =
        colunas("PARCELAMENTO ANO PARCELA N_VALOR N_TEXPEDIENTE N_MULTA N_JUROS N_DESCONTO N_VALORFINAL D_VENCIMENTO "
                "N_PAGAMENTO D_PAGAMENTO D_LIBERACAO BB_BANCOBAIXA BB_NOSSONUM BB_CBARRAS BB_CBARRASN BB_ASC IDRECEITA "
                "BRADESCO_06 BRADESCO_07 BRADESCO_11 BRADESCO_12");
    return lista;
}

core::DescritorCobranca DescritorParcelas(const FamiliaParcelamento& familia)
{
    const core::TrechoIdentificacao parcelamento{QStringLiteral("PARCELAMENTO")};
    const core::TrechoIdentificacao parcela{QStringLiteral("PARCELA")};
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new one has to go in its proper place. The Bradesco identification leaves the year out and
    // keeps agreement and instalment. The statement label serves as the Pix description as well.
    return {.Tabela = familia.TabelaParcelas,
            .ColunasChave = ChaveParcela(),
            .CodigoTributo = familia.CodigoTributo,
            .Identificacao = {parcelamento, {QStringLiteral("ANO"), 0, 4}, parcela},
            .IdentificacaoBradesco = {parcelamento, parcela},
            .DescricaoPix = familia.RotuloExtrato,
            .LarguraNossoNumero = 17,
            .MantemAoEditar = true};
}

}  // namespace agreements
