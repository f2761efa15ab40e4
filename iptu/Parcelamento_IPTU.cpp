/*
 * Binds one row of PARCELAMENTO_IPTU to a two-page form and keeps three detail lists in step with
 * it: open debts, debts moved under the agreement, and its instalments. BAtivaTabelasClick reopens
 * the lists for the row on screen. A double click goes through move(), which writes to the debt
 * tables at once, reopens the lists and then recalculates; the new amounts reach the total through
 * the field handlers set in declareFields. Moves do not wait for Salvar, so cancelling, deleting
 * and changing the property are checked first against the database. The agreement must be saved
 * before debts can be moved, because they are keyed by its number and year.
 */
#include "iptu/Parcelamento_IPTU.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/Messages.h"
#include "iptu/ParcelamentoIPTU.h"
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;
using State = ClientDataset::State;

namespace {

// One display format for the money fields and the discount percentage: grouped thousands and
// always two decimals, so zero shows as 0.00.
const QString kValor = QStringLiteral("###,###,##0.00");
// Shared by the queries on IPTU and IPTU_APARCELAR, which must therefore both use the alias A. The
// same columns let both debt grids share one column list and let move() read its key from either
// dataset.
const QString kColunasDebito = QStringLiteral(
    "A.IDIMOVEL, A.PARCELA, A.ANO, A.N_VALORFINAL, A.D_VENCIMENTO, A.N_PAGAMENTO, A.D_PAGAMENTO");

// Asks the environment on every call instead of keeping the pointer. The result is dereferenced
// unchecked, so a connection must be in place before the form does any work.
fw::data::Connection& conexao() { return *fw::forms::environment().connection(); }

DBEdit* leitura(const QString& nome)
{
    return DBEdit::displayOnly(nome);
}

// The grid gets pai as its Qt parent, which then owns it; callers keep the pointer but never
// delete it.
fw::ui::DBGrid* grade(const QString& nome, ClientDataset* dados, const QList<fw::ui::DBGrid::Column>& colunas, QWidget* pai)
{
    auto* g = new fw::ui::DBGrid(nome, dados, pai);
    g->setColumns(colunas);
    return g;
}

// Runs a detail query again with new parameters. The order matters: the dataset is closed before
// its parameters are touched, and they are all set before open() sends the query. Names in
// parametros must match the :NAMES in the SQL given to addChain.
void reabre(ClientDataset& ds, const QList<std::pair<QString, QVariant>>& parametros)
{
    ds.close();
    ds.fetchParams();
    for (const auto& [nome, valor] : parametros) ds.setParam(nome, valor);
    ds.open();
}

}  // namespace

