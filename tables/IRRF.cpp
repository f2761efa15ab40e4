#include "tables/IRRF.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/Messages.h"
#include "framework/ui/EditMask.h"
#include <QGridLayout>
#include <QLabel>

using namespace fw::forms;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");
const QStringList kFaixa{QStringLiteral("N_INICIAL"), QStringLiteral("N_FINAL"), QStringLiteral("N_ALIQUOTA"),
                         QStringLiteral("N_ADEDUZIR")};

// The 21 money and rate columns that start at 0: the five brackets and the deduction per dependant.
QStringList colunasZeradas()
{
    QStringList colunas;
    for (int faixa = 1; faixa <= 5; ++faixa)
        for (const QString& coluna : kFaixa) colunas << coluna + QString::number(faixa);
    return colunas << QStringLiteral("N_DEDUCAODEPENDENTE");
}

RecordModuleSettings modulo()
{
    QStringList formatadas = colunasZeradas();
    formatadas << QStringLiteral("N_ALIQUOTAJURIDICA");
    QHash<QString, QString> formatos;
    for (const QString& coluna : formatadas) formatos.insert(coluna, kValor);
    return {.table = QStringLiteral("IRRF"),
            .keys = {{QStringLiteral("IDIRRF"), 4}},
            .sqlDados = QStringLiteral("SELECT\n  A.IDIRRF,\n  A.%1,\n  A.N_ALIQUOTAJURIDICA,\n  A.D_DATA,\n  A.DIGITADO,\n"
                                       "  A.ULTIMO\nFROM IRRF A\nWHERE A.IDIRRF=:UM\n")
                            .arg(colunasZeradas().join(QStringLiteral(",\n  A."))),
            .sqlPesquisa = QStringLiteral("SELECT\n  A.IDIRRF,\n  A.D_DATA\nFROM IRRF A\nORDER BY A.IDIRRF\n"),
            .sqlPesquisaC = QStringLiteral("SELECT\n  IDIRRF,\n  D_DATA\nFROM IRRF\n"),
            .newKey = NewKeyRule::Typed,
            .alterado = QStringLiteral("ULTIMO"),
            .formats = formatos};
}

}  // namespace

TdmIRRF::TdmIRRF(QObject* parent) : RecordModule(modulo(), parent) {}

void TdmIRRF::defaults(fw::data::ClientDataset& row)
{
    for (const QString& coluna : colunasZeradas()) row[coluna] = 0;
}

TFrm_IRRF::TFrm_IRRF(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("I R R F - Imposto de Renda Retido na Fonte"),
                  .openingKey = {QStringLiteral("0001")},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C1"),
                  .deletionGuard = DeletionGuard::None,
                  .checksOrder = ChecksOrder::InsteadOfMandatory,
                  .searchLayout = SearchLayout::Earlier,
                  .searchColumns = {{QStringLiteral("IDIRRF"), QStringLiteral("Sequência"), 100},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 130}},
                  .normalisers = {{QStringLiteral("IDIRRF"), zeroFill(4)}}},
                 new TdmIRRF)
{
    addEdit(QStringLiteral("Sequência"), QStringLiteral("K1"), QStringLiteral("IDIRRF"))->setUpperCase();
    // The brackets, line by line under their four captions (the tab order follows the lines).
    const int topo = 2;
    const QStringList rotulos{QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final"), QStringLiteral("Aliquota"),
                              QStringLiteral("Parcela a Deduzir")};
    for (int c = 0; c < 4; ++c) fieldGrid()->addWidget(new QLabel(rotulos[c]), topo, c);
    for (int faixa = 1; faixa <= 5; ++faixa) {
        const int primeiro = faixa <= 4 ? (faixa - 1) * 4 + 1 : 19;  // bracket 5 is C19 … C22
        for (int c = 0; c < 4; ++c)
            add(QString(), new fw::ui::DBEdit(QStringLiteral("C%1").arg(primeiro + c)), kFaixa[c] + QString::number(faixa),
                nullptr, topo + faixa - 1, c);
    }
    addEdit(QStringLiteral("Dedução por Dependente"), QStringLiteral("C17"), QStringLiteral("N_DEDUCAODEPENDENTE"));
    addEdit(QStringLiteral("Data"), QStringLiteral("C18"), QStringLiteral("D_DATA"))->setEditMask(fw::ui::masks::Data);
    addEdit(QStringLiteral("Alíquota IRRF - Pessoa Jurídica"), QStringLiteral("C100"), QStringLiteral("N_ALIQUOTAJURIDICA"));
}

bool TFrm_IRRF::formChecks()
{
    if (!cdsDados()->field("D_DATA").isNull()) return true;
    fw::Messages::inform(QStringLiteral("Atenção, informe data do cadastro"));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_IRRF)
