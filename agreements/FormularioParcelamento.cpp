/*
 * Drives an agreement through a three-page wizard: pick the debtor, move the unpaid debts in, then
 * work out totals and generate instalments. Progress is not stored as a status but read from the
 * data: a header row means step one is done, a totals row step two, an instalment row step three.
 * Most actions therefore reload the dependent datasets first, derive the three flags, and refuse
 * when the order is broken. Single-row changes go through one edit-post-store helper, while moves,
 * generation and cancellation run as batch runs on the module's connection and are followed by a
 * reload. The instalment menu settles, reopens, recalculates and prints from the selected row.
 */
#include "agreements/FormularioParcelamento.h"
#include "agreements/MovimentoDividas.h"
#include "agreements/PassosParcelamento.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/debts/Frm_ProximoVencimento.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/debts/Frm_Super1.h"
#include "core/registers/ValoresVigentes.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/runs/BatchRun.h"
#include "framework/Error.h"
#include "framework/ui/EditMask.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Messages.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/SearchKey.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

using fw::data::ClientDataset;
using fw::forms::SearchColumn;
using fw::ui::DBEdit;

namespace agreements {
namespace {

// A prefix: the reason for the refusal is appended after its two line breaks.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");
// The two codes tell where a save broke: 1 while storing in the database, 2 while editing or
// posting the row in memory.
const QString kCodigo1 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(1)");
const QString kCodigo2 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(2)");
const QString kPasso1 = QStringLiteral("1 - Apura valor a parcelar, multa e juros");
const QString kPasso2 = QStringLiteral("2 - Informa Desconto, Quant.Parcelas e Data 1ª Parcela");
const QString kPasso3 = QStringLiteral("3 - Gera Parcelamento");
const QString kPasso4 = QStringLiteral("4 - Cancela Parcelas Geradas");
const QString kParcelasInvalidas = QStringLiteral("Quantidade de parcelas inválida.");
// Stands alone, without a reason after it, and is shown when there is no instalment to act on.
const QString kSemParcela = QStringLiteral("Atenção, procedimento cancelado.");
const QString kDocumentoPago = QStringLiteral("Documento pago.");
const QString kDocumentoEmAberto = QStringLiteral("Documento em aberto.");

// Giving up is kept apart from failing, so that a clerk who closes a dialog gets no error message.
enum class Gravacao { Gravada, Desistiu, Falhou };

// Puts the current row in edit, lets `altera` change it (false: it gave up, the edit is dropped), posts and stores
// it. A failure leaves its text by its code in `falha`, the edit dropped and the change still pending.
Gravacao grava(ClientDataset& dados, const std::function<bool(ClientDataset&)>& altera, QString& falha)
{
    // Covers the edit, the caller's change and the post. An exception from any of the three gets
    // code 2 and skips the store below.
    try {
        dados.edit();
        if (!altera(dados)) {
            dados.cancel();
            return Gravacao::Desistiu;
        }
        dados.post();
    } catch (const fw::Error& erro) {
        falha = kCodigo2 + QLatin1Char('\r') + erro.message();
    }
    // The text doubles as the success flag of the first stage, so callers must pass it in empty;
    // with old text in it the row would be posted but not stored.
    if (falha.isEmpty()) {
        try {
            // A store can fail in two ways, by a result that carries reasons or by an exception,
            // and both end in a text with code 1.
            const fw::data::ApplyResult gravado = dados.applyUpdates();
            if (gravado.ok()) return Gravacao::Gravada;
            falha = kCodigo1 + QLatin1Char('\r') + gravado.reasons.join(QLatin1Char('\r'));
        } catch (const fw::Error& erro) {
            falha = kCodigo1 + QLatin1Char('\r') + erro.message();
        }
    }
    // After a failed post the row is still being edited and must be released. After a failed store
    // it is normally back in browse and there is nothing to cancel; the posted change then waits
    // for the caller's cancelUpdates.
    if (dados.state() != ClientDataset::State::Browse) dados.cancel();
    return Gravacao::Falhou;
}

bool confirmaPasso(const QString& passo)
{
    // Quotes the step's own caption, so the question names the same text as the button just
    // pressed.
    return fw::Messages::ask(QStringLiteral("Confirma procedimento (%1) ?").arg(passo), fw::Button::No);
}

// Wraps the amount as its own type, so a field receives fw::Money and not a floating-point number.
QVariant dinheiro(const fw::Money& valor) { return QVariant::fromValue(valor); }

fw::forms::RecordFormSettings configuracao(const FamiliaParcelamento& f, const VarianteFormulario& v)
{
    // The agreement number leads the search columns for every family; the variant's own columns
    // follow it.
    QList<SearchColumn> pesquisa{{QStringLiteral("IDREGISTRO"), QStringLiteral("Parcelamento"), 80}};
    pesquisa += v.colunasPesquisa;
    // Called while the base class is being constructed, so it works from its two arguments alone
    // and touches no member of the form. The last entry ties the read-only taxpayer name to the
    // key edit C1J, where the clerk can actually supply it.
    return {.titulo = f.Titulo,
            .openingKey = {QStringLiteral("000001")},
            .focusAfterNovo = QStringLiteral("C1J"),
            .focusAfterAlterar = QStringLiteral("C1J"),
            // A header saved, the clerk brings the debts in.
            .focusAfterSave = QStringLiteral("BTraz"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchPages = fw::forms::SearchPages::SimpleOnly,
            .searchColumns = pesquisa,
            .normalisers = {{QStringLiteral("IDREGISTRO"), fw::forms::zeroFill(6)}},
            .ownPagesWhileBrowsingOnly = true,
            .mandatoryFilledBy = {{QStringLiteral("FIXO2J"), QStringLiteral("C1J")}}};
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // In a Qt dialog an auto-default button can be pressed by Enter; with this off, Enter does not
    // start a step by accident.
    b->setAutoDefault(false);
    return b;
}

// A read-only edit of a field, grey, out of the tab order.
DBEdit* leitura(const QString& nome, ClientDataset* dataset, const QString& campo, QWidget* pai = nullptr)
{
    auto* edit = DBEdit::displayOnly(nome, pai);
    edit->bind(dataset, campo);
    return edit;
}

fw::ui::DBGrid* grade(const QString& nome, ClientDataset* dataset, const QList<SearchColumn>& colunas, QWidget* pai)
{
    auto* g = new fw::ui::DBGrid(nome, dataset, pai);
    // Takes the field, title and width from the search-column type, so one list of the variant can
    // serve as grid columns without being written twice.
    QList<fw::ui::DBGrid::Column> mostradas;
    for (const SearchColumn& c : colunas) mostradas.append({c.field, c.title, c.width});
    g->setColumns(mostradas);
    return g;
}

// The audit columns of the totals row.
void auditoriaTotais(QVBoxLayout* layout, ClientDataset* totais, QWidget* pagina, const QString& sufixo)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Digitado por :"), pagina), 0, 0);
    // The suffix keeps object names apart, because both pages show the same two fields:
    // DBEditDigitado2 on the second page, DBEditDigitado3 on the third.
    grid->addWidget(leitura(QStringLiteral("DBEditDigitado") + sufixo, totais, QStringLiteral("DIGITADO"), pagina), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Última alteração realizada por :"), pagina), 1, 0);
    grid->addWidget(leitura(QStringLiteral("DBEditAlterado") + sufixo, totais, QStringLiteral("ALTERADO"), pagina), 1, 1);
    layout->addLayout(grid);
}

}  // namespace

FormularioParcelamento::FormularioParcelamento(QWidget* owner, ModuloParcelamento* modulo, VarianteFormulario variante)
    : RecordForm(owner, configuracao(modulo->familia(), variante), modulo), modulo_(modulo), variante_(std::move(variante))
{
    // By now the variant has been moved into variante_, so the body must use the member and not
    // the parameter. The base class got its settings from the parameter before that move, as bases
    // are initialised before members.
    const FamiliaParcelamento& f = modulo_->familia();
    resize(900, 620);
    PageControl1->setTabText(0, QStringLiteral("1º Passo"));

    // "1º Passo": the number, the debtor key typed by the clerk and the debtor's fields the module looks up.
    add(QStringLiteral("Parcelamento"), leitura(QStringLiteral("EditRegistro"), cdsDados(), QString()),
        QStringLiteral("IDREGISTRO"), nullptr, 0, 0);
    auto* chave = new DBEdit(QStringLiteral("C1J"));
    chave->setCommitOnExit(true);
    // Only IPTU has this key form; the other families take the key as typed.
    if (f.Forma == FormaChave::MascaraImovel) chave->setEditMask(fw::ui::masks::ChaveImovel);
    add(variante_.rotuloChave, chave, f.ChaveDevedor, nullptr, 2, 0);
    SpeedButton1 = botao(nullptr, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    SpeedButton1->setFixedWidth(36);  // the dots with the white a caption keeps either side, as on every form
    SpeedButton1->setFocusPolicy(Qt::TabFocus);
    SpeedButton1->setProperty(fw::ui::kPassedByEnter, true);
    fw::ui::opensSearch(chave, SpeedButton1);
    place(QString(), SpeedButton1, 2, 1);
    add(QStringLiteral("Código"), leitura(QStringLiteral("EditCodigo"), cdsDados(), QString()),
        QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 4, 0);
    // Mandatory though read-only: a header is saved only for a debtor the module found (the debtor key fills it).
    add(QStringLiteral("Contribuinte"), leitura(QStringLiteral("FIXO2J"), cdsDados(), QString()),
        QStringLiteral("CONTRIBUINTE"), nullptr, 4, 1, 3);
    // Lays the variant's fields out four to a row from row 6 on, stepping two rows at a time. The
    // sixth field, i = 5, lands in row 8, column 1 and is named EditDevedor6.
    for (int i = 0; i < variante_.camposDevedor.size(); ++i) {
        const SearchColumn& c = variante_.camposDevedor[i];
        add(c.title, leitura(QStringLiteral("EditDevedor%1").arg(i + 1), cdsDados(), QString()), c.field, nullptr,
            6 + 2 * (i / 4), i % 4);
    }
    connect(SpeedButton1, &QPushButton::clicked, this, &FormularioParcelamento::SpeedButton1Click);

    // "2º Passo": the debts moved in and back.
    TabPasso2 = addPage(QStringLiteral("TabPasso2"), QStringLiteral("2º Passo"));
    auto* passo2 = new QVBoxLayout(TabPasso2);
    passo2->addWidget(faixa(TabPasso2));
    auto* movimento = new QHBoxLayout;
    BTraz = botao(TabPasso2, QStringLiteral("BTraz"), QStringLiteral("&Traz dívida ativa"));
    BDevolve = botao(TabPasso2, QStringLiteral("BDevolve"), QStringLiteral("&Devolve dívida ativa"));
    Gauge1 = new QProgressBar(TabPasso2);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    movimento->addWidget(BTraz);
    movimento->addWidget(BDevolve);
    movimento->addWidget(Gauge1, 1);
    passo2->addLayout(movimento);
    auto* grades = new QGridLayout;
    grades->addWidget(new QLabel(QStringLiteral("Origem"), TabPasso2), 0, 0);
    grades->addWidget(new QLabel(QStringLiteral("Destino"), TabPasso2), 0, 1);
    // Both grids use the same columns, so a debt looks alike before and after its move.
    DBGridOrigem = grade(QStringLiteral("DBGridOrigem"), modulo_->cdsOrigem, variante_.colunasDividas, TabPasso2);
    DBGridDestino = grade(QStringLiteral("DBGridDestino"), modulo_->cdsDestino, variante_.colunasDividas, TabPasso2);
    grades->addWidget(DBGridOrigem, 1, 0);
    grades->addWidget(DBGridDestino, 1, 1);
    passo2->addLayout(grades, 1);
    auditoriaTotais(passo2, modulo_->cdsDados2, TabPasso2, QStringLiteral("2"));
    auto* ocultos = new QHBoxLayout;
    Botao_TrazOuDevolve = botao(TabPasso2, QStringLiteral("Botao_TrazOuDevolve"), QStringLiteral("Traz ou Devolve"));
    Botao_ExistePasso1 = botao(TabPasso2, QStringLiteral("Botao_ExistePasso1"), QStringLiteral("Existe 1º Passo"));
    Botao_ExistePasso2 = botao(TabPasso2, QStringLiteral("Botao_ExistePasso2"), QStringLiteral("Existe 2º Passo"));
    Botao_ExistePasso3 = botao(TabPasso2, QStringLiteral("Botao_ExistePasso3"), QStringLiteral("Existe 3º Passo"));
    // These buttons are never shown. Their click handlers compute the step flags and button
    // states, and the code below calls those handlers directly as plain methods.
    for (QPushButton* b : {Botao_TrazOuDevolve, Botao_ExistePasso1, Botao_ExistePasso2, Botao_ExistePasso3}) {
        b->hide();
        ocultos->addWidget(b);
    }
    passo2->addLayout(ocultos);
    connect(BTraz, &QPushButton::clicked, this, &FormularioParcelamento::BTrazClick);
    connect(BDevolve, &QPushButton::clicked, this, &FormularioParcelamento::BDevolveClick);
    connect(Botao_TrazOuDevolve, &QPushButton::clicked, this, &FormularioParcelamento::Botao_TrazOuDevolveClick);
    connect(Botao_ExistePasso1, &QPushButton::clicked, this, &FormularioParcelamento::Botao_ExistePasso1Click);
    connect(Botao_ExistePasso2, &QPushButton::clicked, this, &FormularioParcelamento::Botao_ExistePasso2Click);
    connect(Botao_ExistePasso3, &QPushButton::clicked, this, &FormularioParcelamento::Botao_ExistePasso3Click);

    // "3º Passo": the totals and the instalments.
    TabPasso3 = addPage(QStringLiteral("TabPasso3"), QStringLiteral("3º Passo"));
    auto* passo3 = new QVBoxLayout(TabPasso3);
    passo3->addWidget(faixa(TabPasso3));
    auto* passos = new QHBoxLayout;
    // The ampersand is added here and not in the constant, since the same text is quoted in the
    // confirmation. It makes the leading digit the shortcut, so Alt+1 to Alt+4 reach the four
    // steps.
    SpeedButton2 = botao(TabPasso3, QStringLiteral("SpeedButton2"), u'&' + kPasso1);
    SpeedButton3 = botao(TabPasso3, QStringLiteral("SpeedButton3"), u'&' + kPasso2);
    SpeedButton4 = botao(TabPasso3, QStringLiteral("SpeedButton4"), u'&' + kPasso3);
    SpeedButton5 = botao(TabPasso3, QStringLiteral("SpeedButton5"), u'&' + kPasso4);
    for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) passos->addWidget(b);
    Gauge2 = new QProgressBar(TabPasso3);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    passos->addWidget(Gauge2, 1);
    passo3->addLayout(passos);
    auto* totais = new QGridLayout;
    const struct {
        const char* rotulo;
        const char* nome;
        const char* campo;
    } camposTotais[] = {{"Valor a Parcelar", "DBEditValor", "N_VALOR"},
                        {"Multa", "DBEditMulta", "N_MULTA"},
                        {"Juros", "DBEditJuros", "N_JUROS"},
                        {"Desconto", "CampoDesconto", "N_DESCONTO"},
                        {"Valor Total", "DBEditValorFinal", "N_VALORFINAL"},
                        {"Quantidade Parcelas", "CampoQuantidade", "I_PARCELAS"},
                        {"Dt.Vencimento 1ª Parcela", "CampoVencimento1", "D_VENCIMENTO1"},
                        {"Dt.Emissão", "CampoEmissao", "D_EMISSAO"}};
    int coluna = 0;
    // Label and edit share a column, label in row 0 and edit in row 1; the counter moves on only
    // with the edit. Captions are read as UTF-8 because of accents such as "Dt.Emissão", while
    // object and field names are plain ASCII.
    for (const auto& c : camposTotais) {
        totais->addWidget(new QLabel(QString::fromUtf8(c.rotulo), TabPasso3), 0, coluna);
        totais->addWidget(leitura(QLatin1String(c.nome), modulo_->cdsDados2, QLatin1String(c.campo), TabPasso3), 1, coluna++);
    }
    passo3->addLayout(totais);
    DBGridParcelas = grade(QStringLiteral("DBGridParcelas"), modulo_->cdsParcelas,
                           {{QStringLiteral("PARCELAMENTO"), QStringLiteral("Parcelamento")},
                            {QStringLiteral("ANO"), QStringLiteral("Ano")},
                            {QStringLiteral("PARCELA"), QStringLiteral("Parcela")},
                            {QStringLiteral("N_VALOR"), QStringLiteral("Valor")},
                            {QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("Tx.Expediente")},
                            {QStringLiteral("N_MULTA"), QStringLiteral("Multa")},
                            {QStringLiteral("N_JUROS"), QStringLiteral("Juros")},
                            {QStringLiteral("N_DESCONTO"), QStringLiteral("Desconto")},
                            {QStringLiteral("N_VALORFINAL"), QStringLiteral("Valor Final")},
                            {QStringLiteral("D_VENCIMENTO"), QStringLiteral("Dt.Vencimento")},
                            {QStringLiteral("N_PAGAMENTO"), QStringLiteral("Valor Pago")},
                            {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Dt.Pagamento")},
                            {QStringLiteral("D_LIBERACAO"), QStringLiteral("Dt.Liberação")}},
                           TabPasso3);
    passo3->addWidget(DBGridParcelas, 1);
    auditoriaTotais(passo3, modulo_->cdsDados2, TabPasso3, QStringLiteral("3"));
    PopupMenu1 = addPopupMenu(DBGridParcelas);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char*, const char*> itens[] = {
        {"BoletosGeralsomenteosapagar1", "Boletos - Geral (somente os a pagar)"},
        {"BoletoIndividual1", "Boleto - Individual (apenas o selecionado)"},
        {"N1", nullptr},
        {"BaixaManual2", "Baixa Manual"},
        {"RemoverBaixa2", "Remover Baixa"},
        {"CalcularMultaeJuros1", "Calcular Multa e Juros"},
        {"AlterardatadeVencimento1", "Alterar data de Vencimento"}};
    // An entry without text becomes a separator. Object names are set here because the next loop
    // finds the actions by them.
    for (const auto& [nome, texto] : itens) {
        QAction* item = texto ? PopupMenu1->addAction(QString::fromUtf8(texto)) : PopupMenu1->addSeparator();
        item->setObjectName(QLatin1String(nome));
    }
    const std::pair<const char*, void (FormularioParcelamento::*)()> acoes[] = {
        {"BoletosGeralsomenteosapagar1", &FormularioParcelamento::BoletosGeralsomenteosapagar1Click},
        {"BoletoIndividual1", &FormularioParcelamento::BoletoIndividual1Click},
        {"BaixaManual2", &FormularioParcelamento::BaixaManual2Click},
        {"RemoverBaixa2", &FormularioParcelamento::RemoverBaixa2Click},
        {"CalcularMultaeJuros1", &FormularioParcelamento::CalcularMultaeJuros1Click},
        {"AlterardatadeVencimento1", &FormularioParcelamento::AlterardatadeVencimento1Click}};
    // The names must match those of the list above letter by letter: findChild returns null for an
    // unknown name and that item would stay unconnected.
    for (const auto& [nome, acao] : acoes)
        connect(PopupMenu1->findChild<QAction*>(QLatin1String(nome)), &QAction::triggered, this, acao);
    connect(SpeedButton2, &QPushButton::clicked, this, &FormularioParcelamento::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &FormularioParcelamento::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &FormularioParcelamento::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &FormularioParcelamento::SpeedButton5Click);

    // Connected after the pages are in place, so building the form does not fire it. Entering the
    // second page sets the two move buttons from the totals then loaded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        if (PageControl1->widget(indice) == TabPasso2) Botao_TrazOuDevolveClick();
    });
    // Loads totals, debts and instalments for the header the form opens on, so the pages are not
    // blank at the start.
    recarregaDependentes();
}

QWidget* FormularioParcelamento::faixa(QWidget* pagina)
{
    const FamiliaParcelamento& f = modulo_->familia();
    // The page's object name goes into the names of the edits, for example
    // DBEditIDREGISTROTabPasso2, which keeps the strips of the two pages apart. The page must have
    // its name before this runs.
    const QString sufixo = pagina->objectName();
    auto* strip = new QWidget(pagina);
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    QList<std::tuple<QString, ClientDataset*, QString>> campos{{QStringLiteral("Parcelamento"), cdsDados(), QStringLiteral("IDREGISTRO")},
                                                               {variante_.rotuloChave, cdsDados(), f.ChaveDevedor}};
    if (variante_.codigoNaFaixa) campos.append({QStringLiteral("Código"), cdsDados(), QStringLiteral("I_IDCONTRIBUINTE")});
    campos.append({QStringLiteral("Contribuinte"), cdsDados(), QStringLiteral("CONTRIBUINTE")});
    // The year comes from the totals row, unlike the other fields, which come from the header; it
    // stays blank until the debts have been moved in.
    campos.append({QStringLiteral("Ano"), modulo_->cdsDados2, QStringLiteral("ANO")});
    int coluna = 0;
    for (const auto& [rotulo, dataset, campo] : campos) {
        grid->addWidget(new QLabel(rotulo, strip), 0, coluna);
        grid->addWidget(leitura(QStringLiteral("DBEdit%1%2").arg(campo, sufixo), dataset, campo, strip), 1, coluna);
        grid->setColumnStretch(coluna, campo == QLatin1String("CONTRIBUINTE") ? 3 : 1);
        ++coluna;
    }
    return strip;
}

QVariant FormularioParcelamento::chaveDevedor(const ClientDataset& linha) const
{
    // Returned as a variant because the key is text in some families and a number in others.
    // Header and totals carry it under the same column name, so the method serves both rows.
    return linha.field(modulo_->familia().ChaveDevedor).value();
}

void FormularioParcelamento::recarregaDependentes()
{
    // A chain, and the order counts: the header gives the keys for the totals, and the totals row
    // gives number, year and debtor for the three lists. With no header the totals are opened with
    // empty keys, and with no totals the lists are, so that rows of the agreement shown before do
    // not linger.
    const ClientDataset& cabecalho = *cdsDados();
    const bool temCabecalho = cabecalho.isActive() && !cabecalho.isEmpty();
    modulo_->abreTotais(temCabecalho ? cabecalho.field(QStringLiteral("IDREGISTRO")).asString() : QString(),
                        temCabecalho ? chaveDevedor(cabecalho) : QVariant());
    const ClientDataset& totais = *modulo_->cdsDados2;
    const bool temTotais = !totais.isEmpty();
    const QString registro = temTotais ? totais.field(QStringLiteral("IDREGISTRO")).asString() : QString();
    const QString ano = temTotais ? totais.field(QStringLiteral("ANO")).asString() : QString();
    // The debtor is taken from the totals row and not from the header, so before the move the
    // origin list has no debtor to read by. BTrazClick opens it itself with the header's key.
    modulo_->abreOrigem(temTotais ? chaveDevedor(totais) : QVariant(), ano, core::AnoDivida1);
    modulo_->abreDestino(registro, ano);
    modulo_->abreParcelas(registro, ano);
}

// The three flags are snapshots of what is loaded. They are not kept up to date by themselves, so
// callers refresh them just before testing, after a reload where other workstations matter.
void FormularioParcelamento::Botao_ExistePasso1Click() { Passo1Efetuado = cdsDados()->isActive() && !cdsDados()->isEmpty(); }
void FormularioParcelamento::Botao_ExistePasso2Click()
{
    Passo2Efetuado = modulo_->cdsDados2->isActive() && !modulo_->cdsDados2->isEmpty();
}
void FormularioParcelamento::Botao_ExistePasso3Click()
{
    Passo3Efetuado = modulo_->cdsParcelas->isActive() && !modulo_->cdsParcelas->isEmpty();
}

void FormularioParcelamento::Botao_TrazOuDevolveClick()
{
    // The totals row is the sign that debts are in the agreement. The two buttons are opposites:
    // without it debts can only be brought in, with it only given back.
    const bool semTotais = !modulo_->cdsDados2->isActive() || modulo_->cdsDados2->isEmpty();
    BTraz->setEnabled(semTotais);
    BDevolve->setEnabled(!semTotais);
}

// Changing or deleting a header is for agreements whose debts were not moved in: the totals row is read afresh,
// since another workstation may have moved them in meanwhile.
bool FormularioParcelamento::mayChange()
{
    // The reload has to come before the flag, or the answer would rest on totals read earlier.
    recarregaDependentes();
    Botao_ExistePasso2Click();
    if (!Passo2Efetuado) return true;
    fw::Messages::inform(kCancelado + QStringLiteral("2º passo efetuado."));
    return false;
}

void FormularioParcelamento::SpeedButton1Click()
{
    const bool escolheu = core::abrePesquisa(modulo_->familia().PesquisaDevedor, this);
    // Read after the search has closed, so it is the state in which the choice would be written.
    const auto estado = cdsDados()->state();
    // A choice made while the header is only shown is dropped.
    if (!escolheu || (estado != ClientDataset::State::Insert && estado != ClientDataset::State::Edit)) return;
    // Writes to the field that the key edit C1J shows, using the first value the search returned.
    cdsDados()->field(modulo_->familia().ChaveDevedor).setValue(core::RetornoPesquisa[0]);
}

void FormularioParcelamento::BTrazClick()
{
    // The agreement number and debtor come from the header row, so without one there is nothing to
    // move debts into.
    if (!cdsDados()->isActive() || cdsDados()->isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado, efetue o primeiro passo. Cód.(4)"));
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Confirma procedimento (Traz dívida ativa) ?"), fw::Button::No)) {
        Botao_TrazOuDevolveClick();
        return;
    }
    // Bringing debts in uses the working year as the agreement year. Giving them back later takes
    // the year from the totals row, which still fits when the working year has changed since.
    const Acordo acordo{cdsDados()->field(QStringLiteral("IDREGISTRO")).asString(), chaveDevedor(*cdsDados()), core::AnoTrabalho};
    // The stamp is an optional callback; calling it unset would throw, so an empty text stands in
    // for it.
    const QString digitado = fw::forms::environment().userStamp ? fw::forms::environment().userStamp() : QString();
    // The debts as they stand now give the gauge its length; the move reads them again in its transaction.
    modulo_->abreOrigem(acordo.ChaveDevedor, acordo.Ano, core::AnoDivida1);
    core::BatchRun run(this, Gauge1, *modulo_->sqlDados->connection());
    // The record count is fixed here, before the move starts, and sets the length of the gauge.
    run.execute(modulo_->cdsOrigem->recordCount(),
                [&](core::BatchRun& r) { TrazDividas(r, *modulo_, acordo, core::AnoDivida1, digitado); });
    // Moved already (the answer to an earlier move's commit was lost): that is all there is to say.
    concluiMovimento(run, run.counts().alreadyThere > 0
                              ? QStringLiteral("Os débitos já estão no parcelamento: 2º passo efetuado.")
                              : QStringLiteral("Procedimento concluído.\r\rDébitos trazidos: %1").arg(run.counts().done));
    // The debts in, the clerk works out the agreement's value on the next page.
    if (BDevolve->isEnabled()) {
        // The return button is enabled once the reload has found a totals row. After a move that
        // left none, the clerk stays on this page.
        PageControl1->setCurrentWidget(TabPasso3);
        SpeedButton2->setFocus();
    }
}

void FormularioParcelamento::concluiMovimento(const core::BatchRun& run, const QString& concluido)
{
    // When the run says the data must not be read again, the screen is left as it is and no result
    // is announced here.
    if (!run.mayReadAgain()) return;
    try {
        recarregaDependentes();
        Botao_TrazOuDevolveClick();
    } catch (...) {
        // If the move itself failed there is no success to report, so the reading error goes on to
        // the caller. Otherwise it is caught here, since letting it escape would suggest that the
        // move had failed.
        if (run.failure()) throw;
        // The move is committed: the clerk learns that first, then why the window could not show it.
        const fw::ErrorMessage falha = fw::currentErrorMessage();
        fw::Messages::inform(concluido + QStringLiteral("\r\rA tela não pôde ser lida de novo: ") + falha.text,
                             falha.detail, fw::MessageIcon::Error);
        return;
    }
    // A run that failed gets no closing message from here, even when the reload went well.
    if (!run.failure()) fw::Messages::inform(concluido);
}

void FormularioParcelamento::BDevolveClick()
{
    recarregaDependentes();  // instalments another workstation generated count too
    Botao_ExistePasso3Click();
    // Instalments were generated from the debts moved in, so those debts cannot leave while any
    // instalment exists. Step four has to cancel the instalments first.
    if (Passo3Efetuado) {
        fw::Messages::inform(kCancelado + QStringLiteral("3º passo efetuado."));
        return;
    }
    if (!cdsDados()->isActive() || cdsDados()->isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado, efetue o primeiro passo."));
        Botao_TrazOuDevolveClick();
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Confirma procedimento (Devolve dívida ativa) ?"), fw::Button::No)) {
        Botao_TrazOuDevolveClick();
        return;
    }
    const ClientDataset& totais = *modulo_->cdsDados2;
    // The totals row is preferred because it holds the year the debts were moved under. If it is
    // missing, number and debtor fall back to the header and the year is left empty.
    const Acordo acordo{totais.isEmpty() ? cdsDados()->field(QStringLiteral("IDREGISTRO")).asString()
                                         : totais.field(QStringLiteral("IDREGISTRO")).asString(),
                        chaveDevedor(totais.isEmpty() ? *cdsDados() : totais),
                        totais.isEmpty() ? QString() : totais.field(QStringLiteral("ANO")).asString()};
    core::BatchRun run(this, Gauge1, *modulo_->sqlDados->connection());
    // The gauge length comes from the destination list, which the reload at the top has just
    // refreshed.
    run.execute(modulo_->cdsDestino->recordCount(), [&](core::BatchRun& r) { DevolveDividas(r, *modulo_, acordo); });
    concluiMovimento(run, QStringLiteral("Procedimento concluído.\r\rDébitos devolvidos: %1").arg(run.counts().done));
    if (BTraz->isEnabled()) BTraz->setFocus();
}

bool FormularioParcelamento::permitePassos1a3()
{
    // Fresh data first, then the three flags, because another workstation may have moved debts or
    // generated instalments since this window last read them.
    recarregaDependentes();
    Botao_ExistePasso1Click();
    Botao_ExistePasso2Click();
    Botao_ExistePasso3Click();
    QString recusa;
    // The earliest missing step is named, so the clerk learns what to do next. The last test is
    // the other way round: once instalments exist, changing the totals would leave them no longer
    // adding up to the agreement.
    if (!Passo1Efetuado) recusa = QStringLiteral("1º passo não efetuado.");
    else if (!Passo2Efetuado) recusa = QStringLiteral("2º passo não efetuado.");
    else if (Passo3Efetuado) recusa = QStringLiteral("3º passo já efetuado.");
    if (recusa.isEmpty()) return true;
    fw::Messages::inform(kCancelado + recusa);
    return false;
}

bool FormularioParcelamento::permiteCancelarParcelas()
{
    // The counterpart of permitePassos1a3: here instalments must exist, and they are looked for
    // after a fresh read.
    recarregaDependentes();
    Botao_ExistePasso3Click();
    if (Passo3Efetuado) return true;
    fw::Messages::inform(kCancelado + QStringLiteral("Não existem parcelas geradas a cancelar."));
    return false;
}

bool FormularioParcelamento::gravaTotais(const std::function<void(ClientDataset&)>& preenche)
{
    ClientDataset& totais = *modulo_->cdsDados2;
    QString falha;
    // Adapts a change that cannot be given up to the form grava expects. Because it returns true
    // every time, the only outcomes here are stored and failed.
    const auto altera = [&](ClientDataset& linha) {
        preenche(linha);
        return true;
    };
    if (grava(totais, altera, falha) == Gravacao::Gravada) return true;
    // Drops the change that a failed store left pending; otherwise it would go along with the next
    // successful store.
    totais.cancelUpdates();
    fw::Messages::inform(falha);
    return false;
}

void FormularioParcelamento::SpeedButton2Click()
{
    // The order condition is tested first, so the clerk is not asked to confirm a step that would
    // then be refused.
    if (!permitePassos1a3() || !confirmaPasso(kPasso1)) return;
    // Loaded once, before the debts are walked, so the same index values apply to all of them.
    const core::IndicesPreco indices = core::IndicesPreco::carrega(*modulo_->sqlDados->connection());
    // Asked for every debt anew; Cancel ends the step without a word, a reply that is no whole number with one.
    const auto percentual = []() -> std::optional<int> {
        const std::optional<QString> resposta =
            fw::Messages::askText(QStringLiteral("Atenção"), QStringLiteral("Informe percentual da multa"), QStringLiteral("2"));
        // An empty result ends the whole calculation, whether the clerk cancelled or typed
        // something unreadable; only the second case shows a message.
        if (!resposta) return std::nullopt;
        const std::optional<int> lido = LePercentualMulta(*resposta);
        if (!lido) fw::Messages::inform(QStringLiteral("Percentual inválido."));
        return lido;
    };
    const std::optional<TotaisApurados> apurado =
        ApuraTotais(*modulo_->cdsDestino, modulo_->familia(), core::Hoje(), indices, percentual);
    // Leaving here keeps the stored totals as they were, because nothing is written until all
    // debts have been worked out.
    if (!apurado) return;
    // Besides the new amounts this wipes what step two had set: discount, number of instalments
    // and first due date. Running step one again therefore means repeating step two; until then
    // I_PARCELAS is 0 and step three refuses with the invalid-quantity message.
    const bool gravado = gravaTotais([&](ClientDataset& totais) {
        totais[QStringLiteral("N_VALOR")].setValue(dinheiro(apurado->valor));
        totais[QStringLiteral("N_MULTA")].setValue(dinheiro(apurado->multa));
        totais[QStringLiteral("N_JUROS")].setValue(dinheiro(apurado->juros));
        totais[QStringLiteral("N_DESCONTO")].setValue(dinheiro(fw::Money()));
        totais[QStringLiteral("N_VALORFINAL")].setValue(dinheiro(apurado->valorFinal));
        totais[QStringLiteral("N_TEXPEDIENTE")].setValue(dinheiro(fw::Money()));
        totais[QStringLiteral("I_PARCELAS")].setValue(0);
        totais[QStringLiteral("D_VENCIMENTO1")].setValue(QVariant());
    });
    if (gravado) SpeedButton3->setFocus();  // a step done hands the keyboard to the next one
}

void FormularioParcelamento::SpeedButton3Click()
{
    if (!permitePassos1a3()) return;
    ClientDataset& totais = *modulo_->cdsDados2;
    core::TFrm_Super1 dialogo(this);
    // The dialog starts from the stored discount, quantity and issue date, so the step can be
    // repeated to correct one figure. The first due date is not taken from the row.
    dialogo.preenche(totais[QStringLiteral("N_DESCONTO")].asDecimal(),
                     static_cast<int>(totais[QStringLiteral("I_PARCELAS")].asInteger()), core::Hoje(),
                     totais[QStringLiteral("D_EMISSAO")].asDate());
    dialogo.exec();
    // However the dialog was closed, a figure typed and not yet read is read now; the edit tells a refusal.
    if (!dialogo.E_Desconto->confirma() || !dialogo.E_Parcelas->confirma()) return;
    QString recusa;
    // Compared as a decimal, before the quantity is used as an int, so an oversized figure is
    // refused rather than overflowing. The stricter limit on the number of instalments is tested
    // in step three.
    if (dialogo.E_Parcelas->valor() > fw::Decimal(std::numeric_limits<int>::max())) recusa = kParcelasInvalidas;
    else if (!dialogo.vencimento().isValid()) recusa = QStringLiteral("Data do 1º Vencimento inválida.");
    else if (!dialogo.emissao().isValid()) recusa = QStringLiteral("Data de emissão inválida.");
    if (!recusa.isEmpty()) {
        fw::Messages::inform(kCancelado + recusa);
        return;
    }
    // Whether a minus sign survives depends on the family. Typing -10.00 with value 100.00, fine
    // 5.00 and interest 3.00 gives a final value of 118.00 for TAXI, which keeps the sign, and
    // 98.00 for TLF, which drops it.
    const fw::Money desconto = DescontoDaFamilia(modulo_->familia(), dialogo.desconto());
    const bool gravado = gravaTotais([&](ClientDataset& linha) {
        // Summed afresh from value, fine and interest, not from the previous final value, so
        // repeating the step does not take the discount off twice.
        const fw::Money final = linha[QStringLiteral("N_VALOR")].asDecimal() + linha[QStringLiteral("N_MULTA")].asDecimal() +
                                linha[QStringLiteral("N_JUROS")].asDecimal() - desconto;
        linha[QStringLiteral("N_DESCONTO")].setValue(dinheiro(desconto));
        linha[QStringLiteral("N_VALORFINAL")].setValue(dinheiro(final));
        // The agreement total carries no processing fee; the fee in force enters with the plan of
        // the instalments in step three.
        linha[QStringLiteral("N_TEXPEDIENTE")].setValue(dinheiro(fw::Money()));
        linha[QStringLiteral("I_PARCELAS")].setValue(dialogo.parcelas());
        linha[QStringLiteral("D_VENCIMENTO1")].setValue(dialogo.vencimento());
        linha[QStringLiteral("D_EMISSAO")].setValue(dialogo.emissao());
    });
    if (gravado) SpeedButton4->setFocus();
}

void FormularioParcelamento::SpeedButton4Click()
{
    if (!permitePassos1a3()) return;
    const ClientDataset& totais = *modulo_->cdsDados2;
    // Total, quantity and first due date are copied out of the row, which permitePassos1a3 has
    // just reloaded, and not taken from anything typed on the screen.
    const fw::Money total = totais[QStringLiteral("N_VALORFINAL")].asDecimal();
    const qint64 parcelas = totais[QStringLiteral("I_PARCELAS")].asInteger();
    const QDate vencimento1 = totais[QStringLiteral("D_VENCIMENTO1")].asDate();
    QString recusa;
    // The order of the tests protects the later ones: the total is positive and the quantity
    // between 1 and kMaximoParcelas before it is narrowed to int and given to DivideTotal. A first
    // due date equal to today is accepted.
    if (total <= fw::Money()) recusa = QStringLiteral("Não existe valor total a parcelar.");
    else if (parcelas <= 0 || parcelas > kMaximoParcelas || !DivideTotal(total, static_cast<int>(parcelas)))
        recusa = kParcelasInvalidas;
    else if (!vencimento1.isValid() || vencimento1 < core::Hoje())
        recusa = QStringLiteral("Data do 1º Vencimento menor que a data atual.");
    if (!recusa.isEmpty()) {
        fw::Messages::inform(kCancelado + recusa);
        return;
    }
    if (!confirmaPasso(kPasso3)) return;

    // Number, year and amounts are gathered into a plan of their own, so the generation does not
    // depend on which dataset row is current. The processing fee is the one in force today.
    const PlanoParcelas plano{.idRegistro = totais[QStringLiteral("IDREGISTRO")].asString(),
                              .ano = totais[QStringLiteral("ANO")].asString(),
                              .total = total,
                              .parcelas = static_cast<int>(parcelas),
                              .vencimento1 = vencimento1,
                              .taxaExpediente = core::TaxaExpedienteVigente(core::Hoje())};
    core::BatchRun run(this, Gauge2, *modulo_->sqlDados->connection());
    run.setNothingWrittenText(QStringLiteral("Nenhuma parcela foi gravada."));
    // One gauge step is planned for each instalment. The return value decides below whether
    // success is announced.
    const bool gravou = run.execute(plano.parcelas, [&](core::BatchRun& r) { GeraParcelas(r, *modulo_, plano); });
    // What the database holds: every instalment or none; nothing is read once the link is lost.
    if (run.mayReadAgain()) modulo_->abreParcelas(plano.idRegistro, plano.ano);
    // Comes after the reload, so the grid behind the message already shows the new instalments.
    if (gravou) fw::Messages::inform(QStringLiteral("Procedimento concluído.\r\rParcelas geradas: %1").arg(run.counts().done));
}

void FormularioParcelamento::SpeedButton5Click()
{
    if (!permiteCancelarParcelas()) return;
    const ClientDataset& totais = *modulo_->cdsDados2;
    // Number and year are copied because the reload at the end reopens the dataset they come from.
    const QString registro = totais[QStringLiteral("IDREGISTRO")].asString();
    const QString ano = totais[QStringLiteral("ANO")].asString();
    fw::data::Connection& conexao = *modulo_->sqlDados->connection();
    // Asks through the connection instead of looking at the grid. A single paid instalment blocks
    // the cancellation of the whole agreement.
    if (ParcelasPagas(conexao, modulo_->familia(), registro, ano) > 0) {
        fw::Messages::inform(kCancelado + QStringLiteral("Existe(m) parcela(s) paga(s)."));
        return;
    }
    if (!confirmaPasso(kPasso4)) return;
    core::BatchRun run(this, Gauge2, conexao);
    const bool apagou = run.execute(modulo_->cdsParcelas->recordCount(), [&](core::BatchRun& r) {
        CancelaParcelas(r, modulo_->familia(), registro, ano);
    });
    // Reloads everything and not just the instalments. Once none is left, permitePassos1a3 lets
    // steps one to three be repeated and BDevolveClick no longer refuses.
    if (run.mayReadAgain()) recarregaDependentes();
    if (apagou) fw::Messages::inform(QStringLiteral("Procedimento concluído.\r\rParcelas canceladas: %1").arg(run.counts().done));
}

void FormularioParcelamento::imprimeBoletos(const QString& classe, bool umaParcela)
{
    // Goes by the instalments already loaded, without a reload, so that the row the clerk has
    // selected stays the current one.
    Botao_ExistePasso3Click();
    if (!Passo3Efetuado) {
        fw::Messages::inform(kCancelado + QStringLiteral("Não existem parcelas geradas."));
        return;
    }
    const ClientDataset& parcela = *modulo_->cdsParcelas;
    // UM is the agreement and DOIS its year, both read from the current instalment. The single
    // slip adds TRES, the instalment number; without it the report covers the agreement.
    QVariantMap parametros{{QStringLiteral("UM"), parcela[QStringLiteral("PARCELAMENTO")].asString()},
                           {QStringLiteral("DOIS"), parcela[QStringLiteral("ANO")].asString()}};
    if (umaParcela) parametros.insert(QStringLiteral("TRES"), parcela[QStringLiteral("PARCELA")].asString());
    // An error from the report is shown as a message and does not leave the menu action.
    try {
        core::FeatureRegistry::showReport(classe, this, parametros);
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

bool FormularioParcelamento::gravaParcela(const std::function<bool(ClientDataset&)>& altera)
{
    ClientDataset& parcelas = *modulo_->cdsParcelas;
    // Key and payment state are noted before the edit: after a failure the list is reopened, and
    // they are needed to find the same instalment and see whether it changed meanwhile.
    const QString registro = parcelas[QStringLiteral("PARCELAMENTO")].asString();
    const QString ano = parcelas[QStringLiteral("ANO")].asString();
    const QString parcela = parcelas[QStringLiteral("PARCELA")].asString();
    const bool paga = !parcelas[QStringLiteral("D_PAGAMENTO")].isNull();
    QString falha;
    const Gravacao gravacao = grava(parcelas, altera, falha);
    // Stored gives true and given up gives false without a message; only a failure goes on to the
    // lines below.
    if (gravacao != Gravacao::Falhou) return gravacao == Gravacao::Gravada;
    // The pending change is dropped before the list is reopened, so what is then read is the
    // database's state and not the rejected edit.
    parcelas.cancelUpdates();
    // What the database holds now; an instalment settled or reopened meanwhile is told as such.
    modulo_->abreParcelas(registro, ano);
    // The two sides are equal only if the payment state has flipped. Unpaid before and paid now
    // compares false with false, and the clerk reads "Documento pago."; paid before and open now
    // compares true with true and gives "Documento em aberto." In both cases this replaces the
    // technical text.
    if (parcelas.locate(QStringLiteral("PARCELA"), parcela) && parcelas[QStringLiteral("D_PAGAMENTO")].isNull() == paga)
        falha = kCancelado + (paga ? kDocumentoEmAberto : kDocumentoPago);
    fw::Messages::inform(falha);
    return false;
}

bool FormularioParcelamento::parcelaEmAberto()
{
    const ClientDataset& parcelas = *modulo_->cdsParcelas;
    // The emptiness test comes first, so the payment date is not read from a list without rows.
    if (!parcelas.isEmpty() && !parcelas[QStringLiteral("D_PAGAMENTO")].isNull()) {
        fw::Messages::inform(kCancelado + kDocumentoPago);
        return false;
    }
    if (parcelas.isEmpty()) {
        fw::Messages::inform(kSemParcela);
        return false;
    }
    return true;
}

void FormularioParcelamento::BaixaManual2Click()
{
    if (!parcelaEmAberto()) return;
    // The callback's result decides: false means the settlement was given up, and gravaParcela
    // then drops the edit without storing.
    gravaParcela([this](ClientDataset& parcela) { return core::baixaManual(parcela, this); });
}

void FormularioParcelamento::RemoverBaixa2Click()
{
    const ClientDataset& parcelas = *modulo_->cdsParcelas;
    if (parcelas.isEmpty()) {
        fw::Messages::inform(kSemParcela);
        return;
    }
    // The reverse of parcelaEmAberto: a settlement can be removed only where a payment date
    // exists.
    if (parcelas[QStringLiteral("D_PAGAMENTO")].isNull()) {
        fw::Messages::inform(kCancelado + kDocumentoEmAberto);
        return;
    }
    gravaParcela([this](ClientDataset& parcela) { return core::removerBaixa(parcela, this); });
}

void FormularioParcelamento::CalcularMultaeJuros1Click()
{
    if (!parcelaEmAberto()) return;
    const ClientDataset& parcelas = *modulo_->cdsParcelas;
    {
        // The inner block destroys the dialog before the questions that follow. Its outcome is
        // read from the shared core variables, not from the dialog object.
        core::TFrm_MultaJuros dialogo(this);
        dialogo.prepara(parcelas[QStringLiteral("N_VALOR")].asDecimal(), parcelas[QStringLiteral("D_VENCIMENTO")].asDate(),
                        core::Hoje());
        dialogo.exec();
    }
    // Tested before any of the shared amounts is used, so a dialog that was not confirmed leaves
    // the instalment untouched.
    if (!core::MultaJurosConfirmado) return;
    // Stored, shown and summed as the cents the columns hold.
    core::ValorMulta = core::TruncaDuasCasas(core::ValorMulta);
    core::ValorJuros = core::TruncaDuasCasas(core::ValorJuros);
    // The figures are confirmed first and the authorisation asked for afterwards, so nobody has to
    // authorise a change the clerk then declines.
    if (!fw::Messages::ask(core::PerguntaMultaJuros(), fw::Button::No)) return;
    if (!core::pedirAutorizacao(core::Autorizacao::Avancado, this, core::RecusaSilenciosa)) return;
    // Fine and interest replace the stored ones, and the final value is built again from its
    // parts, so repeating the calculation does not pile up charges. Value 100.00, fee 3.00, fine
    // 2.00, interest 1.00 and discount 5.00 give 101.00. The due date moves in the same save,
    // which keeps amounts and date together.
    gravaParcela([](ClientDataset& parcela) {
        parcela[QStringLiteral("N_MULTA")].setValue(dinheiro(core::ValorMulta));
        parcela[QStringLiteral("N_JUROS")].setValue(dinheiro(core::ValorJuros));
        parcela[QStringLiteral("D_VENCIMENTO")].setValue(core::NovoVencimento);
        const fw::Money final = parcela[QStringLiteral("N_VALOR")].asDecimal() + parcela[QStringLiteral("N_TEXPEDIENTE")].asDecimal() +
                                core::ValorMulta + core::ValorJuros - parcela[QStringLiteral("N_DESCONTO")].asDecimal();
        parcela[QStringLiteral("N_VALORFINAL")].setValue(dinheiro(final));
        return true;
    });
}

void FormularioParcelamento::AlterardatadeVencimento1Click()
{
    if (!parcelaEmAberto()) return;
    {
        core::TFrm_ProximoVencimento dialogo(this);
        dialogo.prepara(modulo_->cdsParcelas->field(QStringLiteral("D_VENCIMENTO")).asDate(), core::Hoje());
        dialogo.exec();
    }
    // The same shared flag as in the fine and interest dialog says whether this one was confirmed,
    // so it must be read right after the dialog closes.
    if (!core::MultaJurosConfirmado) return;
    if (!fw::Messages::ask(QStringLiteral("Dt.Vencimento : ") + fw::ptbr::formatDate(core::NovoVencimento) +
                               QStringLiteral("\rConfirma nova data de vencimento ?"),
                           fw::Button::No))
        return;
    if (!core::pedirAutorizacao(core::Autorizacao::Avancado, this, core::RecusaSilenciosa)) return;
    // Changes the due date alone; fine, interest and final value stay as stored. Recalculating
    // them is left to the fine and interest item.
    gravaParcela([](ClientDataset& parcela) {
        parcela[QStringLiteral("D_VENCIMENTO")].setValue(core::NovoVencimento);
        return true;
    });
}

// The two slip items differ in the report class, which comes from the family, and in whether the
// instalment number is passed on.
void FormularioParcelamento::BoletosGeralsomenteosapagar1Click() { imprimeBoletos(modulo_->familia().BoletoTodas, false); }
void FormularioParcelamento::BoletoIndividual1Click() { imprimeBoletos(modulo_->familia().BoletoUma, true); }

}  // namespace agreements
