#pragma once
#include "core/reports/EscolhaRelatorio.h"

// "Informe Datas Inicial e Final": the period of the receipts, debtors, synthetic, IPTU and fair reports; the
// report kind (1 to 21) set by the menu picks the report.
class TFrm_Datas : public core::EscolhaRelatorio {
public:
    explicit TFrm_Datas(QWidget* owner = nullptr);
};
