#pragma once
#include "framework/forms/RecordModule.h"

namespace fw::forms { class RecordForm; }
namespace fw::ui { class DBLookupComboBox; }

// The taxpayer of a feature's row: the list of every taxpayer behind the form's name chooser, and the CPF and
// CNPJ the row shows beside the code.
namespace core {

// The chain `nome` of the module (I_IDCONTRIBUINTE, CONTRIBUINTE of every taxpayer); open it with
// abreContribuintes. A form with two taxpayer choosers adds a second chain under another name.
fw::data::ClientDataset* addListaContribuintes(fw::forms::RecordModule& modulo,
                                               const QString& nome = QStringLiteral("Contribuintes"));
// Reads the list again (a taxpayer registered meanwhile) and orders it by name.
void abreContribuintes(fw::data::ClientDataset& lista);

// The row's CPF and CNPJ from the taxpayer whose code is in `campoCodigo`, looked up through cdsBusca with the
// code bound; an emptied code looks nothing up and clears both.
void preencheCPFCNPJ(fw::forms::RecordModule& modulo, const QString& campoCodigo = QStringLiteral("I_IDCONTRIBUINTE"),
                     const QString& campoCPF = QStringLiteral("CPF"), const QString& campoCNPJ = QStringLiteral("CNPJ"));

// The Alt+1 button of a feature form: the taxpayer register opens as a picker for `campo` (usaRegistro; an error
// is shown), then the list behind each of `escolhas` is read again whatever the answer, since the register may
// have taken a new taxpayer.
//   void TFrm_Certidao::SpeedButton2Click() { core::usaContribuinteRegistrado(*this, "I_IDCONTRIBUINTE", {C90J}); }
void usaContribuinteRegistrado(fw::forms::RecordForm& form, const QString& campo,
                               const QList<fw::ui::DBLookupComboBox*>& escolhas);

}  // namespace core
