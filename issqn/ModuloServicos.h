#pragma once
#include "core/charges/ModuloCobranca.h"

namespace issqn {

// What a charge valued on services says about itself (the ISSQN launch, the income-tax charge).
struct TributoServicos {
    QString Tabela;               // "ISSQN"
    QString Chave;                // six-digit number, key with ANO: "IDISSQN"
    QString CodigoTributo;        // two digits inside the document key: "04"
    const QString* Receita;       // the configured revenue account a new row gets (read when the row starts)
    QString DescricaoPix;         // the tribute's name in the PIX request
    QString ColunasProprias;      // further columns of the row query, after the shared ones ("A.PESSOA, …")
    core::PoliticaCaixa Caixa = core::PoliticaCaixa::TresVias;
};

// The charge row of a taxpayer valued on services: numbered MAX+1 over every year (again when posted), the
// revenue account's name beside it, the taxpayers for the form's look-up; a module adds its tax rule
// (recalcula) and binds it to the fields that move it. Each post builds the bank columns; the form's save sends
// the PIX request.
class ModuloServicos : public core::ModuloCobranca {
    Q_OBJECT
public:
    ModuloServicos(const TributoServicos& tributo, QObject* parent = nullptr);

    // The taxpayers offered by the form (I_IDCONTRIBUINTE, CONTRIBUINTE), read again and ordered by name.
    fw::data::ClientDataset* cdsContribuintes;
    void abreContribuintes();

    void cdsDadosIDRECEITAChange();

protected:
    // Revenue account, year, issue and due dates today, every amount 0.
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
    // The tax, and what follows from it, after a change of one of `campos`.
    void recalculaAo(fw::data::ClientDataset& row, const QStringList& campos);
    virtual void recalcula() = 0;
    // N_VALORFINAL := N_VALOR + N_TEXPEDIENTE + N_MULTA + N_JUROS − N_DESCONTO, exact, with no lower bound.
    void valorFinal();
    static QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

private:
    const QString* receita_;
};

}  // namespace issqn
