/*
 * Edits the secondary activity codes of one inscription in two windows built on a common form.
 * Both open on core::InscricaoSelecionada, list that inscription's rows in a grid and write its
 * number into each new row, so it must be set before a window is created. The first window shows
 * the description and fee found in CALCULO_TLF for the working year; the second stores a
 * description typed by hand.
 */
#include "tlf/CnaesTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include <QPushButton>

using namespace fw::forms;
using fw::data::ClientDataset;

namespace {


// The inscription's rows; the code is typed as it stands.
const QList<KeyColumn> kChave{{QStringLiteral("IDINSCRICAO"), 6}, {QStringLiteral("CNAE"), 0, true}};

}  // namespace

// The year is tested in the join and not in the WHERE, so a code without a fee in that year still
// appears, with activity and value null. ANO is listed as a kept parameter because it is set once,
// apart from the key value UM that selects the inscription.
TdmTLF_CNAES::TdmTLF_CNAES(QObject* parent)
    : RecordModule({.table = QStringLiteral("TLF_CNAES"),
                    .keys = kChave,
                    .sqlDados = QStringLiteral(
                        "SELECT\n  A.IDINSCRICAO,\n  A.CNAE,\n  A.DIGITADO,\n  A.ALTERADO,\n  C.DESCRICAO AS ATIVIDADE,\n"
                        "  C.N_VALOR AS N_ATIVIDADEVALOR\nFROM TLF_CNAES A\n"
                        "LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO\n"
                        "LEFT JOIN CALCULO_TLF C ON A.CNAE = C.ITEM AND :ANO = C.ANO\nWHERE A.IDINSCRICAO = :UM\n"),
                    .newKey = NewKeyRule::Typed,
                    .keptParams = {QStringLiteral("ANO")},
                    .formats = {{QStringLiteral("N_ATIVIDADEVALOR"), QStringLiteral("###,###,##0.00")}}},
                   parent)
{
    // Set here so that it is in place before the first opening. The join uses the working year as
    // it stood when the module was built.
    cdsDados->setParam(QStringLiteral("ANO"), core::AnoTrabalho);
}

void TdmTLF_CNAES::declareFields(ClientDataset& row)
{
    row[QStringLiteral("CNAE")].onChange = [this](fw::data::Field&) { cdsDadosCNAEChange(); };
}

// Activity and value come from a join made when the rows are read, so a code changed afterwards
// needs this lookup to show them. An empty code, or one without a row in the working year, gives a
// null activity and a value of zero: with the year at 2024, an item present under 2025 alone
// counts as not found.
void TdmTLF_CNAES::cdsDadosCNAEChange()
{
    ClientDataset& row = *cdsDados;
    const QString item = row[QStringLiteral("CNAE")].asString();
    bool achou = false;
    if (!item.isEmpty()) {
        // cdsBusca still holds the previous lookup, so it is closed before it gets its query and
        // parameters.
        cdsBusca->close();
        cdsBusca->setCommandText(QStringLiteral("SELECT DESCRICAO, N_VALOR FROM CALCULO_TLF WHERE ITEM = :ITEM AND ANO = :ANO"));
        cdsBusca->setParam(QStringLiteral("ITEM"), item);
        cdsBusca->setParam(QStringLiteral("ANO"), core::AnoTrabalho);
        cdsBusca->open();
        achou = !cdsBusca->isEmpty();
    }
    // Fields 0 and 1 follow the order of the SELECT above, so both places must change together.
    // They are read when a row was found and not otherwise.
    row[QStringLiteral("ATIVIDADE")] = achou ? cdsBusca->field(0).value() : QVariant();
    row[QStringLiteral("N_ATIVIDADEVALOR")] = QVariant::fromValue(achou ? cdsBusca->field(1).asDecimal() : fw::Decimal());
}

