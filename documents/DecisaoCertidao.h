#pragma once
#include "registers/CertidaoImovel.h"

// The taxpayer certificate's decision: the unpaid debts of every united charge table due by the reference
// date, read once, decide between the negative and the positive certificate and make the positive one's list.
namespace documents {

// Which statement procedure the debts are read through: the taxpayer's own statement selects the taxpayer in
// every member table; the general one runs over every taxpayer's rows and the taxpayer is chosen after.
enum class LeituraDebitos { Contribuinte, Geral };

// The taxpayer's unpaid debts due on `referencia` or before, of `anoMinimo` or a later year, by tribute and
// payment date: those of the statement procedure and the slaughter, floor-space and stall fees of the taxpayer's
// fair inscriptions, which no procedure unites. Throws fw::data::DatabaseError.
QList<registers::DebitoCertidao> DebitosContribuinte(fw::data::Connection& conexao, int contribuinte,
                                                     const QDate& referencia, const QString& anoMinimo,
                                                     LeituraDebitos leitura = LeituraDebitos::Contribuinte);

// The statement DebitosContribuinte runs (parameters CONTRIB, DTI, DTF and ANO1).
QString TextoDebitosContribuinte(LeituraDebitos leitura);

// The taxpayers whose certificate is positive on `referencia`: among the rows DebitosContribuinte reads, a debt of
// one of `anos` with a final amount above 0; every taxpayer in one grouped read. Throws fw::data::DatabaseError.
QSet<int> ContribuintesComCertidaoPositiva(fw::data::Connection& conexao, const QDate& referencia, const QStringList& anos);

// Positive when a debt of one of `anos` has a final amount above 0.
bool CertidaoContribuintePositiva(const QList<registers::DebitoCertidao>& debitos, const QStringList& anos);

struct DecisaoCertidao {
    bool positiva = false;
    registers::ListaCertidao lista;  // every debt read, updated to the reference date
};

// The verdict over the working year and the five before it (AnoDivida1 … AnoDivida5), and the list of the debts
// from AnoDivida1 on.
DecisaoCertidao DecideCertidao(fw::data::Connection& conexao, int contribuinte, const QDate& referencia,
                               const core::IndicesPreco& indices, LeituraDebitos leitura = LeituraDebitos::Contribuinte);

}  // namespace documents
