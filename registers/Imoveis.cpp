/*
 * Keeps the property register: TdmImoveis holds the record's SQL, defaults and field rules, and
 * TFrm_Imoveis is the form that edits it. The two share the dataset cdsDados: an edit or a search
 * window writes a field, the field's onChange looks up a name, splits the key or values the
 * property again, and the bound edits show the result. Valuation runs only while the row is being
 * inserted or edited, so browsing leaves stored amounts alone. Factor codes do not start it; the
 * form makes up for that when its register page is shown again. The factor values on the
 * parameters page are read separately, for display.
 */
#include "registers/Imoveis.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/VinculosRegistro.h"
#include "core/startup/dmPrincipal.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/AvaliacaoImovel.h"
#include "core/registers/ChaveImovel.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/SearchKey.h"
#include "registers/CertidaoImovel.h"
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using fw::data::ClientDataset;
using fw::data::Field;

namespace {

// Two decimals and at least one whole digit, so zero is shown as a number and not as a blank.
const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// One factor code of the property. The column has the same name in IMOVEIS and in the factor's own
// table, which lets preencheFator build its query from the field's name; nome is the field that
// shows the description.
struct CodigoFator {
    const char* coluna;
    const char* tabela;
    const char* nome;
};

// The last name of each entry must match an alias in the module's sqlDados, because the handler
// writes the description into that field.
const CodigoFator kCodigosFator[] = {
    {"IDCONSERVACAO", "FCONSERVACAO", "CONSERVACAO"}, {"IDPEDOLOGIA", "FPEDOLOGIA", "PEDOLOGIA"},
    {"IDTOPOGRAFIA", "FTOPOGRAFIA", "TOPOGRAFIA"},    {"IDSITUACAO", "FSITUACAO", "SITUACAO"},
    {"IDTIPOIMOVEL", "FTIPOIMOVEL", "TIPOIMOVEL"},
};

// A change to one of these values the property again. The factor code columns are left out on
// purpose: they only refresh their description.
const char* const kEntradasAvaliacao[] = {"DISTRITO", "SETOR", "ISENTOIMUNE", "NULO",
                                          "N_AREATERRENO", "N_AREACONSTRUIDA", "N_PDESCONTO"};

// The states in which a field change comes from typing or defaults, and amounts may be rewritten.
bool editando(const ClientDataset& row)
{
    return row.state() == ClientDataset::State::Insert || row.state() == ClientDataset::State::Edit;
}

// Display formats by column. The computed amounts come from the complete rule's column list, so
// they are formatted whichever rule is in force.
QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                              {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("000")}};
    for (const char* coluna : {"N_AREATERRENO", "N_AREACONSTRUIDA", "N_PDESCONTO"}) f.insert(QLatin1String(coluna), kFormatoValor);
    for (const QString& coluna : core::ColunasAvaliacao(core::RegraAvaliacao::Completa)) f.insert(coluna, kFormatoValor);
    return f;
}

}  // namespace

// The record's description for RecordModule. sqlDados ends with the shared kImovelComDescricoes,
// which has to supply the tables under the aliases A to H used in the select list. The key is
// typed by the clerk, not generated. sqlPesquisa and sqlPesquisaC must keep the columns that the
// form's searchColumns and composedColumns name.
TdmImoveis::TdmImoveis(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("IMOVEIS"),
           .keys = {{QStringLiteral("IDIMOVEL")}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.I_IDCONTRIBUINTE,\n  A.I_IDLOGRADOURO,\n  A.NUMERO,\n"
               "  A.CORRESPONDENCIA_ENDERECO,\n  A.CORRESPONDENCIA_NUMERO,\n  A.CORRESPONDENCIA_BAIRRO,\n"
               "  A.CORRESPONDENCIA_CEP,\n  A.CORRESPONDENCIA_CIDADE,\n  A.CORRESPONDENCIA_UF,\n  A.OBS,\n"
               "  A.DISTRITO,\n  A.SETOR,\n  A.QUADRA,\n  A.LOTE,\n  A.UNIDADE,\n  A.ISENTOIMUNE,\n  A.NULO,\n"
               "  A.N_AREATERRENO,\n  A.N_AREACONSTRUIDA,\n  A.N_VTERRENO,\n  A.N_VEDIFICACAO,\n  A.N_VVENAL,\n"
               "  A.N_ALIQUOTA,\n  A.N_IPTU,\n  A.N_PDESCONTO,\n  A.N_VDESCONTO,\n  A.N_IPTULIQUIDO,\n"
               "  A.N_TEXPEDIENTE,\n  A.N_TLIMPEZA,\n  A.N_TMELHORIA,\n  A.N_TAXAS,\n  A.N_IPTUTOTAL,\n"
               "  A.D_CADASTRO,\n  A.DIGITADO,\n  A.ALTERADO,\n  A.IDCONSERVACAO,\n  A.IDPEDOLOGIA,\n"
               "  A.IDTOPOGRAFIA,\n  A.IDSITUACAO,\n  A.IDTIPOIMOVEL,\n  A.TIPO,\n  A.DIVIDAATIVA_LIVRO,\n"
               "  A.DIVIDAATIVA_FOLHA,\n  A.D_DIVIDAATIVA_DATAINSC,\n  B.CONTRIBUINTE,\n  C.LOGRADOURO,\n"
               "  D.DESCRICAO AS CONSERVACAO,\n  E.DESCRICAO AS PEDOLOGIA,\n  F.DESCRICAO AS TOPOGRAFIA,\n"
               "  G.DESCRICAO AS SITUACAO,\n  H.DESCRICAO AS TIPOIMOVEL\n") +
           QLatin1String(kImovelComDescricoes),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.I_IDCONTRIBUINTE,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n"
               "  C.LOGRADOURO,\n  A.NUMERO,\n  A.ISENTOIMUNE\nFROM IMOVEIS A\n"
               "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
               "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\nORDER BY A.IDIMOVEL\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDIMOVEL,\n  I_IDCONTRIBUINTE,\n  I_IDLOGRADOURO,\n  NUMERO\n"
                                          "FROM IMOVEIS\n"),
           .newKey = fw::forms::NewKeyRule::Typed,
           // Checked again inside the delete's transaction.
           .deleteAlso = {core::GuardaVinculos(core::VinculosImovel(), QStringLiteral("IDIMOVEL"))},
           .formats = formatos(),
           .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
          parent)
{
}

