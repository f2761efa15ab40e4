#pragma once
#include "core/charges/DescritorCobranca.h"
#include <QList>
#include <QString>
#include <QStringList>

// The five agreement families (TLF, ISSQN, OUTRASTAXAS, TAXI, IPTU) differ only in the values of this table;
// every step of an agreement reads its family's values from here.
namespace agreements {

// How the debtor key is typed: six characters filled on the left with "0", a number shown "000000", or the
// property code typed through its mask.
enum class FormaChave { SeisDigitos, Numero, MascaraImovel };

// A look-up column of the header: its select-list expression over the debtor register (alias B) and the
// tables joined to it, and the name the header's field carries.
struct ColunaDevedor {
    QString expressao;  // "C.CONTRIBUINTE", "CAST(D.DESCRICAO AS VARCHAR(300))"
    QString nome;       // "CONTRIBUINTE", "DESCRICAO_ATIVIDADE"
};

struct FamiliaParcelamento {
    QString Nome;               // "TLF"
    QString Titulo;             // main-menu item and wizard caption: "Parcelamento - Dívida Ativa TLF"
    QString TabelaCabecalho;    // SUPER_TLF
    QString TabelaTotais;       // SUPER_TLF2
    QString TabelaAParcelar;    // TLF_APARCELAR: the moved debts
    QString TabelaParcelas;     // TLF_PARCELAS: the instalments
    QString ChaveDevedor;       // IDINSCRICAO
    FormaChave Forma = FormaChave::SeisDigitos;
    int LarguraChave = 6;       // characters of a text key; 0 for a number
    QString CadastroDevedor;    // TLF_INSCRICAO: the register whose row the debtor key names
    // The register's column holding the debtor's taxpayer (in CONTRIBUINTES the key itself).
    QString ColunaContribuinte = QStringLiteral("I_IDCONTRIBUINTE");
    // Tables joined to the debtor register B for the header's look-ups (":ANO" is the year of the TLF value table).
    QString JuncoesDevedor;
    QList<ColunaDevedor> ColunasDevedor;
    QString TabelaOrigem;       // TLF: the tribute table the debts come from and go back to
    QStringList ChaveOrigem;    // IDINSCRICAO, PARCELA, ANO
    // The debtor's unpaid debts of past years: :UM the debtor key, :DOIS the agreement year and, where the family
    // takes only the five years before it, :TRES the first of them (AnoDivida1).
    QString CondicaoOrigem;
    bool UsaAnoInicial = false;  // CondicaoOrigem has :TRES
    // The columns a move copies between the tribute table and the moved debts, in the order the moves walk them;
    // PARCELAMENTO and PARCELAMENTOANO last.
    QStringList ColunasMovidas;
    // The columns a parked debt's base for fine, interest and correction adds up (IPTU: with its cleaning and
    // improvement fees).
    QStringList ColunasBase = {QStringLiteral("N_VALOR")};
    // The agreement's discount is taken with the sign typed (OUTRASTAXAS, TAXI); the others drop it.
    bool DescontoComSinal = false;
    QString CodigoTributo;      // "14": the instalments' tribute code in their document key
    QString Formulario;         // TFrm_SUPER_TLF: the wizard
    QString ModuloDados;        // TdmSUPER_TLF
    QString BoletoTodas;        // TFrm_Boleto28: slips of every unpaid instalment
    QString BoletoUma;          // TFrm_Boleto29: slip of one instalment
    QString TituloBoleto;       // "DAM Parcelamento TLF"
    QString RotuloChaveBoleto;  // "Inscrição TLF :": the slips' debtor-key box; empty where the debtor is the taxpayer
    bool AnosNoBoleto = false;  // IPTU: the years of the moved debts follow the slips' title
    QString PesquisaDevedor;    // TFrm_PesquisaInscricaoTLF
    QString RotuloExtrato;      // "T L F - PARCELAMENTO": the instalments' tribute in the statements
    // Agreement numbers in use elsewhere that a new agreement of the family must stay above (the older IPTU
    // agreement shares IPTU_APARCELAR and IPTU_PARCELAS): "SELECT COALESCE(MAX(…),'0') FROM …", or empty.
    QString OutrosNumeros;
};

// TLF, ISSQN, OUTRASTAXAS, TAXI, IPTU, in this order.
const QList<FamiliaParcelamento>& FamiliasParcelamento();
// The family of that name (throws fw::Error for an unknown one).
const FamiliaParcelamento& Familia(const QString& nome);

// Key columns of an instalment (X_PARCELAS).
const QStringList& ChaveParcela();
// Every column of an instalment the modules read, the settling bank included (removing a settlement clears it).
const QStringList& ColunasParcela();

// The instalments' bank document: the document key is due date, tribute code, PARCELAMENTO, ANO, PARCELA and
// "00"; the Caixa nosso número tribute code, PARCELAMENTO, ANO and PARCELA; the Bradesco number tribute code,
// PARCELAMENTO and PARCELA. No two instalments share a code. The nosso número is stored in 17 characters, and
// an edit that leaves key, due date and value alone keeps the columns.
core::DescritorCobranca DescritorParcelas(const FamiliaParcelamento& familia);

}  // namespace agreements
