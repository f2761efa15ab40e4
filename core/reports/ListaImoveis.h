#pragma once
#include "core/reports/ListReport.h"

namespace core {

// The property listing: each property with its owner, street, number, areas, IPTU and fees and their sum (TTT),
// and the sums T1 (IPTU), T2 (fees) and T3 (both). A listing is one declaration: the condition that selects its
// properties (none: all of them) and the name of the extra header line it prints under the standard ones, whose
// text is the opener's parameter of that name ("Contribuinte : 000007 - MARIA DAS DORES").
//   FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio48, core::ListaImoveis, kImoveisDoContribuinte)
class ListaImoveis : public ListReport {
public:
    struct Declaracao {
        QString condicao;  // on IMOVEIS A, CONTRIBUINTES B, LOGRADOUROS C; values only as parameters
        QString linha;  // the extra header label's name and its parameter; empty: no extra line
    };
    ListaImoveis(QWidget* owner, const Declaracao& declaracao);

    fw::report::Label* TTT;
    fw::report::Label* T1;
    fw::report::Label* T2;
    Total* T3;
    fw::report::Label* Linha = nullptr;  // the extra header line, under its declared name

protected:
    void preencheCabecalho(const QVariantMap& parameters) override;
    void preencheLinha() override;
};

// The typed parts of a property's inscription, UM to CINCO (district, sector, block, lot, unit), on the property
// table `alias`: each part selects only when it was typed, compared on its own width.
QString partesDaInscricao(const QString& alias);

}  // namespace core
