#pragma once
#include "core/reports/EscolhaRelatorio.h"
#include "core/reports/ListReport.h"
#include "framework/forms/SearchDialog.h"

class QLineEdit;

// Picks a taxi type; returns its code filled to two digits and its name in RetornoPesquisa1 and 2.
class TFrm_PesquisaTiposTaxi : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaTiposTaxi(QWidget* owner = nullptr);
};

// The taxi points of one type (parameter UM, the type's code; NOME its name), active or ended.
class ListaPontosPorTipo : public core::ListReport {
public:
    ListaPontosPorTipo(QWidget* owner, bool ativos);
    void preencheCabecalho(const QVariantMap& parameters) override;

    fw::report::Label* TipoTaxi;
};

// The active points: no end of activity.
class TFrm_Relatorio86 : public ListaPontosPorTipo {
public:
    explicit TFrm_Relatorio86(QWidget* owner = nullptr) : ListaPontosPorTipo(owner, true) {}
};

// The inactive points: with an end of activity.
class TFrm_Relatorio100 : public ListaPontosPorTipo {
public:
    explicit TFrm_Relatorio100(QWidget* owner = nullptr) : ListaPontosPorTipo(owner, false) {}
};

// "Informe o Tipo de Táxi": the type is picked through the type search; TipoRelatorio chooses the list.
class TFrm_PorTiposTaxi : public core::EscolhaRelatorio {
public:
    explicit TFrm_PorTiposTaxi(QWidget* owner = nullptr);

    QLineEdit* LCodigo;
    QLineEdit* LNome;

protected:
    void visualiza() override;
};
