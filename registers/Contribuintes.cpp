#include "registers/Contribuintes.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/charges/VinculosRegistro.h"
#include "core/startup/dmPrincipal.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/debts/SenhaAdministrador.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/KeyFilter.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBComboBox;
using fw::ui::DBEdit;

namespace {

const QString kNemAdministrador =
    QStringLiteral("Atenção, procedimento não autorizado(nem mesmo para o Administrador)");

// A number that fails its check digits is refused as soon as the field takes it.
void validaNumero(fw::data::Field& campo, bool (*valida)(const QString&), const QString& mensagem)
{
    const QString numero = campo.asString();
    if (numero.isEmpty() || valida(numero)) return;
    fw::Messages::inform(mensagem);
    campo.clear();
}

bool editando(const ClientDataset& row)
{
    return row.state() == ClientDataset::State::Insert || row.state() == ClientDataset::State::Edit;
}

}  // namespace

TdmContribuintes::TdmContribuintes(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("CONTRIBUINTES"),
           .keys = {{QStringLiteral("I_IDCONTRIBUINTE")}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.I_IDCONTRIBUINTE,\n  A.CANDIDATO,\n  A.CONTRIBUINTE,\n  A.TIPO,\n  A.NOME_FANTASIA,\n"
               "  A.CPF,\n  A.CNPJ,\n  A.TELEFONE,\n  A.CELULAR,\n  A.INSCRICAO_ANTIGA,\n  A.ENDERECO,\n"
               "  A.COMPLEMENTO,\n  A.BAIRRO,\n  A.CEP,\n  A.CIDADE,\n  A.UF,\n  A.EMAIL,\n  A.SITE,\n"
               "  A.D_CADASTRO,\n  A.DIGITADO,\n  A.ALTERADO\nFROM CONTRIBUINTES A\nWHERE A.I_IDCONTRIBUINTE = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.I_IDCONTRIBUINTE,\n  UPPER(A.CONTRIBUINTE) AS CONTRIBUINTE,\n"
                                         "  A.CPF,\n  A.CNPJ\nFROM CONTRIBUINTES A\nORDER BY A.I_IDCONTRIBUINTE\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  I_IDCONTRIBUINTE,\n  CONTRIBUINTE,\n  CPF,\n  CNPJ\n"
                                          "FROM CONTRIBUINTES\n"),
           .newKeySql = QStringLiteral("SELECT COALESCE(MAX(I_IDCONTRIBUINTE),'0') FROM CONTRIBUINTES"),
           // Checked again inside the delete's transaction.
           .deleteAlso = {core::GuardaVinculos(core::VinculosContribuinte(), QStringLiteral("I_IDCONTRIBUINTE"))},
           .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}},
           .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
          parent)
{
}

void TdmContribuintes::defaults(ClientDataset& row)
{
    row[QStringLiteral("CANDIDATO")] = QStringLiteral("N");
    row[QStringLiteral("TIPO")] = QStringLiteral("F");
    row[QStringLiteral("CEP")] = core::CEPPrefeitura;
    row[QStringLiteral("BAIRRO")] = core::BairroPrefeitura;
    row[QStringLiteral("CIDADE")] = core::CidadePrefeitura;
    row[QStringLiteral("UF")] = core::UFPrefeitura;
    row[QStringLiteral("D_CADASTRO")] = QDate::currentDate();
}

void TdmContribuintes::declareFields(ClientDataset& row)
{
    row[QStringLiteral("CPF")].onChange = [](fw::data::Field& f) {
        validaNumero(f, core::ValidaCPF, QStringLiteral("CPF incorreto!"));
    };
    row[QStringLiteral("CNPJ")].onChange = [](fw::data::Field& f) {
        validaNumero(f, core::ValidaCNPJ, QStringLiteral("CNPJ incorreto!"));
    };
}

