#pragma once
#include "core/notices/CartaNotificacao.h"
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
// whose flags are not filled in). Lateness counted to the 28th of `hoje`'s month in `anoReferencia` (the working
// year); fine 2 % once (none without a due date), interest per whole 30 days, correction to the month before; on
// every line the expedient fee in force on `hoje`, read once here.
FonteNotificacao FonteNotificacaoIPTU(const QDate& hoje, int anoReferencia);
// The IPTU rule with the fee `taxa` on every line.
ParametrosAtualizacao ParametrosNotificacaoIPTU(const fw::Money& taxa);

// The property's block of the IPTU notices and documents: inscription, owner, address with its number beside it,
// district.
std::vector<CampoDevedor> DevedorIPTU();

}  // namespace core
