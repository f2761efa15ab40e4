#include "fees/NotificacaoTaxi.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"

using namespace fw::forms;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

// Only the moto-taxi points receive this letter (it cites the moto-taxi law).
const QString kMotoTaxi = QStringLiteral("MOTO TAXI");

core::FonteNotificacao fonteTaxi()
{
    core::FonteNotificacao f;
    f.dividas = {QStringLiteral("IDPONTO"), {}, QStringLiteral("SUPER_TAXI2"), QStringLiteral("TAXI_PARCELAS"),
                 QStringLiteral("TAXI"), {}};
    f.consultaDevedores = QStringLiteral(
        "SELECT A.IDPONTO, A.ENDERECOFISCAL, A.CNH, A.CNHCATEGORIA, A.D_CNHVALIDADE, A.D_INICIOATIV, A.IDVEICULO, "
        "B.CONTRIBUINTE, C.VEICULO, C.PLACA, C.RENAVAM, D.TIPO FROM TAXI_PONTOS A "
        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
        "LEFT JOIN VEICULOS C ON C.IDVEICULO = A.IDVEICULO "
        "LEFT JOIN TAXI_TIPOS D ON D.IDTAXITIPO = A.IDTAXITIPO "
        "WHERE A.IDPONTO >= :PONTO1 AND A.IDPONTO <= :PONTO2 AND A.D_FIMATIV IS NULL AND D.TIPO = :TIPO AND ")
        + core::ExisteDebitoAberto(f.dividas, QStringLiteral("A.IDPONTO")) + QStringLiteral(" ORDER BY A.IDPONTO");
    f.dataReferencia = core::DataFixaNotificacao();
    return f;
}

core::ModeloCarta modeloTaxi()
{
    core::ModeloCarta m;
    // The name, the address and the vehicle wrap onto the lines below them.
    m.devedor = {{QStringLiteral("Inscrição.......:"), QStringLiteral("IDPONTO"), 0},
                 {.rotulo = QStringLiteral("Contribuinte....:"), .campo = QStringLiteral("CONTRIBUINTE"), .linhas = 2},
                 {.rotulo = QStringLiteral("Endereço Fiscal.:"), .campo = QStringLiteral("ENDERECOFISCAL"), .linhas = 3},
                 {QStringLiteral("Tipo............:"), QStringLiteral("TIPO"), 0},
                 {QStringLiteral("Início Atividades.:"), QStringLiteral("D_INICIOATIV"), 1},
                 {QStringLiteral("C N H.............:"), QStringLiteral("CNH"), 1},
                 {QStringLiteral("Categoria.........:"), QStringLiteral("CNHCATEGORIA"), 1},
                 {QStringLiteral("Validade..........:"), QStringLiteral("D_CNHVALIDADE"), 1},
                 {QStringLiteral("Cód.Veículo.:"), QStringLiteral("IDVEICULO"), 2},
                 {.rotulo = QStringLiteral("Veículo.....:"), .campo = QStringLiteral("VEICULO"), .coluna = 2, .linhas = 2},
                 {QStringLiteral("Placa.......:"), QStringLiteral("PLACA"), 2},
                 {QStringLiteral("Renavam.....:"), QStringLiteral("RENAVAM"), 2}};
    core::VariacaoCarta v;
    v.dividaLinha1 = QStringLiteral("DÍVIDA ATIVA DA LICENÇA PARA MOTO");
    v.dividaLinha2 = QStringLiteral("TAXI");
    m.texto = core::CartaDebitoPadrao(v);
    // The moto-taxi letter adds the loss of the concession before its closing paragraph.
    auto normal = [](const char* t) { return core::TrechoCarta{QString::fromUtf8(t), false}; };
    auto negrito = [](const char* t) { return core::TrechoCarta{QString::fromUtf8(t), true}; };
    using L = core::LinhaCarta;
    m.texto.insert(m.texto.end() - 1,
                   {L{normal("Associada a medida acima, será aplicada, ainda,"), negrito("a penalidade de cassação")},
                    L{negrito("da concessão ou autorização para  utilização  operacional de motocicletas / motos  como ")},
                    L{normal("transporte individual de passageiro,"),
                      negrito("tudo com esteio no art. 12 da Lei nº 675/02, a qual ")},
                    L{normal("instituiu  o  sistema  de  Transporte Alternativo do  Município  de Berlavia")},
                    L{normal("Moto-Táxi.")}});
    m.vencimento = core::ColunaVencimento::Nenhuma;
    return m;
}

}  // namespace

