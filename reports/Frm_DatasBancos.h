#pragma once
#include "core/reports/EscolhaRelatorio.h"

class QLabel;

// "Informe Datas Inicial e Final" of the per-bank receipts: the period and the settling bank (CB_Banco, with the
// chosen bank's logo); the report kind (1 to 8) set by the menu picks the report. The chosen bank stays in the
// dialog: BancoBaixa belongs to the settlement.
class TFrm_DatasBancos : public core::EscolhaRelatorio {
public:
    explicit TFrm_DatasBancos(QWidget* owner = nullptr);

    QComboBox* CB_Banco;
    QLabel *Imagem_001, *Imagem_004, *Imagem_104, *Imagem_237;

    // BBANCO of the chosen item: the number the settlement writes into BB_BANCOBAIXA, in five digits.
    QString bancoEscolhido() const;
    void CB_BancoClick();
};
