/*
 * Asks for a property range, a year and a discount, and prints one of several IPTU booklets,
 * covers or notices. The kind is not chosen in the dialog: core::TipoRelatorio decides it when the
 * print button is clicked. The search buttons fill the range, Botao_SalvarClick locks the buttons
 * and turns exceptions into messages, and imprime passes the values to the matching report. The
 * back cover is put together here by imprimeVerso, using two hidden editors as work space.
 */
#include "iptu/ImprimeCarneIPTU.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include "iptu/CapaCarneIPTU.h"
#include "iptu/CarneIPTU.h"
#include "iptu/NotificacaoIPTU.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolButton>

TFrm_ImprimeCarneIPTU::TFrm_ImprimeCarneIPTU(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_ImprimeCarneIPTU"));
    setWindowTitle(QStringLiteral("Imprimir Carnê - I P T U"));
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint &
                   ~Qt::WindowMinMaxButtonsHint);
    auto* grade = new QGridLayout(this);
    const auto rotulo = [&](const QString& nome, const QString& texto, int linha) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        grade->addWidget(l, linha, 0);
        return l;
    };
    const auto edicao = [&](const QString& nome, int linha) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        grade->addWidget(e, linha, 1);
        return e;
    };
    // The key range is only picked through the search: grey, read-only and passed over by Tab.
    const auto faixa = [&](const QString& nome, int linha, QToolButton*& botao, const QString& nomeBotao) {
        QLineEdit* e = edicao(nome, linha);
        fw::ui::setReadOnlyBox(e);
        fw::ui::masks::holdsCodes(e, fw::ui::masks::ChaveImovel);
        // botao refers to the dialog's own member, so SpeedButton1 and SpeedButton2 are set only
        // once faixa has run. The connect calls further down depend on that.
        botao = new QToolButton(this);
        botao->setObjectName(nomeBotao);
        botao->setText(QStringLiteral("..."));
        grade->addWidget(botao, linha, 2);
        return e;
    };

    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Caso Houve, % Desconto"), 0);
    PDesconto = edicao(QStringLiteral("PDesconto"), 0);
    // Starts at the exact text that TextoDesconto takes as no discount.
    PDesconto->setText(QStringLiteral("0"));
    rotulo(QStringLiteral("Label1"), QStringLiteral("Código Imóvel - Inicial :"), 1);
    sInicio = faixa(QStringLiteral("sInicio"), 1, SpeedButton1, QStringLiteral("SpeedButton1"));
    rotulo(QStringLiteral("Label3"), QStringLiteral("Código Imóvel - Final :"), 2);
    sFim = faixa(QStringLiteral("sFim"), 2, SpeedButton2, QStringLiteral("SpeedButton2"));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Ano :"), 3);
    iAno = edicao(QStringLiteral("iAno"), 3);

    auto* botoes = new QHBoxLayout;
    Botao_Salvar = new QPushButton(QStringLiteral("&Imprimir Carnê - I P T U"), this);
    Botao_Salvar->setObjectName(QStringLiteral("Botao_Salvar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Salvar);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, 4, 0, 1, 3);

    // These editors are in no layout and stay hidden. They exist so that imprimeVerso can run
    // core::JustificaTexto, which needs a QTextEdit, on the cover texts.
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit1->hide();
    RichEdit2->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_ImprimeCarneIPTU::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_ImprimeCarneIPTU::SpeedButton2Click);
    connect(Botao_Salvar, &QPushButton::clicked, this, &TFrm_ImprimeCarneIPTU::Botao_SalvarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_ImprimeCarneIPTU::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored.
    // Skipping it keeps a year the user typed; a show made by the program starts again from the
    // working year.
    if (!event->spontaneous()) iAno->setText(core::AnoTrabalho);
}

void TFrm_ImprimeCarneIPTU::SpeedButton1Click()
{
    // The result is copied at once, because RetornoPesquisa is a global shared by the searches.
    // When the search returns false, the earlier code stays in the box.
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sInicio->setText(core::RetornoPesquisa[0]);
}

void TFrm_ImprimeCarneIPTU::SpeedButton2Click()
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sFim->setText(core::RetornoPesquisa[0]);
}