// Sets up the main record, keyed by a six-character number and a four-character year. The joins
// are LEFT joins so that an agreement still loads when its property has no street or taxpayer on
// file; those columns then come back null. B, C and D only supply text for display, while the
// table saved is PARCELAMENTO_IPTU.
TdmParcelamento_IPTU::TdmParcelamento_IPTU(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("PARCELAMENTO_IPTU"),
           .keys = {{QStringLiteral("PARCELAMENTO"), 6}, {QStringLiteral("ANO"), 4, true}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.PARCELAMENTO, A.ANO, A.D_EMISSAO, A.IDIMOVEL, A.N_APARCELAR, A.N_JUROS, A.N_PDESCONTO,\n"
               "  A.N_DESCONTO, A.N_VALORTOTAL, A.I_PARCELAS, A.D_VENCIMENTOP1, A.DIGITADO, A.ALTERADO,\n"
               "  B.I_IDLOGRADOURO, B.I_IDCONTRIBUINTE, B.NUMERO, B.TIPO, C.LOGRADOURO, C.BAIRRO AS BAIRRO_LOGRADOURO,\n"
               "  D.CONTRIBUINTE, D.CPF, D.CNPJ, D.ENDERECO, D.COMPLEMENTO, D.BAIRRO, D.CEP, D.CIDADE, D.UF\n"
               "FROM PARCELAMENTO_IPTU A\n"
               "LEFT JOIN IMOVEIS B ON B.IDIMOVEL = A.IDIMOVEL\n"
               "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = B.I_IDLOGRADOURO\n"
               "LEFT JOIN CONTRIBUINTES D ON D.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n"
               "WHERE A.PARCELAMENTO = :UM AND A.ANO = :DOIS\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.PARCELAMENTO, A.ANO, A.D_EMISSAO\nFROM PARCELAMENTO_IPTU A\n"
                                         "ORDER BY A.PARCELAMENTO, A.ANO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  PARCELAMENTO,\n  ANO,\n  D_EMISSAO\nFROM PARCELAMENTO_IPTU\n"),
           // Above the wizard's numbers too: both key their debts and instalments by number and year alone.
           .newKeySql = QStringLiteral("SELECT MAX(N) FROM (SELECT COALESCE(MAX(PARCELAMENTO),'0') AS N FROM "
                                       "PARCELAMENTO_IPTU UNION ALL SELECT COALESCE(MAX(IDREGISTRO),'0') FROM SUPER_IPTU) X"),
           .formats = {{QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("0000")},
                       {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                       {QStringLiteral("N_APARCELAR"), kValor},
                       {QStringLiteral("N_JUROS"), kValor},
                       {QStringLiteral("N_PDESCONTO"), kValor},
                       {QStringLiteral("N_DESCONTO"), kValor},
                       {QStringLiteral("N_VALORTOTAL"), kValor}}},
          parent)
{
    // The year comparison is strict: with working year 2024, unpaid debts of 2021 and 2022 are
    // listed and one of 2024 is not. A debt with any payment date is left out, whatever amount was
    // paid.
    cdsAberto = addChain(QStringLiteral("Aberto"),
                         QStringLiteral("SELECT %1 FROM IPTU A WHERE A.ANO < :ANO AND A.D_PAGAMENTO IS NULL AND "
                                        "A.IDIMOVEL = :IMOVEL ORDER BY A.ANO, A.PARCELA")
                             .arg(kColunasDebito),
                         QStringLiteral("IPTU"), {QStringLiteral("IDIMOVEL"), QStringLiteral("PARCELA"), QStringLiteral("ANO")})
                    .cds;
    // Two years meet here: PARCELAMENTOANO is the agreement's year and is matched with :ANO, while
    // A.ANO is the debt's own year and only sorts the list. A 2021 debt under agreement
    // 000001/2024 is found with :ANO = 2024.
    cdsAParcelar = addChain(QStringLiteral("AParcelar"),
                            QStringLiteral("SELECT %1 FROM IPTU_APARCELAR A WHERE A.PARCELAMENTO = :PARCELAMENTO AND "
                                           "A.PARCELAMENTOANO = :ANO ORDER BY A.ANO, A.PARCELA")
                                .arg(kColunasDebito),
                            QStringLiteral("IPTU_APARCELAR"),
                            {QStringLiteral("IDIMOVEL"), QStringLiteral("PARCELA"), QStringLiteral("ANO")})
                       .cds;
    // In this table ANO is the agreement's year, unlike in the two debt lists. Number and year are
    // fixed by the WHERE, so PARCELA alone identifies a row within the list.
    cdsParcelas = addChain(QStringLiteral("Parcelas"),
                           QStringLiteral("SELECT A.PARCELA, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, "
                                          "A.N_VALORFINAL, A.D_VENCIMENTO, A.N_PAGAMENTO, A.D_PAGAMENTO FROM IPTU_PARCELAS A "
                                          "WHERE A.PARCELAMENTO = :PARCELAMENTO AND A.ANO = :ANO ORDER BY A.ANO, A.PARCELA"),
                           QStringLiteral("IPTU_PARCELAS"), {QStringLiteral("PARCELA")})
                      .cds;
}

void TdmParcelamento_IPTU::defaults(ClientDataset& row)
{
    // The year is half of the key, so a new agreement is numbered within the working year set in
    // Globals and not within the calendar year of Hoje().
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = core::Hoje();
    row[QStringLiteral("D_VENCIMENTOP1")] = core::Hoje();
    // Starts the amounts at zero instead of null, so a new agreement shows 0.00 and can be saved
    // before any debt is moved into it.
    for (const char* campo : {"N_APARCELAR", "N_JUROS", "N_PDESCONTO", "N_DESCONTO", "N_VALORTOTAL"})
        row[QLatin1String(campo)] = QVariant::fromValue(fw::Money());
    row[QStringLiteral("I_PARCELAS")] = 1;
}

