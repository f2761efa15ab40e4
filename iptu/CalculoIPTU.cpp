/*
 * Recalculates the property tax of the whole register in one batch run and reports the outcome to
 * the clerk. The button handler reads the discount, counts the properties and hands CalculaIPTU to
 * a BatchRun. CalculaIPTU then walks a cursor over IMOVEIS, works out the amounts row by row and
 * queues them in an EnvioEmBlocos, whose callback later counts each row as done or refused. Three
 * column lists must stay in step: kLidas with the cursor indexes, kGravadas with the amounts
 * queued, and camposGravados with the whole queued row.
 */
#include "iptu/CalculoIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/AvaliacaoImovel.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/SqlValues.h"
#include "framework/text/PtBr.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "iptu/JanelaExecucao.h"
#include <QProgressBar>
#include <QPushButton>

namespace iptu {
namespace {

using Tipo = core::CampoBloco::Tipo;

// What the valuation reads of a property, in the order of the query.
const QStringList kLidas{QStringLiteral("IDIMOVEL"),      QStringLiteral("DISTRITO"),      QStringLiteral("SETOR"),
                         QStringLiteral("IDCONSERVACAO"), QStringLiteral("IDPEDOLOGIA"),   QStringLiteral("IDTOPOGRAFIA"),
                         QStringLiteral("IDSITUACAO"),    QStringLiteral("IDTIPOIMOVEL"),  QStringLiteral("TIPO"),
                         QStringLiteral("ISENTOIMUNE"),   QStringLiteral("NULO"),          QStringLiteral("N_AREATERRENO"),
                         QStringLiteral("N_AREACONSTRUIDA"), QStringLiteral("N_VTERRENO"), QStringLiteral("N_VEDIFICACAO"),
                         QStringLiteral("N_VVENAL"),      QStringLiteral("N_ALIQUOTA"),    QStringLiteral("N_IPTU"),
                         QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("N_TLIMPEZA"),    QStringLiteral("N_TMELHORIA")};

// The columns the run writes, in the order of core::AvaliacaoImovel.
const QStringList kGravadas{QStringLiteral("N_VTERRENO"),    QStringLiteral("N_VEDIFICACAO"), QStringLiteral("N_VVENAL"),
                            QStringLiteral("N_ALIQUOTA"),    QStringLiteral("N_IPTU"),        QStringLiteral("N_VDESCONTO"),
                            QStringLiteral("N_IPTULIQUIDO"), QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("N_TLIMPEZA"),
                            QStringLiteral("N_TMELHORIA"),   QStringLiteral("N_TAXAS"),       QStringLiteral("N_IPTUTOTAL")};

// The order here is the order of the values CalculaIPTU queues: the key, the discount, then the
// twelve amounts of kGravadas.
QList<core::CampoBloco> camposGravados()
{
    QList<core::CampoBloco> campos{{QStringLiteral("IDIMOVEL"), Tipo::Texto, 19}, {QStringLiteral("N_PDESCONTO"), Tipo::Numero}};
    for (const QString& coluna : kGravadas) campos.append({coluna, Tipo::Numero});
    return campos;
}

// ROW_COUNT leaves in R how many rows the UPDATE changed: 1 when the key is found, 0 when the
// property is gone.
QString atualizacao()
{
    QStringList atribuicoes{QStringLiteral("N_PDESCONTO = :N_PDESCONTO")};
    // One arg call fills both places of %1, so N_IPTU gives "N_IPTU = :N_IPTU", and each parameter
    // bears the name of its column.
    for (const QString& coluna : kGravadas) atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
    return QStringLiteral("    UPDATE IMOVEIS SET %1\n      WHERE IDIMOVEL = :IDIMOVEL;\n    R = ROW_COUNT;")
        .arg(atribuicoes.join(QStringLiteral(", ")));
}

}  // namespace

// Counts without a filter, as the query of CalculaIPTU reads without one, so that the total given
// to the run agrees with its one advance per property.
int ImoveisParaCalculo(fw::data::Connection& conexao)
{
    return conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM IMOVEIS")).toInt();
}

ImoveisSemValor CalculaIPTU(core::BatchRun& execucao, const fw::Decimal& pDesconto)
{
    fw::data::Connection& conexao = execucao.connection();
    const core::ValoresVigentes vigentes = core::ValoresVigentes::carrega(conexao);
    // Taken once, so that a run that crosses midnight still values the whole register by the same
    // day.
    const QDate hoje = QDate::currentDate();
    const bool soDescontoETotais = core::ClienteCalculoIPTUSoDescontoETotais();
    const core::RegraAvaliacao regra = core::RegraAvaliacaoCampoACampo();

    // The first "A." is in the literal and the join supplies the others. The loop reads by
    // position in kLidas (0 is IDIMOVEL, 12 N_AREACONSTRUIDA, 20 N_TMELHORIA), so a column
    // inserted in the middle shifts the indexes after it.
    fw::data::Cursor q = fw::data::detail::prepare(conexao, QStringLiteral("SELECT A.") + kLidas.join(QStringLiteral(", A."))
                                                         + QStringLiteral(" FROM IMOVEIS A ORDER BY A.IDIMOVEL"), {});
    conexao.run(q);
    // Keeps the name of each property read, because the outcome of a row can arrive after the
    // cursor has moved on; the callback finds the name by the row's number.
    QStringList nomes;
    ImoveisSemValor semValor;
    core::EnvioEmBlocos envio(conexao, execucao, camposGravados(), atualizacao(), [&](int linha, int desfecho) {
        if (desfecho > 0) return execucao.done();
        // Deleted by another station since it was read.
        execucao.row(nomes[linha]);
        // The row was named again just before, since the run may already be at a later property
        // and the refusal has to carry the right one.
        execucao.refuse(QStringLiteral("imóvel não encontrado"));
    });
    while (q.next()) {
        const auto texto = [&](int i) { return q.value(i).toString(); };
        const auto numero = [&](int i) { return fw::data::decimalValue(q.value(i), 2); };
        const QString id = texto(0);
        nomes << QStringLiteral("Imóvel %1").arg(id);
        execucao.row(nomes.back());
        core::AvaliacaoImovel a;
        // This branch starts from the seven amounts already stored in the row and ignores the
        // values in force. It adds nothing to semValor, so both lists come back empty for these
        // clients.
        if (soDescontoETotais) {
            a.vTerreno = numero(13);
            a.vEdificacao = numero(14);
            a.vVenal = numero(15);
            a.aliquota = numero(16);
            a.iptu = numero(17);
            a.tExpediente = numero(18);
            a.tLimpeza = numero(19);
            a.tMelhoria = numero(20);
            a = core::RecalculaDescontoETotais(a, pDesconto);
        } else {
            const core::ChavesAvaliacao chaves{.distrito = texto(1),
                                               .setor = texto(2),
                                               .idConservacao = texto(3),
                                               .idPedologia = texto(4),
                                               .idTopografia = texto(5),
                                               .idSituacao = texto(6),
                                               .idTipoImovel = texto(7),
                                               .tipo = texto(8),
                                               .areaConstruida = numero(12)};
            const core::DadosAvaliacao dados{.isentoImune = texto(9),
                                             .nulo = texto(10),
                                             .areaTerreno = numero(11),
                                             .areaConstruida = numero(12),
                                             .pDesconto = pDesconto,
                                             .valorTerreno = numero(13),
                                             .valorEdificacao = numero(14),
                                             .valorVenal = numero(15)};
            const core::ValoresAvaliacao valores = vigentes.avaliacao(chaves, hoje);
            // An "S" in either field takes the property out of both lists below: a zero is
            // expected there and gives the clerk nothing to mend.
            const bool tributavel = dados.isentoImune != QLatin1String("S") && dados.nulo != QLatin1String("S");
            a = core::AvaliaImovel(dados, valores, regra);
            // The missing factor is tested first, so a property with factor 0 and venal value 0
            // appears only in semFatorLocalizacao. Under another rule the factor is not looked at,
            // and only a zero venal value lists the property.
            if (regra == core::RegraAvaliacao::Completa && tributavel && valores.fatorLocalizacao.isZero())
                semValor.semFatorLocalizacao << QStringLiteral("Imóvel %1: distrito %2, setor %3").arg(id, chaves.distrito, chaves.setor);
            else if (tributavel && a.vVenal.isZero())
                semValor.avaliadosEmZero << nomes.back();
        }
        // Same order as camposGravados. Exchanging two amounts here, say taxas and iptuTotal,
        // would store each in the other's column with no error, as both are numbers.
        QVariantList valores{id, QVariant::fromValue(pDesconto)};
        for (const fw::Decimal& v : {a.vTerreno, a.vEdificacao, a.vVenal, a.aliquota, a.iptu, a.vDesconto, a.iptuLiquido,
                                     a.tExpediente, a.tLimpeza, a.tMelhoria, a.taxas, a.iptuTotal})
            valores << QVariant::fromValue(v);
        // The row number is the index of its name in nomes: the first property is 0, the tenth 9.
        envio.adiciona(int(nomes.size()) - 1, nomes.back(), valores);
        execucao.advance();
    }
    // Has to come before the return, while nomes, which the callback reads, still exists.
    envio.conclui();
    return semValor;
}

}  // namespace iptu

