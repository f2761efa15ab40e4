#pragma once
#include "core/reports/EscolhaRelatorio.h"

// "Ano": a start and an end year (the working year on every show) for the open totals per revenue account and
// year of that range.
class TFrm_PorAno : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorAno(QWidget* owner = nullptr);
};
