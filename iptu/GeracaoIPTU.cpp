/*
 * Creates a year's IPTU instalments for the taxable properties, and holds the two windows that
 * start the run. The click handler checks the input, packs it into a PedidoGeracaoIPTU, counts the
 * properties and hands GeraParcelasIPTU to a BatchRun. That routine reads properties and existing
 * keys up front, divides the amounts, builds each payment document and queues the rows for sending
 * in blocks. Results come back through a callback into the run's counters, from which the window
 * writes its closing message. Field list, insert text and row values are matched by position, so
 * they have to change together.
 */
#include "iptu/GeracaoIPTU.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/CodigosGemeos.h"
#include "core/debts/DivisaoParcelas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/SqlValues.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Messages.h"
#include "iptu/DocumentoIPTU.h"
#include "framework/ui/DateEdit.h"
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <array>

namespace iptu {
namespace {

using Tipo = core::CampoBloco::Tipo;

// Each assessed amount of the property and the instalment column that takes its share.
struct ColunaValor {
    const char* doImovel;
    const char* daParcela;
    // The member pointer lets one loop read the amount from the property and another write it to
    // the instalment.
    fw::Money ValoresIPTU::*valor;
};
// The order here fixes the columns of the SELECT, the declared fields and the values of each row.
// Two targets have other names than their sources: N_IPTU goes to N_VALOR and N_IPTUTOTAL to
// N_VALORFINAL. A further amount also has to be divided in DivideValoresIPTU.
constexpr std::array<ColunaValor, 8> kValores{{{"N_IPTU", "N_VALOR", &ValoresIPTU::iptu},
                                               {"N_VDESCONTO", "N_DESCONTO", &ValoresIPTU::desconto},
                                               {"N_IPTULIQUIDO", "N_IPTULIQUIDO", &ValoresIPTU::liquido},
                                               {"N_TEXPEDIENTE", "N_TEXPEDIENTE", &ValoresIPTU::expediente},
                                               {"N_TLIMPEZA", "N_TLIMPEZA", &ValoresIPTU::limpeza},
                                               {"N_TMELHORIA", "N_TMELHORIA", &ValoresIPTU::melhoria},
                                               {"N_TAXAS", "N_TAXAS", &ValoresIPTU::taxas},
                                               {"N_IPTUTOTAL", "N_VALORFINAL", &ValoresIPTU::total}}};

// Same order as the document values appended in GeraParcelasIPTU.
const QStringList kColunasBanco{QStringLiteral("BB_NOSSONUM"), QStringLiteral("BB_CBARRAS"), QStringLiteral("BB_CBARRASN"),
                                QStringLiteral("BB_ASC"),      QStringLiteral("BRADESCO_06"), QStringLiteral("BRADESCO_07"),
                                QStringLiteral("BRADESCO_11"), QStringLiteral("BRADESCO_12")};
// Text lengths paired with kColunasBanco by index, so both lists must keep the same eight
// positions.
constexpr int kTamanhosBanco[] = {20, 44, 56, 24, 17, 25, 11, 1};

// Starts with AND, so the statement it is added to needs a WHERE already. Both bounds are
// inclusive, and without a range the text is empty.
QString condicao(const PedidoGeracaoIPTU& pedido, const QString& coluna)
{
    return pedido.faixa ? QStringLiteral(" AND %1 >= :INICIO AND %1 <= :FIM").arg(coluna) : QString();
}

// Tests the same pedido.faixa as condicao, so the placeholders and their values appear together or
// not at all.
fw::data::Params parametrosFaixa(const PedidoGeracaoIPTU& pedido)
{
    if (!pedido.faixa) return {};
    return {{QStringLiteral("INICIO"), pedido.faixa->first}, {QStringLiteral("FIM"), pedido.faixa->second}};
}

// Shared by the count and the read, so the gauge's total and the loop speak of the same
// properties. By SQL's rule for nulls, a row with NULL in either column is left out as well.
const QString kTributaveis = QStringLiteral("FROM IMOVEIS A WHERE A.NULO <> 'S' AND A.ISENTOIMUNE <> 'S'");

struct Imovel {
    QString id;
    ValoresIPTU valores;
};

// Copies everything into a list before the first instalment is written, so the loop does not
// depend on an open cursor.
QList<Imovel> leImoveis(fw::data::Connection& conexao, const PedidoGeracaoIPTU& pedido)
{
    QString sql = QStringLiteral("SELECT A.IDIMOVEL");
    for (const ColunaValor& c : kValores) sql += QStringLiteral(", A.") + QLatin1String(c.doImovel);
    sql += QLatin1Char(' ') + kTributaveis + condicao(pedido, QStringLiteral("A.IDIMOVEL")) + QStringLiteral(" ORDER BY A.IDIMOVEL");
    fw::data::Cursor q = fw::data::detail::prepare(conexao, sql, parametrosFaixa(pedido));
    conexao.run(q);
    QList<Imovel> imoveis;
    while (q.next()) {
        // Column 0 is the key, so amount i sits in column i + 1: N_IPTU in 1, N_IPTUTOTAL in 8.
        Imovel imovel{q.value(0).toString(), {}};
        for (size_t i = 0; i < kValores.size(); ++i)
            imovel.valores.*kValores[i].valor = fw::data::decimalValue(q.value(int(i) + 1), 2);
        imoveis << imovel;
    }
    return imoveis;
}

// "IDIMOVEL/PARCELA" of the year's rows already in IPTU.
QSet<QString> chavesExistentes(fw::data::Connection& conexao, const PedidoGeracaoIPTU& pedido)
{
    // Takes over the range of the property read and adds the year. An entry looks like
    // 1.001.002.0003.0004/01, and the generator must build its lookup text in exactly that form.
    fw::data::Params params = parametrosFaixa(pedido);
    params.insert(QStringLiteral("ANO"), pedido.ano);
    fw::data::Cursor q = fw::data::detail::prepare(
        conexao, QStringLiteral("SELECT A.IDIMOVEL, A.PARCELA FROM IPTU A WHERE A.ANO = :ANO") + condicao(pedido, QStringLiteral("A.IDIMOVEL")),
        params);
    conexao.run(q);
    QSet<QString> chaves;
    while (q.next()) chaves.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString());
    return chaves;
}

// Declares the 21 values of a row: 3 for the key, 8 amounts, due date, revenue code and 8 bank
// columns. GeraParcelasIPTU fills its list in this order.
QList<core::CampoBloco> camposDaParcela()
{
    QList<core::CampoBloco> campos{{QStringLiteral("IDIMOVEL"), Tipo::Texto, 19},
                                   {QStringLiteral("PARCELA"), Tipo::Texto, 2},
                                   {QStringLiteral("ANO"), Tipo::Texto, 4}};
    for (const ColunaValor& c : kValores) campos.append({QLatin1String(c.daParcela), Tipo::Numero});
    campos.append({QStringLiteral("D_VENCIMENTO"), Tipo::Data});
    campos.append({QStringLiteral("IDRECEITA"), Tipo::Texto, 16});
    for (qsizetype i = 0; i < kColunasBanco.size(); ++i) campos.append({kColunasBanco[i], Tipo::Texto, kTamanhosBanco[i]});
    return campos;
}

// Column names and placeholders come from camposDaParcela, so a field added there reaches the
// insert by itself.
QString insercaoDaParcela()
{
    QStringList colunas, valores;
    for (const core::CampoBloco& campo : camposDaParcela()) {
        colunas << campo.nome;
        valores << QLatin1Char(':') + campo.nome;
    }
    // These four columns need no value of their own: fine and interest start at 0, and the
    // original amount and date reuse the placeholders of the final amount and due date.
    colunas << QStringLiteral("N_MULTA") << QStringLiteral("N_JUROS") << QStringLiteral("N_ORIGINAL") << QStringLiteral("D_ORIGINAL");
    valores << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral(":N_VALORFINAL") << QStringLiteral(":D_VENCIMENTO");
    return QStringLiteral("    INSERT INTO IPTU (%1)\n      VALUES (%2);\n    R = 1;")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// Turns a message meant for a dialog into a single reason for the list of refusals: "Atenção,
// procedimento cancelado!", a line break, "A", a newline and "B" become "A B".
QString motivoDaRecusa(const QString& mensagem)
{
    QString motivo = mensagem;
    motivo.remove(QRegularExpression(QStringLiteral("^Atenção, procedimento cancelado!\\s*")));
    return motivo.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Keeps the amount as Money inside the variant, without a detour through floating point.
QVariant dinheiro(const fw::Money& valor) { return QVariant::fromValue(valor); }

// Moves single cents of the parts between instalments until each instalment's parts make its share of the whole:
// every part keeps its total and no share goes below 0. The parts' totals must make the whole's total.
void AjustaPartes(const QList<fw::Money>& todo, std::array<QList<fw::Money>, 3>& partes)
{
    const fw::Money centavo = fw::Money::fromCents(1);
    // Positive when instalment k's parts add up to more than its share, negative when they fall
    // short. It is computed afresh on each call, so every moved cent counts at once.
    const auto diferenca = [&](int k) {
        fw::Money soma;
        for (const QList<fw::Money>& parte : partes) soma += parte[k];
        return soma - todo[k];
    };
    // Takes each instalment with a surplus and gives its cents to those that lack some. With
    // shares 0.04 and 0.03 and parts 0.02/0.01, 0.02/0.01 and 0.01/0.00, the sums are 0.05 and
    // 0.02; one cent of the third part moves across and both sums fit.
    for (int de = 0; de < todo.size(); ++de) {
        for (int para = 0; para < todo.size() && diferenca(de) > fw::Money(); ++para) {
            while (diferenca(de) > fw::Money() && diferenca(para) < fw::Money()) {
                // The search has no break, so the last part with something left in this instalment
                // gives the cent. A part at 0 is passed over, which keeps shares from going
                // negative.
                QList<fw::Money>* parte = nullptr;
                for (QList<fw::Money>& p : partes)
                    if (p[de] > fw::Money()) parte = &p;
                if (!parte) return;
                (*parte)[de] -= centavo;
                (*parte)[para] += centavo;
            }
        }
    }
}

}  // namespace

// Dividing each amount by itself can leave instalments whose parts miss their sum by a cent. The
// fees are therefore fitted to the share of N_TAXAS, and net and total are worked out per
// instalment.
QList<ValoresIPTU> DivideValoresIPTU(const ValoresIPTU& imovel, int parcelas)
{
    const auto divide = [&](const fw::Money& total) { return core::DivideEmParcelas(total, parcelas); };
    const QList<fw::Money> iptu = divide(imovel.iptu), desconto = divide(imovel.desconto),
                           liquidoProprio = divide(imovel.liquido), taxas = divide(imovel.taxas);
    std::array<QList<fw::Money>, 3> tarifas{divide(imovel.expediente), divide(imovel.limpeza), divide(imovel.melhoria)};
    // A column that is 0 or less splits to 0, so its parts make it only when they split to 0 as well.
    const auto positivo = [](const fw::Money& v) { return v > fw::Money() ? v : fw::Money(); };
    // Fitting makes sense only if the property's own figures agree: fees of 5, 8 and 5 with
    // N_TAXAS of 18 are adjusted, with 20 they keep their plain division.
    const bool taxasDasTarifas =
        positivo(imovel.taxas) == positivo(imovel.expediente) + positivo(imovel.limpeza) + positivo(imovel.melhoria);
    // With 100, a discount of 10 and a net of 90, the net is derived per instalment. A stored net
    // of 95 does not match and is divided as it stands.
    const bool liquidoDasPartes = positivo(imovel.liquido) == positivo(imovel.iptu) - positivo(imovel.desconto);
    if (taxasDasTarifas) AjustaPartes(taxas, tarifas);
    QList<ValoresIPTU> partes;
    for (int k = 0; k < parcelas; ++k) {
        ValoresIPTU p{.iptu = iptu[k],
                      .desconto = desconto[k],
                      .expediente = tarifas[0][k],
                      .limpeza = tarifas[1][k],
                      .melhoria = tarifas[2][k],
                      .taxas = taxas[k]};
        p.liquido = liquidoDasPartes ? p.iptu - p.desconto : liquidoProprio[k];
        // Added up from this instalment's own figures, so each row is consistent in itself; the
        // property's stored total is not used for it.
        p.total = p.liquido + p.taxas;
        partes << p;
    }
    return partes;
}

// Includes properties without a value to charge. The generator skips those but still advances the
// gauge for them, so the total fits.
int ImoveisParaGeracao(fw::data::Connection& conexao, const PedidoGeracaoIPTU& pedido)
{
    return conexao.scalar(QStringLiteral("SELECT COUNT(*) ") + kTributaveis + condicao(pedido, QStringLiteral("A.IDIMOVEL")),
                          parametrosFaixa(pedido))
        .toInt();
}

// Inserts the missing instalments and leaves stored ones alone. A property without value is
// skipped and an instalment with a refused document is reported, and in both cases the run goes
// on.
void GeraParcelasIPTU(core::BatchRun& execucao, const PedidoGeracaoIPTU& pedido)
{
    fw::data::Connection& conexao = execucao.connection();
    const QList<Imovel> imoveis = leImoveis(conexao, pedido);
    const QSet<QString> existentes = chavesExistentes(conexao, pedido);
    const core::DescritorCobranca descritor = DescritorIPTU();
    core::GuardaCodigosGemeos guarda(conexao, descritor);
    // The codes of open debts are loaded before the loop, since each new document is checked
    // against them there.
    guarda.carregaAbertos();
    // The callback gets the outcome of each sent row: 2 means the key was there already, any other
    // value counts as generated.
    core::EnvioEmBlocos envio(conexao, execucao, camposDaParcela(), insercaoDaParcela(), [&](int, int desfecho) {
        // The rows come back in the order they passed the guard: from now on the table answers for their codes.
        guarda.escrita(desfecho != 2);
        if (desfecho == 2) execucao.alreadyThere();
        else execucao.done();
    });
    // A key another station wrote since the year's keys were read counts as already there, not as an error.
    envio.setDesfechoChaveDuplicada(2);
    const QList<QDate> vencimentos = core::VencimentosMensais(pedido.primeiroVencimento, pedido.parcelas);

    for (const Imovel& imovel : imoveis) {
        const QString nomeImovel = QStringLiteral("Imóvel %1").arg(imovel.id);
        execucao.row(nomeImovel);
        // Nothing to charge (its valuation came to 0,00): no instalments of 0,00.
        if (imovel.valores.total <= fw::Money()) {
            execucao.skip(QStringLiteral("valor total %1").arg(fw::ptbr::formatMoney(imovel.valores.total)));
            // The gauge moves once per property, so this early exit needs its own step.
            execucao.advance();
            continue;
        }
        const QList<ValoresIPTU> partes = DivideValoresIPTU(imovel.valores, pedido.parcelas);
        for (int k = 1; k <= pedido.parcelas; ++k) {
            // Two digits in every case, as in 3 to "03", because the text is compared with stored
            // keys. A single instalment becomes "00" when the request asks for it.
            const QString parcela = pedido.parcelaUnicaZero && pedido.parcelas == 1
                                        ? QStringLiteral("00")
                                        : QString::number(k).rightJustified(2, u'0');
            // Checked before a document is made, so a stored instalment takes no part in the code
            // check. If 01 to 03 exist and five are requested, 04 and 05 are added.
            if (existentes.contains(imovel.id + QLatin1Char('/') + parcela)) {
                execucao.alreadyThere();
                continue;
            }
            const QString nomeParcela = QStringLiteral("%1, parcela %2/%3").arg(nomeImovel, parcela, pedido.ano);
            const QDate vencimento = vencimentos[k - 1];
            // The document is made from the same total that goes into N_VALORFINAL, so the bar
            // code and the row carry one amount.
            const fw::Money valorFinal = partes[k - 1].total;
            core::DocumentoGerado documento;
            try {
                documento = core::DocumentoDaLinha(descritor, LinhaIPTU(imovel.id, parcela, pedido.ano, vencimento, valorFinal));
                guarda.confere({imovel.id, parcela, pedido.ano}, documento);
            } catch (const fw::Error& recusa) {
                // The refusal is filed under the instalment's name; afterwards the property's name
                // is restored for whatever follows.
                execucao.row(nomeParcela);
                execucao.refuse(motivoDaRecusa(recusa.message()));
                execucao.row(nomeImovel);
                continue;
            }
            // Filled strictly in the order of camposDaParcela. A value added or left out here
            // shifts all those after it.
            QVariantList valores{imovel.id, parcela, pedido.ano};
            for (const ColunaValor& c : kValores) valores << dinheiro(partes[k - 1].*c.valor);
            valores << vencimento << core::ReceitaIPTU;
            valores << documento.NossoNumero << documento.CodigoBarras << documento.LinhaDigitavel << documento.TextoBarras;
            // Without Bradesco data four nulls take the places, so that the row keeps its 21
            // values.
            if (documento.Bradesco)
                valores << documento.Bradesco06 << documento.Bradesco07 << documento.Bradesco11 << documento.Bradesco12;
            else
                valores << QVariant() << QVariant() << QVariant() << QVariant();
            // Nothing is counted here: the row is queued, and its outcome is booked when the
            // callback reports it.
            envio.adiciona(k, nomeParcela, valores);
        }
        execucao.advance();
    }
    // Has to come after the last row and before the return, because the window reads the counters
    // next.
    envio.conclui();
}

}  // namespace iptu

// ---- windows

using iptu::PedidoGeracaoIPTU;

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado! ");

}  // namespace

