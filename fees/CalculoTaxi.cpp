#include "fees/CalculoTaxi.h"
#include "core/Globals.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"
#include <QPushButton>

using namespace fw::forms;
using fw::ui::DBEdit;

namespace {


const QString kFormato = QStringLiteral("###,###,##0.00");

}  // namespace

TdmCalculo_TAXI::TdmCalculo_TAXI(QObject* parent)
    : RecordModule({.table = QStringLiteral("CALCULO_TAXI"),
                    .keys = {{QStringLiteral("ANO"), 0, true}, {QStringLiteral("IDTAXITIPO"), 2}},
                    .sqlDados = QStringLiteral("SELECT\n  A.ANO,\n  A.IDTAXITIPO,\n  A.N_VALORISS,\n  A.N_PERCENTUAL,\n"
                                               "  A.DIGITADO,\n  A.ALTERADO\nFROM CALCULO_TAXI A\n"
                                               "WHERE A.ANO = :UM AND A.IDTAXITIPO = :DOIS\n"),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.ANO,\n  A.IDTAXITIPO,\n  A.N_VALORISS,\n  A.N_PERCENTUAL\n"
                                                  "FROM CALCULO_TAXI A\nORDER BY A.ANO, A.IDTAXITIPO\n"),
                    .newKey = NewKeyRule::Typed,
                    .formats = {{QStringLiteral("N_VALORISS"), kFormato}, {QStringLiteral("N_PERCENTUAL"), kFormato}},
                    .searchFormats = {{QStringLiteral("N_VALORISS"), kFormato}, {QStringLiteral("N_PERCENTUAL"), kFormato}}},
                   parent)
{
    cdsTaxi_Tipos = addChain(QStringLiteral("Taxi_Tipos"), QStringLiteral("SELECT A.IDTAXITIPO, A.TIPO FROM TAXI_TIPOS A"),
                             QStringLiteral("TAXI_TIPOS"), {QStringLiteral("IDTAXITIPO")})
                        .cds;
}

void TdmCalculo_TAXI::abreTaxi_Tipos()
{
    cdsTaxi_Tipos->close();
    cdsTaxi_Tipos->open();
    cdsTaxi_Tipos->setIndexFieldName(QStringLiteral("TIPO"));
}

void TdmCalculo_TAXI::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("N_VALORISS")] = QVariant::fromValue(fw::Decimal());
    row[QStringLiteral("N_PERCENTUAL")] = QVariant::fromValue(fw::Decimal());
}

void TdmCalculo_TAXI::declareFields(fw::data::ClientDataset& row)
{
    row[QStringLiteral("IDTAXITIPO")].onChange = [this](fw::data::Field&) { cdsDadosIDTAXITIPOChange(); };
}

void TdmCalculo_TAXI::cdsDadosIDTAXITIPOChange()
{
    fw::data::Field& tipo = cdsDados->field(QStringLiteral("IDTAXITIPO"));
    const QString codigo = tipo.asString();
    if (!codigo.isEmpty() && codigo.size() < 2) tipo.setValue(codigo.rightJustified(2, QLatin1Char('0')));
}

