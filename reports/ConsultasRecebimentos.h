#pragma once
#include <QString>

// SQL pieces of the reports that read the charge rows through the union procedures (alias A), with the period
// :DTI to :DTF and the tribute :TTRIBUTO bound by the opener.
namespace reports {

// Which date places a charge in the period.
enum class Fonte {
    Pagamento,   // paid in the period (SP_EXTRATAOGERALPAGAMENTO)
    Vencimento,  // due in the period, paid or not (SP_EXTRATAOGERALVENCIMENTO)
    Liberacao,   // credited by the bank in the period (SP_EXTRATAOGERALLIBERACAO)
    Extrato,     // one taxpayer's charges due in the period, paid or not (SP_EXTRATAO with :UM)
    Ano,         // every charge of the year :AANO, paid or not (SP_EXTRATAOGERALANO)
};

// "SP_EXTRATAOGERALPAGAMENTO(:DTI,:DTF) A", its twins and "SP_EXTRATAO(:UM,:DTI,:DTF) A".
QString procedimento(Fonte fonte);
// The procedure's date column: R_DLIBERACAO for the release procedure, R_DPAGAMENTO otherwise.
QString colunaData(Fonte fonte);

// Every tribute with "JESUS", else only the rows of the tribute label.
inline const QString kCondicaoTributo =
    QStringLiteral("(:TTRIBUTO = CAST('JESUS' AS VARCHAR(50)) OR A.R_TRIBUTO = :TTRIBUTO)");

// Every bank with "JESUS", else only the charges settled by the bank of that five-digit number, compared exactly
// (a charge settled by hand has none and falls under no bank).
inline const QString kCondicaoBanco =
    QStringLiteral("(:BBANCO = CAST('JESUS' AS VARCHAR(50)) OR A.R_BB_BANCOBAIXA = :BBANCO)");

// The exercise year compared with the year of the source's date: "=" the year's own receipts, "<>" the dívida
// ativa (a charge without year counts as year 0).
QString condicaoAno(const QString& comparacao, Fonte fonte);

}  // namespace reports
