#include "agreements/PesquisaPontoTAXI.h"
#include "core/menu/FeatureRegistry.h"

using fw::forms::zeroFill;

TFrm_PesquisaPontoTAXI::TFrm_PesquisaPontoTAXI(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Pesquisa - Ponto TAXI"),
                    .sql = QStringLiteral(
                        "SELECT A.IDPONTO, A.ENDERECOFISCAL, A.CNH, A.CNHCATEGORIA, A.D_CNH, A.D_CNHVALIDADE, "
                        "A.D_INICIOATIV, A.D_FIMATIV, A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, A.IDVEICULO, C.VEICULO, "
                        "A.IDTAXITIPO, D.TIPO, A.INSCRICAO_MUNICIPAL, A.DIGITADO, A.ALTERADO\n"
                        "FROM TAXI_PONTOS A\n"
                        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                        "LEFT JOIN VEICULOS C ON C.IDVEICULO = A.IDVEICULO\n"
                        "LEFT JOIN TAXI_TIPOS D ON D.IDTAXITIPO = A.IDTAXITIPO\n"),
                    // INSCRICAO_MUNICIPAL, DIGITADO and ALTERADO are read but not shown.
                    .columns = {{QStringLiteral("IDPONTO"), QStringLiteral("Ponto TAXI"), 70},
                                {QStringLiteral("ENDERECOFISCAL"), QStringLiteral("Endereço Fiscal"), 200},
                                {QStringLiteral("CNH"), QStringLiteral("CNH"), 90},
                                {QStringLiteral("CNHCATEGORIA"), QStringLiteral("CNH Categoria"), 80},
                                {QStringLiteral("D_CNH"), QStringLiteral("Dt. CNH"), 75},
                                {QStringLiteral("D_CNHVALIDADE"), QStringLiteral("Dt. Validade CNH"), 75},
                                {QStringLiteral("D_INICIOATIV"), QStringLiteral("Dt.Inicio Atividades"), 75},
                                {QStringLiteral("D_FIMATIV"), QStringLiteral("Dt. Fim Atividades"), 75},
                                {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 55},
                                {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 220},
                                {QStringLiteral("IDVEICULO"), QStringLiteral("Código"), 55},
                                {QStringLiteral("VEICULO"), QStringLiteral("Veículo"), 150},
                                {QStringLiteral("IDTAXITIPO"), QStringLiteral("Código"), 45},
                                {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 150}},
                    .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}},
                    .sortField = QStringLiteral("IDPONTO"),
                    .prompt = QStringLiteral("Informe Ponto"),
                    .normalisers = {{QStringLiteral("IDPONTO"), zeroFill(6)},
                                    {QStringLiteral("IDVEICULO"), zeroFill(6)},
                                    {QStringLiteral("IDTAXITIPO"), zeroFill(2)}},
                    .results = {{QStringLiteral("IDPONTO")}},
                    .emptiedBoxSearches = true,
                    .emptyListPickCloses = true,
                    .size = QSize(1000, 520)})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaPontoTAXI)
