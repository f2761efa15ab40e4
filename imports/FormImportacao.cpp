/*
 * Builds the import dialog and carries a run from the click on B_Importar to the closing message.
 * The click checks the password, opens the side database if the import names one, asks the derived
 * class for its sections, has Importacao check them and puts the question about emptying tables;
 * each of these steps can end the run before a row is written. BatchRun then executes the import
 * on the program's database, and its counts choose between the plain and the refusals message.
 * contagens_ is cleared first and filled once execute() has returned true, so an abandoned run
 * leaves it empty.
 */
#include "imports/FormImportacao.h"
#include "core/Globals.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/ErrorText.h"
#include "framework/data/Connection.h"
#include "framework/files/Paths.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace imports {

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!");
const QString kNadaAlterado = QStringLiteral("Nada foi alterado.");
}

void RecusaComCaixa::mostra() const
{
    fw::Messages::informCaptioned(legenda_, message(), fw::MessageIcon::Warning, detalhe_);
}

// Hands the refusal back without throwing it: the caller throws. The cause's own message goes to
// the box's details, not to its text.
RecusaComCaixa versaoIncompativel(const fw::Error& causa)
{
    return RecusaComCaixa(QStringLiteral("Erro"), QStringLiteral("Versão do Ms-ExcelIncompatível"), causa.message());
}

const QString FormImportacao::Ociosa = QStringLiteral("I M P O R T A Ç Ã O");

// desenho_ is copied before the body runs, since the title and the idle caption are taken from it
// and later clicks read it again.
FormImportacao::FormImportacao(QWidget* owner, const Desenho& desenho) : QDialog(owner), desenho_(desenho)
{
    setWindowTitle(desenho_.titulo);
    resize(629, 216);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    fw::ui::showAsPassword(Senha);
    Label1->setBuddy(Senha);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setMinimumHeight(50);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    B_Importar = new QPushButton(QStringLiteral("&Importação"), this);
    B_Importar->setObjectName(QStringLiteral("B_Importar"));
    // Enter in a QDialog presses the default button even from a text field, which is why the Enter
    // handling installed below is needed.
    B_Importar->setDefault(true);
    B_Fechar = new QPushButton(QStringLiteral("&Fechar     "), this);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    LImporta = new QLabel(desenho_.ociosa, this);
    LImporta->setObjectName(QStringLiteral("LImporta"));
    LImporta->setAlignment(Qt::AlignCenter);
    LImporta->setMinimumHeight(42);
    LImporta->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 29px;"));
    // The order of this list is the order on screen, top to bottom. The casts give the braces one
    // common element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Senha), static_cast<QWidget*>(Gauge1),
                       static_cast<QWidget*>(B_Importar), static_cast<QWidget*>(B_Fechar), static_cast<QWidget*>(LImporta)})
        layout->addWidget(w);
    connect(B_Importar, &QPushButton::clicked, this, &FormImportacao::B_ImportarClick);
    connect(B_Fechar, &QPushButton::clicked, this, &FormImportacao::B_FecharClick);
    // Enter moves on to the next field and presses a focused button; it never starts the run from a field.
    fw::ui::installEnterAsTab(this);
    Senha->setFocus();
}

// The connection belongs to dmPrincipal, not to this form: closing or redirecting it acts on
// whoever else uses ConectaAntigo.
fw::data::Connection& FormImportacao::lateral() const
{
    return *core::dmPrincipal()->ConectaAntigo;
}

fw::data::Connection& FormImportacao::banco() const
{
    return *core::dmPrincipal()->KDConnection;
}

// Returns false after telling the user why, so the caller just returns. The connection is closed
// before the checks, because an earlier import may have left it open on another file; after a
// refused path it therefore stays closed.
bool FormImportacao::abreLateral()
{
    const QString caminho = fw::files::findPath(core::DiretorioSistema, desenho_.bancoLateral);
    fw::data::Connection& conexao = lateral();
    conexao.close();
    // Asked before isFile(), which is false both for a folder and for a path where nothing exists;
    // the two get different messages.
    if (QFileInfo(caminho).isDir()) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r\r") + caminho
                             + QStringLiteral(" é uma pasta, não um banco de dados.\r\rNada foi alterado."));
        return false;
    }
    if (!QFileInfo(caminho).isFile()) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r\rArquivo não encontrado: ") + caminho);
        return false;
    }
    // Firebird reads a name with a colon as "server:path" and would look for a server.
    if (caminho.contains(QLatin1Char(':'))) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r\rO banco de dados ") + caminho
                             + QStringLiteral(" não pode ser aberto: o caminho da pasta de trabalho tem \":\", que o "
                                              "Firebird lê como o nome de um servidor. Use uma pasta de trabalho sem \":\" "
                                              "no caminho.\r\rNada foi alterado."));
        return false;
    }
    conexao.setDatabaseName(caminho);
    // Firebird takes the character set when the connection is made, so it has to be set before
    // open().
    conexao.setCharacterSet(QStringLiteral("WIN1252"));
    try {
        conexao.open();
    } catch (const fw::Error& erro) {
        // the engine's own words, in English, only in the details
        const auto* banco = dynamic_cast<const fw::data::DatabaseError*>(&erro);
        // The cast gives null for an fw::Error that is no DatabaseError, and such an error falls
        // through to the general message below.
        if (banco && banco->isPermissionDenied()) {
            fw::Messages::inform(kCancelado + QStringLiteral("\r\rO arquivo ") + caminho
                                     + QStringLiteral(" existe, mas o programa não tem permissão para abri-lo (é preciso "
                                                      "ler e gravar nele).\r\rNada foi alterado."),
                                 erro.detail());
            return false;
        }
        fw::Messages::inform(kCancelado + QStringLiteral("\r\rO arquivo ") + caminho
                                 + QStringLiteral(" não pôde ser aberto como banco de dados do Firebird.\r\rNada foi alterado."),
                             erro.message());
        return false;
    }
    return true;
}

