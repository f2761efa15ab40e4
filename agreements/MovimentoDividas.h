#pragma once
#include <QString>
#include <QVariant>

namespace core {
class BatchRun;
}

namespace agreements {

class ModuloParcelamento;

// The agreement a move works on: its number, its debtor's key and its year (ANO of the totals row).
struct Acordo {
    QString IdRegistro;
    QVariant ChaveDevedor;
    QString Ano;
};

// Moving in: the header (of that number and debtor) held against a concurrent delete, then the totals row (ANO =
// the agreement's year, DIGITADO = `digitado`, dated today), then each unpaid debt of the debtor's years before
// the agreement's (TLF and IPTU: from `anoInicial` on) copied column for column into the moved debts,
// PARCELAMENTO and PARCELAMENTOANO naming the agreement, and removed from its tribute table while still unpaid.
// Runs inside the run's transaction, a gauge step and a count per debt. A totals row already there (the move was
// made) ends it with nothing done and one row counted as already there. Throws fw::Error with the clerk's message
// when the header is not there, the totals row, a copy or a removal fails, or when a debt was settled or removed
// meanwhile; the run then rolls everything back.
void TrazDividas(core::BatchRun& run, ModuloParcelamento& modulo, const Acordo& acordo, const QString& anoInicial,
                 const QString& digitado);

// Giving back: each moved debt written again into its tribute table as it was parked (PARCELAMENTO and
// PARCELAMENTOANO keep the agreement that parked it), the moved debts and the totals row removed. Refused while
// the agreement has instalments. Same transaction, counts and failures as moving in; a debt whose key is back in
// the tribute table already fails it.
void DevolveDividas(core::BatchRun& run, ModuloParcelamento& modulo, const Acordo& acordo);

}  // namespace agreements
