#pragma once
#include "core/reports/ListReport.h"
#include <QDialog>

class QComboBox;
class QPushButton;

// The properties of one use ("Tipo Imóvel"), matched on the whole text of TIPO (parameter UM), with their areas,
// IPTU, fees and the sum of both, and the three sums at the end.
class TFrm_Relatorio103 : public core::ListReport {
public:
    explicit TFrm_Relatorio103(QWidget* owner = nullptr);
    void preencheCabecalho(const QVariantMap& parameters) override;

    fw::report::Label* Imovel;
    fw::report::Label* T1;
    fw::report::Label* T2;
    fw::report::Label* T3;
};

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
