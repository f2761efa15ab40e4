/*
 * Two maintenance windows that rewrite imported IPTU figures in bulk, one over the instalments in
 * IPTU and one over the properties in IMOVEIS. Each click handler does its checks first, then
 * hands a callback to core::BatchRun, which drives Gauge1 and holds the counts, and reports
 * success only when execute returns true. The first window needs one UPDATE for the whole table.
 * The second reads each property through a cursor, computes its figures in C++ and passes them to
 * core::EnvioEmBlocos, whose callbacks feed the same run's counts.
 */
#include "imports/AjusteImportacao.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/AvaliacaoImovel.h"
#include "core/registers/ValoresVigentes.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/text/PtBr.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar belongs to dono through Qt's parent link, so the windows keep a plain pointer and must
// not delete it.
QProgressBar* gaugeVermelho(QWidget* dono)
{
    auto* gauge = new QProgressBar(dono);
    gauge->setObjectName(QStringLiteral("Gauge1"));
    gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    return gauge;
}

// Passing dono as parent gives the window ownership, while linha decides the position; callers add
// buttons in the order they should appear.
QPushButton* botao(QWidget* dono, QBoxLayout* linha, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(nome);
    linha->addWidget(b);
    return b;
}

// Dereferences both pointers without a check, so the data module and its connection must exist
// before a click. The constructors don't call it, so a window can be built earlier.
fw::data::Connection& banco()
{
    return *core::dmPrincipal()->KDConnection;
}

}  // namespace

TFrm_AjusteImportacao01::TFrm_AjusteImportacao01(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_AjusteImportacao01"));
    setWindowTitle(QStringLiteral("Ajuste Importação - IPTU"));
    auto* layout = new QVBoxLayout(this);
    Gauge1 = gaugeVermelho(this);
    layout->addWidget(Gauge1);
    // Created without a parent because addLayout on the next line hands it to the outer layout,
    // which then owns it.
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    Botao_Atualiza = botao(this, botoes, QStringLiteral("Botao_Atualiza"), QStringLiteral("&Ajustar      "));
    Botao_Fechar = botao(this, botoes, QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar     "));
    connect(Botao_Atualiza, &QPushButton::clicked, this, &TFrm_AjusteImportacao01::Botao_AtualizaClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    resize(420, 110);
    // An Enter meant for the menu closes the window rather than ask to adjust every instalment (the question
    // stands on No in any case).
    Botao_Fechar->setFocus();
}

void TFrm_AjusteImportacao01::Botao_AtualizaClick()
{
    fw::data::Connection& conexao = banco();
    const int linhas = conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM IPTU")).toInt();
    // With an empty table the handler ends here, so the user isn't asked to confirm an adjustment
    // of 0 instalments.
    if (linhas == 0) {
        fw::Messages::inform(QStringLiteral("Procedimento concluido com sucesso!\r\rNenhuma parcela de IPTU."));
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Ajustar as taxas, multa e juros de %1 parcela(s) do IPTU?\r\r"
                                          "A soma das taxas passa toda para a taxa de expediente; limpeza e melhoria "
                                          "ficam zeradas.").arg(linhas),
                           fw::Button::No))
        return;
    core::BatchRun execucao(this, Gauge1, conexao);
    // Declared outside the callback because the closing message needs the count after the run has
    // ended.
    int ajustadas = 0;
    // The total is 1 because the single UPDATE is one step: the gauge moves once, however many
    // instalments change.
    const bool gravou = execucao.execute(1, [&](core::BatchRun& r) {
        r.row(QStringLiteral("Ajuste das parcelas do IPTU"));
        // The expedient fee takes the stored N_TAXAS, not a fresh sum of the three fee columns.
        // With fees 10, 5, 3 and N_TAXAS 18 the row ends at 18, 0, 0; with N_TAXAS null it ends at
        // 0, 0, 0 and N_TAXAS stays null. As N_TAXAS isn't written, a second run gives the same
        // result.
        ajustadas = r.connection().execute(QStringLiteral(
            "UPDATE IPTU SET N_TEXPEDIENTE = COALESCE(N_TAXAS, 0), N_TLIMPEZA = 0, N_TMELHORIA = 0, "
            "N_MULTA = COALESCE(N_MULTA, 0), N_JUROS = COALESCE(N_JUROS, 0)"));
        // Rows and steps are counted apart: done receives the number of instalments changed,
        // advance marks the one step.
        r.done(ajustadas);
        r.advance();
    });
    if (!gravou) return;
    fw::Messages::inform(QStringLiteral("Procedimento concluido com sucesso!\r\r%1 parcela(s) ajustada(s).").arg(ajustadas));
}