// The description belongs to this table itself, so there is no join, no year and no lookup on a
// change of code.
TdmTLF_CNAESINF::TdmTLF_CNAESINF(QObject* parent)
    : RecordModule({.table = QStringLiteral("TLF_CNAESINF"),
                    .keys = kChave,
                    .sqlDados = QStringLiteral("SELECT\n  A.IDINSCRICAO,\n  A.CNAE,\n  A.DESCRICAO,\n  A.DIGITADO,\n"
                                               "  A.ALTERADO\nFROM TLF_CNAESINF A\nWHERE A.IDINSCRICAO = :UM\n"),
                    .newKey = NewKeyRule::Typed},
                   parent)
{
}

// The key has two columns but the opening key gives the inscription alone, which matches the
// single UM in both queries: all rows of the inscription are loaded for the grid. The search pages
// are left out because the grid already lists them.
FormularioItensInscricao::FormularioItensInscricao(QWidget* owner, const QString& titulo,
                                                   const QList<SearchColumn>& colunas, RecordModule* modulo)
    : RecordForm(owner,
                 {.titulo = titulo,
                  .openingKey = {core::InscricaoSelecionada},
                  .focusAfterNovo = QStringLiteral("K3"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchPages = SearchPages::None,
                  .rowsGrid = true,
                  .rowsGridColumns = colunas},
                 modulo)
{
    addEdit(QStringLiteral("CNAE"), QStringLiteral("K3"), QStringLiteral("CNAE"))->setUpperCase();
}

void FormularioItensInscricao::afterNovo()
{
    // The inscription has no field on the form, so nobody can type it; without this line a new row
    // would lack half its key.
    cdsDados()->field(QStringLiteral("IDINSCRICAO")).setValue(core::InscricaoSelecionada);
}

TFrm_TLF_CNAES::TFrm_TLF_CNAES(QWidget* owner)
    : FormularioItensInscricao(owner, QString::fromUtf8("T.L.F. CNAES Secundários"),
                               {{QStringLiteral("CNAE"), QStringLiteral("CNAE"), 100},
                                {QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 500},
                                {QStringLiteral("N_ATIVIDADEVALOR"), QStringLiteral("Valor"), 100}},
                               new TdmTLF_CNAES)
{
    // The ampersand makes Alt+1 press the button. It takes no focus, so the clerk stays in the
    // field being filled in.
    SpeedButton1 = new QPushButton(QStringLiteral("Alt+&1"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    place(QString(), SpeedButton1, 0, 1);
    // These two fields show columns of CALCULO_TLF, not of TLF_CNAES, and are filled by the join
    // or by the lookup.
    for (auto [legenda, nome, campo] : {std::tuple{"Atividade", "DBEdit11", "ATIVIDADE"},
                                        std::tuple{"Valor", "DBEdit12", "N_ATIVIDADEVALOR"}})
        addComputedKey(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo));
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_TLF_CNAES::SpeedButton1Click);
}

void TFrm_TLF_CNAES::SpeedButton1Click()
{
    // The search window opens in any state, but the chosen code is written to the row just while
    // it is being inserted or edited. RetornoPesquisa is read after abrePesquisa() has returned
    // true, so a search given up changes nothing.
    const auto estado = cdsDados()->state();
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaCalculoTLF"), this) &&
        (estado == ClientDataset::State::Insert || estado == ClientDataset::State::Edit))
        cdsDados()->field(QStringLiteral("CNAE")).setValue(core::RetornoPesquisa[0]);
}

TFrm_TLF_CNAESINF::TFrm_TLF_CNAESINF(QWidget* owner)
    : FormularioItensInscricao(owner, QString::fromUtf8("T.L.F. CNAES Secundários - Informados"),
                               {{QStringLiteral("CNAE"), QStringLiteral("CNAE"), 100},
                                {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 600}},
                               new TdmTLF_CNAESINF)
{
    // Here the description is an ordinary input field, where the other window shows one that is
    // looked up.
    addEdit(QString::fromUtf8("Descrição"), QStringLiteral("C1"), QStringLiteral("DESCRICAO"))->setUpperCase();
}

FISCORA_REGISTER_WINDOW(TFrm_TLF_CNAES)
FISCORA_REGISTER_WINDOW(TFrm_TLF_CNAESINF)
