#pragma once
#include "core/reports/ListReport.h"

// "Relatório - I P T U": every IPTU row of every year, paid or not, with its property's owner; the counter only.
class TFrm_Relatorio26 : public core::ListReport {
public:
    explicit TFrm_Relatorio26(QWidget* owner);
};

// "Relatório Resumido do IPTU - Distrito e Setor": per district and sector, the properties without and with built
// area and all of them, each with its assessed IPTU.
class TFrm_Relatorio27 : public core::ListReport {
public:
    explicit TFrm_Relatorio27(QWidget* owner);
};
