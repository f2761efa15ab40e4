/*
 * Data module and form of a permit register over the table ALVARAS, assembled mainly from
 * declarations handed to RecordModule and RecordForm: queries, key, masks, search columns. The
 * form's constructor creates the module, opens its two taxpayer lists and then binds controls to
 * columns of cdsDados by name, so a column name has to agree between the SELECT, the masks and the
 * form. A new row takes its starting values from defaults(), and the revenue name follows
 * IDRECEITA through a change handler. The shortcut buttons pass the form itself to shared helpers,
 * which fill in a taxpayer or a property.
 */
#include "permits/RegistroAlvaras.h"
#include "core/Globals.h"
#include "core/charges/NomeReceita.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "permits/FormularioAlvara.h"
#include <QGridLayout>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {

// Display mask of the taxpayer codes: code 2 is shown as 000002.
const QString kSeisDigitos = QStringLiteral("000000");
// The mask is written with a comma for thousands and a dot for decimals, yet the screen shows them
// the Brazilian way: zero appears as 0,00.
const QString kValor = QStringLiteral("###,###,##0.00");
// Read twice, by formatos() and by defaults(): a column added here gets both the mask and a
// starting value of zero. The two areas share the mask of the amounts.
const char* const kNumeros[] = {"N_AREATERRENO", "N_AREACONSTRUCAO", "N_VALOR",      "N_TEXPEDIENTE", "N_MULTA",
                                "N_JUROS",       "N_DESCONTO",       "N_VALORFINAL", "N_PAGAMENTO"};

// Runs while the arguments of the base constructor are being built, so it is a free function that
// touches no member of the module.
QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), kSeisDigitos},
                              {QStringLiteral("I_IDRESPONSAVEL"), kSeisDigitos}};
    for (const char* coluna : kNumeros) f.insert(QLatin1String(coluna), kValor);
    return f;
}

}  // namespace

// The new number is the highest one in the whole table plus one, so it does not restart with ANO;
// an empty table yields '0' and hence 000001. MAX on text finds the highest number as long as the
// stored numbers are filled to the same six digits. RECEITA comes from the joined table, and the
// LEFT JOIN keeps a permit whose account is not in RECEITAS.
TdmAlvaras::TdmAlvaras(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("ALVARAS"),
           .keys = {{QStringLiteral("IDALVARA"), 6}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDALVARA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.D_VALIDADE,\n  A.I_IDCONTRIBUINTE,\n"
               "  A.I_IDRESPONSAVEL,\n  A.CREA,\n  A.ENDERECO,\n  A.BAIRRO,\n  A.CIDADE,\n  A.UF,\n  A.TIPOOBRA,\n"
               "  A.ESPECIFICAALVARA,\n  A.N_AREATERRENO,\n  A.N_AREACONSTRUCAO,\n  A.ESPECIFICACOES,\n  A.IDIMOVEL,\n"
               "  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.D_LIBERACAO,\n  A.N_VALOR,\n"
               "  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n"
               "  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n  A.DIGITADO,\n  A.ALTERADO,\n  A.IDRECEITA,\n  C.RECEITA\n"
               "FROM ALVARAS A\nLEFT JOIN RECEITAS C ON A.IDRECEITA = C.IDRECEITA\nWHERE A.IDALVARA = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.IDALVARA,\n  UPPER(A.ANO) AS ANO,\n  A.D_EMISSAO\nFROM ALVARAS A\n"
                                         "ORDER BY A.IDALVARA\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDALVARA,\n  ANO,\n  D_EMISSAO\nFROM ALVARAS\n"),
           .newKeySql = QStringLiteral("SELECT COALESCE(MAX(IDALVARA),'0') FROM ALVARAS"),
           .formats = formatos()},
          parent)
{
    // Two datasets with the same content, one per combo, so that reading one list again leaves the
    // other as it was.
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsContribuintes2 = core::addListaContribuintes(*this, QStringLiteral("Contribuintes2"));
}

// Validity, due date, kind of work and the rest stay empty; no amount follows another.
void TdmAlvaras::defaults(ClientDataset& row)
{
    // Assigning the account also fires the handler bound in declareFields, which is how RECEITA is
    // already filled on a row that was never read from the database.
    row[QStringLiteral("IDRECEITA")] = core::ReceitaAlvaras;
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    // Zero instead of null. The form shows N_VALOR, N_VALORFINAL and N_PAGAMENTO without letting
    // them be typed, so a new row saved from it keeps this zero in them.
    for (const char* coluna : kNumeros) row[QLatin1String(coluna)] = QVariant::fromValue(fw::Decimal());
}

void TdmAlvaras::declareFields(ClientDataset& row)
{
    // The join fills RECEITA when a row is read; this handler keeps it in step while the row is
    // being edited. A null account empties the name without a query.
    row[QStringLiteral("IDRECEITA")].onChange = [this](fw::data::Field& codigo) {
        cdsDados->field(QStringLiteral("RECEITA"))
            .setValue(codigo.isNull() ? QString() : core::NomeReceita(*sqlBusca->connection(), codigo.asString()));
    };
}

