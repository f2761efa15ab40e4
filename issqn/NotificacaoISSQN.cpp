#include "issqn/NotificacaoISSQN.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/Messages.h"
#include <QLineEdit>

namespace {

core::FonteNotificacao fonteISSQN()
{
    core::FonteNotificacao f;
    f.dividas = {QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("SUPER_ISSQN2"), QStringLiteral("ISSQN_PARCELAS"),
                 QStringLiteral("ISSQN"), QStringLiteral("000")};
    // Each taxpayer once, however many launches it has.
    f.consultaDevedores = QStringLiteral(
        "SELECT DISTINCT A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO FROM ISSQN A "
        "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
        "WHERE A.I_IDCONTRIBUINTE >= :PONTO1 AND A.I_IDCONTRIBUINTE <= :PONTO2 AND ")
        + core::ExisteDebitoAberto(f.dividas, QStringLiteral("A.I_IDCONTRIBUINTE")) + QStringLiteral(" ORDER BY A.I_IDCONTRIBUINTE");
    f.dataReferencia = core::DataFixaNotificacao();
    return f;
}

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

TFrm_Notificacao_ISSQN::TFrm_Notificacao_ISSQN(QWidget* owner) : CartaNotificacao(owner, fonteISSQN(), modeloISSQN()) {}

TFrm_PorContribuinteISSQN::TFrm_PorContribuinteISSQN(QWidget* owner)
    : DialogoNotificacao(owner, {QStringLiteral("Imprimir Notificação - I S S Q N"), QStringLiteral("Código Contribuinte - Inicial :"),
                                 QStringLiteral("Código Contribuinte - Final :"), QStringLiteral("&Imprimir Notificação - I S S Q N"),
                                 QStringLiteral("TFrm_PesquisaContribuinte")})
{
    setObjectName(QStringLiteral("Frm_PorContribuinteISSQN"));
}

std::unique_ptr<core::CartaNotificacao> TFrm_PorContribuinteISSQN::criaNotificacao(QWidget* owner)
{
    if (core::TipoRelatorio != 1) return nullptr;
    return std::make_unique<TFrm_Notificacao_ISSQN>(owner);
}

std::optional<QVariantMap> TFrm_PorContribuinteISSQN::faixa()
{
    QVariantMap faixa;
    const std::pair<const char*, QLineEdit*> pontas[] = {{"PONTO1", sInicio}, {"PONTO2", sFim}};
    for (const auto& [nome, edit] : pontas) {
        const QString texto = edit->text().trimmed();
        QVariant valor(QMetaType(QMetaType::Int));  // empty: compares with nobody
        if (!texto.isEmpty()) {
            bool ok = false;
            const int codigo = texto.toInt(&ok);
            if (!ok) {
                fw::Messages::inform(QStringLiteral("Atenção, esse valor não é válido!"));
                return std::nullopt;
            }
            valor = codigo;
        }
        faixa.insert(QString::fromLatin1(nome), valor);
    }
    return faixa;
}

FISCORA_REGISTER_WINDOW(TFrm_PorContribuinteISSQN)
