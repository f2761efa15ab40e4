#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// Fair inscriptions (FEIRA_INSCRICAO): a taxpayer's activity at the fair over a period, keyed by a six-digit
// number the module gives (MAX+1, again at post while inserting). The row shows the taxpayer's CPF and CNPJ,
// never written back. The slaughter, floor-space and stall fees hang on it.
class TdmFeira_Inscricao : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmFeira_Inscricao(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsContribuintes;     // I_IDCONTRIBUINTE, CONTRIBUINTE, by name
    fw::data::ClientDataset* cdsFeira_Atividades;  // I_ATIVIDADE, ATIVIDADE, by name
    void abreContribuintes();
    void abreAtividades();

    // The taxpayer's CPF and CNPJ; an empty code empties them without a query.
    void cdsDadosI_IDCONTRIBUINTEChange();

    // Fee rows of the inscription shown, paid and open, as the database holds them now.
    int taxasPagas();
    int taxasEmAberto();

protected:
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Feira_Inscricao : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Feira_Inscricao(QWidget* owner = nullptr);
    TdmFeira_Inscricao* modulo() const { return static_cast<TdmFeira_Inscricao*>(module()); }

    fw::ui::DBLookupComboBox* C90J;
    fw::ui::DBLookupComboBox* C91J;
    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    QPushButton* SpeedButton1;  // Alt+2: the activity register
    QPushButton* BitBtn5;       // slaughter fees
    QPushButton* BitBtn6;       // floor-space fees
    QPushButton* BitBtn7;       // stall fees

    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    // A paid fee keeps its inscription; open fees go with it after a second question.
    bool confirmDeletion() override;

private:
    QPushButton* botaoTaxa(const QString& nome, const QString& legenda, const QString& classe);
};
