#pragma once
#include "core/notices/DialogoNotificacao.h"

// The ISSQN debt notice: one letter per taxpayer with ISSQN launches in a range of taxpayer codes who owes overdue
// ISSQN of the six years, directly or through an ISSQN agreement; lateness counted to 30/04/2013.
class TFrm_Notificacao_ISSQN : public core::CartaNotificacao {
public:
    explicit TFrm_Notificacao_ISSQN(QWidget* owner = nullptr);
};

class TFrm_PorContribuinteISSQN : public core::DialogoNotificacao {
public:
    explicit TFrm_PorContribuinteISSQN(QWidget* owner = nullptr);

protected:
    std::unique_ptr<core::CartaNotificacao> criaNotificacao(QWidget* owner) override;
};
