#include "issqn/NotificacaoISSQN.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/notices/FamiliasNotificacao.h"

namespace {

core::ModeloCarta modeloISSQN()
{
    core::ModeloCarta m;
    m.devedor = {{QStringLiteral("Inscrição.......:"), QStringLiteral("I_IDCONTRIBUINTE")},
                 {QStringLiteral("Contribuinte....:"), QStringLiteral("CONTRIBUINTE")},
                 {QStringLiteral("Endereço .......:"), QStringLiteral("ENDERECO")},
                 {QStringLiteral("CNPJ............:"), QStringLiteral("CNPJ")}};
    core::VariacaoCarta v;
    v.dividaLinha1 = QStringLiteral("DÍVIDA DO ISSQN (Imposto Sobre Ser-");
    v.dividaLinha2 = QStringLiteral("viço de Qualquer Natureza),");
    m.texto = core::CartaDebitoPadrao(v);
    m.vencimento = core::ColunaVencimento::Referencia;
    return m;
}

}  // namespace

TFrm_Notificacao_ISSQN::TFrm_Notificacao_ISSQN(QWidget* owner) : CartaNotificacao(owner, core::FonteNotificacaoISSQN(), modeloISSQN()) {}

TFrm_PorContribuinteISSQN::TFrm_PorContribuinteISSQN(QWidget* owner)
    : DialogoNotificacao(owner, {QStringLiteral("Imprimir Notificação - I S S Q N"), QStringLiteral("Código Contribuinte - Inicial :"),
                                 QStringLiteral("Código Contribuinte - Final :"), QStringLiteral("&Imprimir Notificação - I S S Q N"),
                                 QStringLiteral("TFrm_PesquisaContribuinte"), true})
{
    setObjectName(QStringLiteral("Frm_PorContribuinteISSQN"));
}

std::unique_ptr<core::CartaNotificacao> TFrm_PorContribuinteISSQN::criaNotificacao(QWidget* owner)
{
    if (core::TipoRelatorio != 1) return nullptr;
    return std::make_unique<TFrm_Notificacao_ISSQN>(owner);
}

FISCORA_REGISTER_WINDOW(TFrm_PorContribuinteISSQN)