TFrm_CalcularIPTU::TFrm_CalcularIPTU(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_CalcularIPTU"));
    setModal(true);
    setWindowTitle(QStringLiteral("Calcular IPTU"));
    iptu::JanelaExecucao janela(this);
    PDesconto = janela.percentual(QStringLiteral("PDesconto"), QStringLiteral("% Desconto"));
    // The font is changed on a copy, which has no effect on the field until setFont gives it back.
    QFont negrito = PDesconto->font();
    negrito.setBold(true);
    PDesconto->setFont(negrito);
    Gauge1 = janela.gauge();
    Botao_Novo = janela.botao(QStringLiteral("Botao_Novo"), QStringLiteral("&Calcular"));
    Botao_Fechar = janela.botao(QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar"));
    connect(Botao_Novo, &QPushButton::clicked, this, &TFrm_CalcularIPTU::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_CalcularIPTU::Botao_NovoClick()
{
    // Read once before the first property, and locked while the run goes: every property gets the same discount.
    const fw::ptbr::TypedNumber desconto = PDesconto->read();
    if (!desconto.value) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\r") +
                             fw::ui::refusedText(fw::ui::labelOf(PDesconto), PDesconto->text().trimmed(), desconto.refusal));
        PDesconto->setFocus();
        return;
    }
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    const int imoveis = iptu::ImoveisParaCalculo(conexao);
    // Leaves before the field is locked, so there is nothing to unlock on this way out.
    if (imoveis == 0) {
        fw::Messages::inform(QStringLiteral("Nenhum imóvel cadastrado."));
        return;
    }
    PDesconto->setReadOnly(true);
    core::BatchRun execucao(this, Gauge1, conexao);
    iptu::ImoveisSemValor semValor;
    // The lists are assigned to a variable outside the lambda because execute returns only whether
    // the run was saved, and the message below needs them.
    const bool gravou =
        execucao.execute(imoveis, [&](core::BatchRun& r) { semValor = iptu::CalculaIPTU(r, *desconto.value); });
    // Unlocked before the result is looked at, so that the clerk can change the discount and try
    // again after a run that was not saved.
    PDesconto->setReadOnly(false);
    if (!gravou) return;
    const core::BatchCounts& n = execucao.counts();
    // Done and refused come from the outcomes of the rows, the two zero lists from the valuation
    // before sending. With 100 properties read and 2 no longer found, the message says 98
    // calculated, and one of those 2 may also stand in a zero list.
    fw::Messages::inform(
        QStringLiteral("Procedimento realizado com sucesso!\r\r%1 imóvel(is) calculado(s).").arg(n.done) +
        iptu::Lista(QStringLiteral("%1 imóvel(is) sem fator de localização, IPTU 0,00:").arg(semValor.semFatorLocalizacao.size()),
                    semValor.semFatorLocalizacao) +
        iptu::Lista(QStringLiteral("%1 imóvel(is) avaliado(s) em 0,00 (áreas, fatores ou valor venal não informados), IPTU 0,00:")
                        .arg(semValor.avaliadosEmZero.size()),
                    semValor.avaliadosEmZero) +
        iptu::Lista(QStringLiteral("%1 imóvel(is) não encontrado(s):").arg(n.refused), n.refusals, n.refused));
}

FISCORA_REGISTER_WINDOW(TFrm_CalcularIPTU)