JanelaGeracaoIPTU::JanelaGeracaoIPTU(QWidget* owner, const QString& titulo, bool porFaixa)
    : JanelaParcelaAno(owner, {.titulo = titulo,
                               .rotuloParcelas = QStringLiteral("Quantidade de Parcelas :"),
                               .textoBotao = QStringLiteral("&GERAR - I P T U"),
                               .comVencimento = true,
                               .porFaixa = porFaixa})
{
    // The preset text matters: left at "01" in the window without a range, it produces a single
    // instalment numbered 00.
    iParcelas->setText(QStringLiteral("01"));
    iParcelas->setMaxLength(3);
    // The filter works on keystrokes; the click handler checks the whole text again.
    core::InstalaFiltroTeclaNumero(iParcelas);
    iAno->setMaxLength(4);
    core::InstalaFiltroTeclaNumero(iAno);
}

// Checks run from the instalment count to the year, and each failure returns before the database
// is touched. The connection comes into use once the request is complete.
void JanelaGeracaoIPTU::Botao_SalvarClick()
{
    const QString texto = iParcelas->text();
    // One to three digits only, so the conversion below can neither fail nor overflow.
    if (!iptu::SomenteDigitos(texto, 1, 3)) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r Parcela inválida!"));
        return;
    }
    // Three digits would overflow PARCELA and the document key.
    const int parcelas = texto.toInt();
    // The number decides, not its length: "012" passes as 12, while "000" and "100" stop here.
    if (parcelas < 1 || parcelas > 99) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado, quantidade de parcelas inválida!"));
        return;
    }
    if (!dData->confirm()) return;
    // The first due date must fall in the working year. The year typed for the debts is a separate
    // value and is checked just for its four digits.
    if (QString::number(dData->date().year()) != core::AnoTrabalho) {
        fw::Messages::inform(
            QStringLiteral("Atenção, procedimento cancelado, informe vencimento da primeira parcela no exercício atual;"));
        return;
    }
    if (!iptu::SomenteDigitos(iAno->text(), 4, 4)) {
        fw::Messages::inform(kCancelado + QStringLiteral("\r Ano inválido!"));
        iAno->setFocus();
        return;
    }
    // The comparison is with the text and not the number: "01" gives instalment 00, whereas "1" or
    // "001" gives 01. The window with a range always starts at 01.
    PedidoGeracaoIPTU pedido{.parcelas = parcelas,
                             .ano = iAno->text(),
                             .primeiroVencimento = dData->date(),
                             .parcelaUnicaZero = !porFaixa() && texto == QLatin1String("01")};
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    if (porFaixa()) pedido.faixa = std::make_pair(sInicio->text(), sFim->text());
    const int imoveis = iptu::ImoveisParaGeracao(conexao, pedido);
    // An empty range ends here with its own message; the window without a range goes on to the run
    // even with a count of 0.
    if (porFaixa() && imoveis == 0) {
        fw::Messages::inform(iptu::NadaNoIntervalo(QStringLiteral("Nenhum imóvel a gerar")));
        return;
    }
    core::BatchRun execucao(this, Gauge1, conexao);
    // When execute reports failure, the handler leaves without the success message.
    if (!execucao.execute(imoveis, [&](core::BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); })) return;
    const core::BatchCounts& n = execucao.counts();
    // The figures count different things: generated and existing ones are instalments, skipped
    // ones are whole properties. Refusals are added last.
    fw::Messages::inform(QStringLiteral("Procedimento realizado com sucesso!\r\r%1 parcela(s) gerada(s) para o ano %2.\r"
                                        "%3 parcela(s) já existente(s), mantida(s) sem alteração.")
                             .arg(n.done)
                             .arg(pedido.ano)
                             .arg(n.alreadyThere)
                         + iptu::Lista(QStringLiteral("%1 imóvel(is) sem valor a cobrar, não gerado(s):").arg(n.skipped), n.skips,
                                       n.skipped)
                         + iptu::Recusas(n));
}

// False leaves the request without a range, so every taxable property is covered.
TFrm_GerarIPTU::TFrm_GerarIPTU(QWidget* owner) : JanelaGeracaoIPTU(owner, QStringLiteral("Gerar - I P T U"), false)
{
    setObjectName(QStringLiteral("Frm_GerarIPTU"));
}

// True makes the handler read the first and last property key from the window.
TFrm_GerarIPTU_Inscricao::TFrm_GerarIPTU_Inscricao(QWidget* owner)
    : JanelaGeracaoIPTU(owner, QStringLiteral("Gerar - IPTU - Inscrição"), true)
{
    setObjectName(QStringLiteral("Frm_GerarIPTU_Inscricao"));
}

FISCORA_REGISTER_WINDOW(TFrm_GerarIPTU)
FISCORA_REGISTER_WINDOW(TFrm_GerarIPTU_Inscricao)
