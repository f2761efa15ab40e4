#pragma once
#include "framework/forms/RecordForm.h"

class QAction;
class QMenu;
class QPushButton;

namespace documents {

// What sets declarations, official letters and requests apart; everything else is one design.
struct EspecieDocumento {
    QString Tabela;              // DECLARACOES
    QString Chave;               // IDDECLARACAO: six digits, one sequence over every year
    QString ColunaTexto;         // DECLARACAO: the free-text column, carried untouched
    QString Titulo;              // the form's caption, "Declarações"
    QString Nome;                // "Declaração": the number's, the text's and the print item's caption
    bool Destinatario = false;   // the letter's three addressee lines
    QString Documento;           // the printout opened by the print item
    bool ExigeContribuinte = false;  // the printout is the taxpayer's own request: no print without one
};
extern const EspecieDocumento Declaracao, Oficio, Requerimento;

// The row of a declaration, letter or request: numbered MAX+1 (again when posted), the working year, today's
// date and, on a letter, "Exmo. Sr."; the taxpayer's CPF and CNPJ beside it.
class ModuloDocumento : public fw::forms::RecordModule {
    Q_OBJECT
public:
    ModuloDocumento(const EspecieDocumento& especie, QObject* parent = nullptr);
    const EspecieDocumento& especie() const { return especie_; }

    // The taxpayers offered by the form (I_IDCONTRIBUINTE, CONTRIBUINTE), read again and ordered by name.
    fw::data::ClientDataset* cdsContribuintes;
    void abreContribuintes();

    void cdsDadosI_IDCONTRIBUINTEChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const EspecieDocumento& especie_;
};

// The form of a declaration, letter or request: the year, date and taxpayer (by code, list or register, Alt+1),
// the letter's addressee, the body text typed with Enter breaking lines, the two search pages, and the print
// item of the popup, which prints what the form shows in any state.
class FormularioDocumento : public fw::forms::RecordForm {
    Q_OBJECT
public:
    FormularioDocumento(QWidget* owner, ModuloDocumento* modulo);
    ModuloDocumento* dm() const { return static_cast<ModuloDocumento*>(module()); }
    const EspecieDocumento& especie() const { return dm()->especie(); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    fw::ui::DBLookupComboBox* C90J;
    QMenu* PopupMenu1;
    QAction* AlvardeConstruo1;  // the print item

    void SpeedButton2Click();
    void AlvardeConstruo1Click();
};

}  // namespace documents
