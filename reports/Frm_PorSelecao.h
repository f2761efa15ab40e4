#pragma once
#include "core/reports/EscolhaRelatorio.h"

// The choice dialogs of the property listings: the taxpayer, street or property picked through its search, or the
// typed parts of the inscription, and for kind 1 the listing of those properties with the selection's header line.

// "Informe o Contribuinte": the properties of one taxpayer (TFrm_Relatorio48).
class TFrm_PorContribuinte : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorContribuinte(QWidget* owner = nullptr);
    QLineEdit *LCodigo, *LNome, *LCPF, *LCNPJ;
};

// "Informe o Logradouro": the properties on one street (TFrm_Relatorio49).
class TFrm_PorLogradouro : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorLogradouro(QWidget* owner = nullptr);
    QLineEdit *LCodigo, *LLogradouro, *LBairro;
};

// "Informe o Imóvel": one property (TFrm_Relatorio50).
class TFrm_PorImovel : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorImovel(QWidget* owner = nullptr);
    QLineEdit *LImovel, *LCodigo, *LNome;
};

// "Informe o Distrito": the properties matching the typed district, sector, block, lot and unit, as typed (not
// filled with zeros); a part left empty selects every value (TFrm_Relatorio51).
class TFrm_PorDistrito : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorDistrito(QWidget* owner = nullptr);
    QLineEdit *LDistrito, *LSetor, *LQuadra, *LLote, *LUnidade;
};
