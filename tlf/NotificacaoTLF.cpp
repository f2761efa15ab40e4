#include "tlf/NotificacaoTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/notices/FamiliasNotificacao.h"

namespace {

// The three letters differ in the municipality and in the spacing of three lines.
core::VariacaoCarta variacao(int tipoRelatorio)
{
    core::VariacaoCarta v;
    v.dividaLinha1 = QStringLiteral("DÍVIDA DA TLF (Taxa de Localização");
    v.dividaLinha2 = QStringLiteral("e Funcionamento),");
    if (tipoRelatorio == 1) return v;
    const QString municipio = tipoRelatorio == 2 ? QStringLiteral("Bertual") : QStringLiteral("Pessala");
    v.departamento = QStringLiteral("tário   Municipal,  o  Departamento  de  Arrecadação  Municipal    de   %1,   na").arg(municipio);
    v.prazo = QStringLiteral("V.Sª. para,  no  prazo de 10 (dez) dias contados");
    v.encaminhado = QStringLiteral("encaminhado   ao   Departamento    de     Arrecadação     Municipal   de   %1%2os ")
                        .arg(municipio, tipoRelatorio == 2 ? QStringLiteral("  ") : QStringLiteral("   "));
    return v;
}

core::ModeloCarta modeloTLF(int tipoRelatorio)
{
    core::ModeloCarta m;
    m.devedor = {{QStringLiteral("Inscrição.......:"), QStringLiteral("IDINSCRICAO")},
                 {QStringLiteral("Início Atividades.:"), QStringLiteral("D_INICIOATIVIDADES")},
                 {QStringLiteral("Contribuinte....:"), QStringLiteral("CONTRIBUINTE")},
                 {QStringLiteral("Endereço .......:"), QStringLiteral("ENDERECO")},
                 {QStringLiteral("Tipo Atividade..:"), QStringLiteral("TIPOATIVIDADE")}};
    m.texto = core::CartaDebitoPadrao(variacao(tipoRelatorio));
    m.vencimento = core::ColunaVencimento::Vencimento;
    return m;
}

}  // namespace

TFrm_Notificacao_TLF::TFrm_Notificacao_TLF(QWidget* owner, int tipoRelatorio)
    : CartaNotificacao(owner, core::FonteNotificacaoTLF(), modeloTLF(tipoRelatorio))
{
}

std::unique_ptr<TFrm_Notificacao_TLF> TFrm_Notificacao_TLF::cria(QWidget* owner, int tipoRelatorio)
{
    if (tipoRelatorio < 1 || tipoRelatorio > 3) return nullptr;
    return std::make_unique<TFrm_Notificacao_TLF>(owner, tipoRelatorio);
}

TFrm_PorTLF::TFrm_PorTLF(QWidget* owner)
    : DialogoNotificacao(owner, {QStringLiteral("Imprimir Notificação - T L F"), QStringLiteral("Código Inscrição- Inicial :"),
                                 QStringLiteral("Código Inscrição - Final :"), QStringLiteral("&Imprimir Notificação - T L F"),
                                 QStringLiteral("TFrm_PesquisaInscricaoTLF")})
{
    setObjectName(QStringLiteral("Frm_PorTLF"));
}

std::unique_ptr<core::CartaNotificacao> TFrm_PorTLF::criaNotificacao(QWidget* owner)
{
    return TFrm_Notificacao_TLF::cria(owner, core::TipoRelatorio);
}

FISCORA_REGISTER_WINDOW(TFrm_PorTLF)
