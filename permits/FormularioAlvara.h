#pragma once
#include "framework/forms/RecordForm.h"
#include "permits/ModuloAlvara.h"

class QPushButton;
namespace fw::ui {
class DBEdit;
}
namespace core {
class AcoesCobranca;
}

namespace permits {

// The property search (Alt+2, Alt+3): the chosen property goes into IDIMOVEL only while the row is typed.
void usaImovelPesquisado(fw::forms::RecordForm& form);

// The form of a permit or habite-se charge, one for every kind: issue (fee in force, amounts locked), change,
// save under its two checks, delete, the charge popup (printouts, releases, manual settlement and its removal),
// the taxpayer by code, list or register (Alt+1), the property by its search (Alt+2), and the two search pages.
class FormularioAlvara : public fw::forms::RecordForm {
    Q_OBJECT
public:
    FormularioAlvara(QWidget* owner, ModuloAlvara* modulo);
    ModuloAlvara* dm() const { return static_cast<ModuloAlvara*>(module()); }
    const EspecieAlvara& especie() const { return dm()->especie(); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    QPushButton* SpeedButton3;  // Alt+2: the property search
    fw::ui::DBLookupComboBox* C90J;
    core::AcoesCobranca* Acoes;  // PopupMenu1 and, on the settlement fields, PopupMenu2

    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void afterNovo() override;
    bool formChecks() override;
};

}  // namespace permits
