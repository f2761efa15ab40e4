#include "core/registers/Assinaturas.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBComboBox;
using fw::ui::DBEdit;

namespace core {
namespace {

const QString kAssina = QStringLiteral("ASSINA");
const QString kNaoAssina = QStringLiteral("NÃO ASSINA");

// The document flags in the order of the form: caption, column, control.
struct Flag {
    const char* caption;
    const char* column;
    const char* control;
};
constexpr Flag kFlags[] = {
    {"Ofício", "OFICIO", "C2"},
    {"Declaração", "DECLARACAO", "C11"},
    {"ITBI", "ITBI", "C12"},
    {"Habitese", "HABITESE", "C13"},
    {"Nota Fiscal", "NOTAFISCAL", "C14"},
    {"TLF", "TLF", "C15"},
    {"Táxi", "TAXI", "C16"},
    {"Certidão", "CERTIDAO", "C18"},
    {"Taxa Cemitério", "TAXACEMITERIO", "C19"},
    {"Guia Sepultamento", "GUIASEPULTAMENTO", "C20"},
    {"Nota Avulsa", "NOTAAVULSA", "C21"},
    {"Alvará de Construção", "ALVARA_CONSTRUCAO", "C22"},
    {"Alvará de Demolição", "ALVARA_DEMOLICAO", "C23"},
    {"Alv. de Desmembramento", "ALVARA_DESMEMBRAMENTO", "C24"},
    {"Alvará de Loteamento", "ALVARA_LOTEAMENTO", "C25"},
    {"Alvará de Reforma", "ALVARA_REFORMA", "C26"},
    {"Alvará Outros", "ALVARA_OUTROS", "C27"},
    {"Licença Carneirinho", "LOTESVENDAS", "C28"},
};

QString colunasDados()
{
    QString colunas = QStringLiteral("  A.IDASSINATURA,\n  A.D_CADASTRO,\n  A.LADO,\n  A.NOME,\n  A.FUNCAO,\n  A.REGISTRO,\n");
    for (const Flag& flag : kFlags) colunas += QStringLiteral("  A.%1,\n").arg(QLatin1String(flag.column));
    return colunas + QStringLiteral("  A.DIGITADO,\n  A.ALTERADO\n");
}

}  // namespace

TdmAssinaturas::TdmAssinaturas(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("ASSINATURAS"),
           .keys = {{QStringLiteral("IDASSINATURA"), 6}},
           .sqlDados = QStringLiteral("SELECT\n") + colunasDados() +
                       QStringLiteral("FROM ASSINATURAS A\nWHERE A.IDASSINATURA = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.IDASSINATURA,\n  UPPER(A.NOME) AS NOME,\n  UPPER(A.FUNCAO) AS FUNCAO\n"
                                         "FROM ASSINATURAS A\nORDER BY A.IDASSINATURA\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDASSINATURA,\n  NOME,\n  FUNCAO\nFROM ASSINATURAS\n"),
           .newKeySql = QStringLiteral("SELECT COALESCE(MAX(IDASSINATURA),'0') FROM ASSINATURAS")},
          parent)
{
}

void TdmAssinaturas::defaults(ClientDataset& row)
{
    row[QStringLiteral("D_CADASTRO")] = QDate::currentDate();
    for (const Flag& flag : kFlags) row[QString::fromLatin1(flag.column)] = kNaoAssina;
    row[QStringLiteral("LADO")] = QStringLiteral("ACIMA");
}

TFrm_Assinaturas::TFrm_Assinaturas(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Assinaturas"),
                  .openingKey = {QStringLiteral("000001")},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Administrador,
                  .searchColumns = {{QStringLiteral("IDASSINATURA"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("NOME"), QStringLiteral("Nome"), 350},
                                    {QStringLiteral("FUNCAO"), QStringLiteral("Função"), 350}},
                  .reloadKeepsSort = true},
                 new TdmAssinaturas)
{
    addComputedKey(QStringLiteral("Código"), QStringLiteral("EditCodigo"), QStringLiteral("IDASSINATURA"));
    add(QStringLiteral("Dt.Cadastro"), (new DBEdit(QStringLiteral("C30")))->setEditMask(fw::ui::masks::Data),
        QStringLiteral("D_CADASTRO"), nullptr, 0, 1);
    add(QString(),
        new fw::ui::DBRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral(" Local Assinatura "),
                                 {QStringLiteral("ACIMA"), QStringLiteral("ABAIXO")}, 2),
        QStringLiteral("LADO"), nullptr, 0, 2);
    add(QStringLiteral("Nome"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("NOME"), nullptr, 2, 0, 3);
    add(QStringLiteral("Função"), new DBEdit(QStringLiteral("C8J")), QStringLiteral("FUNCAO"), nullptr, 4, 0, 2);
    add(QStringLiteral("Registro"), (new DBEdit(QStringLiteral("C9")))->setUpperCase(), QStringLiteral("REGISTRO"),
        nullptr, 4, 2);
    int position = 0;
    for (const Flag& flag : kFlags) {
        auto* combo = (new DBComboBox(QString::fromLatin1(flag.control)))->setItems({kAssina, kNaoAssina});
        add(QString::fromUtf8(flag.caption), combo, QString::fromLatin1(flag.column), nullptr, 6 + 2 * (position / 3),
            position % 3);
        ++position;
    }
}

}  // namespace core

using core::TFrm_Assinaturas;
FISCORA_REGISTER_WINDOW(TFrm_Assinaturas)