// Fills a new row. The two flags and the first amounts in the list are valuation inputs, so
// assigning them can already run the valuation. Whatever the run at N_PDESCONTO writes to the
// columns listed after it, from N_VDESCONTO to N_IPTUTOTAL, is then set back to zero by the rest
// of the loop, while the columns listed before it keep the result.
void TdmImoveis::defaults(ClientDataset& row)
{
    row[QStringLiteral("CORRESPONDENCIA_BAIRRO")] = QStringLiteral("CENTRO");
    row[QStringLiteral("CORRESPONDENCIA_CEP")] = core::CEPPrefeitura;
    row[QStringLiteral("CORRESPONDENCIA_CIDADE")] = core::CidadePrefeitura;
    row[QStringLiteral("CORRESPONDENCIA_UF")] = core::UFPrefeitura;
    row[QStringLiteral("NULO")] = QStringLiteral("N");
    row[QStringLiteral("ISENTOIMUNE")] = QStringLiteral("N");
    row[QStringLiteral("D_CADASTRO")] = QDate::currentDate();
    // In this order the last valuation (at the discount) follows the clearing of the rate, so a new property
    // starts with the land rate in force.
    for (const char* coluna : {"N_AREATERRENO", "N_AREACONSTRUIDA", "N_VTERRENO", "N_VEDIFICACAO", "N_VVENAL",
                               "N_ALIQUOTA", "N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO", "N_TEXPEDIENTE",
                               "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"})
        row[QLatin1String(coluna)] = QVariant::fromValue(fw::Decimal());
    // Stored with its label, so the text must stay equal to the first item of the form's "Tipo"
    // list.
    row[QStringLiteral("TIPO")] = QStringLiteral("01 - RESIDENCIAL");
}

void TdmImoveis::declareFields(ClientDataset& row)
{
    // The handlers for the key, the two register codes and the valuation inputs ignore the field
    // they are given and read cdsDados; only the factor handler uses its argument.
    row[QStringLiteral("IDIMOVEL")].onChange = [this](Field&) { cdsDadosIDIMOVELChange(); };
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
    row[QStringLiteral("I_IDLOGRADOURO")].onChange = [this](Field&) { cdsDadosI_IDLOGRADOUROChange(); };
    for (const CodigoFator& fator : kCodigosFator) {
        // Turned into strings here and captured by value, because the handler outlives this loop.
        const QString tabela = QLatin1String(fator.tabela), nome = QLatin1String(fator.nome);
        row[QLatin1String(fator.coluna)].onChange = [this, tabela, nome](Field& codigo) { preencheFator(codigo, tabela, nome); };
    }
    // Seven inputs share one handler, which is named after the first of them. It reads the whole
    // row, so it need not know which one changed.
    for (const char* coluna : kEntradasAvaliacao) row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosDISTRITOChange(); };
    row[QStringLiteral("N_PDESCONTO")].setRange(fw::ptbr::NumberRange::percentage(2));
}

void TdmImoveis::cdsDadosIDIMOVELChange()
{
    // The key has five parts with one separator between them, 19 characters in all. For example
    // 1.002.003.0004.0005 gives district 1, sector 002, block 003, lot 0004 and unit 0005. A
    // shorter key is no error: mid() past the end returns an empty string, and that part is left
    // blank.
    const QString codigo = cdsDados->field(QStringLiteral("IDIMOVEL")).asString();
    // District and sector are both valuation inputs, so each assignment can value the property.
    // The first run still sees the old sector; the run after the sector is set sees both new
    // parts, and its amounts are the ones that stay.
    cdsDados->field(QStringLiteral("DISTRITO")).setValue(codigo.mid(0, 1));
    cdsDados->field(QStringLiteral("SETOR")).setValue(codigo.mid(2, 3));
    cdsDados->field(QStringLiteral("QUADRA")).setValue(codigo.mid(6, 3));
    cdsDados->field(QStringLiteral("LOTE")).setValue(codigo.mid(10, 4));
    cdsDados->field(QStringLiteral("UNIDADE")).setValue(codigo.mid(15, 4));
}

// An empty code names nobody; a code without a row gives an empty name.
void TdmImoveis::preencheNome(const Field& codigo, const QString& sql, const QString& colunaNome)
{
    Field& nome = cdsDados->field(colunaNome);
    // Without this test an empty code would be looked up as a number.
    if (codigo.isNull()) {
        nome.clear();
        return;
    }
    // The code is bound as an integer, so the leading zeros it is displayed with play no part in
    // the match.
    nome.setValue(lookUp(sql, {{QStringLiteral("CODIGO"), codigo.asInteger()}}));
}

// The name belongs to another table and is only shown here. The module's select brings it along
// when a row is loaded; this keeps it in step when the code changes.
void TdmImoveis::cdsDadosI_IDCONTRIBUINTEChange()
{
    preencheNome(cdsDados->field(QStringLiteral("I_IDCONTRIBUINTE")),
                 QStringLiteral("SELECT CONTRIBUINTE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = :CODIGO"),
                 QStringLiteral("CONTRIBUINTE"));
}

