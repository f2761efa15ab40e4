#pragma once
#include "core/reports/DocumentReport.h"

// The property registration bulletin ("BCI"): owner, location, correspondence address, register status and the
// land and building data with their values, a member of the document template opened with UM (the property).
class TFrm_Documento29 : public core::DocumentReport {
public:
    explicit TFrm_Documento29(QWidget* owner = nullptr);

    fw::report::Label *L_Hoje, *L_CPFCNPJ;
};
