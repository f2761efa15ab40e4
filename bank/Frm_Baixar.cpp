#include "bank/Frm_Baixar.h"
#include "core/Globals.h"
#include "core/charges/LogotipoBanco.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "core/Relogio.h"
#include "framework/ErrorText.h"
#include "framework/text/PtBr.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/FileDialogs.h"
#include "framework/ui/Messages.h"
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace bank {

namespace {

const QString kInformeArquivo = QStringLiteral("Informe Arquivo");

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, const QString& cor)
{
    auto* r = new QLabel(texto, pai);
    r->setObjectName(nome);
    r->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cor));
    return r;
}

// Entries whose whole text shows as a tooltip, for the reasons too long for the list's width.
class ListaComDica : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        return QStringListModel::data(indice, papel == Qt::ToolTipRole ? int(Qt::DisplayRole) : papel);
    }
};

QListView* lista(QWidget* pai, const QString& nome, QStringListModel* modelo, const QString& cor, bool quebraLinhas = false)
{
    auto* l = new QListView(pai);
    l->setObjectName(nome);
    l->setModel(modelo);
    l->setUniformItemSizes(!quebraLinhas);
    l->setWordWrap(quebraLinhas);
    if (quebraLinhas) l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cor));
    return l;
}

QString motivoNaLista(const LinhaPagamento& linha, const ResultadoLinha& resultado)
{
    return linha.chave + QStringLiteral("  (linha %1: %2)").arg(linha.linha).arg(resultado.motivo);
}

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");

// The file is read whole or not at all: what is missing or does not match, the first ones when there are many.
QString mensagemArquivoIncompleto(const ArquivoRetorno& retorno)
{
    const int kMostrados = 10;
    const QStringList& problemas = retorno.problemas;
    QString texto = kCancelado + QStringLiteral("Arquivo incompleto ou alterado; nenhum registro foi baixado:\r")
                    + problemas.mid(0, kMostrados).join(u'\r');
    const qsizetype outros = qMax<qsizetype>(0, problemas.size() - kMostrados) + retorno.outrosProblemas;
    if (outros > 0) texto += QStringLiteral("\re mais %1 problema(s).").arg(outros);
    return texto;
}

}  // namespace

QString formataContagem(int quantidade)
{
    return fw::ptbr::formatMask(fw::Decimal(quantidade), QStringLiteral("###,###,#00"));
}

