#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Taxpayer register: CONTRIBUINTES, the persons (CPF) and companies (CNPJ) that owe municipal taxes and fees.
class TdmContribuintes : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmContribuintes(QObject* parent = nullptr);

    // Whether another taxpayer than the row's own has the row's CPF (or CNPJ); only a complete number of
    // 14 (18) characters counts.
    bool cpfJaCadastrado();
    bool cnpjJaCadastrado();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    bool numeroJaCadastrado(const QString& coluna, int tamanho);
};

class TFrm_Contribuintes : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Contribuintes(QWidget* owner = nullptr);
    TdmContribuintes* dm() const { return static_cast<TdmContribuintes*>(module()); }

    // Exit handlers of the CPF and CNPJ edits: the duplicate warnings while a row is inserted or edited.
    void C3Exit();
    void C4Exit();

protected:
    bool formChecks() override;
    // A taxpayer who holds registers, debts or agreements is not deleted.
    bool confirmDeletion() override;

private:
    bool autoriza(const QString& pergunta, int clienteRecusado);
};
