/*
 * Builds the popup menus of a charge form from a declared list of items and carries out whichever
 * item is chosen. The constructor turns the list into menu actions, connects each to a method and
 * hangs the menus on the form and its controls; from then on Qt signals drive everything. Each
 * method reads the form's current row afresh, runs its guards (row present, not paid, being
 * edited, authorised) and only then opens a report or dialog or writes to the row. Results of the
 * fine and interest dialog and the remittance filter travel through variables shared with those
 * dialogs, so the order of calls around them matters.
 */
#include "core/charges/AcoesCobranca.h"
#include "core/Globals.h"
#include "core/charges/Frm_MandaBradesco.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/forms/RecordForm.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/Messages.h"
#include <QApplication>
#include <QMenu>

namespace core {

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QString kPagamento = QStringLiteral("D_PAGAMENTO");

// A row being inserted counts even while the dataset still reports itself empty; a closed dataset
// has no row at all.
bool temLinha(const ClientDataset& linha)
{
    return linha.isActive() && (!linha.isEmpty() || linha.state() == State::Insert);
}

// Gives an empty string when there is no row or the row lacks the column, so callers may ask
// without checking first.
QString coluna(const ClientDataset& linha, const QString& nome)
{
    const fw::data::Field* campo = temLinha(linha) ? linha.findField(nome) : nullptr;
    return campo ? campo->asString() : QString();
}

// Looks at the live field, so a payment date typed but not yet saved already makes the row paid.
bool pago(const ClientDataset& linha)
{
    return temLinha(linha) && !linha.field(kPagamento).isNull();
}

// An action's error is told to the clerk; the row keeps what the action had not yet changed.
template <class Acao> void executa(Acao&& acao)
{
    // Only fw::Error is turned into a message; other exceptions pass through to the caller.
    try {
        acao();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

// Moves the focus on, so a value still being typed reaches its field.
void avancaFoco(QWidget& form)
{
    QWidget* atual = QApplication::focusWidget();
    if (!atual || !form.isAncestorOf(atual)) return;
    // The focus chain is a ring, so coming back to the starting widget ends the search. The focus
    // then stays where it was.
    for (QWidget* proximo = atual->nextInFocusChain(); proximo != atual; proximo = proximo->nextInFocusChain())
        if (proximo->isVisible() && proximo->isEnabled() && (proximo->focusPolicy() & Qt::TabFocus)) {
            proximo->setFocus(Qt::TabFocusReason);
            return;
        }
}

}  // namespace

QString ValorDaLinha::de(const ClientDataset& linha) const
{
    // A column name wins over the fixed text. The member coluna hides the function of the same
    // name, hence the core:: prefix.
    return coluna.isEmpty() ? fixo : core::coluna(linha, coluna);
}

ItemCobranca Impressao(const QString& legenda, ImpressaoCobranca impressao)
{
    return {.acao = AcaoCobranca::Impressao, .legenda = legenda, .impressao = std::move(impressao)};
}

ItemCobranca Liberacao(const QString& legenda, const QString& campo, Autorizacao guarda)
{
    return {.acao = AcaoCobranca::Liberacao, .legenda = legenda, .campo = campo, .guarda = guarda};
}

ItemCobranca MultaEJuros(const QString& legenda) { return {.acao = AcaoCobranca::MultaJuros, .legenda = legenda}; }
ItemCobranca RemessaBradesco(const QString& legenda) { return {.acao = AcaoCobranca::RemessaBradesco, .legenda = legenda}; }
ItemCobranca RemessaBradescoData(const QString& legenda)
{
    return {.acao = AcaoCobranca::RemessaBradescoData, .legenda = legenda};
}
ItemCobranca Inerte(const QString& legenda) { return {.acao = AcaoCobranca::Inerte, .legenda = legenda}; }
ItemCobranca Separador() { return {.acao = AcaoCobranca::Separador}; }

// Each declared item adds exactly one action to PopupMenu1, separators included, so position i in
// menu_.itens is also position i in the menu's actions. The Ctrl+P lookup below and
// habilitaImpressoes depend on this; anything extra must be appended after the declared items.
AcoesCobranca::AcoesCobranca(fw::forms::RecordForm& form, MenuCobranca menu)
    : QObject(&form), form_(form), menu_(std::move(menu))
{
    PopupMenu1 = new QMenu(&form);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(&form);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    for (const ItemCobranca& item : menu_.itens) {
        if (item.acao == AcaoCobranca::Separador) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction* acao = PopupMenu1->addAction(item.legenda);
        switch (item.acao) {
        case AcaoCobranca::Impressao:
            // The item is captured by copy, because the loop's reference does not outlive the
            // constructor.
            connect(acao, &QAction::triggered, this, [this, item] { imprime(item.impressao); });
            break;
        case AcaoCobranca::Liberacao:
            // Registers the edit with the form as locked; libera later opens it under the same
            // name.
            form_.addLockedField({item.campo});
            connect(acao, &QAction::triggered, this, [this, item] { libera(item); });
            break;
        case AcaoCobranca::MultaJuros: connect(acao, &QAction::triggered, this, &AcoesCobranca::calculaMultaJuros); break;
        case AcaoCobranca::RemessaBradesco: connect(acao, &QAction::triggered, this, &AcoesCobranca::remessaBradesco); break;
        case AcaoCobranca::RemessaBradescoData:
            connect(acao, &QAction::triggered, this, &AcoesCobranca::remessaBradescoData);
            break;
        // Inerte gets an action with no connection. Separador was dealt with before the switch and
        // is named here only to cover the whole enum.
        case AcaoCobranca::Inerte:
        case AcaoCobranca::Separador: break;
        }
    }
    connect(PopupMenu2->addAction(QStringLiteral("Baixa Manual")), &QAction::triggered, this, &AcoesCobranca::baixaManual);
    connect(PopupMenu2->addAction(QStringLiteral("Remover Baixa")), &QAction::triggered, this, &AcoesCobranca::removeBaixa);
    // The settlement fields never take the focus: the form's popup offers their items too, last, so the keyboard
    // reaches every action from the focused record.
    PopupMenu1->addSeparator();
    // Both menus share the same QAction objects, so the two connections above serve either menu.
    PopupMenu1->addActions(PopupMenu2->actions());
    // By keyboard: a letter for each item, and the first printout (the charge's document) at Ctrl+P.
    for (QMenu* menu : {PopupMenu1, PopupMenu2}) fw::ui::giveMenuAccelerators(menu);
    for (qsizetype i = 0; i < menu_.itens.size(); ++i)
        if (menu_.itens[i].acao == AcaoCobranca::Impressao) {
            // Index i is valid here because of the one action per item rule. Only the first
            // printout gets the shortcut, as the loop stops there.
            fw::ui::setMainPrintout(&form_, PopupMenu1->actions().at(i));
            break;
        }

    // A printout whose window is not built yet cannot be chosen, from the menu or by Ctrl+P.
    habilitaImpressoes();
    connect(PopupMenu1, &QMenu::aboutToShow, this, &AcoesCobranca::habilitaImpressoes);

    // The right click anywhere on the form shows the popup, on the settlement fields their own.
    const auto liga = [this](QWidget* alvo, QMenu* menu) {
        // With this policy Qt emits customContextMenuRequested instead of letting the widget show
        // a context menu of its own.
        alvo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(alvo, &QWidget::customContextMenuRequested, this,
                [this, alvo, menu](const QPoint& posicao) { mostraMenu(menu, alvo, posicao); });
    };
    liga(&form_, PopupMenu1);
    for (fw::ui::DataControl* controle : form_.dataControls()) {
        QWidget* w = controle->widget();
        // Data controls outside TabCadastro keep the context menu they had.
        if (!form_.TabCadastro->isAncestorOf(w)) continue;
        liga(w, menu_.camposBaixa.contains(w->objectName()) ? PopupMenu2 : PopupMenu1);
    }
    // Catches settlement controls that the loop above did not reach. The policy test skips those
    // already connected, which would otherwise open their menu twice; names without a widget are
    // passed over.
    for (const QString& nome : menu_.camposBaixa)
        if (auto* w = form_.findChild<QWidget*>(nome); w && w->contextMenuPolicy() != Qt::CustomContextMenu) liga(w, PopupMenu2);
}

// PopupMenu1 is searched first and the first match wins. The caption is compared without its
// accelerator mark, so "Boleto" finds "&Boleto".
QAction* AcoesCobranca::item(const QString& legenda) const
{
    for (QMenu* menu : {PopupMenu1, PopupMenu2})
        for (QAction* acao : menu->actions())
            if (fw::ui::withoutAccelerator(acao->text()) == legenda) return acao;
    return nullptr;
}

void AcoesCobranca::mostraMenu(QMenu* menu, QWidget* alvo, const QPoint& posicao)
{
    // The position arrives in the coordinates of the clicked widget, whereas popup() wants screen
    // coordinates.
    menu->popup(alvo->mapToGlobal(posicao));
}

ClientDataset& AcoesCobranca::linha() const { return *form_.cdsDados(); }

bool AcoesCobranca::digitando() const
{
    const State estado = linha().state();
    return estado == State::Insert || estado == State::Edit;
}

bool AcoesCobranca::editando() const
{
    if (digitando()) return true;
    fw::Messages::inform(PrimeiroCliqueEmAlterar);
    return false;
}

bool AcoesCobranca::disponivel(const ImpressaoCobranca& impressao)
{
    return FeatureRegistry::hasReport(impressao.relatorio);
}

void AcoesCobranca::habilitaImpressoes()
{
    // Walks items and actions in step, counting separators too. The settlement actions at the end
    // lie beyond the declared items and are not touched.
    const QList<QAction*> acoes = PopupMenu1->actions();
    qsizetype i = 0;
    for (const ItemCobranca& item : menu_.itens) {
        if (item.acao == AcaoCobranca::Impressao) acoes.at(i)->setEnabled(disponivel(item.impressao));
        ++i;
    }
}

bool AcoesCobranca::temRegistro() const
{
    if (temLinha(linha())) return true;
    fw::Messages::inform(SemRegistro);
    return false;
}

void AcoesCobranca::imprime(const ImpressaoCobranca& impressao)
{
    // The menu's check again, for Ctrl+P, which does not open the menu.
    if (!disponivel(impressao) || !temRegistro()) return;
    // Returns true when printing must stop. An empty text means a paid row may print.
    const auto recusaPago = [&] {
        if (impressao.recusaPago.isEmpty() || !pago(linha())) return false;
        fw::Messages::inform(impressao.recusaPago);
        return true;
    };
    // The order decides which message a row both paid and being edited gets when somenteNavegando
    // is set: with pagoAntes the paid text, without it the request to finish typing.
    if (impressao.pagoAntes && recusaPago()) return;
    if (impressao.somenteNavegando && digitando()) {
        fw::Messages::inform(PrimeiroConcluaDigitacao);
        return;
    }
    if (!impressao.pagoAntes && recusaPago()) return;
    QVariantMap parametros;
    // Values are read from the row at this moment, unsaved changes included. A missing column is
    // passed as an empty string.
    for (const auto& [nome, valor] : impressao.parametros) parametros.insert(nome, valor.de(linha()));
    executa([&] { FeatureRegistry::showReport(impressao.relatorio, &form_, parametros); });
}

void AcoesCobranca::libera(const ItemCobranca& item)
{
    // Asked before the authorisation, so nobody enters a password for a row that is only being
    // shown.
    if (!editando()) return;
    if (!pedirAutorizacao(item.guarda, &form_, form_.settings().messages.authorisationRefused)) return;
    form_.unlockField(item.campo);
}

void AcoesCobranca::calculaMultaJuros()
{
    // Must come before anything is read: a value still in the focused edit would otherwise be
    // missing from the base or from the paid check.
    avancaFoco(form_);
    ClientDataset& r = linha();
    // Tested before the edit state, so a paid row gets this message even while browsing.
    if (pago(r)) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rDocumento pago."));
        return;
    }
    if (!editando()) return;
    executa([&] {
        fw::Money base;
        // With N_VALOR 100 and N_TEXPEDIENTE 10 as base columns, the base is 110.
        for (const QString& coluna : menu_.multaJuros.base) base += r.field(coluna).asDecimal();
        {
            TFrm_MultaJuros dialogo(&form_);
            dialogo.prepara(base, r.field(QStringLiteral("D_VENCIMENTO")).asDate());
            // Cleared before each run, so a confirmation left over from an earlier charge cannot
            // be taken for this one.
            MultaJurosConfirmado = false;
            dialogo.exec();
        }
        if (!MultaJurosConfirmado) return;
        // No is preselected. All the ways out lie before the first setValue, so a refusal at any
        // step leaves the row as it was.
        if (!fw::Messages::ask(PerguntaMultaJuros(), fw::Button::No)) return;
        const QString recusa =
            menu_.multaJuros.recusaSilenciosa ? RecusaSilenciosa : form_.settings().messages.authorisationRefused;
        if (!pedirAutorizacao(Autorizacao::Avancado, &form_, recusa)) return;
        // The discount field is touched only by forms that ask for it; the others keep their
        // discount.
        if (menu_.multaJuros.zeraDesconto) r.field(QStringLiteral("N_DESCONTO")).setValue(QVariant::fromValue(fw::Money()));
        r.field(QStringLiteral("N_MULTA")).setValue(QVariant::fromValue(ValorMulta));
        r.field(QStringLiteral("N_JUROS")).setValue(QVariant::fromValue(ValorJuros));
        r.field(QStringLiteral("D_VENCIMENTO")).setValue(NovoVencimento);
    });
}

void AcoesCobranca::remessaBradesco()
{
    if (!temRegistro()) return;
    const ClientDataset& r = linha();
    const RemessaCobranca& remessa = menu_.remessa;
    // Runs before FiltroTributo is read for abreDados below.
    PreparaRemessaBradesco(remessa.tributo);
    TFrm_MandaBradesco dialogo(&form_);
    dialogo.mostraIdentificacao(coluna(r, QStringLiteral("BRADESCO_06")), coluna(r, QStringLiteral("BRADESCO_07")));
    // When the data cannot be opened, the dialog is destroyed without having been shown.
    if (!dialogo.abreDados(remessa.chave.de(r), remessa.documento.de(r), remessa.parcela.de(r), remessa.ano.de(r),
                           FiltroTributo))
        return;
    dialogo.exec();
}

void AcoesCobranca::remessaBradescoData()
{
    // There is no check for a row here: the charges are chosen by date, and coluna and de give
    // empty strings when no row is shown.
    const ClientDataset& r = linha();
    PreparaRemessaBradesco(menu_.remessa.tributo);
    TFrm_MandaBradescoVarios dialogo(&form_);
    dialogo.mostraIdentificacao(coluna(r, QStringLiteral("BRADESCO_06")), coluna(r, QStringLiteral("BRADESCO_07")));
    if (!dialogo.abreDados(QDate::currentDate(), menu_.remessa.ano.de(r), FiltroTributo)) return;
    dialogo.exec();
}

void AcoesCobranca::baixaManual()
{
    // The member hides the free function, hence core::. There is no edit check at this level; the
    // refusal while browsing comes from the called function.
    executa([&] { core::baixaManual(linha(), &form_, form_.settings().messages.authorisationRefused); });
}

void AcoesCobranca::removeBaixa()
{
    executa([&] {
        // Who may remove a settlement is the form's choice, handed on from the menu declaration.
        core::removerBaixa(linha(), &form_, form_.settings().messages.authorisationRefused,
                           menu_.guardaRemoverBaixa);
    });
}

}  // namespace core
