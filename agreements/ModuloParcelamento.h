#pragma once
#include "agreements/FamiliaParcelamento.h"
#include "core/charges/ColunasCobranca.h"
#include "framework/forms/RecordModule.h"
#include <memory>

namespace agreements {

// The data module of one agreement family: the chains over its four tables and the debts' tribute table.
//   sqlDados → dspDados → cdsDados          the header (SUPER_X) with the debtor's look-ups, :UM (TLF also :ANO)
//   sqlPesquisa → … → cdsPesquisa            every header with the same look-ups
//   sqlBusca → dspBusca → cdsBusca           the greatest agreement number, the debtor look-ups
//   sqlDados2 → dspDados2 → cdsDados2        the totals row (SUPER_X2), :UM number and :DOIS debtor key
//   sqlOrigem → dspOrigem → cdsOrigem        the debtor's unpaid debts of past years in the tribute table
//   sqlDestino → dspDestino → cdsDestino     the moved debts (X_APARCELAR), :UM number and :DOIS year
//   sqlParcelas → dspParcelas → cdsParcelas  the instalments (X_PARCELAS), :UM number and :DOIS year
// A new header is numbered MAX+1 (taken again at its post); a changed debtor key is filled and its look-ups
// read; a new totals row is dated today; every instalment posted gets its bank columns. Nothing is applied here.
class ModuloParcelamento : public fw::forms::RecordModule {
    Q_OBJECT
public:
    ModuloParcelamento(const FamiliaParcelamento& familia, QObject* parent = nullptr);
    ~ModuloParcelamento() override;
    const FamiliaParcelamento& familia() const { return familia_; }

    fw::data::Query* sqlDados2;
    fw::data::Provider* dspDados2;
    fw::data::ClientDataset* cdsDados2;
    fw::data::Query* sqlOrigem;
    fw::data::Provider* dspOrigem;
    fw::data::ClientDataset* cdsOrigem;
    fw::data::Query* sqlDestino;
    fw::data::Provider* dspDestino;
    fw::data::ClientDataset* cdsDestino;
    fw::data::Query* sqlParcelas;
    fw::data::Provider* dspParcelas;
    fw::data::ClientDataset* cdsParcelas;

    // Each closes its dataset, binds its parameters and opens it again.
    void abreTotais(const QString& idRegistro, const QVariant& chaveDevedor);
    // The debts of years before `ano` (for TLF and IPTU from `anoInicial` on).
    void abreOrigem(const QVariant& chaveDevedor, const QString& ano, const QString& anoInicial);
    void abreDestino(const QString& idRegistro, const QString& ano);
    void abreParcelas(const QString& idRegistro, const QString& ano);
    // Before posting many instalments: their twin codes are checked against the open ones read once.
    void carregaCodigosAbertos();

    // The debtor's look-ups into the header row being edited (emptied for a key no register row has).
    void cdsDadosChaveDevedorChange();

protected:
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const FamiliaParcelamento& familia_;
    std::unique_ptr<core::ColunasCobranca> colunasParcelas_;
};

// The module of a family by its name ("TLF" …).
ModuloParcelamento* NovoModuloParcelamento(const QString& familia, QObject* parent = nullptr);

}  // namespace agreements

class TdmSUPER_TLF : public agreements::ModuloParcelamento {
    Q_OBJECT
public:
    explicit TdmSUPER_TLF(QObject* parent = nullptr);
};

class TdmSUPER_ISSQN : public agreements::ModuloParcelamento {
    Q_OBJECT
public:
    explicit TdmSUPER_ISSQN(QObject* parent = nullptr);
};

class TdmSUPER_OUTRASTAXAS : public agreements::ModuloParcelamento {
    Q_OBJECT
public:
    explicit TdmSUPER_OUTRASTAXAS(QObject* parent = nullptr);
};

class TdmSUPER_TAXI : public agreements::ModuloParcelamento {
    Q_OBJECT
public:
    explicit TdmSUPER_TAXI(QObject* parent = nullptr);
};

class TdmSUPER_IPTU : public agreements::ModuloParcelamento {
    Q_OBJECT
public:
    explicit TdmSUPER_IPTU(QObject* parent = nullptr);
};