TFrm_VerificaAliquota::TFrm_VerificaAliquota(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_VerificaAliquota"));
    setWindowTitle(QStringLiteral("Verifica Alíquota IPTU"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    layout->addLayout(campos);
    PDesconto = fw::ui::CalcEdit::percentage(QStringLiteral("PDesconto"), this);
    PDesconto->setStyleSheet(QStringLiteral("background: #87CEEB;"));
    auto* rotulo = new QLabel(QStringLiteral("% &Desconto"), this);
    rotulo->setBuddy(PDesconto);
    campos->addRow(rotulo, PDesconto);
    Gauge1 = gaugeVermelho(this);
    layout->addWidget(Gauge1);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    Botao_Novo = botao(this, botoes, QStringLiteral("Botao_Novo"), QStringLiteral("&Calcular"));
    Botao_Fechar = botao(this, botoes, QStringLiteral("Botao_Fechar"), QStringLiteral("&Fechar"));
    connect(Botao_Novo, &QPushButton::clicked, this, &TFrm_VerificaAliquota::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
    resize(420, 140);
}

// Recalculates every property with one discount. The typed value is checked before the database is
// touched, and the rates and today's date are taken once, so all rows of a run use the same basis
// even if it passes midnight.
void TFrm_VerificaAliquota::Botao_NovoClick()
{
    const fw::ptbr::TypedNumber lido = PDesconto->read();
    // read() yields either a value or the reason for refusing the text; the reason goes into the
    // message and the focus returns to the field for correction.
    if (!lido.value) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\r% Desconto: ") + lido.refusal);
        PDesconto->setFocus();
        return;
    }
    const fw::Decimal pDesconto = *lido.value;
    fw::data::Connection& conexao = banco();
    // Sets the length of the gauge; the rows themselves come from the cursor below.
    const int imoveis = conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM IMOVEIS")).toInt();
    const core::ValoresVigentes valores = core::ValoresVigentes::carrega(conexao);
    const QDate hoje = core::Hoje();
    using Tipo = core::CampoBloco::Tipo;
    core::BatchRun execucao(this, Gauge1, conexao);
    const bool gravou = execucao.execute(imoveis, [&](core::BatchRun& r) {
        // The field list fixes the order of the values given to adiciona further down, so a column
        // added here needs its value at the same place there. The statement ends by storing
        // ROW_COUNT in R, which is how the callback learns whether the UPDATE found its property.
        core::EnvioEmBlocos envio(
            r.connection(), r,
            {{QStringLiteral("IDIMOVEL"), Tipo::Texto, 19}, {QStringLiteral("N_PDESCONTO"), Tipo::Numero},
             {QStringLiteral("N_ALIQUOTA"), Tipo::Numero}, {QStringLiteral("N_IPTU"), Tipo::Numero},
             {QStringLiteral("N_VDESCONTO"), Tipo::Numero}, {QStringLiteral("N_IPTULIQUIDO"), Tipo::Numero},
             {QStringLiteral("N_TAXAS"), Tipo::Numero}, {QStringLiteral("N_IPTUTOTAL"), Tipo::Numero}},
            QStringLiteral("    UPDATE IMOVEIS SET N_PDESCONTO = :N_PDESCONTO, N_ALIQUOTA = :N_ALIQUOTA, N_IPTU = :N_IPTU,\n"
                           "      N_VDESCONTO = :N_VDESCONTO, N_IPTULIQUIDO = :N_IPTULIQUIDO, N_TAXAS = :N_TAXAS,\n"
                           "      N_IPTUTOTAL = :N_IPTUTOTAL WHERE IDIMOVEL = :IDIMOVEL;\n    R = ROW_COUNT;"),
            [&](int, int escritas) {
                if (escritas > 0) r.done();  // 0: the property is no longer there
            });
        // A refused property is recorded with its reason and the run goes on, so one bad row
        // doesn't cost the others their update.
        envio.setAoRecusar([&](int, const QString& motivo) { r.refuse(motivo); });
        // The loop reads these columns by position, 0 to 7, so a change in the SELECT list must be
        // carried into the q.value and valor indexes.
        fw::data::Cursor q = fw::data::detail::prepare(
            r.connection(),
            QStringLiteral("SELECT IDIMOVEL, N_AREACONSTRUIDA, ISENTOIMUNE, NULO, N_VVENAL, N_TEXPEDIENTE, N_TLIMPEZA, "
                           "N_TMELHORIA FROM IMOVEIS"),
            {});
        r.connection().run(q);
        int linha = 0;
        while (q.next()) {
            const QString idImovel = q.value(0).toString();
            const QString nome = QStringLiteral("Imóvel ") + idImovel;
            r.row(nome);
            const auto valor = [&](int i) { return fw::data::decimalValue(q.value(i), 2); };
            core::AvaliacaoImovel a;
            a.vVenal = valor(4);
            // The built area selects the rate, then the exemption and NULO columns can change what
            // is charged. With rates of 1 % built and 2 % land, an area of 0.01 gives 1, an area
            // of 0 gives 2, and an exempt property gives 0.
            a.aliquota = core::AliquotaCobrada(valores.aliquota(valor(1), hoje), q.value(2).toString(), q.value(3).toString());
            // A venal value of zero or less gives an IPTU of 0 without going through the rate
            // calculation.
            a.iptu = a.vVenal > fw::Decimal() ? core::IPTUPelaAliquota(a.vVenal, a.aliquota) : fw::Decimal();
            a.tExpediente = valor(5);
            a.tLimpeza = valor(6);
            a.tMelhoria = valor(7);
            // Needs the IPTU and the three fees already set, as discount, net, fee sum and total
            // follow from them. For an IPTU of 123.45 at 10 %: discount 12.345 becomes 12.35, net
            // 111.10, and with fees of 7.50 the total is 118.60.
            a = core::RecalculaDescontoETotais(a, pDesconto);
            envio.adiciona(linha++, nome, {idImovel, QVariant::fromValue(pDesconto), QVariant::fromValue(a.aliquota),
                                             QVariant::fromValue(a.iptu), QVariant::fromValue(a.vDesconto),
                                             QVariant::fromValue(a.iptuLiquido), QVariant::fromValue(a.taxas),
                                             QVariant::fromValue(a.iptuTotal)});
            // Counts properties read, whatever becomes of them; those written are counted by the
            // callback given to envio.
            r.advance();
        }
        // Must follow the last adiciona and stay inside the callback, so that rows still waiting
        // in an unfilled block go out within the same run.
        envio.conclui();
    });
    if (!gravou) return;
    const core::BatchCounts& n = execucao.counts();
    QString resumo = QStringLiteral("Procedimento concluido com sucesso!\r\r%1 imóvel(is) recalculado(s)").arg(n.done);
    if (n.refused > 0) resumo += QStringLiteral(", %1 recusado(s)").arg(n.refused);
    // The sentence carries the totals and the detail text names the refused rows, up to
    // kNamedRows; the full count is passed along so the list can tell how many there were.
    fw::Messages::inform(resumo + QLatin1Char('.'), core::listedRows(n.refusals, n.refused, core::BatchCounts::kNamedRows,
                                                                     QStringLiteral("recusa"), QStringLiteral("recusas"))
                                                        .join(QLatin1Char('\n')));
}

FISCORA_REGISTER_WINDOW(TFrm_AjusteImportacao01)
FISCORA_REGISTER_WINDOW(TFrm_VerificaAliquota)