void TdmImoveis::cdsDadosI_IDLOGRADOUROChange()
{
    preencheNome(cdsDados->field(QStringLiteral("I_IDLOGRADOURO")),
                 QStringLiteral("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = :CODIGO"),
                 QStringLiteral("LOGRADOURO"));
}

// The code is stored four characters wide, filled on the left with "0" (a cleared code is "0000"); its
// description follows, or an empty name when it cannot be read. A factor code does not revalue the property.
void TdmImoveis::preencheFator(Field& codigo, const QString& tabela, const QString& colunaNome)
{
    const QString texto = codigo.asString();
    // Typing 7 stores 0007, and that assignment calls the handler again with four characters,
    // which passes this test and does the lookup. The outer call must then return, or the lookup
    // would run twice. Without the width test the handler would keep calling itself.
    if (texto.size() < 4) {
        codigo.setValue(texto.rightJustified(4, QLatin1Char('0')));  // runs this handler again at full width
        return;
    }
    // The code's column doubles as the key column of the factor table, so it serves in the WHERE
    // clause below.
    const QString colunaCodigo = codigo.name();
    QVariant descricao;
    try {
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // both come from kCodigosFator. The code itself is bound.
        descricao = lookUp(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :CODIGO").arg(tabela, colunaCodigo),
                           {{QStringLiteral("CODIGO"), texto}});
    } catch (const fw::Error&) {
        // A failed lookup shows no message, unlike one in the valuation: it blanks the description
        // and lets the clerk go on.
        descricao = QVariant();
    }
    cdsDados->field(colunaNome).setValue(descricao);
}

void TdmImoveis::cdsDadosDISTRITOChange()
{
    // Loading or browsing rows also passes through fields with this handler; leaving here keeps
    // the stored amounts as they were saved.
    if (!editando(*cdsDados)) return;
    // Taken once and handed to all three steps, so that the columns cleared, computed and written
    // belong to the same rule.
    const core::RegraAvaliacao regra = core::RegraAvaliacaoCampoACampo();
    // Clearing comes before the lookup. If the lookup fails, the row is left with cleared amounts
    // and not with those of the previous inputs.
    core::LimpaAvaliacao(*cdsDados, regra);
    core::ValoresAvaliacao valores;
    try {
        valores = core::ValoresAvaliacaoVigentes(*sqlBusca->connection(), core::ChavesAvaliacaoDoImovel(*cdsDados));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    // The inputs are read from the row again here. The computed amounts have no onChange in
    // declareFields, so writing them does not start another valuation.
    core::GravaAvaliacao(*cdsDados, core::AvaliaImovel(core::DadosAvaliacaoDoImovel(*cdsDados), valores, regra), regra);
}

void TdmImoveis::cdsDadosD_DIVIDAATIVA_DATAINSCSetText(const QString& texto)
{
    // The typed text goes through the shared date routine instead of being assigned to the field
    // directly.
    core::GravaDataDigitada(cdsDados->field(QStringLiteral("D_DIVIDAATIVA_DATAINSC")), texto);
}

// ---- the property form

namespace {

using fw::ui::DBComboBox;
using fw::ui::DBEdit;

const QString kPrimeiroAlterar = QStringLiteral("Atenção, procedimento cancelado, primeiro clique em Alterar.");
const QString kConcluaDigitacao = QStringLiteral("Atenção, primeiro conclua a digitação.");

QString campo(const char* nome) { return QLatin1String(nome); }

QPushButton* botao(const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    // In a dialog Enter presses an auto-default button; here Enter has to stay free for moving
    // between fields.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    // The caption decides the kind of button. Those with "..." open a search: Tab stops on them,
    // while Enter passes them by. The others take no focus and are reached by mouse or by their
    // Alt key.
    if (texto == QLatin1String("...")) {
        b->setFixedWidth(36);  // the dots with the white a caption keeps either side
        b->setFocusPolicy(Qt::TabFocus);
        b->setProperty(fw::ui::kPassedByEnter, true);
    }
    return b;
}

// A field the form only shows: silver, out of the tab order.
DBEdit* mostra(const QString& nome, fw::data::ClientDataset* dados = nullptr, const QString& coluna = {})
{
    auto* edit = DBEdit::displayOnly(nome);
    // Without a dataset the edit is returned unbound, for callers that pass it to add() together
    // with its column.
    if (dados) edit->bind(dados, coluna);
    return edit;
}

// The parts of the code: grey with white text.
DBEdit* parteCodigo(const QString& nome)
{
    DBEdit* edit = mostra(nome);
    edit->setColor(Qt::gray);
    // Starts from the edit's present palette so that only the text colour is replaced.
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, Qt::white);
    edit->setPalette(p);
    return edit;
}

// A page's edit as wide as its field's text (at most about 60 characters).
void larguraDoCampo(DBEdit* edit)
{
    // Needs the edit already bound and its mask already set. Without a mask the width is the
    // field's size plus one, held between 4 and 60: size 2 gives 4, size 40 gives 41, size 100
    // gives 60. With a mask it is the mask's length plus one. That count is multiplied by the
    // width of an N, plus 12 pixels for the frame.
    const int caracteres = edit->editMask().isEmpty() ? qBound(4, edit->field()->size() + 1, 60) : int(edit->editMask().size()) + 1;
    edit->setFixedWidth(caracteres * edit->fontMetrics().horizontalAdvance(QLatin1Char('N')) + 12);
}

DBComboBox* lista(const QString& nome, const QStringList& itens) { return (new DBComboBox(nome))->setItems(itens); }

QLabel* valorFator(const QString& nome)
{
    // Shows zero until BCalculandoClick fills in the value in force.
    auto* label = new QLabel(QStringLiteral("0,00"));
    label->setObjectName(nome);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, fw::ui::CorBloqueado);
    label->setPalette(p);
    return label;
}

