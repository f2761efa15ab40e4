/*
 * Keeps the register of fair activities and prints it as a list. The module holds the queries and
 * counts the registrations that use the activity on screen; the window asks for that count before
 * a deletion and cancels it with a message when the activity is in use. The same counting query
 * also goes to the module's delete settings, so a registration added after the window's question
 * is still noticed. The report runs its own query and shares nothing with the window but the
 * table.
 */
#include "fairs/Feira_Atividades.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;

namespace {


// One text serves both checks, so they cannot disagree on what counts as use. The parameter is
// named after the key column, and inscricoesQueUsam passes it under that name.
const QString kInscricoesDaAtividade =
    QStringLiteral("SELECT COUNT(*) FROM FEIRA_INSCRICAO WHERE I_ATIVIDADE = :I_ATIVIDADE");

}  // namespace

TdmFeira_Atividades::TdmFeira_Atividades(QObject* parent)
    : RecordModule({.table = QStringLiteral("FEIRA_ATIVIDADES"),
                    .keys = {{QStringLiteral("I_ATIVIDADE")}},
                    .sqlDados = QStringLiteral("SELECT\n  A.I_ATIVIDADE,\n  A.ATIVIDADE,\n  A.B_DETALHEATIVIDADE,\n"
                                               "  A.DIGITADO,\n  A.ALTERADO\nFROM FEIRA_ATIVIDADES A\n"
                                               "WHERE A.I_ATIVIDADE = :UM\n"),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.I_ATIVIDADE,\n  UPPER(A.ATIVIDADE) AS ATIVIDADE\n"
                                                  "FROM FEIRA_ATIVIDADES A\n"),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  I_ATIVIDADE,\n  ATIVIDADE\nFROM FEIRA_ATIVIDADES\n"),
                    // Checked again inside the delete's transaction.
                    .deleteAlso = {kInscricoesDaAtividade},
                    .formats = {{QStringLiteral("I_ATIVIDADE"), QStringLiteral("000000")}},
                    .searchFormats = {{QStringLiteral("I_ATIVIDADE"), QStringLiteral("000000")}}},
                   parent)
{
}

// Counts for the activity in the current row, so that row must be the one about to be deleted.
int TdmFeira_Atividades::inscricoesQueUsam()
{
    return lookUp(kInscricoesDaAtividade,
                  {{QStringLiteral("I_ATIVIDADE"), cdsDados->field(QStringLiteral("I_ATIVIDADE")).value()}})
        .toInt();
}

TFrm_Feira_Atividades::TFrm_Feira_Atividades(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Feira - Atividades"),
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C100J"),
                  .focusAfterAlterar = QStringLiteral("C100J"),
                  .searchColumns = {{QStringLiteral("I_ATIVIDADE"), QString::fromUtf8("Código"), 70},
                                    {QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 500}},
                  .composedColumns = {{QStringLiteral("I_ATIVIDADE"), QString::fromUtf8("Código"), 100},
                                      {QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 400}}},
                 new TdmFeira_Atividades)
{
    // The code is shown as a computed key and not typed, which is why the focus goes to the name
    // on both a new record and a change.
    addComputedKey(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("I_ATIVIDADE"));
    addEdit(QStringLiteral("Atividade"), QStringLiteral("C100J"), QStringLiteral("ATIVIDADE"))->setUpperCase();
    auto* descricao = add(QString::fromUtf8("Descrição"), new fw::ui::DBMemo(QStringLiteral("C200J")), QStringLiteral("B_DETALHEATIVIDADE"));
    // Enter starts a new line inside the description instead of leaving it, so stored texts can
    // hold line breaks; the report below has to flatten them.
    descricao->setEnterBreaksLine();
    descricao->setMinimumHeight(160);
}

bool TFrm_Feira_Atividades::confirmDeletion()
{
    // With 2 registrations the message names 2 and the deletion stops here. Only a count of 0 lets
    // it go on.
    const int inscricoes = modulo()->inscricoesQueUsam();
    if (inscricoes == 0) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, exclusão cancelada!\nA atividade é usada por %1 inscrição(ões) da feira.").arg(inscricoes));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Feira_Atividades)

// "Relatório de Feira - Atividades": every activity by its code, the description on the same line, cut to its column.
class TFrm_Relatorio89 : public core::ListReport {
public:
    explicit TFrm_Relatorio89(QWidget* owner = nullptr) : ListReport(owner)
    {
        // Takes the first 1000 characters of the description as plain text and turns carriage
        // returns and line feeds into spaces, so a text of several lines fits one row. A break
        // made of both characters leaves two spaces.
        setQuery(QStringLiteral(
            "SELECT A.I_ATIVIDADE, A.ATIVIDADE, REPLACE(REPLACE(CAST(SUBSTRING(A.B_DETALHEATIVIDADE FROM 1 FOR 1000) "
            "AS VARCHAR(1000)), ASCII_CHAR(13), ' '), ASCII_CHAR(10), ' ') AS B_DETALHEATIVIDADE "
            "FROM FEIRA_ATIVIDADES A ORDER BY A.I_ATIVIDADE"));
        // Uses the same six-digit picture as the window, so a code looks alike on paper and on
        // screen.
        addColumn(QString::fromUtf8("Código"), QStringLiteral("I_ATIVIDADE"), 60, Qt::AlignHCenter, QStringLiteral("000000"));
        addColumn(QStringLiteral("Atividade"), QStringLiteral("ATIVIDADE"), 350);
        // Each activity takes one line: a longer description is cut at its column.
        addColumn(QString::fromUtf8("Descrição"), QStringLiteral("B_DETALHEATIVIDADE"), 550).clips = true;
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio89)