QString TFrm_ImprimeCarneIPTU::TextoDesconto(const QString& desconto)
{
    // The comparison is on text, not on a number. "0" gives an empty string, while "10" gives
    // "10", a space and core::ComplementoLocalPagamento.
    return desconto == QLatin1String("0") ? QString() : desconto + QLatin1Char(' ') + core::ComplementoLocalPagamento;
}

// The buttons stay disabled while a report is open, and come back whatever happens to it.
void TFrm_ImprimeCarneIPTU::Botao_SalvarClick()
{
    // Declared outside the try block, so the buttons are still disabled while an error message is
    // shown and come back when the method ends.
    const fw::ui::DisabledWhile bloqueio{Botao_Salvar, Botao_Fechar};
    // Exceptions must be stopped here, since this is a slot and Qt does not support letting them
    // pass through its event loop.
    try {
        imprime();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    } catch (const std::exception& erro) {
        fw::Messages::error(QString::fromUtf8(erro.what()));
    }
}

void TFrm_ImprimeCarneIPTU::imprime()
{
    using iptu::ModeloCarne;
    const QString inicio = sInicio->text(), fim = sFim->text();
    // Kinds 1, 6 and 7 differ only in the booklet model. The notices (2 and 5) and the front cover
    // (3) use the range alone and ignore year and discount. Any other value prints nothing and
    // shows no message.
    switch (core::TipoRelatorio) {
    case 1: iptu::ImprimeCarneIPTU(this, ModeloCarne::Completo, inicio, fim, iAno->text(), TextoDesconto(PDesconto->text())); break;
    case 2: iptu::ImprimeNotificacaoIPTU(this, iptu::TextoNotificacao::Pagamento, inicio, fim); break;
    case 3: iptu::ImprimeFrenteCarneIPTU(this, inicio, fim); break;
    case 4: imprimeVerso(); break;
    case 5: iptu::ImprimeNotificacaoIPTU(this, iptu::TextoNotificacao::Comparecimento, inicio, fim); break;
    case 6: iptu::ImprimeCarneIPTU(this, ModeloCarne::Pequeno, inicio, fim, iAno->text(), TextoDesconto(PDesconto->text())); break;
    case 7: iptu::ImprimeCarneIPTU(this, ModeloCarne::Vinte, inicio, fim, iAno->text(), TextoDesconto(PDesconto->text())); break;
    default: break;
    }
}

void TFrm_ImprimeCarneIPTU::imprimeVerso()
{
    // The report lives on the stack, so mostra must be finished with it before this method
    // returns.
    iptu::TFrm_CarneIPTUTOPADO_Verso verso;
    // When abre returns false the method ends quietly, before any field of cdsOrgao is read.
    if (!verso.abre(sInicio->text(), sFim->text(), iAno->text(), core::AnoDivida1)) return;
    const std::pair<QTextEdit*, fw::report::RichText*> textos[] = {{RichEdit1, verso.QRRichText1}, {RichEdit2, verso.QRRichText2}};
    const char* colunas[] = {"B_FRENTEVERSO_01", "B_FRENTEVERSO_02"};
    // The index ties each column to its editor and report text: B_FRENTEVERSO_01 goes through
    // RichEdit1 to QRRichText1, and 02 through RichEdit2 to QRRichText2.
    for (int i = 0; i < 2; ++i) {
        QTextEdit* editor = textos[i].first;
        editor->clear();
        editor->setPlainText(verso.cdsOrgao->field(QLatin1String(colunas[i])).asString());
        core::JustificaTexto(editor);
        // JustificaTexto changes the editor in place, so the text is read back from it. Plain text
        // carries no alignment, which is why the report's justified flag is set separately.
        textos[i].second->text = editor->toPlainText();
        textos[i].second->justified = true;
    }
    verso.Empresa->text = core::NomePrefeitura + QStringLiteral(" - IPTU ") + iAno->text();
    verso.mostra(this);
}

FISCORA_REGISTER_WINDOW(TFrm_ImprimeCarneIPTU)