TFrm_Baixar::TFrm_Baixar(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Baixar"));
    setWindowTitle(QStringLiteral("Baixar Pagamentos"));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog#Frm_Baixar { background: white; }"));
    resize(1229, 483);

    Imagem_001 = core::logotipoBanco(this, QStringLiteral("001"));
    Imagem_004 = core::logotipoBanco(this, QStringLiteral("004"));
    Imagem_104 = core::logotipoBanco(this, QStringLiteral("104"));
    Imagem_237 = core::logotipoBanco(this, QStringLiteral("237"));

    Label1 = new QLabel(QStringLiteral("Escolha Arquivo :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Button1 = new QPushButton(QStringLiteral("&Procurar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Arquivo = new QLabel(kInformeArquivo, this);
    Arquivo->setObjectName(QStringLiteral("Arquivo"));
    Arquivo->setAlignment(Qt::AlignCenter);
    Arquivo->setStyleSheet(QStringLiteral("background: teal; color: white; font-weight: bold; padding: 4px;"));
    Botao_Imprimir = new QPushButton(QStringLiteral("Processar &Arquivo"), this);
    Botao_Imprimir->setObjectName(QStringLiteral("Botao_Imprimir"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #1f4e9c; }"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);

    aProcessar_ = new QStringListModel(this);
    baixados_ = new QStringListModel(this);
    naoBaixados_ = new ListaComDica(this);
    L1 = rotulo(this, QStringLiteral("L1"), QStringLiteral("Registros a Processar"), QStringLiteral("green"));
    L2 = rotulo(this, QStringLiteral("L2"), QStringLiteral("Registros Baixados"), QStringLiteral("blue"));
    L3 = rotulo(this, QStringLiteral("L3"), QStringLiteral("Registros não Baixados"), QStringLiteral("red"));
    LB_Aprocessar = lista(this, QStringLiteral("LB_Aprocessar"), aProcessar_, QStringLiteral("green"));
    LB_Baixado = lista(this, QStringLiteral("LB_Baixado"), baixados_, QStringLiteral("blue"));
    LB_NaoBaixado = lista(this, QStringLiteral("LB_NaoBaixado"), naoBaixados_, QStringLiteral("red"), true);

    for (QPushButton* botao : {Button1, Botao_Imprimir, Botao_Fechar}) botao->setAutoDefault(false);

    auto* logos = new QGridLayout;
    for (QLabel* logo : {Imagem_001, Imagem_004, Imagem_104, Imagem_237}) logos->addWidget(logo, 0, 0);
    auto* escolha = new QHBoxLayout;
    escolha->addLayout(logos);
    escolha->addSpacing(12);
    escolha->addWidget(Label1);
    escolha->addWidget(Button1);
    escolha->addStretch();
    escolha->addWidget(Botao_Imprimir);
    escolha->addWidget(Botao_Fechar);
    auto* listas = new QGridLayout;
    listas->addWidget(L1, 0, 0);
    listas->addWidget(L2, 0, 1);
    listas->addWidget(L3, 0, 2);
    listas->addWidget(LB_Aprocessar, 1, 0);
    listas->addWidget(LB_Baixado, 1, 1);
    listas->addWidget(LB_NaoBaixado, 1, 2);
    // The list of lines not settled carries their reasons: it gets the room of the other two.
    listas->setColumnStretch(0, 1);
    listas->setColumnStretch(1, 1);
    listas->setColumnStretch(2, 2);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(escolha);
    tudo->addWidget(Arquivo);
    tudo->addWidget(Gauge1);
    tudo->addLayout(listas, 1);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Baixar::Button1Click);
    connect(Botao_Imprimir, &QPushButton::clicked, this, &TFrm_Baixar::Botao_ImprimirClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

QStringList TFrm_Baixar::entradas(const QListView* lista)
{
    const auto* modelo = qobject_cast<const QStringListModel*>(lista->model());
    return modelo ? modelo->stringList() : QStringList();
}

void TFrm_Baixar::Button1Click()
{
    const QString escolhido = fw::ui::openFileName(this, QString());
    if (!escolhido.isEmpty()) arquivoEscolhido_ = escolhido;
    escolheArquivo(arquivoEscolhido_);
    if (!escolhido.isEmpty()) Botao_Imprimir->setFocus();  // a file chosen is processed next
}

void TFrm_Baixar::escolheArquivo(const QString& caminho)
{
    arquivoEscolhido_ = caminho;
    Arquivo->setText(caminho);
}

void TFrm_Baixar::Botao_ImprimirClick()
{
    const QString caminho = Arquivo->text();
    if (caminho == kInformeArquivo || caminho.trimmed().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro informe arquivo."));
        Button1->setFocus();
        return;
    }
    const LayoutRetorno layout = layoutDoBanco(core::BancoBaixa);
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    aProcessar_->setStringList({});
    baixados_->setStringList({});
    naoBaixados_->setStringList({});
    L1->setText(QStringLiteral("Registros a Processar "));
    L2->setText(QStringLiteral("Registros Baixados "));
    L3->setText(QStringLiteral("Registros não Baixados "));
    Gauge1->setValue(0);

    ArquivoRetorno retorno;
    try {
        retorno = leRetorno(caminho, layout, core::BancoBaixa, core::Hoje());
    } catch (...) {  // a file that cannot be read right, or memory that ran out, refuses the run
        fw::Messages::inform(kCancelado + fw::currentErrorText(), fw::currentErrorDetail(), fw::MessageIcon::Error);
        return;
    }
    if (retorno.linhasLidas == 0) {
        fw::Messages::error(kCancelado + QStringLiteral("Arquivo vazio:\r%1").arg(caminho));
        return;
    }
    QStringList chaves;
    for (const LinhaPagamento& linha : retorno.pagamentos) chaves << linha.chave;
    aProcessar_->setStringList(chaves);
    if (retorno.remessa) {
        fw::Messages::inform(kCancelado + QStringLiteral("Arquivo de remessa, não de retorno."));
        return;
    }
    if (retorno.outroLayout) {
        fw::Messages::inform(kCancelado + QStringLiteral("Arquivo no leiaute %1; %2 lê o leiaute %3.")
                                              .arg(nomeLayout(*retorno.outroLayout), core::NomeBancoBaixa, nomeLayout(layout)));
        return;
    }
    if (retorno.temCabecalho && !retorno.cabecalhoAceito) {
        fw::Messages::inform(kCancelado + QStringLiteral("Arquivo remessa, não é ") + core::NomeBancoBaixa);
        return;
    }
    if (retorno.segundoRetorno > 0) {
        fw::Messages::inform(kCancelado + QStringLiteral("O arquivo tem %1 retornos juntos: um segundo cabeçalho está na "
                                                         "linha %2. Processe cada retorno em um arquivo separado; nenhum "
                                                         "registro foi baixado.")
                                              .arg(retorno.retornos)
                                              .arg(retorno.segundoRetorno));
        return;
    }
    if (!retorno.inteiro()) {
        fw::Messages::inform(mensagemArquivoIncompleto(retorno));
        return;
    }

    fw::data::Connection* conexao = core::dmPrincipal() ? core::dmPrincipal()->KDConnection : nullptr;
    if (!conexao) return;
    core::BatchRun execucao(this, Gauge1, *conexao);
    execucao.setNothingWrittenText(QStringLiteral("Nenhum registro foi baixado."));
    Baixa baixa(*conexao, layout, core::BancoBaixa);
    std::vector<ResultadoLinha> resultados;
    if (!execucao.execute(int(retorno.pagamentos.size()),
                          [&](core::BatchRun& r) { resultados = baixa.aplica(retorno.pagamentos, r); }))
        return;

    QStringList baixados, naoBaixados;
    int registros = 0, jaPagas = 0, recusadas = 0;
    for (size_t i = 0; i < resultados.size(); ++i) {
        const LinhaPagamento& linha = retorno.pagamentos[i];
        const ResultadoLinha& resultado = resultados[i];
        registros += resultado.registros;
        for (int k = 0; k < resultado.registros; ++k) baixados << linha.chave;
        if (resultado.desfecho != Desfecho::Baixada) naoBaixados << motivoNaLista(linha, resultado);
        jaPagas += resultado.desfecho == Desfecho::JaPaga;
        recusadas += resultado.desfecho == Desfecho::Recusada;
    }
    baixados_->setStringList(baixados);
    naoBaixados_->setStringList(naoBaixados);

    const int pagamentos = int(retorno.pagamentos.size());
    const QString aProcessar = formataContagem(pagamentos), baixadosTexto = formataContagem(registros),
                  naoBaixadosTexto = formataContagem(int(naoBaixados.size()));
    const auto legenda = [cnab](const QString& texto) { return cnab ? texto.leftJustified(34) : texto + u' '; };
    L1->setText(aProcessar + legenda(QStringLiteral("  Registros a Processar")));
    L2->setText(baixadosTexto + legenda(QStringLiteral("  Registros Baixados")));
    L3->setText(naoBaixadosTexto + legenda(QStringLiteral("  Registros não Baixados")));

    QString resumo = aProcessar + QStringLiteral("  -  Registros a Processar \r") + baixadosTexto
                     + QStringLiteral("  -  Registros Baixados    \r") + naoBaixadosTexto
                     + QStringLiteral("  -  Registros Não Baixados\r");
    if (jaPagas > 0) resumo += formataContagem(jaPagas) + QStringLiteral("  -  Registros Já Baixados\r");
    if (recusadas > 0) resumo += formataContagem(recusadas) + QStringLiteral("  -  Registros Recusados\r");
    fw::Messages::inform(resumo);
}

FISCORA_REGISTER_WINDOW(TFrm_Baixar)

}  // namespace bank
