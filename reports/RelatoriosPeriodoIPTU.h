#pragma once
#include "core/reports/ListReport.h"

namespace reports {

// The IPTU charges of a period read from the IPTU table with the property's owner, street and number, each
// amount as stored on the row and totalled under its column (T1 to T6), ordered by property, year and instalment.
class RelatorioPeriodoIPTU : public core::ListReport {
public:
    struct Declaracao {
        QString condicoes;  // over IPTU A, with :DTI and :DTF
        bool pago = true;   // "Valor Pago", "Pagamento" and T6
    };
    RelatorioPeriodoIPTU(QWidget* owner, const Declaracao& declaracao);
};

extern const RelatorioPeriodoIPTU::Declaracao kIPTUArrecadado, kIPTUDividaAtivaArrecadada, kIPTUEmAberto;

// The same three reports of one taxpayer (:UM its key), one street (:UM its key), one property (:UM its key) or the
// properties of a district part (:UM, :DOIS, :TRES, :QUATRO, :CINCO: district, sector, block, lot and unit, each
// filtering only when typed): paid in its own year, open, paid in other years.
struct IPTUPorSelecao {
    RelatorioPeriodoIPTU::Declaracao arrecadado, emAberto, dividaAtiva;
};
extern const IPTUPorSelecao kIPTUDoContribuinte, kIPTUDoLogradouro, kIPTUDoImovel, kIPTUDoDistrito;

// The market-fair charges paid in a period, of any year, with the taxpayer and every stored amount (T1 to T7).
class TFrm_Relatorio29 : public core::ListReport {
public:
    explicit TFrm_Relatorio29(QWidget* owner = nullptr);
};

}  // namespace reports
