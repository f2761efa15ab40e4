#pragma once
#include "core/notices/DialogoNotificacao.h"
#include "framework/forms/SearchDialog.h"

// Picks a taxi point, active or not, listed with its holder, type and the type's ISS value of the working year.
// Returns the point in RetornoPesquisa1.
class TFrm_PesquisaInscricaoTaxi : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaInscricaoTaxi(QWidget* owner = nullptr);
};

// The taxi debt notice: one letter per active moto-taxi point of a range that owes overdue taxi debts of the six
// years, directly or through a taxi agreement; lateness counted to 30/04/2013.
class TFrm_Notificacao_Taxi : public core::CartaNotificacao {
public:
    explicit TFrm_Notificacao_Taxi(QWidget* owner = nullptr);
};

class TFrm_PorTaxi : public core::DialogoNotificacao {
public:
    explicit TFrm_PorTaxi(QWidget* owner = nullptr);

protected:
    std::unique_ptr<core::CartaNotificacao> criaNotificacao(QWidget* owner) override;
    // The range's ends as texts, with the point type that receives notices.
    std::optional<QVariantMap> faixa() override;
};
