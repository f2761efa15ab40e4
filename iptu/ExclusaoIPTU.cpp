#include "iptu/ExclusaoIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/SqlValues.h"
#include "framework/ui/Messages.h"
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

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
    fw::data::Cursor q = fw::data::detail::prepare(conexao, sql + QStringLiteral(" ORDER BY A.IDIMOVEL"), params);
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
    : JanelaParcelaAno(owner, {.titulo = titulo,
                               .rotuloParcelas = QStringLiteral("Parcela"),
                               .textoBotao = QStringLiteral("&E X C L U I R  P A R C E L A  - I P T U"),
                               .porFaixa = porFaixa})
{
}

void JanelaExclusaoIPTU::FormShow()
{
    JanelaParcelaAno::FormShow();
    iParcelas->setText(QStringLiteral("00"));
}

void JanelaExclusaoIPTU::Botao_SalvarClick()
{
    const iptu::PedidoExclusaoIPTU pedido{
        .parcela = iParcelas->text(),
        .ano = iAno->text(),
        .faixa = porFaixa() ? std::optional(std::make_pair(sInicio->text(), sFim->text())) : std::nullopt};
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
        fw::Messages::inform(porFaixa() ? iptu::NadaNoIntervalo(oQue) : kCancelado + oQue + QLatin1Char('.'));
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
