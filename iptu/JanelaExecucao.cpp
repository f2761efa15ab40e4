/*
 * Lays out the IPTU run windows and words their outcomes. JanelaExecucao is a builder that puts a
 * grid of fields above a row of buttons; each call adds the next row, so the order of the calls is
 * the order on screen. JanelaParcelaAno uses it once in its constructor, keeps the pointers to the
 * controls and connects them, and leaves the run itself to the subclass's Botao_SalvarClick. The
 * functions at the end check typed digits and build the texts that tell what a run found or
 * refused.
 */
#include "iptu/JanelaExecucao.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/menu/Selecao.h"
#include "core/runs/BatchRun.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/ReadOnlyBox.h"
#include "framework/ui/ValueEdit.h"
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace iptu {

namespace {
constexpr int kLinhasListadas = 20;
}

// The layouts and controls belong to the dialog, not to the builder, so a JanelaExecucao can be a
// local variable that ends with the constructor using it. The stretches push the buttons to the
// right and keep the fields at the top.
JanelaExecucao::JanelaExecucao(QDialog* janela) : janela_(janela)
{
    auto* layout = new QVBoxLayout(janela_);
    campos_ = new QGridLayout;
    layout->addLayout(campos_);
    botoes_ = new QHBoxLayout;
    botoes_->addStretch();
    layout->addStretch();
    layout->addLayout(botoes_);
}

QLineEdit* JanelaExecucao::edit(const QString& nome, const QString& rotulo)
{
    auto* edit = new fw::ui::ValueEdit(janela_);  // counts and years: typing replaces what the edit shows
    edit->setObjectName(nome);
    poe(rotulo, edit);
    return edit;
}

fw::ui::CalcEdit* JanelaExecucao::percentual(const QString& nome, const QString& rotulo)
{
    auto* edit = fw::ui::CalcEdit::percentage(nome, janela_);
    poe(rotulo, edit);
    return edit;
}

// Adds the pair in the next free row. An empty QGridLayout already reports one row, so the first
// field lands in row 1 and the second in row 2. The row is read once, before anything is added:
// adding the label raises rowCount, and a second reading would put the edit one row lower.
void JanelaExecucao::poe(const QString& rotulo, QLineEdit* edit)
{
    const int linha = campos_->rowCount();
    auto* label = new QLabel(rotulo, janela_);
    core::PintaCampo(edit, core::CorCampoEditavel);
    label->setBuddy(edit);
    campos_->addWidget(label, linha, 0, Qt::AlignRight);
    campos_->addWidget(edit, linha, 1);
}

// Placed the same way as in poe, but without its PintaCampo call.
fw::ui::DateEdit* JanelaExecucao::data(const QString& nome, const QString& rotulo)
{
    const int linha = campos_->rowCount();
    auto* label = new QLabel(rotulo, janela_);
    auto* edit = new fw::ui::DateEdit(nome, janela_);
    label->setBuddy(edit);
    campos_->addWidget(label, linha, 0, Qt::AlignRight);
    campos_->addWidget(edit, linha, 1);
    return edit;
}

// `pesquisa` is an output: it receives the new button, which the caller then connects. The box
// takes no typing, so its text arrives through setText after a search.
QLineEdit* JanelaExecucao::chave(const QString& nome, const QString& rotulo, QToolButton*& pesquisa,
                                 const QString& nomePesquisa)
{
    const int linha = campos_->rowCount();
    auto* label = new QLabel(rotulo, janela_);
    auto* edit = new QLineEdit(janela_);
    edit->setObjectName(nome);
    fw::ui::setReadOnlyBox(edit);
    fw::ui::masks::holdsCodes(edit, fw::ui::masks::ChaveImovel);
    pesquisa = new QToolButton(janela_);
    pesquisa->setObjectName(nomePesquisa);
    pesquisa->setText(QStringLiteral("..."));
    campos_->addWidget(label, linha, 0, Qt::AlignRight);
    campos_->addWidget(edit, linha, 1);
    campos_->addWidget(pesquisa, linha, 2);
    return edit;
}

QProgressBar* JanelaExecucao::gauge()
{
    auto* gauge = new QProgressBar(janela_);
    gauge->setObjectName(QStringLiteral("Gauge1"));
    gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));
    // A range of 0 to 0 would make Qt show a busy bar; 0 to 1 with value 0 shows an empty one
    // until a run starts.
    gauge->setRange(0, 1);
    gauge->setValue(0);
    gauge->setMinimumWidth(545);
    // Spans three columns, because the key rows put their search button in the third.
    campos_->addWidget(gauge, campos_->rowCount(), 0, 1, 3);
    return gauge;
}

QPushButton* JanelaExecucao::botao(const QString& nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, janela_);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);  // Enter moves on from the edits and never starts a run by itself
    botoes_->addWidget(botao);
    return botao;
}