bool TdmContribuintes::numeroJaCadastrado(const QString& coluna, int tamanho)
{
    const QString numero = cdsDados->field(coluna).asString();
    if (numero.size() != tamanho) return false;
    const QVariant encontrado =
        lookUp(QStringLiteral("SELECT %1 FROM CONTRIBUINTES WHERE %1 = :NUMERO AND I_IDCONTRIBUINTE <> :ID").arg(coluna),
               {{QStringLiteral("NUMERO"), numero},
                {QStringLiteral("ID"), cdsDados->field(QStringLiteral("I_IDCONTRIBUINTE")).asInteger()}});
    return encontrado.toString() == numero;
}

bool TdmContribuintes::cpfJaCadastrado() { return numeroJaCadastrado(QStringLiteral("CPF"), 14); }
bool TdmContribuintes::cnpjJaCadastrado() { return numeroJaCadastrado(QStringLiteral("CNPJ"), 18); }

TFrm_Contribuintes::TFrm_Contribuintes(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Contribuintes"),
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchColumns = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                                    {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                                    {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 100}},
                  .reloadKeepsSort = true},
                 new TdmContribuintes)
{
    auto combo = [](const QString& name, const QStringList& items) { return (new DBComboBox(name))->setItems(items); };
    auto edit = [this](const QString& caption, const QString& name, const QString& field, int row, int column,
                       int span = 1) {
        return add(caption, (new DBEdit(name))->setUpperCase(), field, nullptr, row, column, span);
    };
    addComputedKey(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("I_IDCONTRIBUINTE"));
    add(QStringLiteral("Candidato/Direção Partidária?"),
        combo(QStringLiteral("DBComboBox1"), {QStringLiteral("S"), QStringLiteral("N"), QString()}),
        QStringLiteral("CANDIDATO"), nullptr, 0, 1);
    edit(QStringLiteral("Contribuinte"), QStringLiteral("C1J"), QStringLiteral("CONTRIBUINTE"), 2, 0, 3);
    add(QStringLiteral("Tipo"), combo(QStringLiteral("C2"), {QStringLiteral("F"), QStringLiteral("J")}),
        QStringLiteral("TIPO"), nullptr, 2, 3);
    edit(QStringLiteral("Nome Fantasia"), QStringLiteral("C100"), QStringLiteral("NOME_FANTASIA"), 4, 0, 4);
    DBEdit* cpf = edit(QStringLiteral("CPF"), QStringLiteral("C3"), QStringLiteral("CPF"), 6, 0);
    DBEdit* cnpj = edit(QStringLiteral("CNPJ"), QStringLiteral("C4"), QStringLiteral("CNPJ"), 6, 1);
    edit(QStringLiteral("Telefone"), QStringLiteral("C5"), QStringLiteral("TELEFONE"), 6, 2);
    edit(QStringLiteral("Celular"), QStringLiteral("C6"), QStringLiteral("CELULAR"), 6, 3);
    edit(QStringLiteral("Inscrição Antiga"), QStringLiteral("C7"), QStringLiteral("INSCRICAO_ANTIGA"), 8, 0);
    edit(QStringLiteral("Endereço"), QStringLiteral("C8"), QStringLiteral("ENDERECO"), 8, 1, 3);
    edit(QStringLiteral("Complemento"), QStringLiteral("C9"), QStringLiteral("COMPLEMENTO"), 10, 0, 2);
    edit(QStringLiteral("Bairro"), QStringLiteral("C10"), QStringLiteral("BAIRRO"), 10, 2, 2);
    edit(QStringLiteral("CEP"), QStringLiteral("C11"), QStringLiteral("CEP"), 12, 0)->setEditMask(fw::ui::masks::CEP);
    edit(QStringLiteral("Cidade"), QStringLiteral("C12"), QStringLiteral("CIDADE"), 12, 1, 2);
    add(QStringLiteral("UF"),
        combo(QStringLiteral("C13"),
              {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
               "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"}),
        QStringLiteral("UF"), nullptr, 12, 3);
    edit(QStringLiteral("E-Mail"), QStringLiteral("C14"), QStringLiteral("EMAIL"), 14, 0, 2);
    edit(QStringLiteral("Site"), QStringLiteral("C15"), QStringLiteral("SITE"), 14, 2, 2);
    edit(QStringLiteral("Dt.Cadastro"), QStringLiteral("C16"), QStringLiteral("D_CADASTRO"), 16, 0)
        ->setEditMask(fw::ui::masks::Data);

    // The numbers are checked when the edit is left, so the field takes them whole. A CNPJ may have letters.
    for (DBEdit* numero : {cpf, cnpj}) numero->setCommitOnExit();
    core::InstalaFiltroTeclaNumero(cpf);
    fw::ui::installKeyFilter(cnpj, &fw::ui::alphanumericKey);
    cpf->setEditMask(fw::ui::masks::CPF);
    cnpj->setEditMask(fw::ui::masks::CNPJ);
    connect(cpf, &DBEdit::exited, this, &TFrm_Contribuintes::C3Exit);
    connect(cnpj, &DBEdit::exited, this, &TFrm_Contribuintes::C4Exit);
}