void TdmParcelamento_IPTU::declareFields(ClientDataset& row)
{
    // The total follows the amount, the surcharges and the discount.
    const auto total = [&row](fw::data::Field&) {
        // A row that is only being shown keeps the total it was saved with; the handler writes to
        // a row only in Insert or Edit.
        if (row.state() != State::Insert && row.state() != State::Edit) return;
        // With 300.00 to divide, 4.00 of surcharges and no discount: 300.00 + 4.00 - 0.00 =
        // 304.00.
        const fw::Money valor = row.field(QStringLiteral("N_APARCELAR")).asDecimal() +
                                row.field(QStringLiteral("N_JUROS")).asDecimal() -
                                row.field(QStringLiteral("N_DESCONTO")).asDecimal();
        // Writes only when the figure differs, so an unchanged total is not touched again. The
        // null test covers a computed 0.00, which would otherwise leave a null total null.
        // N_VALORTOTAL gets no handler itself, so this write does not call back into the lambda.
        if (row.field(QStringLiteral("N_VALORTOTAL")).asDecimal() != valor || row.field(QStringLiteral("N_VALORTOTAL")).isNull())
            row.field(QStringLiteral("N_VALORTOTAL")).setValue(QVariant::fromValue(valor));
    };
    // Each field stores its own copy of the lambda, but row is captured by reference, so the
    // handlers are valid only while this dataset lives.
    for (const char* campo : {"N_APARCELAR", "N_JUROS", "N_PDESCONTO", "N_DESCONTO"})
        row.field(QLatin1String(campo)).onChange = total;
}

