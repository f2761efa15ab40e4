#include "core/registers/CadastroUsuarios.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Senha.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QLabel>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace core {

const QStringList TdmUsuarios::ColunasCodificadas = {QStringLiteral("SENHA"), QStringLiteral("CONFIRMA"),
                                                     QStringLiteral("NIVEL")};

const QStringList TFrm_Usuarios::Niveis = {QStringLiteral("INICIANTE"), QStringLiteral("MÉDIO"),
                                           QStringLiteral("EXPERIENTE"), QStringLiteral("AVANÇADO"),
                                           QStringLiteral("ADMINISTRADOR")};

TdmUsuarios::TdmUsuarios(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("USUARIOS"),
           .keys = {{QStringLiteral("IDUSUARIO"), 4}},
           .sqlDados = QStringLiteral("SELECT\n  A.IDUSUARIO,\n  A.USUARIO,\n  A.CPF,\n  A.SENHA,\n  A.CONFIRMA,\n"
                                      "  A.NIVEL,\n  A.DIGITADO,\n  A.ALTERADO\nFROM USUARIOS A\nWHERE A.IDUSUARIO = :UM\n"),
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
    QVariantList codificados;
    for (const QString& coluna : ColunasCodificadas) {
        const fw::data::Field& f = row[coluna];
        codificados << (f.isNull() ? QVariant() : QVariant(CodificaSenha(f.asString(), ChaveSenha)));
    }
    for (int i = 0; i < ColunasCodificadas.size(); ++i) row[ColunasCodificadas[i]] = codificados[i];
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
                  .normalisers = {{QStringLiteral("IDUSUARIO"), zeroFill(4)}}},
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
    for (const auto& [caption, name, field] :
         {std::tuple{QStringLiteral("Senha"), QStringLiteral("C3J"), QStringLiteral("SENHA")},
          std::tuple{QStringLiteral("Confirma Senha"), QStringLiteral("C4J"), QStringLiteral("CONFIRMA")}}) {
        fw::ui::showAsPassword(edit(caption, name, field));
    }
    add(QStringLiteral("Nível"), (new fw::ui::DBComboBox(QStringLiteral("C5")))->setItems(Niveis), QStringLiteral("NIVEL"));

    // This register names its refresh links differently.
    if (TabPesquisaS) TabPesquisaS->Clique1->setObjectName(QStringLiteral("Clique2"));
    if (TabPesquisaC) TabPesquisaC->Label9->setObjectName(QStringLiteral("Label24"));
}

void TFrm_Usuarios::afterNovo() { (*cdsDados())[QStringLiteral("NIVEL")] = QStringLiteral("Iniciante"); }

// The clerk sees and may retype the clear values; Cancelar brings the stored ones back.
void TFrm_Usuarios::afterAlterar()
{
    ClientDataset& row = *cdsDados();
    for (const QString& coluna : TdmUsuarios::ColunasCodificadas) {
        fw::data::Field& f = row[coluna];
        if (!f.isNull()) f = DecodificaSenha(f.asString(), ChaveSenha);
    }
}

bool TFrm_Usuarios::formChecks()
{
    const ClientDataset& row = *cdsDados();
    const QString cancelado = QStringLiteral("Atenção, procedimento cancelado! ");
    const std::pair<const char*, const char*> obrigatorios[] = {{"IDUSUARIO", "Informe Código do Usuário"},
                                                                {"USUARIO", "Informe Nome do Usuário"},
                                                                {"CPF", "Informe CPF"},
                                                                {"SENHA", "Informe Senha"},
                                                                {"CONFIRMA", "Informe Confirma Senha"}};
    for (const auto& [coluna, mensagem] : obrigatorios) {
        if (row[QString::fromLatin1(coluna)].asString().isEmpty()) {
            fw::Messages::inform(cancelado + QString::fromUtf8(mensagem));
            return false;
        }
    }
    if (row[QStringLiteral("SENHA")].asString() != row[QStringLiteral("CONFIRMA")].asString()) {
        fw::Messages::inform(cancelado + QStringLiteral("Confirmção não bate com Senha"));
        return false;
    }
    // A password whose scrambled form has no Windows-1252 character could not be stored as typed.
    if (const QString motivo = mensagemSenhaNaoArmazenavel(row[QStringLiteral("SENHA")].asString()); !motivo.isEmpty()) {
        fw::Messages::inform(motivo);
        return false;
    }
    return true;
}

}  // namespace core

using core::TFrm_Usuarios;
FISCORA_REGISTER_WINDOW(TFrm_Usuarios)
