#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fw::data {
class Connection;
}

// What keeps a register row from being deleted: the debts, agreements and registers that name it and would be
// left without it (invisible to notices, booklets and certificates). One list per register, in one place.
namespace core {

// Rows of `tabela` whose `coluna` holds the register row's key.
struct Vinculo {
    QString tabela;
    QString coluna;
    QString descricao;  // what the clerk reads, %1 the count: "%1 lançamento(s) de IPTU"
};

// A property (IDIMOVEL): its IPTU rows, paid or not, its IPTU agreements (new and older), and the ITBI, permit and
// occupancy charges that name it.
const QList<Vinculo>& VinculosImovel();
// A taxpayer (I_IDCONTRIBUINTE): the properties, inscriptions, taxi points, fair stalls, cemetery lots and permits
// it holds, its own charges, the ITBI and service invoices that name it, and its ISSQN and other-fee agreements.
const QList<Vinculo>& VinculosContribuinte();
// A TLF inscription (IDINSCRICAO): its TLF agreements.
const QList<Vinculo>& VinculosInscricaoTLF();
// A taxi point (IDPONTO): its taxi agreements.
const QList<Vinculo>& VinculosPontoTaxi();
// A cemetery lot (IDLOTE): its lot fees parked in an agreement.
const QList<Vinculo>& VinculosLote();

// A SELECT for a record module's deleteAlso: the number of rows that name the deleted row, whose key the
// statement reads from ":`campo`", so the deletion is refused inside its own transaction too.
QString GuardaVinculos(const QList<Vinculo>& vinculos, const QString& campo);

// The vínculos the row of key `chave` has, each as its description with its count, in the list's order.
QStringList VinculosExistentes(fw::data::Connection& conexao, const QList<Vinculo>& vinculos, const QVariant& chave);

// Refuses the deletion of a row that has any vínculo: "Atenção, exclusão cancelada!", `registro` (what the row
// is, "O imóvel") and one line per vínculo. True when the row has none and the deletion may go on.
bool PermiteExclusaoSemVinculos(fw::data::Connection& conexao, const QList<Vinculo>& vinculos, const QVariant& chave,
                                const QString& registro);

}  // namespace core