// The number is computed, so typing starts at the year, C20J. With DeletionGuard::None a deletion
// asks for the confirmation alone. zeroFill(6) turns a typed 12 into 000012, the way the key is
// stored; as plain text, 12 would sort after 000020.
TFrm_Alvaras::TFrm_Alvaras(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Alvarás"),
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C20J"),
                  .focusAfterAlterar = QStringLiteral("C20J"),
                  .deletionGuard = fw::forms::DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("IDALVARA"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                    {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
                  .normalisers = {{QStringLiteral("IDALVARA"), fw::forms::zeroFill(6)}}},
                 new TdmAlvaras)
{
    core::abreContribuintes(*dm()->cdsContribuintes);
    core::abreContribuintes(*dm()->cdsContribuintes2);
    // Captions go through fromUtf8 because they carry accents; control and column names are plain
    // ASCII, so QLatin1String is enough. The last argument is the number of grid columns taken.
    const auto edit = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        return add(QString::fromUtf8(legenda), new DBEdit(QLatin1String(nome)), QLatin1String(campo), nullptr, linha, coluna,
                   colunas);
    };
    const auto data = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna) {
        return add(QString::fromUtf8(legenda), new fw::ui::DBDateEdit(QLatin1String(nome)), QLatin1String(campo), nullptr,
                   linha, coluna);
    };
    const auto fixo = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        addDisplayOnly(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo), nullptr, linha, coluna, colunas);
    };
    // A taxpayer code and the list of names beside it (its Alt button goes under the code).
    const auto contribuinte = [this, &edit](const char* legenda, const char* codigo, const char* lista, const char* campo,
                                            ClientDataset* nomes, int linha) {
        // Code and list are bound to the same column, so picking a name also changes the code
        // shown. The code sits in column 0 and the list starts at column 2, which leaves column 1
        // for the shortcut button.
        edit("Código", codigo, campo, linha, 0);
        auto* combo = new fw::ui::DBLookupComboBox(QLatin1String(lista));
        // The key inside the list is I_IDCONTRIBUINTE for both combos, even where the column
        // written is I_IDRESPONSAVEL.
        combo->setList(nomes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
        add(QString::fromUtf8(legenda), combo, QLatin1String(campo), nullptr, linha, 2, 4);
        return combo;
    };

    // Fields sit on even grid rows and the shortcut buttons on the odd row below their field: 2
    // and 3, 4 and 5, 14 and 15.
    fixo("Código", "DDD", "IDALVARA", 0, 0);
    edit("Ano", "C20J", "ANO", 0, 1);
    data("Data de Emissão", "C21", "D_EMISSAO", 0, 2);
    data("Data de Validade", "C22", "D_VALIDADE", 0, 3);
    C90J = contribuinte("Contribuinte", "C1J", "C90J", "I_IDCONTRIBUINTE", dm()->cdsContribuintes, 2);
    // Button names and shortcuts run crosswise: SpeedButton2 answers to Alt+1 and SpeedButton1 to
    // Alt+2.
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C91J = contribuinte("Responsável", "C2J", "C91J", "I_IDRESPONSAVEL", dm()->cdsContribuintes2, 4);
    SpeedButton1 = addShortcutButton(QStringLiteral("SpeedButton1"), QStringLiteral("Alt+&2"), 5, 1);
    edit("CREA", "C50", "CREA", 6, 0, 2);
    edit("Endereço", "C23", "ENDERECO", 6, 2, 4);
    edit("Bairro", "C10", "BAIRRO", 8, 0, 2);
    edit("Cidade", "C12", "CIDADE", 8, 2, 3);
    add(QStringLiteral("UF"), new fw::ui::DBComboBox(QStringLiteral("C13")), QStringLiteral("UF"), nullptr, 8, 5)
        ->setItems({"AL", "PE", "SE", "BA", "SP", "RJ"});
    edit("Tipo de Obra", "C11J", "TIPOOBRA", 10, 0, 2);
    edit("Especificação do Alvará", "C24", "ESPECIFICAALVARA", 10, 2, 2);
    edit("Área Terreno", "C25", "N_AREATERRENO", 10, 4);
    edit("Área Construção", "C26", "N_AREACONSTRUCAO", 10, 5);
    edit("Especificações", "C27", "ESPECIFICACOES", 12, 0, 6);
    // Cannot be typed; the property code comes from the search behind Alt+3.
    fixo("ID Imóvel", "DBEdit3", "IDIMOVEL", 14, 0);
    SpeedButton3 = addShortcutButton(QStringLiteral("SpeedButton3"), QStringLiteral("Alt+&3"), 15, 1);
    fixo("Valor", "DBEdit4", "N_VALOR", 16, 0);
    edit("Taxa Expediente", "C6J", "N_TEXPEDIENTE", 16, 1);
    edit("Multa", "C7J", "N_MULTA", 16, 2);
    edit("Juros", "C9J", "N_JUROS", 16, 3);
    edit("Desconto", "C10J", "N_DESCONTO", 16, 4);
    fixo("Valor Final", "DBEdit5", "N_VALORFINAL", 16, 5);
    data("Data Vencimento", "C50J", "D_VENCIMENTO", 18, 0);
    fixo("Data Liberação", "DBEdit6", "D_LIBERACAO", 18, 1);
    fixo("Pagamento", "DBEdit7", "N_PAGAMENTO", 18, 2);
    fixo("Data Pagamento", "DBEdit8", "D_PAGAMENTO", 18, 3);
    fixo("Código :", "DBText1", "IDRECEITA", 20, 0);
    fixo("Receita Contábil :", "DBText2", "RECEITA", 20, 1, 5);

    // The combo in braces is the one brought up to date, so a taxpayer registered through this
    // button does not appear in C91J's list, and the other way round.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDRESPONSAVEL"), {C91J});
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { permits::usaImovelPesquisado(*this); });
}

FISCORA_REGISTER_WINDOW(TFrm_Alvaras)
