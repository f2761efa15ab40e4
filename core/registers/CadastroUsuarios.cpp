#include "core/registers/CadastroUsuarios.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Senha.h"
#include "framework/forms/SearchPages.h"
#include "framework/security/PasswordHash.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QLabel>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace core {

const QStringList TFrm_Usuarios::Niveis = {QStringLiteral("INICIANTE"), QStringLiteral("MÉDIO"),
                                           QStringLiteral("EXPERIENTE"), QStringLiteral("AVANÇADO"),
                                           QStringLiteral("ADMINISTRADOR")};

TdmUsuarios::TdmUsuarios(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("USUARIOS"),
           .keys = {{QStringLiteral("IDUSUARIO"), 4}},
           .sqlDados = QStringLiteral("SELECT\n  A.IDUSUARIO,\n  A.USUARIO,\n  A.CPF,\n  A.SENHA,\n  A.CONFIRMA,\n"
                                      "  A.NIVEL,\n  A.DIGITADO,\n  A.ALTERADO,\n"
                                      "  CAST(NULL AS VARCHAR(64)) AS SENHADIGITADA,\n"
                                      "  CAST(NULL AS VARCHAR(64)) AS CONFIRMADIGITADA\n"
                                      "FROM USUARIOS A\nWHERE A.IDUSUARIO = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.IDUSUARIO,\n  UPPER(A.USUARIO) AS USUARIO,\n  UPPER(A.CPF) AS CPF\n"
                                         "FROM USUARIOS A\nORDER BY A.IDUSUARIO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDUSUARIO,\n  USUARIO,\n  CPF\nFROM USUARIOS\n"),
           .newKeySql = QStringLiteral("SELECT COALESCE(MAX(IDUSUARIO),'0') FROM USUARIOS"),
           .newKeyBeforePost = false},
          parent)
{
    sqlDados->setObjectName(QStringLiteral("sqlUsuarios"));
    dspDados->setObjectName(QStringLiteral("dspUsuarios"));
    cdsDados->setObjectName(QStringLiteral("cdsUsuarios"));
}

void TdmUsuarios::declareFields(ClientDataset& row)
{
    row[QStringLiteral("CPF")].onChange = [](fw::data::Field& f) {
        const QString cpf = f.asString();
        if (cpf.isEmpty() || ValidaCPF(cpf)) return;
        fw::Messages::inform(QStringLiteral("CPF incorreto!"));
        f.clear();
    };
}

void TdmUsuarios::derived(ClientDataset& row)
{
    const QString senha = row[SenhaDigitada].asString();
    const QString nivel = CodificaSenha(row[QStringLiteral("NIVEL")].asString(), ChaveSenha);
    if (!senha.isEmpty()) {
        const QString hash = fw::security::hashPassword(senha);
        row[QStringLiteral("SENHA")] = hash;
        row[QStringLiteral("CONFIRMA")] = hash;
    }
    // The typed text is not kept in the row once saved (a failed save puts it back for the retry).
    row[SenhaDigitada].clear();
    row[ConfirmaDigitada].clear();
    if (!row[QStringLiteral("NIVEL")].isNull()) row[QStringLiteral("NIVEL")] = nivel;
}