fw::forms::RecordFormSettings configuracao()
{
    // K1J, the key, takes the focus on a new record because the clerk types the key; C20, the
    // observation, takes it on a change. Both are object names given in the form's constructor and
    // must change together with it. The column lists follow sqlPesquisa and sqlPesquisaC of the
    // module.
    return {.titulo = QStringLiteral("Imóveis"),
            .openingKey = {QString()},
            .focusAfterNovo = QStringLiteral("K1J"),
            .focusAfterAlterar = QStringLiteral("C20"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {{campo("IDIMOVEL"), QStringLiteral("Imóvel"), 120},
                              {campo("I_IDCONTRIBUINTE"), QStringLiteral("Cód.Contribuinte"), 130},
                              {campo("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 250},
                              {campo("CPF"), QStringLiteral("CPF"), 90},
                              {campo("CNPJ"), QStringLiteral("CNPJ"), 120},
                              {campo("LOGRADOURO"), QStringLiteral("Logradouro"), 200},
                              {campo("NUMERO"), QStringLiteral("Número"), 70},
                              {campo("ISENTOIMUNE"), QStringLiteral("Isento / Imune"), 100}},
            .composedColumns = {{campo("IDIMOVEL"), QStringLiteral("Imóvel"), 120},
                                {campo("I_IDCONTRIBUINTE"), QStringLiteral("Contribuinte"), 90},
                                {campo("I_IDLOGRADOURO"), QStringLiteral("Logradouro"), 90},
                                {campo("NUMERO"), QStringLiteral("Número"), 90}},
            // Sorted by the code the typed digits are laid into it; any other column takes the text as typed.
            .normalisers = {{campo("IDIMOVEL"), core::NormalizaChaveImovel()}},
            .maskedDocumentSearch = false};
}

// A factor on the parameters page: its code edit, pick button and search, description, and value in force.
struct FatorParametro {
    // The captions are UTF-8 and need fromUtf8; the other texts are plain ASCII.
    const char* rotulo;
    // Object name of the code edit. afterStateSwitch finds the edit again by this name.
    const char* edit;
    const char* coluna;
    // Object name of the edit that shows the description; the field it shows is colunaDescricao.
    const char* descricao;
    const char* colunaDescricao;
    // Class name of the search window that the pick button opens.
    const char* pesquisa;
    core::Fator fator;
    const char* rotuloValor;
    const char* valor;
};

// The order is shared with the pick buttons and value labels in the constructor and with the label
// array in BCalculandoClick. These are matched by index, so an entry added or moved here has to be
// added or moved there, and the loops' count of five with it.
const FatorParametro kFatores[] = {
    {"Conservação", "DBEdit24", "IDCONSERVACAO", "DBEdit25", "CONSERVACAO", "TFrm_PesquisaFConservacao",
     core::Fator::Conservacao, "Fator Conservação", "EVConservacao"},
    {"Pedologia", "DBEdit27", "IDPEDOLOGIA", "DBEdit28", "PEDOLOGIA", "TFrm_PesquisaFPedologia",
     core::Fator::Pedologia, "Fator Pedologia", "EVPedologia"},
    {"Topografia", "DBEdit30", "IDTOPOGRAFIA", "DBEdit31", "TOPOGRAFIA", "TFrm_PesquisaFTopografia",
     core::Fator::Topografia, "Fator Topografia", "EVTopografia"},
    {"Situação", "DBEdit33", "IDSITUACAO", "DBEdit34", "SITUACAO", "TFrm_PesquisaFSituacao", core::Fator::Situacao,
     "Fator Situação", "EVSituacao"},
    {"Tipo Imóvel", "DBEdit36", "IDTIPOIMOVEL", "DBEdit37", "TIPOIMOVEL", "TFrm_PesquisaFTipoImovel",
     core::Fator::TipoImovel, "Fator Tipo Imóvel", "EVTipoImovel"},
};

}  // namespace

// Builds the form over a new TdmImoveis. Fields are created in the order the clerk should reach
// them, which is not always their order on the grid, so moving an add() call can change the tab
// order. Pages come after the main fields, and the signals are connected last, when the widgets
// they refer to exist.
TFrm_Imoveis::TFrm_Imoveis(QWidget* owner) : RecordForm(owner, configuracao(), new TdmImoveis)
{
    resize(1040, 600);
    fw::data::ClientDataset* dados = cdsDados();
    const auto texto = [](const QString& nome) { return new DBEdit(nome); };
    // A read-only amount: it is shown and bound but cannot be typed into.
    const auto valor = [&](const QString& rotulo, const QString& nome, const char* coluna, int linha, int coluna_) {
        return add(rotulo, mostra(nome), QLatin1String(coluna), nullptr, linha, coluna_);
    };

    auto* chave = add(QStringLiteral("Imóvel"), texto(QStringLiteral("K1J")), campo("IDIMOVEL"), nullptr, 0, 0, 2);
    // The key reaches its field when the edit is left, so it is split and valued once as a whole
    // and not at each keystroke.
    chave->setEditMask(fw::ui::masks::ChaveImovel)->setCommitOnExit();
    const char* partes[] = {"DISTRITO", "SETOR", "QUADRA", "LOTE", "UNIDADE"};
    const char* rotulosPartes[] = {"Distrito", "Setor", "Quadra", "Lote", "Unidade"};
    // The parts become DBEdit3 to DBEdit7 in columns 2 to 6, beside the key, which spans columns 0
    // and 1.
    for (int i = 0; i < 5; ++i)
        add(QString::fromUtf8(rotulosPartes[i]), parteCodigo(QStringLiteral("DBEdit%1").arg(i + 3)),
            QLatin1String(partes[i]), nullptr, 0, 2 + i);

    // Created before the code edits because opensSearch ties each edit to its button; place() puts
    // them on the grid afterwards.
    SpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    SpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("..."));
    // The ampersand makes Alt+1 the button's shortcut, and SpeedButton9 gets Alt+2 in the same
    // way.
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), QStringLiteral("Alt+&1"));
    SpeedButton9 = botao(QStringLiteral("SpeedButton9"), QStringLiteral("Alt+&2"));
    fw::ui::opensSearch(add(QStringLiteral("Contribuinte"), texto(QStringLiteral("C24J")), campo("I_IDCONTRIBUINTE"), nullptr, 2, 0),
                        SpeedButton1);
    place(QString(), SpeedButton1, 2, 1);
    add(QString(), mostra(QStringLiteral("DBEdit8")), campo("CONTRIBUINTE"), nullptr, 2, 2, 4);
    place(QString(), SpeedButton8, 2, 6);
    fw::ui::opensSearch(add(QStringLiteral("Logradouro"), texto(QStringLiteral("C25J")), campo("I_IDLOGRADOURO"), nullptr, 4, 0),
                        SpeedButton2);
    place(QString(), SpeedButton2, 4, 1);
    add(QString(), mostra(QStringLiteral("DBEdit10")), campo("LOGRADOURO"), nullptr, 4, 2, 3);
    add(QStringLiteral("Número"), texto(QStringLiteral("C26J")), campo("NUMERO"), nullptr, 4, 5);
    place(QString(), SpeedButton9, 4, 6);

    // Both this flag and "Nulo" are valuation inputs, so choosing another value recomputes the
    // amounts.
    auto* isento = add(QStringLiteral("Isento / Imune"), lista(QStringLiteral("C21"), {"S", "N"}), campo("ISENTOIMUNE"),
                       nullptr, 6, 0);
    isento->setToolTip(QStringLiteral("O imóvel é isento ou imune ao IPTU"));
    auto* nulo = add(QStringLiteral("Nulo"), lista(QStringLiteral("C22"), {"S", "N"}), campo("NULO"), nullptr, 6, 2);
    nulo->setToolTip(QStringLiteral("O Imóvel é nulo e não gera IPTU"));
    add(QStringLiteral("Dt.Cadastro"), texto(QStringLiteral("C27")), campo("D_CADASTRO"), nullptr, 6, 3)
        ->setEditMask(fw::ui::masks::Data);
    // The whole item text is the stored value, number and label together, so rewording an item
    // would no longer match rows already saved.
    add(QStringLiteral("Tipo"),
        lista(QStringLiteral("C40J"), {"01 - RESIDENCIAL", "02 - COMERCIAL", "03 - INDUSTRIAL", "04 - SERVIÇOS",
                                       "05 - OUTRAS ATIVIDADES"}),
        campo("TIPO"), nullptr, 6, 4, 3);

    // Under the typed-venal rule the clerk types these three before the areas (the tab order keeps them there).
    DBValorTerreno = add(QStringLiteral("Vlr.Terreno"), mostra(QStringLiteral("DBValorTerreno")), campo("N_VTERRENO"),
                         nullptr, 10, 0);
    DBValorEdificacao = add(QStringLiteral("Vlr.Edificação"), mostra(QStringLiteral("DBValorEdificacao")),
                            campo("N_VEDIFICACAO"), nullptr, 10, 2);
    DBValorVenal = add(QStringLiteral("Vlr.Venal"), mostra(QStringLiteral("DBValorVenal")), campo("N_VVENAL"), nullptr, 10, 3);
    add(QStringLiteral("Área Terreno"), texto(QStringLiteral("C28")), campo("N_AREATERRENO"), nullptr, 8, 0);
    add(QStringLiteral("Área Construída"), texto(QStringLiteral("C29")), campo("N_AREACONSTRUIDA"), nullptr, 8, 2);
    add(QStringLiteral("% Desconto"), texto(QStringLiteral("c100")), campo("N_PDESCONTO"), nullptr, 8, 3);
    valor(QStringLiteral("Alíquota %"), QStringLiteral("DBAliquota"), "N_ALIQUOTA", 10, 4);
    valor(QStringLiteral("IPTU"), QStringLiteral("DBIptu"), "N_IPTU", 10, 5);
    valor(QStringLiteral("Vlr.Desconto"), QStringLiteral("DBEdit19"), "N_VDESCONTO", 10, 6);
    valor(QStringLiteral("IPTU Líquido"), QStringLiteral("DBIptuLiquido"), "N_IPTULIQUIDO", 12, 0);
    valor(QStringLiteral("Tx.Expediente"), QStringLiteral("DBTaxaExpediente"), "N_TEXPEDIENTE", 12, 2);
    valor(QStringLiteral("Tx.Limpeza"), QStringLiteral("DBTaxaLimpeza"), "N_TLIMPEZA", 12, 3);
    valor(QStringLiteral("Tx.Melhoria"), QStringLiteral("DBTaxaMelhoria"), "N_TMELHORIA", 12, 4);
    valor(QStringLiteral("Taxas"), QStringLiteral("DBTaxasTotal"), "N_TAXAS", 12, 5);
    valor(QStringLiteral("Total"), QStringLiteral("DBValorTotal"), "N_IPTUTOTAL", 12, 6);
    add(QStringLiteral("Observação"), texto(QStringLiteral("C20")), campo("OBS"), nullptr, 14, 0, 6);
    BitBtn5 = botao(QStringLiteral("BitBtn5"), QStringLiteral("&IPTU"));
    place(QString(), BitBtn5, 14, 6);
    // Stays disabled when the window it opens is not registered in this program.
    BitBtn5->setEnabled(core::FeatureRegistry::has(QStringLiteral("TFrm_MostraIPTU")));
    // Out of the tab order until abreValoresDigitados turns typed values on; afterStateSwitch then
    // gives them the focus back.
    for (DBEdit* digitado : {DBValorTerreno, DBValorEdificacao, DBValorVenal}) digitado->setFocusPolicy(Qt::NoFocus);

    // "Dados Correspôndencia" and "Inscrição de Dívida Ativa": edits under their captions.
    const auto pagina = [&](const QString& nome, const QString& titulo,
                            const QList<std::tuple<const char*, const char*, const char*, QString>>& campos) {
        QWidget* p = addPage(nome, titulo, fw::forms::PagePlace::AfterSearches);
        auto* grade = new QGridLayout(p);
        int linha = 0;
        for (const auto& [rotulo, edit, coluna, mascara] : campos) {
            auto* e = new DBEdit(QLatin1String(edit), p);
            // Binding and mask come before larguraDoCampo, which reads both to work out the width.
            e->bind(dados, QLatin1String(coluna));
            if (!mascara.isEmpty()) e->setEditMask(mascara);
            labelField(e->field(), QString::fromUtf8(rotulo));
            larguraDoCampo(e);
            auto* label = new QLabel(QString::fromUtf8(rotulo), p);
            label->setBuddy(e);
            // Each field takes two grid rows, caption above edit. Six fields fill rows 0 to 11 and
            // leave linha at 12.
            grade->addWidget(label, linha++, 0);
            grade->addWidget(e, linha++, 0, Qt::AlignLeft);
        }
        // The empty row after the last field takes the spare height and keeps the fields together
        // at the top.
        grade->setRowStretch(linha, 1);
        return p;
    };
    TabSheet1 = pagina(QStringLiteral("TabSheet1"), QStringLiteral("Dados Correspôndencia"),
                       {{"Endereço", "C30", "CORRESPONDENCIA_ENDERECO", {}},
                        {"Número", "C31", "CORRESPONDENCIA_NUMERO", {}},
                        {"CEP", "C32", "CORRESPONDENCIA_CEP", fw::ui::masks::CEP},
                        {"Bairro", "C33", "CORRESPONDENCIA_BAIRRO", {}},
                        {"Cidade", "C34", "CORRESPONDENCIA_CIDADE", {}},
                        {"UF", "C35", "CORRESPONDENCIA_UF", {}}});

    // "Parâmetros": the factor codes with their pick buttons and descriptions, and the values in force.
    TabSheet2 = addPage(QStringLiteral("TabSheet2"), QStringLiteral("Parâmetros"), fw::forms::PagePlace::AfterSearches);
    auto* parametros = new QGridLayout(TabSheet2);
    const auto valorEmVigor = [&](const QString& rotulo, const QString& nome, int linha) {
        parametros->addWidget(new QLabel(rotulo, TabSheet2), linha, 5);
        QLabel* label = valorFator(nome);
        parametros->addWidget(label, linha, 6);
        return label;
    };
    parametros->addWidget(new QLabel(QStringLiteral("Distrito / Setor"), TabSheet2), 0, 0);
    parametros->addWidget(mostra(QStringLiteral("DBEdit22"), dados, campo("DISTRITO")), 0, 1);
    parametros->addWidget(mostra(QStringLiteral("DBEdit23"), dados, campo("SETOR")), 0, 3);
    EVLocalizacao = valorEmVigor(QStringLiteral("Fator Localização"), QStringLiteral("EVLocalizacao"), 0);
    // Each assignment sets the member and fills the array at once, in the order of kFatores.
    QPushButton* picks[] = {SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("...")),
                            SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("...")),
                            SpeedButton5 = botao(QStringLiteral("SpeedButton5"), QStringLiteral("...")),
                            SpeedButton6 = botao(QStringLiteral("SpeedButton6"), QStringLiteral("...")),
                            SpeedButton7 = botao(QStringLiteral("SpeedButton7"), QStringLiteral("..."))};
    // Addresses of the members, because the labels do not exist yet: the loop below creates each
    // one and stores it through its pointer.
    QLabel** valores[] = {&EVConservacao, &EVPedologia, &EVTopografia, &EVSituacao, &EVTipoImovel};
    // Row 0 holds the location, so the five factors take rows 1 to 5, the land value row 6, and
    // the stretch goes to row 7.
    int linha = 1;
    for (int i = 0; i < 5; ++i, ++linha) {
        const FatorParametro& f = kFatores[i];
        auto* codigo = new DBEdit(QLatin1String(f.edit), TabSheet2);
        codigo->bind(dados, QLatin1String(f.coluna));
        codigo->setCommitOnExit();  // the code is filled with "0" when it is whole
        codigo->setColor(fw::ui::CorEditavel);
        larguraDoCampo(codigo);
        auto* rotulo = new QLabel(QString::fromUtf8(f.rotulo), TabSheet2);
        rotulo->setBuddy(codigo);  // the name a screen reader says for the box
        parametros->addWidget(rotulo, linha, 0);
        parametros->addWidget(codigo, linha, 1);
        parametros->addWidget(picks[i], linha, 2);
        // Tab goes from each code to its "...", then to the next code; the page opens on the first code.
        setTabOrder(codigo, picks[i]);
        fw::ui::opensSearch(codigo, picks[i]);
        parametros->addWidget(mostra(QLatin1String(f.descricao), dados, QLatin1String(f.colunaDescricao)), linha, 3);
        *valores[i] = valorEmVigor(QString::fromUtf8(f.rotuloValor), QLatin1String(f.valor), linha);
        const QString pesquisa = QLatin1String(f.pesquisa), coluna = QLatin1String(f.coluna);
        connect(picks[i], &QPushButton::clicked, this, [this, pesquisa, coluna] { escolhe(pesquisa, coluna); });
        // QLineEdit sends textChanged for text set by the program as well as for typing, so
        // showing another record refreshes the values too. While another page is in front the
        // queries are spared; the page-change handler below reads the values when this page comes
        // up.
        connect(codigo, &QLineEdit::textChanged, this, [this] {
            if (PageControl1->currentWidget() == TabSheet2) BCalculandoClick();
        });
    }
    EVTipoImovelTerreno = valorEmVigor(QStringLiteral("Terreno"), QStringLiteral("EVTipoImovelTerreno"), linha++);
    parametros->setRowStretch(linha, 1);
    parametros->setColumnStretch(3, 1);
    BCalculando = botao(QStringLiteral("BCalculando"), QStringLiteral("cálculo"));
    // botao() creates the button without a parent, so it is given one here, which also makes the
    // page its owner. It stays hidden; the page and the code edits call its handler directly.
    BCalculando->setParent(TabSheet2);
    BCalculando->hide();

    TabSheet3 = pagina(QStringLiteral("TabSheet3"), QStringLiteral("Inscrição de Dívida Ativa"),
                       {{"Livro", "C701", "DIVIDAATIVA_LIVRO", {}},
                        {"Folha", "C702", "DIVIDAATIVA_FOLHA", {}},
                        {"Dt.Inscrição", "C703", "D_DIVIDAATIVA_DATAINSC", fw::ui::masks::Data}});

    PopupMenu1 = addPopupMenu();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CNDCertidoNegativadeDbitos1 = PopupMenu1->addAction(QStringLiteral("CND - Certidão Negativa de Débitos"));
    CNDCertidoNegativadeDbitos1->setObjectName(QStringLiteral("CNDCertidoNegativadeDbitos1"));
    BCIBoletimdeCadastramentoImobilirio1 = PopupMenu1->addAction(QStringLiteral("B C I - Boletim de Cadastramento Imobiliário"));
    BCIBoletimdeCadastramentoImobilirio1->setObjectName(QStringLiteral("BCIBoletimdeCadastramentoImobilirio1"));
    // Marks the certificate as the form's main printout, ahead of the other menu entry.
    fw::ui::setMainPrintout(this, CNDCertidoNegativadeDbitos1);

    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { escolhe(QStringLiteral("TFrm_PesquisaContribuinte"), campo("I_IDCONTRIBUINTE")); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { escolhe(QStringLiteral("TFrm_PesquisaLogradouro"), campo("I_IDLOGRADOURO")); });
    connect(SpeedButton8, &QPushButton::clicked, this, &TFrm_Imoveis::SpeedButton8Click);
    connect(SpeedButton9, &QPushButton::clicked, this, &TFrm_Imoveis::SpeedButton9Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_Imoveis::BitBtn5Click);
    connect(BCalculando, &QPushButton::clicked, this, &TFrm_Imoveis::BCalculandoClick);
    connect(CNDCertidoNegativadeDbitos1, &QAction::triggered, this, &TFrm_Imoveis::CNDCertidoNegativadeDbitos1Click);
    connect(BCIBoletimdeCadastramentoImobilirio1, &QAction::triggered, this,
            &TFrm_Imoveis::BCIBoletimdeCadastramentoImobilirio1Click);
    connect(DBValorVenal, &DBEdit::exited, this, &TFrm_Imoveis::DBValorVenalExit);
    // Coming back to the register page values the row again, and coming to the parameters page
    // reads the factor values again.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* pagina = PageControl1->widget(indice);
        if (pagina == TabCadastro) TabCadastroShow();
        else if (pagina == TabSheet2) BCalculandoClick();
    });
}

