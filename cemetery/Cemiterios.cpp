#include "cemetery/Cemiterios.h"
#include "core/Globals.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;

namespace {


const QString kLotesDoCemiterio = QStringLiteral("SELECT COUNT(*) FROM LOTES WHERE IDCEMITERIO = :IDCEMITERIO");

}  // namespace

TdmCemiterios::TdmCemiterios(QObject* parent)
    : RecordModule({.table = QStringLiteral("CEMITERIOS"),
                    .keys = {{QStringLiteral("IDCEMITERIO"), 3}},
                    .sqlDados = QStringLiteral("SELECT\n  A.IDCEMITERIO,\n  A.CEMITERIO,\n  A.ENDERECO,\n  A.COMPLEMENTO,\n"
                                               "  A.BAIRRO,\n  A.DIGITADO,\n  A.ALTERADO\nFROM CEMITERIOS A\n"
                                               "WHERE A.IDCEMITERIO = :UM\n"),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.IDCEMITERIO,\n  UPPER(A.CEMITERIO) AS CEMITERIO,\n  A.BAIRRO\n"
                                                  "FROM CEMITERIOS A\nORDER BY A.IDCEMITERIO\n"),
                    // A cemetery still named by a lot stays: checked again inside the delete's transaction.
                    .deleteAlso = {kLotesDoCemiterio}},
                   parent)
{
}

void TdmCemiterios::defaults(fw::data::ClientDataset& row) { row[QStringLiteral("BAIRRO")] = core::BairroPrefeitura; }

int TdmCemiterios::lotesQueUsam()
{
    return lookUp(kLotesDoCemiterio, {{QStringLiteral("IDCEMITERIO"), cdsDados->field(QStringLiteral("IDCEMITERIO")).asString()}})
        .toInt();
}

TFrm_Cemiterios::TFrm_Cemiterios(QWidget* owner)
    : RecordForm(owner,
                 core::ComVariante(core::VarianteQuadro::SoEdicaoUmaPagina,
                                   {.titulo = QString::fromUtf8("Cemitérios"),
                                    .openingKey = {QStringLiteral("001")},
                                    .focusAfterNovo = QStringLiteral("C1J"),
                                    .focusAfterAlterar = QStringLiteral("C1J"),
                                    .deletionGuard = DeletionGuard::Avancado,
                                    .searchColumns = {{QStringLiteral("IDCEMITERIO"), QStringLiteral("IDCEMITERIO"), 90},
                                                      {QStringLiteral("CEMITERIO"), QStringLiteral("CEMITERIO"), 400},
                                                      {QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), 250}},
                                    .normalisers = {{QStringLiteral("IDCEMITERIO"), zeroFill(3)}}}),
                 new TdmCemiterios),
      modulo_(static_cast<TdmCemiterios*>(module()))
{
    addComputedKey(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("IDCEMITERIO"));
    addEdit(QString::fromUtf8("Cemitério"), QStringLiteral("C1J"), QStringLiteral("CEMITERIO"))->setUpperCase();
    addEdit(QString::fromUtf8("Endereço"), QStringLiteral("C2"), QStringLiteral("ENDERECO"))->setUpperCase();
    addEdit(QStringLiteral("Complemento"), QStringLiteral("C10"), QStringLiteral("COMPLEMENTO"))->setUpperCase();
    addEdit(QStringLiteral("Bairro"), QStringLiteral("C11"), QStringLiteral("BAIRRO"))->setUpperCase();
}

bool TFrm_Cemiterios::confirmDeletion()
{
    const int lotes = modulo_->lotesQueUsam();
    if (lotes == 0) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, exclusão cancelada!\nO cemitério é usado por %1 lote(s).").arg(lotes));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Cemiterios)

// The cemeteries list ("Relatório dos Cemitérios").
class TFrm_Relatorio79 : public core::ListReport {
public:
    explicit TFrm_Relatorio79(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDCEMITERIO, CEMITERIO, BAIRRO FROM CEMITERIOS ORDER BY IDCEMITERIO"));
        addColumn(QString::fromUtf8("Código"), QStringLiteral("IDCEMITERIO"), 70, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("Cemitério"), QStringLiteral("CEMITERIO"), 600);
        addColumn(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 360);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio79)
