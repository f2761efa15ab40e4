#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// The secondary activity items of one TLF inscription (TLF_CNAES): codes of the TLF value table shown with their
// description and value in the working year. Descriptive only: nothing of them enters a charge.
class TdmTLF_CNAES : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTLF_CNAES(QObject* parent = nullptr);
    // The item's description and value in the working year (value 0 when the item has no row; an empty code
    // reads nothing).
    void cdsDadosCNAEChange();

protected:
    void declareFields(fw::data::ClientDataset& row) override;
};

// The informed secondary codes of one TLF inscription (TLF_CNAESINF): a code and a typed description.
class TdmTLF_CNAESINF : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTLF_CNAESINF(QObject* parent = nullptr);
};

// The list of an inscription's items (the inscription of InscricaoSelecionada), typed one row at a time under the
// grid of all its rows.
class FormularioItensInscricao : public fw::forms::RecordForm {
    Q_OBJECT
protected:
    FormularioItensInscricao(QWidget* owner, const QString& titulo, const QList<fw::forms::SearchColumn>& colunas,
                             fw::forms::RecordModule* modulo);
    void afterNovo() override;
};

class TFrm_TLF_CNAES : public FormularioItensInscricao {
    Q_OBJECT
public:
    explicit TFrm_TLF_CNAES(QWidget* owner = nullptr);
    QPushButton* SpeedButton1;  // Alt+1: the item search
    void SpeedButton1Click();
};

class TFrm_TLF_CNAESINF : public FormularioItensInscricao {
    Q_OBJECT
public:
    explicit TFrm_TLF_CNAESINF(QWidget* owner = nullptr);
};
