#include "fees/TaxiTipos.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;

namespace {


const QString kPontosDoTipo = QStringLiteral("SELECT COUNT(*) FROM TAXI_PONTOS WHERE IDTAXITIPO = :IDTAXITIPO");
const QString kPrecosDoTipo = QStringLiteral("SELECT COUNT(*) FROM CALCULO_TAXI WHERE IDTAXITIPO = :IDTAXITIPO");

}  // namespace

TdmTaxi_Tipos::TdmTaxi_Tipos(QObject* parent)
    : RecordModule({.table = QStringLiteral("TAXI_TIPOS"),
                    .keys = {{QStringLiteral("IDTAXITIPO"), 2}},
                    .sqlDados = QStringLiteral("SELECT\n  A.IDTAXITIPO,\n  A.TIPO,\n  A.DIGITADO,\n  A.ALTERADO\nFROM TAXI_TIPOS A\n"
                                               "WHERE A.IDTAXITIPO = :UM\n"),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.IDTAXITIPO,\n  UPPER(A.TIPO) AS TIPO\nFROM TAXI_TIPOS A\n"
                                                  "ORDER BY A.IDTAXITIPO\n"),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  IDTAXITIPO,\n  TIPO\nFROM TAXI_TIPOS\n"),
                    // A type still named by a point or a price row stays: checked again inside the delete's transaction.
                    .deleteAlso = {kPontosDoTipo, kPrecosDoTipo}},
                   parent)
{
}

int TdmTaxi_Tipos::pontosQueUsam()
{
    return lookUp(kPontosDoTipo, {{QStringLiteral("IDTAXITIPO"), cdsDados->field(QStringLiteral("IDTAXITIPO")).asString()}}).toInt();
}

int TdmTaxi_Tipos::precosQueUsam()
{
    return lookUp(kPrecosDoTipo, {{QStringLiteral("IDTAXITIPO"), cdsDados->field(QStringLiteral("IDTAXITIPO")).asString()}}).toInt();
}

TFrm_Taxi_Tipos::TFrm_Taxi_Tipos(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QString::fromUtf8("Tipos de Táxi"),
                  .openingKey = {QStringLiteral("01")},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("IDTAXITIPO"), QString::fromUtf8("Código"), 70},
                                    {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 400}},
                  .normalisers = {{QStringLiteral("IDTAXITIPO"), zeroFill(2)}}},
                 new TdmTaxi_Tipos),
      modulo_(static_cast<TdmTaxi_Tipos*>(module()))
{
    addComputedKey(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("IDTAXITIPO"));
    addEdit(QStringLiteral("Tipo"), QStringLiteral("C1J"), QStringLiteral("TIPO"))->setUpperCase();
}

bool TFrm_Taxi_Tipos::confirmDeletion()
{
    const int pontos = modulo_->pontosQueUsam();
    const int precos = modulo_->precosQueUsam();
    if (pontos == 0 && precos == 0) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, exclusão cancelada!\nO tipo de táxi é usado por %1 ponto(s) de táxi e por %2 "
                               "linha(s) da tabela de cálculo do táxi.")
                             .arg(pontos)
                             .arg(precos));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Taxi_Tipos)

// The taxi types list ("Relatório dos Tipos de Táxi").
class TFrm_Relatorio57 : public core::ListReport {
public:
    explicit TFrm_Relatorio57(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDTAXITIPO, TIPO FROM TAXI_TIPOS ORDER BY IDTAXITIPO"));
        addColumn(QString::fromUtf8("Código"), QStringLiteral("IDTAXITIPO"), 70, Qt::AlignHCenter);
        addColumn(QStringLiteral("Tipo"), QStringLiteral("TIPO"), 960);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio57)