TFrm_Usuarios::TFrm_Usuarios(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Usuários"),
                  .openingKey = {QStringLiteral("0001")},
                  .focusAfterNovo = QStringLiteral("K1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Administrador,
                  .searchColumns = {{QStringLiteral("IDUSUARIO"), QStringLiteral("Código")},
                                    {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 350},
                                    {QStringLiteral("CPF"), QStringLiteral("C P F"), 100}},
                  .composedColumns = {{QStringLiteral("IDUSUARIO"), QStringLiteral("Código")},
                                      {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 350},
                                      {QStringLiteral("CPF"), QStringLiteral("C P F "), 100}},
                  .normalisers = {{QStringLiteral("IDUSUARIO"), zeroFill(4)}},
                  .reloadKeepsSort = true},
                 new TdmUsuarios)
{
    auto edit = [this](const QString& caption, const QString& name, const QString& field) {
        return add(caption, (new DBEdit(name))->setUpperCase(), field);
    };
    edit(QStringLiteral("Código"), QStringLiteral("K1J"), QStringLiteral("IDUSUARIO"));
    edit(QStringLiteral("Usuário"), QStringLiteral("C1J"), QStringLiteral("USUARIO"));
    DBEdit* cpf = edit(QStringLiteral("C P F"), QStringLiteral("K2J"), QStringLiteral("CPF"));
    cpf->setEditMask(fw::ui::masks::CPF);
    cpf->setCommitOnExit();
    // Not required as the other fields are: both left empty keep the stored password.
    for (const auto& [caption, name, field] : {std::tuple{QStringLiteral("Senha"), QStringLiteral("C3"), TdmUsuarios::SenhaDigitada},
                                               std::tuple{QStringLiteral("Confirma Senha"), QStringLiteral("C4"),
                                                          TdmUsuarios::ConfirmaDigitada}}) {
        fw::ui::showAsPassword(edit(caption, name, field));
    }
    // The level is stored coded; the row shown while browsing holds it so, the row being typed in clear.
    auto* nivel = (new fw::ui::DBComboBox(QStringLiteral("C5")))->setItems(Niveis)->setShownAs([](const QString& valor) {
        return valor.isEmpty() || Niveis.contains(valor, Qt::CaseInsensitive) ? valor : DecodificaSenha(valor, ChaveSenha);
    });
    add(QStringLiteral("Nível"), nivel, QStringLiteral("NIVEL"));

    // This register names its refresh links differently.
    if (TabPesquisaS) TabPesquisaS->Clique1->setObjectName(QStringLiteral("Clique2"));
    if (TabPesquisaC) TabPesquisaC->Label9->setObjectName(QStringLiteral("Label24"));
}

void TFrm_Usuarios::afterNovo() { (*cdsDados())[QStringLiteral("NIVEL")] = QStringLiteral("Iniciante"); }

// The clerk sees and may change the level in clear text; Cancelar brings the stored one back.
void TFrm_Usuarios::afterAlterar()
{
    fw::data::Field& nivel = (*cdsDados())[QStringLiteral("NIVEL")];
    if (!nivel.isNull()) nivel = DecodificaSenha(nivel.asString(), ChaveSenha);
}

bool TFrm_Usuarios::formChecks()
{
    const ClientDataset& row = *cdsDados();
    const QString cancelado = QStringLiteral("Atenção, procedimento cancelado! ");
    const QString senha = row[TdmUsuarios::SenhaDigitada].asString();
    const QString confirma = row[TdmUsuarios::ConfirmaDigitada].asString();
    // A new user, or one stored without a password, must be given one; otherwise both empty keep it.
    const bool precisaSenha = row.state() == ClientDataset::State::Insert || row[QStringLiteral("SENHA")].asString().isEmpty();
    const bool digitouSenha = !senha.isEmpty() || !confirma.isEmpty();
    const std::pair<const char*, bool> obrigatorios[] = {
        {"Informe Código do Usuário", row[QStringLiteral("IDUSUARIO")].asString().isEmpty()},
        {"Informe Nome do Usuário", row[QStringLiteral("USUARIO")].asString().isEmpty()},
        {"Informe CPF", row[QStringLiteral("CPF")].asString().isEmpty()},
        {"Informe Senha", (precisaSenha || digitouSenha) && senha.isEmpty()},
        {"Informe Confirma Senha", (precisaSenha || digitouSenha) && confirma.isEmpty()}};
    for (const auto& [mensagem, falta] : obrigatorios) {
        if (falta) {
            fw::Messages::inform(cancelado + QString::fromUtf8(mensagem));
            return false;
        }
    }
    if (senha != confirma) {
        fw::Messages::inform(cancelado + QStringLiteral("Confirmção não bate com Senha"));
        return false;
    }
    return true;
}

}  // namespace core

using core::TFrm_Usuarios;
FISCORA_REGISTER_WINDOW(TFrm_Usuarios)