void TFrm_Contribuintes::C3Exit()
{
    if (editando(*cdsDados()) && dm()->cpfJaCadastrado()) fw::Messages::inform(QStringLiteral("Atenção, CPF já cadastrado"));
}

void TFrm_Contribuintes::C4Exit()
{
    if (editando(*cdsDados()) && dm()->cnpjJaCadastrado())
        fw::Messages::inform(QStringLiteral("Atenção, CNPJ já cadastrada"));
}

// Yes/No question, then the administrator's authorisation; some clients refuse outright.
bool TFrm_Contribuintes::autoriza(const QString& pergunta, int clienteRecusado)
{
    if (!fw::Messages::ask(pergunta, fw::Button::Yes)) {
        fw::Messages::inform(core::NaoAutorizado);
        return false;
    }
    if (core::CodigoCliente == clienteRecusado) {
        fw::Messages::inform(kNemAdministrador);
        return false;
    }
    return core::pedirAutorizacao(core::Autorizacao::Administrador, this);
}

bool TFrm_Contribuintes::formChecks()
{
    const ClientDataset& row = *cdsDados();
    if (row[QStringLiteral("TIPO")].asString() == QLatin1String("F")) {
        if (row[QStringLiteral("CPF")].asString().size() < 14 &&
            !autoriza(QStringLiteral("Contribuinte Pessoa Física sem CPF, deseja solicitar autorização ao ADMINISTRADOR ?"),
                      21))
            return false;
    } else if (row[QStringLiteral("CNPJ")].asString().size() < 18 &&
               !autoriza(QStringLiteral(
                             "Contribuinte Pessoa Jurídica sem CNPJ, deseja solicitar autorização ao ADMINISTRADOR ?"),
                         21)) {
        return false;
    }
    if (dm()->cpfJaCadastrado() &&
        !autoriza(
            QStringLiteral("Contribuinte Pessoa Física com CPF já cadastrado, deseja solicitar autorização ao ADMINISTRADOR ?"),
            0))
        return false;
    if (dm()->cnpjJaCadastrado() &&
        !autoriza(QStringLiteral(
                               "Contribuinte Pessoa Jurídica com CNPJ já cadastrado, deseja solicitar autorização ao "
                               "ADMINISTRADOR ?"),
                           21))
        return false;
    return true;
}

bool TFrm_Contribuintes::confirmDeletion()
{
    return core::PermiteExclusaoSemVinculos(*core::dmPrincipal()->KDConnection, core::VinculosContribuinte(),
                                            cdsDados()->field(QStringLiteral("I_IDCONTRIBUINTE")).value(),
                                            QStringLiteral("O contribuinte"));
}

FISCORA_REGISTER_WINDOW(TFrm_Contribuintes)
