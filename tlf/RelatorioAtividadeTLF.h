#pragma once
#include "core/reports/EscolhaRelatorio.h"
#include "core/reports/ListReport.h"

class QLineEdit;

// The TLF inscriptions whose main activity is one item of the value table, active or ended, with the taxpayer's
// CPF, CNPJ and address and the item's description of the chosen year (parameters ITEM, ANO, DESCRICAO).
class TFrm_Relatorio87 : public core::ListReport {
public:
    explicit TFrm_Relatorio87(QWidget* owner = nullptr);
    void preencheCabecalho(const QVariantMap& parameters) override;

    fw::report::Label* Atividade;
};

// "Relatório - TLF por Atividade": the item is picked through the value-table search and previewed.
class TFrm_PorCalculoTLF : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorCalculoTLF(QWidget* owner = nullptr);

    QLineEdit* LCodigo;
    QLineEdit* LAno;
    QLineEdit* LNome;

protected:
    void visualiza() override;
};
