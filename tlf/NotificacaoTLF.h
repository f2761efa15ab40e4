#pragma once
#include "core/notices/DialogoNotificacao.h"

// The TLF debt notice of one of the three municipalities' letters (TipoRelatorio 1 Berlavia, 2 Bertual,
// 3 Pessala): one letter per active inscription of the range that owes overdue TLF of the six years, directly
// or through a TLF agreement, lateness counted to the database server's today.
class TFrm_Notificacao_TLF : public core::CartaNotificacao {
public:
    TFrm_Notificacao_TLF(QWidget* owner, int tipoRelatorio);
    // The letter of `tipoRelatorio`, or nullptr for a kind without one.
    static std::unique_ptr<TFrm_Notificacao_TLF> cria(QWidget* owner, int tipoRelatorio);
};

class TFrm_PorTLF : public core::DialogoNotificacao {
public:
    explicit TFrm_PorTLF(QWidget* owner = nullptr);

protected:
    std::unique_ptr<core::CartaNotificacao> criaNotificacao(QWidget* owner) override;
};