TFrm_PesquisaInscricaoTaxi::TFrm_PesquisaInscricaoTaxi(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Pesquisa - Inscrição Táxi"),
                    .sql = QStringLiteral(
                        "SELECT\n  A.IDPONTO,\n  A.I_IDCONTRIBUINTE,\n  B.CONTRIBUINTE,\n  B.CPF AS CPF_CONTRIBUINTE,\n"
                        "  B.CNPJ AS CNPJ_CONTRIBUINTE,\n  A.D_INICIOATIV,\n  A.D_FIMATIV,\n  A.IDTAXITIPO,\n  C.TIPO,\n"
                        "  D.N_VALORISS\nFROM TAXI_PONTOS A\n"
                        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                        "LEFT JOIN TAXI_TIPOS C ON C.IDTAXITIPO = A.IDTAXITIPO\n"
                        "LEFT JOIN CALCULO_TAXI D ON D.IDTAXITIPO = A.IDTAXITIPO AND D.ANO = :ANO\n"),
                    .params = {{QStringLiteral("ANO"), core::AnoTrabalho}},
                    .columns = {{QStringLiteral("IDPONTO"), QStringLiteral("Inscrição Táxi"), 90},
                                {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Cód. Contribuinte"), 100},
                                {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 240},
                                {QStringLiteral("CPF_CONTRIBUINTE"), QStringLiteral("CPF"), 100},
                                {QStringLiteral("CNPJ_CONTRIBUINTE"), QStringLiteral("CNPJ"), 125},
                                {QStringLiteral("D_INICIOATIV"), QStringLiteral("Dt. Início Ativ."), 100},
                                {QStringLiteral("D_FIMATIV"), QStringLiteral("Dt. Fim Ativ."), 100},
                                {QStringLiteral("IDTAXITIPO"), QStringLiteral("Cód. Tipo de Táxi"), 100},
                                {QStringLiteral("TIPO"), QStringLiteral("Tipo de Táxi"), 160},
                                {QStringLiteral("N_VALORISS"), QStringLiteral("Valor ISS"), 90}},
                    .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                                {QStringLiteral("N_VALORISS"), kValor}},
                    .sortField = QStringLiteral("IDPONTO"),
                    .prompt = QStringLiteral("Informe Ponto de Táxi"),
                    .normalisers = {{QStringLiteral("IDPONTO"), zeroFill(6)},
                                    {QStringLiteral("CPF_CONTRIBUINTE"), maskFill(fw::ui::masks::CPF)},
                                    {QStringLiteral("CNPJ_CONTRIBUINTE"), maskFill(fw::ui::masks::CNPJ)}},
                    .results = {{QStringLiteral("IDPONTO")}},
                    .size = QSize(1000, 520)})
{
}

TFrm_Notificacao_Taxi::TFrm_Notificacao_Taxi(QWidget* owner) : CartaNotificacao(owner, fonteTaxi(), modeloTaxi()) {}

TFrm_PorTaxi::TFrm_PorTaxi(QWidget* owner)
    : DialogoNotificacao(owner, {QStringLiteral("Imprimir Notificação - T Á X I"), QStringLiteral("Código Inscrição- Inicial :"),
                                 QStringLiteral("Código Inscrição - Final :"), QStringLiteral("&Imprimir Notificação - T Á X I"),
                                 QStringLiteral("TFrm_PesquisaInscricaoTaxi")})
{
    setObjectName(QStringLiteral("Frm_PorTaxi"));
}

std::unique_ptr<core::CartaNotificacao> TFrm_PorTaxi::criaNotificacao(QWidget* owner)
{
    if (core::TipoRelatorio != 1) return nullptr;
    return std::make_unique<TFrm_Notificacao_Taxi>(owner);
}

std::optional<QVariantMap> TFrm_PorTaxi::faixa()
{
    std::optional<QVariantMap> f = DialogoNotificacao::faixa();
    if (f) f->insert(QStringLiteral("TIPO"), kMotoTaxi);
    return f;
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaInscricaoTaxi)
FISCORA_REGISTER_WINDOW(TFrm_PorTaxi)
