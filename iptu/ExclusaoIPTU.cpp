#include "iptu/ExclusaoIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/SqlValues.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "iptu/JanelaExecucao.h"
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace iptu {

namespace {
using Tipo = core::CampoBloco::Tipo;
}

QStringList ParcelasParaExclusao(fw::data::Connection& conexao, const PedidoExclusaoIPTU& pedido)
{
    fw::data::Params params{{QStringLiteral("PARCELA"), pedido.parcela}, {QStringLiteral("ANO"), pedido.ano}};
    QString sql = QStringLiteral("SELECT A.IDIMOVEL FROM IPTU A WHERE A.PARCELA = :PARCELA AND A.ANO = :ANO "
                                 "AND A.D_PAGAMENTO IS NULL");
    if (pedido.faixa) {
        sql += QStringLiteral(" AND A.IDIMOVEL >= :INICIO AND A.IDIMOVEL <= :FIM");
        params.insert(QStringLiteral("INICIO"), pedido.faixa->first);
        params.insert(QStringLiteral("FIM"), pedido.faixa->second);
    }
    QSqlQuery q = fw::data::detail::prepare(conexao, sql + QStringLiteral(" ORDER BY A.IDIMOVEL"), params);
    conexao.run(q);
    QStringList imoveis;
    while (q.next()) imoveis << q.value(0).toString();
    return imoveis;
}

void ExcluiParcelasIPTU(core::BatchRun& execucao, const PedidoExclusaoIPTU& pedido, const QStringList& imoveis)
{
    const auto nome = [&](const QString& imovel) {
        return QStringLiteral("Imóvel %1, parcela %2/%3").arg(imovel, pedido.parcela, pedido.ano);
    };
    core::EnvioEmBlocos envio(
        execucao.connection(), execucao,
        {{QStringLiteral("IDIMOVEL"), Tipo::Texto, 19}, {QStringLiteral("PARCELA"), Tipo::Texto, 2}, {QStringLiteral("ANO"), Tipo::Texto, 4}},
        QStringLiteral("    DELETE FROM IPTU WHERE IDIMOVEL = :IDIMOVEL AND PARCELA = :PARCELA AND ANO = :ANO\n"
                       "      AND D_PAGAMENTO IS NULL;\n    R = ROW_COUNT;"),
        [&](int linha, int desfecho) {
            if (desfecho > 0) return execucao.done();
            execucao.row(nome(imoveis[linha]));
            execucao.refuse(QStringLiteral("paga ou excluída por outra estação"));
        });
    for (qsizetype i = 0; i < imoveis.size(); ++i) {
        execucao.row(nome(imoveis[i]));
        envio.adiciona(int(i), nome(imoveis[i]), {imoveis[i], pedido.parcela, pedido.ano});
        execucao.advance();
    }
    envio.conclui();
}

}  // namespace iptu

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado! ");
}

