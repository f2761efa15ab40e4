#include "fairs/Taloes.h"
#include "core/Globals.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {

const QString kSeisDigitos = QStringLiteral("000000");

}  // namespace

TdmTaloes::TdmTaloes(QObject* parent)
    : RecordModule({.table = QStringLiteral("TALOES"),
                    .keys = {{QStringLiteral("IDTALAO"), 6}},
                    .sqlDados = QStringLiteral(
                        "SELECT\n  A.IDTALAO,\n  A.ANO,\n  A.D_ENTREGA,\n  A.I_IDCONTRIBUINTE,\n  A.TALAO,\n"
                        "  A.I_NOTAINICIAL,\n  A.I_NOTAFINAL,\n  A.DIGITADO,\n  A.ALTERADO\nFROM TALOES A\n"
                        "WHERE A.IDTALAO = :UM\n"),
                    .sqlPesquisa = QStringLiteral(
                        "SELECT\n  A.IDTALAO,\n  A.D_ENTREGA,\n  A.I_IDCONTRIBUINTE,\n  B.CONTRIBUINTE\nFROM TALOES A\n"
                        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\nORDER BY A.IDTALAO\n"),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  IDTALAO,\n  D_ENTREGA,\n  I_IDCONTRIBUINTE\nFROM TALOES\n"),
                    .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), kSeisDigitos},
                                {QStringLiteral("TALAO"), kSeisDigitos},
                                {QStringLiteral("I_NOTAINICIAL"), kSeisDigitos},
                                {QStringLiteral("I_NOTAFINAL"), kSeisDigitos}},
                    .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), kSeisDigitos}}},
                   parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
}

void TdmTaloes::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmTaloes::defaults(ClientDataset& row)
{
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_ENTREGA")] = QDate::currentDate();
}

TFrm_Taloes::TFrm_Taloes(QWidget* owner)
    : RecordForm(owner,
                 core::ComVariante(core::VarianteQuadro::Completa,
                                   {.titulo = QStringLiteral("Taloes"),
                                    .openingKey = {QStringLiteral("000001")},
                                    .focusAfterNovo = QStringLiteral("C1J"),
                                    .focusAfterAlterar = QStringLiteral("C1J"),
                                    .searchColumns = {{QStringLiteral("IDTALAO"), QStringLiteral("Documento"), 80},
                                                      {QStringLiteral("D_ENTREGA"), QStringLiteral("Data Entrega"), 90},
                                                      {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 70},
                                                      {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 360}},
                                    .composedColumns = {{QStringLiteral("IDTALAO"), QStringLiteral("Documento"), 100},
                                                        {QStringLiteral("D_ENTREGA"), QStringLiteral("Data Entrega"), 120},
                                                        {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 100}},
                                    .normalisers = {{QStringLiteral("IDTALAO"), fw::forms::zeroFill(6)}}}),
                 new TdmTaloes)
{
    dm()->abreContribuintes();
    auto numero = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna) {
        auto* edit = add(QString::fromUtf8(legenda), new DBEdit(QLatin1String(nome)), QLatin1String(campo), nullptr,
                         linha, coluna);
        edit->setAllowedCharacters(QStringLiteral("0123456789"));
        return edit;
    };
    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addComputedKey(QStringLiteral("Documento"), QStringLiteral("ddd"), QStringLiteral("IDTALAO"));
    auto* c10j = add(QStringLiteral("Data Entrega"), new fw::ui::DBDateEdit(QStringLiteral("C10J")),
                     QStringLiteral("D_ENTREGA"), nullptr, 0, 2);
    auto* c1j = numero("Código", "C1J", "I_IDCONTRIBUINTE", 2, 0);
    auto* c4j = numero("N° Talão", "C4J", "TALAO", 4, 0);
    auto* c5j = numero("Ano", "C5J", "ANO", 0, 1);
    auto* c6j = numero("Nota Inicial", "C6J", "I_NOTAINICIAL", 4, 1);
    auto* c7j = numero("Nota Final", "C7J", "I_NOTAFINAL", 4, 2);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 3);

    const QList<QWidget*> ordem{c5j, c10j, c1j, C90J, c4j, c6j, c7j, Botao_Salvar};
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Taloes::SpeedButton2Click);
}

void TFrm_Taloes::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

// A book's notes run upwards; one note alone (first = last) is a book too.
bool TFrm_Taloes::formChecks()
{
    const ClientDataset& row = *cdsDados();
    if (row.field(QStringLiteral("I_NOTAFINAL")).asInteger() < row.field(QStringLiteral("I_NOTAINICIAL")).asInteger()) {
        fw::Messages::inform(QStringLiteral("Atenção, Nota Inicial não pode ter valor maior que Nota Final"));
        return false;
    }
    return true;
}

// "Relatório dos Talões": every book of every year by its register number, with the taxpayer's name.
class TFrm_Relatorio47 : public core::ListReport {
public:
    explicit TFrm_Relatorio47(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.IDTALAO, A.ANO, A.D_ENTREGA, A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, A.TALAO, A.I_NOTAINICIAL, "
            "A.I_NOTAFINAL FROM TALOES A LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
            "ORDER BY A.IDTALAO"));
        addColumn(QStringLiteral("Documento"), QStringLiteral("IDTALAO"), 75, Qt::AlignHCenter);
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 45, Qt::AlignHCenter);
        addColumn(QStringLiteral("Data de Entrega"), QStringLiteral("D_ENTREGA"), 100, Qt::AlignHCenter);
        addColumn(QStringLiteral("Código"), QStringLiteral("I_IDCONTRIBUINTE"), 60, Qt::AlignHCenter, kSeisDigitos);
        addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 380);
        addColumn(QStringLiteral("N° Talão"), QStringLiteral("TALAO"), 75, Qt::AlignHCenter, kSeisDigitos);
        addColumn(QStringLiteral("Nota Inicial"), QStringLiteral("I_NOTAINICIAL"), 85, Qt::AlignHCenter, kSeisDigitos);
        addColumn(QStringLiteral("Nota Final"), QStringLiteral("I_NOTAFINAL"), 85, Qt::AlignHCenter, kSeisDigitos);
    }
};

FISCORA_REGISTER_WINDOW(TFrm_Taloes)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio47)