// The base class receives the new module and dm_ is that same object cast back, which holds as
// long as the module built here is a TdmParcelamento_IPTU. The module has opened its three chains
// by name before the body runs, so the grids can bind to them. The form first looks for agreement
// 000001 of the working year.
TFrm_Parcelamento_IPTU::TFrm_Parcelamento_IPTU(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Parcelamento IPTU"),
                  .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Administrador,
                  .messages = {.authorisationRefused = QStringLiteral("Atenção, procedimento não autorizado pelo ADMINISTRADOR.")},
                  .searchColumns = {{QStringLiteral("PARCELAMENTO"), QStringLiteral("Parcelamento")},
                                    {QStringLiteral("ANO"), QStringLiteral("Ano")},
                                    {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão")}}},
                 new TdmParcelamento_IPTU),
      dm_(static_cast<TdmParcelamento_IPTU*>(module()))
{
    resize(1000, 640);
    ClientDataset* dados = cdsDados();
    // The long names and addresses stand one under another in the second column, so the page fits 1366 px.
    addDisplayOnly(QStringLiteral("Parcelamento"), QStringLiteral("EditParcelamento"), QStringLiteral("PARCELAMENTO"), nullptr, 0, 0);
    // C1J is the name that focusAfterNovo and focusAfterAlterar refer to above, so a rename must
    // be made in all three places.
    auto* emissao = new fw::ui::DBDateEdit(QStringLiteral("C1J"));
    add(QStringLiteral("Data de Emissão"), emissao, QStringLiteral("D_EMISSAO"), nullptr, 0, 1);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("EditAno"), QStringLiteral("ANO"), nullptr, 0, 2);
    addDisplayOnly(QStringLiteral("ID Imóvel"), QStringLiteral("EditImovel"), QStringLiteral("IDIMOVEL"), nullptr, 2, 0);
    addDisplayOnly(QStringLiteral("Tipo Imóvel"), QStringLiteral("EditTipo"), QStringLiteral("TIPO"), nullptr, 2, 1);
    SpeedButton3 = new QPushButton(QStringLiteral("Alt+&1"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setAutoDefault(false);
    // Without focus of its own, the button leaves the cursor in the field being edited when it is
    // clicked.
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    place(QString(), SpeedButton3, 2, 2);
    addDisplayOnly(QStringLiteral("Logradouro"), QStringLiteral("EditCodLogradouro"), QStringLiteral("I_IDLOGRADOURO"), nullptr, 4, 0);
    addDisplayOnly(QString(), QStringLiteral("EditLogradouro"), QStringLiteral("LOGRADOURO"), nullptr, 4, 1);
    addDisplayOnly(QStringLiteral("Número"), QStringLiteral("EditNumero"), QStringLiteral("NUMERO"), nullptr, 4, 2);
    addDisplayOnly(QStringLiteral("Bairro"), QStringLiteral("EditBairroLogradouro"), QStringLiteral("BAIRRO_LOGRADOURO"), nullptr, 6, 1);
    addDisplayOnly(QStringLiteral("Contribuinte"), QStringLiteral("EditCodContribuinte"), QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 8, 0);
    addDisplayOnly(QString(), QStringLiteral("EditContribuinte"), QStringLiteral("CONTRIBUINTE"), nullptr, 8, 1);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("EditCPF"), QStringLiteral("CPF"), nullptr, 8, 2);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("EditCNPJContribuinte"), QStringLiteral("CNPJ"), nullptr, 8, 3);
    addDisplayOnly(QStringLiteral("Endereço"), QStringLiteral("EditEndereco"), QStringLiteral("ENDERECO"), nullptr, 10, 1);
    addDisplayOnly(QStringLiteral("CEP"), QStringLiteral("EditCEP"), QStringLiteral("CEP"), nullptr, 10, 2);
    addDisplayOnly(QStringLiteral("Complemento"), QStringLiteral("EditComplemento"), QStringLiteral("COMPLEMENTO"), nullptr, 12, 1);
    addDisplayOnly(QStringLiteral("Bairro"), QStringLiteral("EditBairro"), QStringLiteral("BAIRRO"), nullptr, 14, 1);
    addDisplayOnly(QStringLiteral("UF"), QStringLiteral("EditUF"), QStringLiteral("UF"), nullptr, 14, 2);
    addDisplayOnly(QStringLiteral("Cidade"), QStringLiteral("EditCidade"), QStringLiteral("CIDADE"), nullptr, 16, 1);
    addDisplayOnly(QStringLiteral("Valor a Parcelar"), QStringLiteral("EditAParcelar"), QStringLiteral("N_APARCELAR"), nullptr, 18, 0);
    addDisplayOnly(QStringLiteral("Juros"), QStringLiteral("EditJuros"), QStringLiteral("N_JUROS"), nullptr, 18, 1);
    addDisplayOnly(QStringLiteral("Valor Total"), QStringLiteral("EditValorTotal"), QStringLiteral("N_VALORTOTAL"), nullptr, 18, 2);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_Parcelamento_IPTU::SpeedButton3Click);

    // "Cálculo / Parcelamento", shown in every state.
    TabSheet1 = addPage(QStringLiteral("TabSheet1"), QStringLiteral("Cálculo / Parcelamento"));
    auto* pagina = new QVBoxLayout(TabSheet1);
    auto* valores = new QGridLayout;
    // Binds first, because labelField is given controle->field(), the field that the binding
    // names. The control comes in twice, once as DataControl for the data side and once as QWidget
    // for the layout. Labels go in row 0 and controls in row 1 of the same column.
    auto campo = [&](int coluna, const QString& rotulo, fw::ui::DataControl* controle, QWidget* w, const QString& nome) {
        controle->bind(dados, nome);
        labelField(controle->field(), rotulo);
        valores->addWidget(new QLabel(rotulo, TabSheet1), 0, coluna);
        valores->addWidget(w, 1, coluna);
    };
    // displayOnly takes no parent, so the edit is put under TabSheet1 here before it joins the
    // layout.
    const auto somenteLeitura = [&](int coluna, const QString& rotulo, const QString& nome, const QString& campoDados) {
        DBEdit* e = leitura(nome);
        e->setParent(TabSheet1);
        campo(coluna, rotulo, e, e, campoDados);
    };
    // The same dataset fields also appear on the first page. Both edits are bound to one dataset,
    // so they show one value; only the object names differ, by the 2 at the end.
    somenteLeitura(0, QStringLiteral("Valor a Parcelar"), QStringLiteral("EditAParcelar2"), QStringLiteral("N_APARCELAR"));
    somenteLeitura(1, QStringLiteral("Juros"), QStringLiteral("EditJuros2"), QStringLiteral("N_JUROS"));
    auto* desconto = new fw::ui::DBCalcEdit(QStringLiteral("C2"), TabSheet1);
    campo(2, QStringLiteral("% Desconto"), desconto, desconto, QStringLiteral("N_PDESCONTO"));
    somenteLeitura(3, QStringLiteral("Desconto"), QStringLiteral("EditDesconto"), QStringLiteral("N_DESCONTO"));
    somenteLeitura(4, QStringLiteral("Valor total a parcelar"), QStringLiteral("EditValorTotal2"), QStringLiteral("N_VALORTOTAL"));
    auto* quantidade = new DBEdit(QStringLiteral("C3"), TabSheet1);
    campo(5, QStringLiteral("Quantidade Parcelas"), quantidade, quantidade, QStringLiteral("I_PARCELAS"));
    auto* vencimento = new fw::ui::DBDateEdit(QStringLiteral("C4"), TabSheet1);
    campo(6, QStringLiteral("Vencimento 1ª Parcela"), vencimento, vencimento, QStringLiteral("D_VENCIMENTOP1"));
    pagina->addLayout(valores);

    // One list serves both debt grids. IDIMOVEL is selected by the queries but not shown; move()
    // still needs it for the debt's key.
    const QList<fw::ui::DBGrid::Column> colunasDebito{
        {QStringLiteral("PARCELA"), QStringLiteral("Parcela")},       {QStringLiteral("ANO"), QStringLiteral("Ano")},
        {QStringLiteral("N_VALORFINAL"), QStringLiteral("Valor")},     {QStringLiteral("D_VENCIMENTO"), QStringLiteral("Dt.Vencimento")},
        {QStringLiteral("N_PAGAMENTO"), QStringLiteral("Valor Pago")}, {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Dt.Pagamento")}};
    auto* grades = new QGridLayout;
    grades->addWidget(new QLabel(QStringLiteral("Documentos em Aberto"), TabSheet1), 0, 0);
    grades->addWidget(new QLabel(QStringLiteral("Documentos Parcelados"), TabSheet1), 0, 1);
    DBGrid3 = grade(QStringLiteral("DBGrid3"), dm_->cdsAberto, colunasDebito, TabSheet1);
    DBGrid4 = grade(QStringLiteral("DBGrid4"), dm_->cdsAParcelar, colunasDebito, TabSheet1);
    grades->addWidget(DBGrid3, 1, 0);
    grades->addWidget(DBGrid4, 1, 1);
    pagina->addLayout(grades, 1);
    auto* baixo = new QGridLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Parcelamento"), TabSheet1), 0, 0);
    DBGrid5 = grade(QStringLiteral("DBGrid5"), dm_->cdsParcelas,
                    {{QStringLiteral("PARCELA"), QStringLiteral("Parcela")},
                     {QStringLiteral("N_VALOR"), QStringLiteral("Valor")},
                     {QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("Tx.Expediente")},
                     {QStringLiteral("N_MULTA"), QStringLiteral("Multa")},
                     {QStringLiteral("N_JUROS"), QStringLiteral("Juros")},
                     {QStringLiteral("N_DESCONTO"), QStringLiteral("Desconto")},
                     {QStringLiteral("N_VALORFINAL"), QStringLiteral("Vlr.Final")},
                     {QStringLiteral("D_VENCIMENTO"), QStringLiteral("Dt.Vencimento")},
                     {QStringLiteral("N_PAGAMENTO"), QStringLiteral("Vlr.Pago")},
                     {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Dt.Pagamento")}},
                    TabSheet1);
    // The starting colour for a form that is not editing; afterStateSwitch changes it from then
    // on.
    DBGrid5->setAllColumnsColor(fw::ui::CorBloqueado);
    baixo->addWidget(DBGrid5, 1, 0);
    auto* direita = new QVBoxLayout;
    BitBtn5 = new QPushButton(QStringLiteral("&GERAR PARCELAMENTO"), TabSheet1);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setAutoDefault(false);
    Memo1 = new QPlainTextEdit(TabSheet1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The button is never shown, but its slot is used: move() calls BCalcularClick directly after
    // reopening the lists.
    BCalcular = new QPushButton(QStringLiteral("Calcular"), TabSheet1);
    BCalcular->setObjectName(QStringLiteral("BCalcular"));
    BCalcular->hide();
    direita->addWidget(BitBtn5);
    direita->addWidget(Memo1, 1);
    direita->addWidget(BCalcular);
    baixo->addLayout(direita, 1, 1);
    pagina->addLayout(baixo, 1);

    // Double clicks on the two grids lead to the same move() in opposite directions, so the rules
    // on when a debt may move are kept in one place.
    connect(DBGrid3, &fw::ui::DBGrid::rowChosen, this, &TFrm_Parcelamento_IPTU::DBGrid3DblClick);
    connect(DBGrid4, &fw::ui::DBGrid::rowChosen, this, &TFrm_Parcelamento_IPTU::DBGrid4DblClick);
    connect(BCalcular, &QPushButton::clicked, this, &TFrm_Parcelamento_IPTU::BCalcularClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_Parcelamento_IPTU::BitBtn5Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrm_Parcelamento_IPTU::PageControl1Change);

    // Cancelar and Excluir are refused first while the agreement holds moved debts or instalments.
    disconnect(Botao_Cancelar, &QPushButton::clicked, this, &RecordForm::Botao_CancelarClick);
    disconnect(Botao_Excluir, &QPushButton::clicked, this, &RecordForm::Botao_ExcluirClick);
    // The lambdas replace the base slots disconnected above and call them only once the checks
    // have passed. With the base slots still connected, a click would cancel or delete whatever
    // the checks said.
    connect(Botao_Cancelar, &QPushButton::clicked, this, [this] { cancelarOuExcluir(false); });
    connect(Botao_Excluir, &QPushButton::clicked, this, [this] { cancelarOuExcluir(true); });
    // Opens the three lists before the first click, so the grids and the isEmpty tests in move()
    // and BitBtn5Click have open datasets to work on.
    BAtivaTabelasClick();
}

// True in every state except Insert and Edit, so it also covers a dataset that is not open, not
// just one in Browse.
bool TFrm_Parcelamento_IPTU::navegando() const
{
    const State s = cdsDados()->state();
    return s != State::Insert && s != State::Edit;
}

// Counts in the database by the agreement's number and year, not in cdsAParcelar, so the answer
// does not depend on when the list was last reopened.
int TFrm_Parcelamento_IPTU::debitosMovidos() const
{
    return iptu::DebitosMovidos(conexao(), {cdsDados()->field(QStringLiteral("PARCELAMENTO")).asString(),
                                            cdsDados()->field(QStringLiteral("ANO")).asString()});
}

// Also asks the database, so an instalment written since the last reopen of cdsParcelas already
// blocks the actions that test this count. It needs a current row, as the key is read from the
// main dataset.
int TFrm_Parcelamento_IPTU::parcelas() const
{
    return iptu::ParcelasDoAcordo(conexao(), {cdsDados()->field(QStringLiteral("PARCELAMENTO")).asString(),
                                              cdsDados()->field(QStringLiteral("ANO")).asString()});
}

// Moved debts are tested before instalments, so an agreement with both is refused with the message
// about debts. Only when both counts are zero does the base handler run, with its own confirmation
// or authorisation steps.
void TFrm_Parcelamento_IPTU::cancelarOuExcluir(bool excluir)
{
    // With no agreement on screen there is no key to count by, so the base handler takes the click
    // directly.
    if (cdsDados()->isEmpty() && cdsDados()->state() == State::Browse) {
        if (excluir) Botao_ExcluirClick(); else Botao_CancelarClick();
        return;
    }
    if (debitosMovidos() > 0) {
        fw::Messages::inform(excluir ? QStringLiteral("Atenção, exclusão cancelada, já existe(m) parcela(s) a parcelar")
                                     : QStringLiteral("Atenção, cancelamento cancelado, já existe parcelas a parcelar"));
        return;
    }
    if (parcelas() > 0) {
        fw::Messages::inform(excluir ? QStringLiteral("Atenção, exclusão cancelada, já existe parcelamento.")
                                     : QStringLiteral("Atenção, cancelamento cancelado, já existe parcelamento."));
        return;
    }
    if (excluir) Botao_ExcluirClick(); else Botao_CancelarClick();
}

// The property may change only while the agreement has neither debts nor instalments, since moved
// debts carry the IDIMOVEL they came from. A refusal comes before the search window opens, so
// nobody picks a property in vain.
void TFrm_Parcelamento_IPTU::SpeedButton3Click()
{
    if (debitosMovidos() > 0) {
        fw::Messages::inform(QStringLiteral("Atenção, mudança de imóvel cancelada, já existe parcelas a parcelar"));
        return;
    }
    if (parcelas() > 0) {
        fw::Messages::inform(QStringLiteral("Atenção, mudança de imóvel cancelada, já existe parcelamento."));
        return;
    }
    if (!core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) return;
    // The search may also be opened while browsing, but its result is then dropped, because the
    // row is not open for change. An empty first element means that nothing was picked.
    if (navegando() || core::RetornoPesquisa[0].isEmpty()) return;
    // Only the main row changes here. The open debts of the new property are read when
    // PageControl1Change next shows TabSheet1.
    cdsDados()->field(QStringLiteral("IDIMOVEL")).setValue(core::RetornoPesquisa[0]);
}

// Guards the way from the first page to the others. While browsing, or on the way back to page 0,
// nothing is checked; while editing, a property is required, and a new agreement is saved before
// the page is used.
void TFrm_Parcelamento_IPTU::PageControl1Change(int index)
{
    if (index == 0 || navegando()) {
        if (PageControl1->widget(index) == TabSheet1) BAtivaTabelasClick();
        return;
    }
    if (cdsDados()->field(QStringLiteral("IDIMOVEL")).asString().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, informe código do imóvel"));
        // setCurrentIndex emits currentChanged again, so this method runs a second time with index
        // 0 and leaves by the first branch. The return below stops the outer call from going on
        // with the old index.
        PageControl1->setCurrentIndex(0);
        return;
    }
    if (cdsDados()->state() == State::Insert) {
        // A new agreement is saved as its first page is left, so the debts are moved under its final number.
        Botao_SalvarClick();
        // Saving leaves the row in Browse, where move() refuses to work, so it is opened for
        // change again at once. The user sees one unbroken edit.
        if (cdsDados()->state() == State::Browse && !cdsDados()->isEmpty()) Botao_AlterarClick();
        // Still browsing here means the saved row did not go back into Edit, so the form returns
        // to the first page instead of showing a calculation that cannot be used.
        if (navegando()) {
            PageControl1->setCurrentIndex(0);
            return;
        }
    }
    if (PageControl1->widget(index) == TabSheet1) BAtivaTabelasClick();
}

// Reads the key from the row on screen and reopens all three lists with it. It runs after a row is
// shown, after a move and when the calculation page opens, so it must also cope with there being
// no row.
void TFrm_Parcelamento_IPTU::BAtivaTabelasClick()
{
    // The state is tested along with isEmpty so that a row being inserted still supplies its
    // number; only an empty dataset in Browse has no fields worth reading.
    const QString numero = cdsDados()->isEmpty() && cdsDados()->state() == State::Browse
                               ? QString()
                               : cdsDados()->field(QStringLiteral("PARCELAMENTO")).asString();
    const QString ano = numero.isEmpty() ? QString() : cdsDados()->field(QStringLiteral("ANO")).asString();
    const QString imovel = numero.isEmpty() && cdsDados()->state() == State::Browse
                               ? QString()
                               : cdsDados()->field(QStringLiteral("IDIMOVEL")).asString();
    // Open debts are limited by the working year, not by the agreement's. An agreement of 2023
    // opened in working year 2024 therefore also offers unpaid debts of 2023.
    reabre(*dm_->cdsAberto, {{QStringLiteral("ANO"), core::AnoTrabalho}, {QStringLiteral("IMOVEL"), imovel}});
    reabre(*dm_->cdsAParcelar, {{QStringLiteral("PARCELAMENTO"), numero}, {QStringLiteral("ANO"), ano}});
    reabre(*dm_->cdsParcelas, {{QStringLiteral("PARCELAMENTO"), numero}, {QStringLiteral("ANO"), ano}});
}

// Moves the current debt of one list to the other and brings lists and amounts up to date. The
// checks run in order and the first that fails gives the message: no debt to move, instalments in
// the database, row not in edit, instalments in the loaded list. The row moved is the one the
// source dataset stands on, so callers must position it first.
void TFrm_Parcelamento_IPTU::move(bool paraOAcordo)
{
    ClientDataset* origem = paraOAcordo ? dm_->cdsAberto : dm_->cdsAParcelar;
    if (origem->isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, sem documentos."));
        return;
    }
    if (parcelas() > 0) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado, já existe parcelamento."));
        return;
    }
    if (navegando()) {
        fw::Messages::inform(QStringLiteral("Atenção,\rprimeiro clique em Alterar."));
        return;
    }
    if (!dm_->cdsParcelas->isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção,\rparcelamento já existe, para mudança desfaça parcelamento."));
        return;
    }
    const iptu::AcordoIPTU acordo{cdsDados()->field(QStringLiteral("PARCELAMENTO")).asString(),
                                  cdsDados()->field(QStringLiteral("ANO")).asString()};
    // Copies the key out as text while the source row is still current; BAtivaTabelasClick below
    // closes the dataset and loses that position.
    const iptu::DebitoIPTU debito{origem->field(QStringLiteral("IDIMOVEL")).asString(),
                                  origem->field(QStringLiteral("PARCELA")).asString(),
                                  origem->field(QStringLiteral("ANO")).asString()};
    // The debt tables change here, without waiting for Salvar, while the amounts stay in the
    // edited row until it is saved. That is why cancelling is refused once a debt has been moved.
    try {
        if (paraOAcordo) iptu::MoveDebitoParaAcordo(conexao(), acordo, debito);
        else iptu::DevolveDebitoDoAcordo(conexao(), acordo, debito);
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
    // Also runs after a failed move, so the grids show what the tables really hold. It must come
    // before BCalcularClick, which adds up cdsAParcelar and would otherwise count the list as it
    // was before the move.
    BAtivaTabelasClick();
    BCalcularClick();
}

void TFrm_Parcelamento_IPTU::DBGrid3DblClick() { move(true); }

void TFrm_Parcelamento_IPTU::DBGrid4DblClick() { move(false); }

void TFrm_Parcelamento_IPTU::BCalcularClick()
{
    const core::IndicesPreco indices = core::IndicesPreco::carrega(conexao());
    if (navegando()) return;
    QList<iptu::ValorMovido> movidos;
    ClientDataset* lista = dm_->cdsAParcelar;
    // The loop walks the dataset that DBGrid4 shows, so the position is noted first and put back
    // afterwards; otherwise the grid would be left on the last debt.
    const int atual = lista->recNo();
    for (lista->first(); !lista->eof(); lista->next())
        movidos.append({lista->field(QStringLiteral("N_VALORFINAL")).asDecimal(),
                        lista->field(QStringLiteral("D_VENCIMENTO")).asDate()});
    if (atual > 0) lista->setRecNo(atual);
    // Surcharges run from each due date to Hoje(), so the same debts can give another figure on
    // another day. On 15/06/2024, 200.00 due on 17/05/2024 adds 4.00 and 100.00 due that very day
    // adds nothing.
    const iptu::EncargosAcordo e = iptu::CalculaEncargos(movidos, core::Hoje(), indices);
    // These two writes set off the total handler from declareFields. With 300.00 and 4.00,
    // N_VALORTOTAL ends at 304.00 without being set here.
    cdsDados()->field(QStringLiteral("N_APARCELAR")).setValue(QVariant::fromValue(e.aParcelar));
    cdsDados()->field(QStringLiteral("N_JUROS")).setValue(QVariant::fromValue(e.juros));
}

// Previews the schedule in the memo and stores no instalments. It gathers the facts, lets
// RecusaPrevisao judge them and prints the lines only if no refusal text comes back.
void TFrm_Parcelamento_IPTU::BitBtn5Click()
{
    ClientDataset* d = cdsDados();
    iptu::DadosPrevisao dados;
    dados.navegando = navegando();
    // While browsing, the remaining members keep their initial values; navegando alone tells
    // RecusaPrevisao that the row is not open for change.
    if (!dados.navegando) {
        dados.debitosMovidos = dm_->cdsAParcelar->isEmpty() ? 0 : dm_->cdsAParcelar->recordCount();
        // Spares the database query when no debt has been moved.
        if (dados.debitosMovidos > 0) dados.parcelasExistentes = parcelas();
        dados.parcelas = int(d->field(QStringLiteral("I_PARCELAS")).asInteger());
        dados.primeiroVencimento = d->field(QStringLiteral("D_VENCIMENTOP1")).asDate();
        dados.anoTrabalho = core::AnoTrabalho;
        dados.valorTotal = d->field(QStringLiteral("N_VALORTOTAL")).asDecimal();
    }
    const QString recusa = iptu::RecusaPrevisao(dados);
    if (!recusa.isEmpty()) {
        fw::Messages::inform(recusa);
        return;
    }
    // Lines are added below earlier previews, since the memo is not cleared. 304.00 in three
    // instalments from 31/01/2024 gives 101,34, 101,33 and 101,33: the first takes the odd cent,
    // and the dates keep to the month's end, as in 29/02/2024.
    for (const QString& linha : iptu::PrevisaoParcelas(dados.valorTotal, dados.parcelas, dados.primeiroVencimento))
        Memo1->appendPlainText(linha);
}

void TFrm_Parcelamento_IPTU::afterStateSwitch()
{
    DBGrid5->setAllColumnsColor(navegando() ? fw::ui::CorBloqueado : QColor(0xA6, 0xCA, 0xF0));  // sky blue while editing
}

// The lists belong to one agreement, so they are read again whenever the main dataset shows
// another row.
void TFrm_Parcelamento_IPTU::afterRowShown() { BAtivaTabelasClick(); }

FISCORA_REGISTER_WINDOW(TFrm_Parcelamento_IPTU)