// The optional controls are created only when `desenho` asks for them and stay null otherwise.
// porFaixa() reads that from sInicio, so sInicio must not be set in a window without a range.
JanelaParcelaAno::JanelaParcelaAno(QWidget* owner, const Desenho& desenho) : QDialog(owner)
{
    setModal(true);
    setWindowTitle(desenho.titulo);
    JanelaExecucao janela(this);
    iParcelas = janela.edit(QStringLiteral("iParcelas"), desenho.rotuloParcelas);
    // Lets eventFilter see the edit lose focus, which is when its text is padded.
    iParcelas->installEventFilter(this);
    iAno = janela.edit(QStringLiteral("iAno"), QStringLiteral("Ano :"));
    if (desenho.comVencimento) dData = janela.data(QStringLiteral("dData"), QStringLiteral("Dt.Vencimento :"));
    if (desenho.porFaixa) {
        sInicio = janela.chave(QStringLiteral("sInicio"), QStringLiteral("Código Imóvel - Inicial :"), SpeedButton1,
                               QStringLiteral("SpeedButton1"));
        sFim = janela.chave(QStringLiteral("sFim"), QStringLiteral("Código Imóvel - Final :"), SpeedButton2,
                            QStringLiteral("SpeedButton2"));
        connect(SpeedButton1, &QToolButton::clicked, this, &JanelaParcelaAno::SpeedButton1Click);
        connect(SpeedButton2, &QToolButton::clicked, this, &JanelaParcelaAno::SpeedButton2Click);
    }
    Gauge1 = janela.gauge();
    Botao_Salvar = janela.botao(QStringLiteral("Botao_Salvar"), desenho.textoBotao);
    Botao_Fechar = janela.botao(QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar"));
    // Dispatched at click time, so the subclass's override runs; the method is pure in this class
    // and must not be called while this constructor is running.
    connect(Botao_Salvar, &QPushButton::clicked, this, [this] { Botao_SalvarClick(); });
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

// Each show event fills the fields again, so a year or date typed before the window was hidden
// does not survive the next showing.
void JanelaParcelaAno::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// A subclass that overrides this has to call it to keep the working year and today's date. Windows
// without a due date have no dData.
void JanelaParcelaAno::FormShow()
{
    iAno->setText(core::AnoTrabalho);
    if (dData) dData->setDate(QDate::currentDate());
}

// Pads on leaving the edit, then passes the event on, so the edit still handles its own loss of
// focus.
bool JanelaParcelaAno::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == iParcelas && event->type() == QEvent::FocusOut) iParcelasExit();
    return QDialog::eventFilter(watched, event);
}

// "3" becomes "03" and an empty text becomes "00", while "12" and "123" stay as they are. Nothing
// checks for digits here: "a" becomes "0a", so a run still needs a check such as SomenteDigitos.
void JanelaParcelaAno::iParcelasExit()
{
    QString texto = iParcelas->text();
    while (texto.size() < 2) texto.prepend(QLatin1Char('0'));
    iParcelas->setText(texto);
}

// A cancelled search leaves the box unchanged. RetornoPesquisa is a global shared by the searches,
// so its key is copied out right after the search returns.
void JanelaParcelaAno::SpeedButton1Click()
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sInicio->setText(core::RetornoPesquisa[0]);
}

void JanelaParcelaAno::SpeedButton2Click()
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sFim->setText(core::RetornoPesquisa[0]);
}

// With limits 1 and 2, "03" passes while "2024" and "3a" fail. An empty text fails even with a
// minimum of 0, because the pattern needs one digit.
bool SomenteDigitos(const QString& texto, int minimo, int maximo)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return texto.size() >= minimo && texto.size() <= maximo && digitos.match(texto).hasMatch();
}

QString NadaNoIntervalo(const QString& oQue)
{
    return QStringLiteral("Atenção, procedimento cancelado! %1 no intervalo informado.").arg(oQue);
}

// Begins with a line break so that it can be appended straight to a message. If a run refused 57
// rows and kept the texts of 20, `quantas` is 57 and the remainder is counted from it; with -1 the
// list's own size is used. No lines give an empty text, whatever `quantas` says.
QString Lista(const QString& cabecalho, const QStringList& linhas, qsizetype quantas)
{
    if (linhas.isEmpty()) return {};
    const int total = int(quantas < 0 ? linhas.size() : quantas);
    return QLatin1Char('\r') + cabecalho + QLatin1Char('\r')
           + core::listedRows(linhas, total, kLinhasListadas).join(QLatin1Char('\r'));
}

// The heading and the remainder both use the full count, as `refusals` may hold fewer texts than
// there were refusals.
QString Recusas(const core::BatchCounts& contagem)
{
    return Lista(QStringLiteral("%1 parcela(s) recusada(s):").arg(contagem.refused), contagem.refusals, contagem.refused);
}

}  // namespace iptu
