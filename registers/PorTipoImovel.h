#pragma once
#include "core/reports/ListaImoveis.h"
#include <QDialog>

class QComboBox;
class QPushButton;

// TFrm_Relatorio103: the property listing of one use ("Tipo Imóvel"), matched on the whole text of TIPO (parameter
// UM), with the header line `Imovel`.
extern const core::ListaImoveis::Declaracao kImoveisDoTipo;

// "Relatório dos Imóveis por tipo de Imóvel": the use is picked from the five labels and previewed.
class TFrm_PorTipoImovel : public QDialog {
public:
    explicit TFrm_PorTipoImovel(QWidget* owner = nullptr);

    QComboBox* CTipoImovel;
    QPushButton* Botao_Visualizar;
    QPushButton* Botao_Fechar;

    void FormShow();
    void Botao_VisualizarClick();

protected:
    void showEvent(QShowEvent* event) override;
};
