/*
 * Builds the parts of a service tax form that surround the tax controls and handles the events
 * they share. The constructor creates the bound controls and sorts the editable ones into those
 * before the tax controls and those after. Once the tax controls exist, conclui has to be called
 * to join the three groups into one tab order and create the charge actions. After that, the form
 * sets the fee on a new record and has the final value and due date checked.
 */
#include "issqn/FormularioServicos.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QPushButton>

using fw::ui::DBEdit;

namespace issqn {

FormularioServicos::FormularioServicos(QWidget* owner, fw::forms::RecordFormSettings settings, ModuloServicos* modulo,
                                       const QString& nomeReferente)
    : RecordForm(owner, std::move(settings), modulo)
{
    // Takes the first key as the displayed code, so the module's settings must have at least one
    // key.
    const QString chave = module()->settings().keys.first().name;
    dm()->abreContribuintes();

    // Created in the order the mandatory-field test walks them; the tab order is set by conclui().
    addDisplayOnly(QStringLiteral("Código"), QStringLiteral("DDD"), chave, nullptr, 0, 0);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("EEEEEE"), QStringLiteral("ANO"), nullptr, 0, 1);
    auto* c21j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C21J")),
                     QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    // This edit and C90J below are bound to the same column, so a typed code and a name picked
    // from the list are two ways of setting one value.
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDCONTRIBUINTE"),
                    nullptr, 2, 0);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 4);
    auto* referente = add(QStringLiteral("Referente"), new DBEdit(nomeReferente), QStringLiteral("REFERENTE"), nullptr, 4, 0, 6);
    auto* c20 = add(QStringLiteral("Serviços"), new DBEdit(QStringLiteral("C20")), QStringLiteral("N_VSERVICOS"), nullptr,
                    LinhaImposto, 0);
    antes_ = {c21j, c1j, C90J, referente, c20};

    const std::pair<const char*, const char*> taxas[] = {{"C500J", "Taxa Expediente"},
                                                         {"C600J", "Multa"},
                                                         {"C700J", "Juros"},
                                                         {"C800J", "Desconto"}};
    const char* const colunas[] = {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
    // The index ties both arrays and the grid column together: i = 1 puts C600J, "Multa", on
    // N_MULTA in column 1. A change in the order of one array needs the same change in the other.
    for (int i = 0; i < 4; ++i)
        depois_ << add(QString::fromUtf8(taxas[i].second), new DBEdit(QLatin1String(taxas[i].first)),
                       QLatin1String(colunas[i]), nullptr, 8, i);
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, 8, 4);
    depois_ << add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C50J")),
                   QStringLiteral("D_VENCIMENTO"), nullptr, 10, 0);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("oiiiii3"), QStringLiteral("D_LIBERACAO"), nullptr, 10, 1);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("oiii4"), QStringLiteral("N_PAGAMENTO"), nullptr, 10, 2);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("oiiiii5"), QStringLiteral("D_PAGAMENTO"), nullptr, 10, 3);
    addDisplayOnly(QStringLiteral("Código :"), QStringLiteral("DBText1"), QStringLiteral("IDRECEITA"), nullptr, 12, 0);
    addDisplayOnly(QStringLiteral("Receita Contábil :"), QStringLiteral("DBText2"), QStringLiteral("RECEITA"), nullptr, 12, 1, 5);

    connect(SpeedButton2, &QPushButton::clicked, this, &FormularioServicos::SpeedButton2Click);
}

// Call it once, after the tax controls are created, as each call makes a new AcoesCobranca.
void FormularioServicos::conclui(const QList<QWidget*>& controlesImposto, const core::MenuCobranca& acoes)
{
    QList<QWidget*> ordem = antes_;
    ordem << controlesImposto << depois_ << Botao_Salvar;
    // Each call links one neighbouring pair, so going from front to back chains the whole list,
    // ending at the save button.
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    Acoes = new core::AcoesCobranca(*this, acoes);
}

// Client 10 charges no expedient fee on these taxes.
void FormularioServicos::afterNovo()
{
    const fw::Money taxa = core::CodigoCliente == 10 ? fw::Money() : core::TaxaExpedienteVigente(core::Hoje());
    // A zero fee is written as a value too, so the field of a new record is not left unset.
    cdsDados()->field(QStringLiteral("N_TEXPEDIENTE")).setValue(QVariant::fromValue(taxa));
}

bool FormularioServicos::formChecks() { return core::ConfereValorFinalEVencimento(*cdsDados()); }

void FormularioServicos::SpeedButton2Click()
{
    // Works on the column that C1J and C90J share, and passes C90J along with it.
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

}  // namespace issqn
