#pragma once
#include "core/notices/NotificacaoDebito.h"

// The families of debtors and debts that the debt notices and the dívida ativa documents read, each declared
// once: the range of a family's debtor query is :PONTO1 … :PONTO2.
namespace core {

// Which column the TLF range selects on.
enum class FaixaTLF {
    Inscricao,     // the inscription keys (the notices)
    Contribuinte,  // the taxpayer codes, as integers: every active inscription of those taxpayers
};

// Active TLF inscriptions owing TLF, directly or through a TLF agreement; lateness counted to today.
FonteNotificacao FonteNotificacaoTLF(FaixaTLF faixa = FaixaTLF::Inscricao);
// Taxpayers with ISSQN launches owing ISSQN, directly or through an ISSQN agreement; lateness counted to
// the fixed date of the notices.
FonteNotificacao FonteNotificacaoISSQN();
// Properties owing IPTU, directly or through an IPTU agreement, except the exempt, immune or void ones (and those
// whose flags are not filled in). The caller sets the reference date and the rule.
FonteNotificacao FonteNotificacaoIPTU();

}  // namespace core
