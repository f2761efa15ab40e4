#include "tlf/NotificacaoTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"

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

core::FonteNotificacao fonteTLF()
{
    core::FonteNotificacao f;
    f.dividas = {QStringLiteral("IDINSCRICAO"), {}, QStringLiteral("SUPER_TLF2"), QStringLiteral("TLF_PARCELAS"),
                 QStringLiteral("TLF"), {}};
    f.consultaDevedores = QStringLiteral(
        "SELECT A.IDINSCRICAO, A.D_INICIOATIVIDADES, A.TIPOATIVIDADE, A.I_IDCONTRIBUINTE, A.D_FIMATIVIDADES, "
        "B.CONTRIBUINTE, B.CPF, B.CNPJ, B.ENDERECO FROM TLF_INSCRICAO A "
        "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
        "WHERE A.IDINSCRICAO >= :PONTO1 AND A.IDINSCRICAO <= :PONTO2 AND A.D_FIMATIVIDADES IS NULL AND ")
        + core::ExisteDebitoAberto(f.dividas, QStringLiteral("A.IDINSCRICAO")) + QStringLiteral(" ORDER BY A.IDINSCRICAO");
    return f;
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
    : CartaNotificacao(owner, fonteTLF(), modeloTLF(tipoRelatorio))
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