TFrm_CalculoTaxi::TFrm_CalculoTaxi(QWidget* owner)
    : RecordForm(owner,
                 core::ComVariante(core::VarianteQuadro::UmaPagina,
                                   {.titulo = QString::fromUtf8("Cálculo TÁXI"),
                                    .openingKey = {core::AnoTrabalho, QStringLiteral("01")},
                                    .focusAfterNovo = QStringLiteral("K1"),
                                    .focusAfterAlterar = QStringLiteral("C1"),
                                    .deletionGuard = DeletionGuard::Administrador,
                                    // The rate is judged before anything else.
                                    .checksOrder = ChecksOrder::BeforeMandatory,
                                    .searchColumns = {{QStringLiteral("ANO"), QStringLiteral("Ano"), 70},
                                                      {QStringLiteral("IDTAXITIPO"), QString::fromUtf8("Código Táxi Tipo"), 130},
                                                      {QStringLiteral("N_VALORISS"), QStringLiteral("Valor ISS"), 150},
                                                      {QStringLiteral("N_PERCENTUAL"), QStringLiteral("Percentual"), 150}}}),
                 new TdmCalculo_TAXI),
      modulo_(static_cast<TdmCalculo_TAXI*>(module()))
{
    modulo_->abreTaxi_Tipos();

    add(QStringLiteral("Ano"), (new DBEdit(QStringLiteral("K1")))->setAllowedCharacters(QStringLiteral("0123456789")),
        QStringLiteral("ANO"), nullptr, 0, 0);
    add(QString::fromUtf8("Táxi Tipo"), (new DBEdit(QStringLiteral("K2")))->setCommitOnExit(), QStringLiteral("IDTAXITIPO"), nullptr, 2, 0);
    K3 = new fw::ui::DBLookupComboBox(QStringLiteral("K3"));
    K3->setList(modulo_->cdsTaxi_Tipos, QStringLiteral("IDTAXITIPO"), QStringLiteral("TIPO"));
    add(QString(), K3, QStringLiteral("IDTAXITIPO"), nullptr, 2, 1, 2);
    K4 = new QPushButton(QStringLiteral("Alt+&1"));
    K4->setObjectName(QStringLiteral("K4"));
    K4->setAutoDefault(false);
    K4->setFocusPolicy(Qt::NoFocus);
    place(QString(), K4, 2, 3);
    add(QStringLiteral("Valor ISS"), new DBEdit(QStringLiteral("C1")), QStringLiteral("N_VALORISS"), nullptr, 4, 0);
    add(QString::fromUtf8("Percentual M2 Taxa de Ocupação"), new DBEdit(QStringLiteral("C2")), QStringLiteral("N_PERCENTUAL"), nullptr, 4, 1);

    connect(K4, &QPushButton::clicked, this, &TFrm_CalculoTaxi::K4Click);
}

void TFrm_CalculoTaxi::K4Click()
{
    try {
        core::usaRegistro(QStringLiteral("TFrm_Taxi_Tipos"), this, *cdsDados(), QStringLiteral("IDTAXITIPO"),
                          QStringLiteral("IDTAXITIPO"));
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
    // A type just included there can be chosen by name.
    modulo_->abreTaxi_Tipos();
    K3->reloadList();
}

bool TFrm_CalculoTaxi::formChecks()
{
    const fw::data::Field& taxa = cdsDados()->field(QStringLiteral("N_PERCENTUAL"));
    if (!taxa.isNull() && !taxa.asDecimal().isZero()) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, valor inválido!"));
    if (QWidget* c2 = findChild<QWidget*>(QStringLiteral("C2"))) c2->setFocus();
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_CalculoTaxi)

// The list of the taxi prices ("Relatório Cálculo TÁXI"), with the name of each type when it still exists.
class TFrm_Relatorio83 : public core::ListReport {
public:
    explicit TFrm_Relatorio83(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.ANO, A.IDTAXITIPO, B.TIPO, A.N_VALORISS, A.N_PERCENTUAL FROM CALCULO_TAXI A "
                                "LEFT JOIN TAXI_TIPOS B ON B.IDTAXITIPO = A.IDTAXITIPO ORDER BY A.ANO, A.IDTAXITIPO"));
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 80, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("Código Táxi Tipo"), QStringLiteral("IDTAXITIPO"), 140, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("Táxi Tipo"), QStringLiteral("TIPO"), 400);
        addColumn(QStringLiteral("Valor ISS"), QStringLiteral("N_VALORISS"), 180, Qt::AlignRight, kFormato);
        addColumn(QString::fromUtf8("Percentual M2 Ocupação"), QStringLiteral("N_PERCENTUAL"), 220, Qt::AlignRight, kFormato);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio83)