void FormImportacao::B_ImportarClick()
{
    // Cleared before the first check, so that a run stopped at the password does not still show
    // the counts of the one before.
    contagens_.clear();
    // A named object lives until the function returns, so the buttons stay disabled through the
    // boxes and the run, whichever return is taken.
    fw::ui::DisabledWhile parados{B_Importar, B_Fechar};
    // Painted at once, because the event loop does not get back to the buttons while this handler
    // works.
    B_Importar->repaint();
    B_Fechar->repaint();
    const QString& senha = desenho_.senha == SenhaExigida::Manutencao ? core::SenhaManutencao : core::SenhaManutencaoAvancada;
    if (Senha->text() != senha) {
        fw::Messages::inform(kCancelado + QStringLiteral(" Senha não confere."));
        return;
    }
    Gauge1->setValue(0);
    // An import without a side database has an empty name here and goes straight to its sections.
    if (!desenho_.bancoLateral.isEmpty() && !abreLateral()) return;

    // Declared outside the try because the run and the closing message use it after the checks.
    std::unique_ptr<Importacao> importacao;
    QString pergunta;
    try {
        // secoes() may query the side database, so it is called after abreLateral(); whatever it
        // throws ends in the handlers below with nothing written.
        importacao = std::make_unique<Importacao>(banco(), secoes());
        importacao->verifica();
        pergunta = importacao->perguntaEsvaziamento();
    } catch (const RecusaComCaixa& recusa) {
        // This handler has to stand before the catch-all, which would otherwise take the refusal
        // and show it in the general box.
        recusa.mostra();
        return;
    } catch (...) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r\r") + fw::currentErrorText() + QStringLiteral("\r\r") + kNadaAlterado,
                             fw::currentErrorDetail());
        return;
    }
    // An empty question means there is nothing to confirm. Otherwise No is preselected, so a stray
    // Enter does not empty tables.
    if (!pergunta.isEmpty() && !fw::Messages::ask(pergunta, fw::Button::No)) return;

    core::BatchRun execucao(this, Gauge1, banco());
    execucao.setNothingWrittenText(kNadaAlterado);
    // The gauge counts in int while passos() is 64-bit: 3,000,000,000 steps are passed as
    // 2,147,483,647 instead of wrapping to a negative number.
    const bool gravou = execucao.execute(int(qMin<qint64>(importacao->passos(), INT_MAX)), [&](core::BatchRun& r) {
        importacao->executa(r, [this](const QString& legenda) {
            LImporta->setText(legenda);
            // The run keeps the event loop from painting the label in time, so each section's
            // caption is drawn here.
            LImporta->repaint();
        });
    });
    // Put back whether or not the run was committed, and before a closing box opens over the form.
    LImporta->setText(desenho_.ociosa);
    LImporta->repaint();
    if (!gravou) return;
    contagens_ = importacao->contagens();
    const core::BatchCounts& n = execucao.counts();
    // Refused rows do not undo the run: the others are committed by now, so what differs is the
    // message and not the data.
    if (n.refused == 0) {
        fw::Messages::inform(importacao->resumo(desenho_.concluida));
        return;
    }
    // Rows left out are no run concluded as asked: said first, the first named (its file or table, line and why)
    // and the rest counted, in the box as many as it shows and in its details as many as the run kept.
    constexpr int kRecusasNaCaixa = 20;
    const QString um = QStringLiteral("recusa"), varios = QStringLiteral("recusas");
    QString texto = importacao->resumo(QStringLiteral("Atenção: %1 linha(s) recusada(s), não gravada(s); as demais foram "
                                                      "importadas.")
                                           .arg(fw::ptbr::formatNumber(fw::Decimal(n.refused), 0)));
    // The same list is made twice: for 35 refusals the box is limited to 20 and the details to
    // kNamedRows. Both calls get the full number refused, so the rest can be counted.
    texto += QStringLiteral("\r\r") + core::listedRows(n.refusals, n.refused, kRecusasNaCaixa, um, varios).join(QLatin1Char('\r'));
    fw::Messages::inform(texto,
                         core::listedRows(n.refusals, n.refused, core::BatchCounts::kNamedRows, um, varios).join(QLatin1Char('\n')));
}

// Describes the copy without reading anything yet. The names go into the SQL as they stand,
// unquoted, so they must be valid identifiers on the side database.
Secao copiaDaTabela(fw::data::Connection& lateral, const QString& tabela, const QStringList& colunas, const QString& legenda)
{
    Secao secao;
    secao.legenda = legenda.isEmpty() ? legendaDe(tabela) : legenda;
    secao.tabela = tabela;
    secao.colunas = colunas;
    // The SELECT lists the columns in the order of secao.colunas, so values and target columns
    // pair by position: A and B of table T give "SELECT A, B FROM T".
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), tabela);
    // The query object is made when the source is asked for. sql is copied because it dies with
    // this function; lateral is held by reference, so the connection must outlive the section.
    secao.fonte = [&lateral, sql] { return std::make_unique<ConsultaLateral>(lateral, sql); };
    return secao;
}

}  // namespace imports
