#include "fees/PontosPorTipo.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include <QLineEdit>
#include <memory>

TFrm_PesquisaTiposTaxi::TFrm_PesquisaTiposTaxi(QWidget* owner)
    : SearchDialog(owner, {.caption = QStringLiteral("Pesquisa Tipo de Táxi"),
                           .sql = QStringLiteral("SELECT\n  A.IDTAXITIPO,\n  A.TIPO\nFROM TAXI_TIPOS A\n"),
                           .columns = {{QStringLiteral("IDTAXITIPO"), QStringLiteral("Código"), 60},
                                       {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 360}},
                           .sortField = QStringLiteral("TIPO"),
                           .prompt = QStringLiteral("Informe Tipo de Táxi"),
                           .results = {{QStringLiteral("IDTAXITIPO"), 2}, {QStringLiteral("TIPO")}},
                           .showsHint = false,
                           .size = QSize(520, 400)})
{
}

ListaPontosPorTipo::ListaPontosPorTipo(QWidget* owner, bool ativos) : ListReport(owner)
{
    setQuery(QStringLiteral(
                 "SELECT A.IDPONTO, A.ENDERECOFISCAL, A.D_INICIOATIV, A.D_FIMATIV, A.I_IDCONTRIBUINTE, A.IDVEICULO, "
                 "A.IDTAXITIPO, B.CONTRIBUINTE, B.CPF, C.VEICULO, C.FABRICANTE, C.PLACA, D.TIPO FROM TAXI_PONTOS A "
                 "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
                 "LEFT JOIN VEICULOS C ON C.IDVEICULO = A.IDVEICULO "
                 "LEFT JOIN TAXI_TIPOS D ON D.IDTAXITIPO = A.IDTAXITIPO "
                 "WHERE A.IDTAXITIPO = :UM AND A.D_FIMATIV IS %1NULL ORDER BY A.IDTAXITIPO")
                 .arg(ativos ? QString() : QStringLiteral("NOT ")));
    addColumn(QStringLiteral("Código"), QStringLiteral("IDPONTO"), 55, Qt::AlignHCenter);
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 220);
    addColumn(QStringLiteral("CPF"), QStringLiteral("CPF"), 95, Qt::AlignHCenter);
    addWrappingColumn(QStringLiteral("Veículo"), QStringLiteral("VEICULO"), 120);
    addColumn(QStringLiteral("Fabricante"), QStringLiteral("FABRICANTE"), 90);
    addColumn(QStringLiteral("Placa"), QStringLiteral("PLACA"), 65, Qt::AlignHCenter);
    addWrappingColumn(QStringLiteral("Endereço Fiscal"), QStringLiteral("ENDERECOFISCAL"), 200);
    addColumn(QStringLiteral("Dt. Iníc. Ativ."), QStringLiteral("D_INICIOATIV"), 75, Qt::AlignHCenter);
    addColumn(QStringLiteral("Dt. Fim Ativ."), QStringLiteral("D_FIMATIV"), 75, Qt::AlignHCenter);
    TipoTaxi = &QR_Relatorio.pageHeader().addLabel(QStringLiteral("TipoTaxi"), QRectF(mm(107), mm(88), mm(734), mm(15)), {},
                                                   fw::report::reportFont(8, true));
}

void ListaPontosPorTipo::preencheCabecalho(const QVariantMap& p)
{
    TipoTaxi->text = QStringLiteral("Tipo de Táxi : ") + p.value(QStringLiteral("UM")).toString() + QStringLiteral(" - ") +
                     p.value(QStringLiteral("NOME")).toString();
}

TFrm_PorTiposTaxi::TFrm_PorTiposTaxi(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorTiposTaxi"),
                               .titulo = QStringLiteral("Informe o Tipo de Táxi"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaTiposTaxi"),
                               .campos = {{QStringLiteral("Código"), QStringLiteral("LCodigo")},
                                          {QStringLiteral("Tipo"), QStringLiteral("LNome")}},
                               .larguraUltimo = 320,
                               .semEscolha = QStringLiteral("Atenção, procedimento cancelado!\rInforme Tipo de Táxi.")}),
      LCodigo(campo(0)), LNome(campo(1))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TFrm_PorTiposTaxi::visualiza()
{
    std::unique_ptr<ListaPontosPorTipo> relatorio;
    if (core::TipoRelatorio == 1)
        relatorio = std::make_unique<TFrm_Relatorio86>(this);
    else if (core::TipoRelatorio == 2)
        relatorio = std::make_unique<TFrm_Relatorio100>(this);
    else
        return;
    relatorio->abre(this, {{QStringLiteral("UM"), LCodigo->text()}, {QStringLiteral("NOME"), LNome->text()}});
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaTiposTaxi)
FISCORA_REGISTER_WINDOW(TFrm_PorTiposTaxi)
