#include "tables/Descontos.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"
#include <QDate>

using namespace fw::forms;

namespace {

const QString kPercentual = QStringLiteral("###,###,##0.00");

RecordModuleSettings modulo(const TabelaDesconto& d)
{
    return {.table = d.tabela,
            .keys = {{QStringLiteral("I_D")}},
            .sqlDados = QStringLiteral("SELECT\n  A.I_D,\n  A.N_PERCENTUAL,\n  A.D_DATA,\n  A.DIGITADO,\n  A.ALTERADO\n"
                                       "FROM %1 A\nWHERE A.I_D = :UM\n")
                            .arg(d.tabela),
            .sqlPesquisa = QStringLiteral("SELECT\n  A.I_D,\n  A.N_PERCENTUAL,\n  A.D_DATA\nFROM %1 A\nORDER BY A.I_D\n")
                               .arg(d.tabela),
            .sqlPesquisaC = QStringLiteral("SELECT\n  I_D,\n  N_PERCENTUAL,\n  D_DATA\nFROM %1\n").arg(d.tabela),
            .newKey = NewKeyRule::MaxPlusOne};
}

}  // namespace

const TabelaDesconto DescontoIPTU{QStringLiteral("DESCONTOIPTU"), QStringLiteral("Desconto IPTU")};
const TabelaDesconto DescontoTLF{QStringLiteral("DESCONTOTLF"), QStringLiteral("Desconto TLF")};
const TabelaDesconto DescontoTaxi{QStringLiteral("DESCONTOTAXI"), QStringLiteral("Desconto Táxi")};

TdmDesconto::TdmDesconto(const TabelaDesconto& d, QObject* parent) : RecordModule(modulo(d), parent) {}

void TdmDesconto::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("N_PERCENTUAL")] = 0;
    row[QStringLiteral("D_DATA")] = QDate::currentDate();
}

void TdmDesconto::declareFields(fw::data::ClientDataset& row)
{
    row.declareField(QStringLiteral("I_D")).setDisplayFormat(QStringLiteral("000"));
    row.declareField(QStringLiteral("N_PERCENTUAL")).setDisplayFormat(kPercentual);
}

TFrm_Desconto::TFrm_Desconto(QWidget* owner, const TabelaDesconto& d, TdmDesconto* module)
    : RecordForm(owner,
                 {.titulo = d.titulo,
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C11J"),
                  .focusAfterAlterar = QStringLiteral("C11J"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("I_D"), QStringLiteral("ID"), 100},
                                    {QStringLiteral("N_PERCENTUAL"), QStringLiteral("Valor Percentual"), 120},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 130}}},
                 module)
{
    addComputedKey(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("I_D"));
    addEdit(QStringLiteral("Valor Percentual"), QStringLiteral("C11J"), QStringLiteral("N_PERCENTUAL"));
    addEdit(QStringLiteral("Data"), QStringLiteral("C6"), QStringLiteral("D_DATA"))->setEditMask(fw::ui::masks::Data);
}

TdmDescontoIPTU::TdmDescontoIPTU(QObject* parent) : TdmDesconto(DescontoIPTU, parent) {}
TdmDescontoTLF::TdmDescontoTLF(QObject* parent) : TdmDesconto(DescontoTLF, parent) {}
TdmDescontoTaxi::TdmDescontoTaxi(QObject* parent) : TdmDesconto(DescontoTaxi, parent) {}

TFrm_DescontoIPTU::TFrm_DescontoIPTU(QWidget* owner) : TFrm_Desconto(owner, DescontoIPTU, new TdmDescontoIPTU) {}
TFrm_DescontoTLF::TFrm_DescontoTLF(QWidget* owner) : TFrm_Desconto(owner, DescontoTLF, new TdmDescontoTLF) {}
TFrm_DescontoTaxi::TFrm_DescontoTaxi(QWidget* owner) : TFrm_Desconto(owner, DescontoTaxi, new TdmDescontoTaxi) {}

FISCORA_REGISTER_WINDOW(TFrm_DescontoIPTU)
FISCORA_REGISTER_WINDOW(TFrm_DescontoTLF)
FISCORA_REGISTER_WINDOW(TFrm_DescontoTaxi)