bool TFrm_Imoveis::digitando() const
{
    const auto estado = cdsDados()->state();
    return estado == fw::data::ClientDataset::State::Insert || estado == fw::data::ClientDataset::State::Edit;
}

QString TFrm_Imoveis::idImovel() const
{
    const fw::data::ClientDataset& dados = *cdsDados();
    // A new row that is not yet posted counts as a row even if the dataset reports itself empty.
    // With no row at all the result is an empty string and the field is not read.
    if (!dados.isActive() || (dados.isEmpty() && !digitando())) return QString();
    return dados.field(campo("IDIMOVEL")).asString();
}

void TFrm_Imoveis::escolhe(const QString& pesquisa, const QString& coluna)
{
    // The pick buttons stay enabled while a record is only shown, so the state is tested here
    // before a search is opened.
    if (!digitando()) {
        fw::Messages::inform(kPrimeiroAlterar);
        return;
    }
    // The field is left as it was when the search returns false. Assigning the chosen key fires
    // the field's onChange, which fetches the name or description.
    if (core::abrePesquisa(pesquisa, this)) cdsDados()->field(coluna).setValue(core::RetornoPesquisa[0]);
}

void TFrm_Imoveis::SpeedButton8Click()
{
    // Hands over the dataset with the name of the code column, so the contributors' window can
    // work with this row's code.
    core::usaRegistro(QStringLiteral("TFrm_Contribuintes"), this, *cdsDados(), campo("I_IDCONTRIBUINTE"),
                      campo("I_IDCONTRIBUINTE"));
}