JanelaExclusaoIPTU::JanelaExclusaoIPTU(QWidget* owner, const QString& titulo, bool porFaixa)
    : QDialog(owner), porFaixa_(porFaixa)
{
    setModal(true);
    setWindowTitle(titulo);
    iptu::JanelaExecucao janela(this);
    iParcelas = janela.edit(QStringLiteral("iParcelas"), QStringLiteral("Parcela"));
    iParcelas->installEventFilter(this);
    iAno = janela.edit(QStringLiteral("iAno"), QStringLiteral("Ano :"));
    if (porFaixa_) {
        sInicio = janela.chave(QStringLiteral("sInicio"), QStringLiteral("Código Imóvel - Inicial :"), SpeedButton1,
                               QStringLiteral("SpeedButton1"));
        sFim = janela.chave(QStringLiteral("sFim"), QStringLiteral("Código Imóvel - Final :"), SpeedButton2,
                            QStringLiteral("SpeedButton2"));
        connect(SpeedButton1, &QToolButton::clicked, this, &JanelaExclusaoIPTU::SpeedButton1Click);
        connect(SpeedButton2, &QToolButton::clicked, this, &JanelaExclusaoIPTU::SpeedButton2Click);
    }
    Gauge1 = janela.gauge();
    Botao_Salvar = janela.botao(QStringLiteral("Botao_Salvar"), QStringLiteral("&E X C L U I R  P A R C E L A  - I P T U"));
    Botao_Fechar = janela.botao(QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar"));
    connect(Botao_Salvar, &QPushButton::clicked, this, &JanelaExclusaoIPTU::Botao_SalvarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void JanelaExclusaoIPTU::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void JanelaExclusaoIPTU::FormShow()
{
    iParcelas->setText(QStringLiteral("00"));
    iAno->setText(core::AnoTrabalho);
}

bool JanelaExclusaoIPTU::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == iParcelas && event->type() == QEvent::FocusOut) iParcelasExit();
    return QDialog::eventFilter(watched, event);
}

void JanelaExclusaoIPTU::iParcelasExit()
{
    QString texto = iParcelas->text();
    while (texto.size() < 2) texto.prepend(QLatin1Char('0'));
    iParcelas->setText(texto);
}

void JanelaExclusaoIPTU::SpeedButton1Click()
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sInicio->setText(core::RetornoPesquisa[0]);
}

void JanelaExclusaoIPTU::SpeedButton2Click()
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) sFim->setText(core::RetornoPesquisa[0]);
}

void JanelaExclusaoIPTU::Botao_SalvarClick()
{
    const iptu::PedidoExclusaoIPTU pedido{
        .parcela = iParcelas->text(),
        .ano = iAno->text(),
        .faixa = porFaixa_ ? std::optional(std::make_pair(sInicio->text(), sFim->text())) : std::nullopt};
    if (!iptu::SomenteDigitos(pedido.parcela, 2, 2)) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r Parcela inválida!"));
        iParcelas->setFocus();
        return;
    }
    if (!iptu::SomenteDigitos(pedido.ano, 4, 4)) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r Ano inválido!"));
        iAno->setFocus();
        return;
    }
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    const QStringList imoveis = iptu::ParcelasParaExclusao(conexao, pedido);
    if (imoveis.isEmpty()) {
        const QString oQue = QStringLiteral("Nenhuma parcela %1/%2 em aberto").arg(pedido.parcela, pedido.ano);
        fw::Messages::inform(porFaixa_ ? iptu::NadaNoIntervalo(oQue) : kCancelado + oQue + QLatin1Char('.'));
        return;
    }
    if (!core::BatchRun::confirmDeletion(int(imoveis.size()),
                                         QStringLiteral("parcela(s) %1/%2 do IPTU em aberto").arg(pedido.parcela, pedido.ano)))
        return;
    core::BatchRun execucao(this, Gauge1, conexao);
    if (!execucao.execute(int(imoveis.size()), [&](core::BatchRun& r) { iptu::ExcluiParcelasIPTU(r, pedido, imoveis); }))
        return;
    const core::BatchCounts& n = execucao.counts();
    fw::Messages::inform(QStringLiteral("Procedimento realizado com sucesso!\r\r%1 parcela(s) excluída(s).").arg(n.done)
                         + iptu::Recusas(n));
}

TFrm_ExcluirIPTU::TFrm_ExcluirIPTU(QWidget* owner) : JanelaExclusaoIPTU(owner, QStringLiteral("Excluir - I P T U"), false)
{
    setObjectName(QStringLiteral("Frm_ExcluirIPTU"));
}

TFrm_ExcluirIPTU_2::TFrm_ExcluirIPTU_2(QWidget* owner)
    : JanelaExclusaoIPTU(owner, QStringLiteral("Excluir - IPTU por Inscrição"), true)
{
    setObjectName(QStringLiteral("Frm_ExcluirIPTU_2"));
}

FISCORA_REGISTER_WINDOW(TFrm_ExcluirIPTU)
FISCORA_REGISTER_WINDOW(TFrm_ExcluirIPTU_2)
