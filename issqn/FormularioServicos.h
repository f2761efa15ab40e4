#pragma once
#include "framework/forms/RecordForm.h"
#include "issqn/ModuloServicos.h"

class QPushButton;
namespace core {
class AcoesCobranca;
struct MenuCobranca;
}

namespace issqn {

// The form of a charge valued on services, shared by the ISSQN launch and the income-tax charge: issue (fee in
// force, 0 for client 10; the four amounts locked), change, save, delete, the taxpayer by code, list or register
// (Alt+1), the amounts and dates, the settlement fields and the revenue account. The form adds its tax
// controls between the services and the fee, then calls conclui() with them and its popup.
class FormularioServicos : public fw::forms::RecordForm {
    Q_OBJECT
public:
    FormularioServicos(QWidget* owner, fw::forms::RecordFormSettings settings, ModuloServicos* modulo,
                       const QString& nomeReferente);
    ModuloServicos* dm() const { return static_cast<ModuloServicos*>(module()); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    fw::ui::DBLookupComboBox* C90J;
    core::AcoesCobranca* Acoes = nullptr;  // PopupMenu1 and, on the settlement fields, PopupMenu2

    void SpeedButton2Click();

protected:
    // The tax controls go on this line of the page, from column 1 (the services are in column 0).
    static constexpr int LinhaImposto = 6;
    // Tab order through the tax controls, and the charge popup; call at the end of the form's constructor.
    void conclui(const QList<QWidget*>& controlesImposto, const core::MenuCobranca& acoes);

    void afterNovo() override;
    // "Valor final igual ou inferior a zero." and "Data de Vencimento inválida!".
    bool formChecks() override;

private:
    QList<QWidget*> antes_, depois_;
};

}  // namespace issqn
