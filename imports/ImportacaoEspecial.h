#pragma once
#include "imports/FormImportacao.h"
#include "imports/LinhasImportacaoEspecial.h"
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

// The import of the older system's eight fixed-width files in the folder "a": streets, property owners and
// properties, invoice parties and invoices, licence-fee taxpayers and inscriptions, debts and payments, in fourteen
// sections that the administrator checks, always run in their fixed order; new taxpayer keys follow four starting
// numbers.
class TFrm_ImportacaoEspecial : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportacaoEspecial(QWidget* owner = nullptr);

    QLabel* Label2;
    QLineEdit* Contribuintes_01;  // property owners
    QLineEdit* Contribuintes_02;  // invoice takers
    QLineEdit* Contribuintes_03;  // invoice providers
    QLineEdit* Contribuintes_04;  // licence-fee taxpayers
    QLabel* Arquivo;              // the path of the file being read
    // The fourteen check boxes, in the order of their sections.
    std::array<QCheckBox*, 14> Caixas{};
    QCheckBox* caixa(imports::SecaoEspecial secao) const { return Caixas[static_cast<int>(secao) - 1]; }

protected:
    QList<imports::Secao> secoes() override;

private:
    imports::NumerosIniciais numerosIniciais() const;
};