void TFrm_Imoveis::SpeedButton9Click()
{
    core::usaRegistro(QStringLiteral("TFrm_Logradouros"), this, *cdsDados(), campo("I_IDLOGRADOURO"),
                      campo("I_IDLOGRADOURO"));
}

// The factor values in force today for the row's codes; only shown, the stored amounts stay as they are.
void TFrm_Imoveis::BCalculandoClick()
{
    const fw::data::ClientDataset& dados = *cdsDados();
    // The same test for a usable row as in idImovel; without one the codes below are passed as
    // empty strings.
    const bool temLinha = dados.isActive() && (!dados.isEmpty() || digitando());
    const auto texto = [&](const char* coluna) { return temLinha ? dados.field(QLatin1String(coluna)).asString() : QString(); };
    const auto mostraValor = [](QLabel* label, const fw::Decimal& valor) {
        label->setText(fw::ptbr::formatMask(valor, QStringLiteral("###,###,##0.00")));
    };
    // One try around all the lookups, so a failing connection gives a single message and not one
    // for each factor.
    try {
        fw::data::Connection& conexao = *dm()->sqlBusca->connection();
        // Location is the one factor found by two keys, district and sector; the others have a
        // single code.
        mostraValor(EVLocalizacao, core::FatorVigente(conexao, core::Fator::Localizacao, {texto("DISTRITO"), texto("SETOR")}));
        QLabel* valores[] = {EVConservacao, EVPedologia, EVTopografia, EVSituacao, EVTipoImovel};
        for (int i = 0; i < 5; ++i)
            mostraValor(valores[i], core::FatorVigente(conexao, kFatores[i].fator, {texto(kFatores[i].coluna)}));
        // The land value comes from the property-type table too, but under a fixed code, whatever
        // type the row has.
        mostraValor(EVTipoImovelTerreno, core::FatorVigente(conexao, core::Fator::TipoImovel, {core::CodigoFatorTerreno}));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

void TFrm_Imoveis::BitBtn5Click()
{
    // The window receives the property's key under the name UM, as the registration form report
    // below does.
    core::abreJanela(QStringLiteral("TFrm_MostraIPTU"), this, {{QStringLiteral("UM"), idImovel()}});
}

void TFrm_Imoveis::CNDCertidoNegativadeDbitos1Click()
{
    // The editing state is passed along and not tested here, unlike in the next handler, which
    // refuses by itself.
    registers::EmiteCertidaoImovel(this, idImovel(), registers::OrigemCertidao::CadastroImovel, digitando());
}

void TFrm_Imoveis::BCIBoletimdeCadastramentoImobilirio1Click()
{
    // The report is given just the key, so a row still being typed has to be finished first.
    if (digitando()) {
        fw::Messages::inform(kConcluaDigitacao);
        return;
    }
    core::FeatureRegistry::showReport(QStringLiteral("TFrm_Documento29"), this, {{QStringLiteral("UM"), idImovel()}});
}

// Showing the register page while the row is typed values it again: amounts a factor-code change left behind
// are brought up to date here.
void TFrm_Imoveis::TabCadastroShow()
{
    if (!digitando()) return;
    fw::data::Field& area = cdsDados()->field(campo("N_AREATERRENO"));
    // Assigning the same value again is deliberate: it fires the onChange of a valuation input and
    // so runs cdsDadosDISTRITOChange without altering the area.
    area.setValue(area.value());
}

void TFrm_Imoveis::abreValoresDigitados()
{
    // Where the client does not type the venal value, nothing changes and the three edits stay
    // display-only.
    if (!core::ClienteDigitaValorVenal()) return;
    valoresDigitados_ = true;
    // Applied at once, so the three edits open up now and do not wait for the next change of
    // state.
    afterStateSwitch();
}

void TFrm_Imoveis::afterStateSwitch()
{
    // While the row is only shown, "Parâmetros" is there to be read: each factor's code box takes the focus,
    // read-only, to be read and copied, so Ctrl+Tab onto the page lands in the first code as it does while the row
    // is typed. Its "..." stays on the Tab road, as every enabled control of a window is.
    if (!digitando())
        for (const FatorParametro& f : kFatores)
            if (auto* codigo = findChild<DBEdit*>(QLatin1String(f.edit))) codigo->setFocusPolicy(Qt::StrongFocus);
    // From here on it concerns the typed-value rule alone; the focus of the factor codes above is
    // set under either rule.
    if (!valoresDigitados_) return;
    for (DBEdit* edit : {DBValorTerreno, DBValorEdificacao, DBValorVenal}) {
        // Set again at each switch: the edits accept typing while the row is inserted or edited
        // and are read-only otherwise, yet keep the focus in both cases.
        edit->setReadOnlyState(!digitando());
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setColor(fw::ui::CorEditavel);
    }
}

void TFrm_Imoveis::DBValorVenalExit()
{
    // Moves on to the land area, the next input under the typed-value rule. While the record is
    // only shown, the focus is left to go where the user sent it.
    if (valoresDigitados_ && digitando())
        if (auto* area = findChild<QWidget*>(QStringLiteral("C28"))) area->setFocus();
}

bool TFrm_Imoveis::confirmDeletion()
{
    // Asks before the deletion starts, so the clerk gets the answer early. The module's deleteAlso
    // uses the same VinculosImovel list, so a link added there is covered by both checks.
    return core::PermiteExclusaoSemVinculos(*core::dmPrincipal()->KDConnection, core::VinculosImovel(),
                                            cdsDados()->field(QStringLiteral("IDIMOVEL")).value(), QStringLiteral("O imóvel"));
}

FISCORA_REGISTER_WINDOW(TFrm_Imoveis)
