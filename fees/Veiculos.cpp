#include "fees/Veiculos.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;
using fw::ui::DBEdit;

namespace {


const QString kPontosDoVeiculo = QStringLiteral("SELECT COUNT(*) FROM TAXI_PONTOS WHERE IDVEICULO = :IDVEICULO");

}  // namespace

TdmVeiculos::TdmVeiculos(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("VEICULOS"),
           .keys = {{QStringLiteral("IDVEICULO"), 6}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDVEICULO,\n  A.VEICULO,\n  A.FABRICANTE,\n  A.PLACA,\n  A.CHASSI,\n  A.CIDADEEMPLACAMENTO,\n"
               "  A.N_AREA_OCUPACAO,\n  A.ANO,\n  A.ANO_MODELO,\n  A.COR,\n  A.D_CADASTRO,\n  A.RENAVAM,\n  A.CATEGORIA,\n"
               "  A.COMBUSTIVEL,\n  A.DIGITADO,\n  A.ALTERADO\nFROM VEICULOS A\nWHERE A.IDVEICULO = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.IDVEICULO,\n  UPPER(A.VEICULO) AS VEICULO,\n  UPPER(A.FABRICANTE) AS FABRICANTE,\n"
                                         "  A.PLACA,\n  A.CHASSI\nFROM VEICULOS A\nORDER BY A.IDVEICULO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDVEICULO,\n  VEICULO,\n  FABRICANTE\nFROM VEICULOS\n"),
           // A vehicle a taxi point names stays: checked again inside the delete's transaction.
           .deleteAlso = {kPontosDoVeiculo},
           .formats = {{QStringLiteral("N_AREA_OCUPACAO"), QStringLiteral("###,###,##0.00")}}},
          parent)
{
}

void TdmVeiculos::defaults(fw::data::ClientDataset& row) { row[QStringLiteral("D_CADASTRO")] = core::Hoje(); }

int TdmVeiculos::pontosQueUsam()
{
    return lookUp(kPontosDoVeiculo, {{QStringLiteral("IDVEICULO"), cdsDados->field(QStringLiteral("IDVEICULO")).asString()}}).toInt();
}

TFrm_Veiculos::TFrm_Veiculos(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QString::fromUtf8("Veículos"),
                  .openingKey = {QStringLiteral("000001")},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchColumns = {{QStringLiteral("IDVEICULO"), QString::fromUtf8("Código"), 70},
                                    {QStringLiteral("VEICULO"), QString::fromUtf8("Veículo"), 300},
                                    {QStringLiteral("FABRICANTE"), QStringLiteral("Fabricante"), 200},
                                    {QStringLiteral("PLACA"), QStringLiteral("Placa"), 90},
                                    {QStringLiteral("CHASSI"), QStringLiteral("Chassi"), 200}},
                  .composedColumns = {{QStringLiteral("IDVEICULO"), QString::fromUtf8("Código"), 70},
                                      {QStringLiteral("VEICULO"), QString::fromUtf8("Veículo"), 300},
                                      {QStringLiteral("FABRICANTE"), QStringLiteral("Fabricante"), 200}},
                  .normalisers = {{QStringLiteral("IDVEICULO"), zeroFill(6)}}},
                 new TdmVeiculos),
      modulo_(static_cast<TdmVeiculos*>(module()))
{
    // Created in the order the mandatory-field test visits them, placed in typing order.
    auto* C1J = new DBEdit(QStringLiteral("C1J"));
    auto* C10J = new fw::ui::DBDateEdit(QStringLiteral("C10J"));
    auto* C18J = new DBEdit(QStringLiteral("C18J"));
    auto maiusculas = [this](const QString& legenda, DBEdit* edit, const char* campo, int linha, int coluna, int colunas = 1) {
        add(legenda, edit, QLatin1String(campo), nullptr, linha, coluna, colunas)->setUpperCase();
    };

    addComputedKey(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("IDVEICULO"));
    add(QStringLiteral("Data de Cadastro"), C10J, QStringLiteral("D_CADASTRO"), nullptr, 0, 1);
    maiusculas(QString::fromUtf8("Veículo"), C1J, "VEICULO", 2, 0, 4);
    maiusculas(QStringLiteral("Cor"), new DBEdit(QStringLiteral("C11")), "COR", 4, 0);
    maiusculas(QString::fromUtf8("Ano de Fabricação"), new DBEdit(QStringLiteral("C19")), "ANO", 4, 1);
    maiusculas(QStringLiteral("Ano do Modelo"), new DBEdit(QStringLiteral("C12")), "ANO_MODELO", 4, 2);
    add(QString::fromUtf8("Área Veículo M2"), new DBEdit(QStringLiteral("C13")), QStringLiteral("N_AREA_OCUPACAO"), nullptr, 4, 3);
    maiusculas(QStringLiteral("Placa"), new DBEdit(QStringLiteral("C14")), "PLACA", 6, 0);
    maiusculas(QStringLiteral("Cidade de Emplacamento"), new DBEdit(QStringLiteral("C15")), "CIDADEEMPLACAMENTO", 6, 1, 3);
    maiusculas(QStringLiteral("Chassi"), new DBEdit(QStringLiteral("C16")), "CHASSI", 8, 0, 2);
    maiusculas(QStringLiteral("Renavam"), new DBEdit(QStringLiteral("C17")), "RENAVAM", 8, 2, 2);
    maiusculas(QStringLiteral("Fabricante"), C18J, "FABRICANTE", 10, 0, 4);
    maiusculas(QStringLiteral("Categoria"), new DBEdit(QStringLiteral("C50")), "CATEGORIA", 12, 0, 2);
    maiusculas(QString::fromUtf8("Combustível"), new DBEdit(QStringLiteral("C100")), "COMBUSTIVEL", 12, 2, 2);
}

bool TFrm_Veiculos::confirmDeletion()
{
    const int pontos = modulo_->pontosQueUsam();
    if (pontos == 0) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, exclusão cancelada!\nO veículo é usado por %1 ponto(s) de táxi.").arg(pontos));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Veiculos)

// The vehicles list ("Relatório dos Veículos").
class TFrm_Relatorio56 : public core::ListReport {
public:
    explicit TFrm_Relatorio56(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDVEICULO, VEICULO, FABRICANTE FROM VEICULOS ORDER BY IDVEICULO"));
        addColumn(QString::fromUtf8("Código"), QStringLiteral("IDVEICULO"), 70, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("Veículo"), QStringLiteral("VEICULO"), 560);
        addColumn(QStringLiteral("Fabricante"), QStringLiteral("FABRICANTE"), 400);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio56)
