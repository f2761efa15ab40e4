#include "issqn/Frm_NotaAvulsa.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/ui/Messages.h"
#include "issqn/AliquotasISSQN.h"
#include <QAction>
#include <QLabel>
#include <QGridLayout>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {


fw::forms::RecordFormSettings configuracao()
{
    const auto col = [](const char* campo, const char* titulo, int largura) {
        return fw::forms::SearchColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    return {.titulo = QStringLiteral("Nota Avulsa"),
            .openingKey = {QStringLiteral("000001")},
            .focusAfterNovo = QStringLiteral("C5"),
            .focusAfterAlterar = QStringLiteral("C5"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {col("IDNOTA", "Nota Avulsa", 70), col("ANO", "Ano", 40), col("D_EMISSAO", "Dt.Emissão", 80),
                              col("DESCRICAO1", "Descrição", 200), col("PRESTADOR", "Prestador", 200),
                              col("CPF_PRESTADOR", "CPF Prestador", 100), col("CNPJ_PRESTADOR", "CNPJ Prestador", 120),
                              col("TOMADOR", "Tomador", 200), col("CPF_TOMADOR", "CPF Tomador", 100),
                              col("CNPJ_TOMADOR", "CNPJ Tomador", 120)},
            .composedColumns = {col("IDNOTA", "Código", 100), col("ANO", "Ano", 110),
                                col("D_EMISSAO", "Data de Emissão", 130)},
            .normalisers = {{QStringLiteral("IDNOTA"), fw::forms::zeroFill(6)}},
            .maskedDocumentSearch = false};
}

// The printout (in any state, the row as stored), the slip (SICAP where configured), the releases, the copy of
// another invoice while inserting, and the remittance; no fine and interest.
core::MenuCobranca acoes()
{
    using core::Coluna;
    const QString pago = QStringLiteral("Atenção, procedimento cancelado, documento já foi baixado.");
    core::ImpressaoCobranca boleto{.relatorio = QStringLiteral("TFrm_Boleto16"),
                                   .parametros = {{QStringLiteral("UM"), Coluna(QStringLiteral("IDNOTA"))}},
                                   .somenteNavegando = true,
                                   .recusaPago = pago};
    if (core::UsaBoletoSICAP) {
        boleto.relatorio = QStringLiteral("TFrm_Boleto_SICAP");
        boleto.parametros = {{QStringLiteral("CODCONTRIBUINTE"), Coluna(QStringLiteral("I_IDPRESTADOR"))},
                             {QStringLiteral("DOCUMENTO"), Coluna(QStringLiteral("IDNOTA"))},
                             {QStringLiteral("TITULO"), core::Fixo(QStringLiteral("DAM Nota Avulsa"))}};
        for (const char* c : {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL",
                              "D_VENCIMENTO", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "ANO"})
            boleto.parametros.append({QLatin1String(c), Coluna(QLatin1String(c))});
    }
    return {.itens = {core::Impressao(QStringLiteral("Nota Fiscal de Serviços - Avulsa"),
                                      {.relatorio = core::CodigoCliente == 24 ? QStringLiteral("TFrm_Documento30")
                                                                              : QStringLiteral("TFrm_Documento3"),
                                       .parametros = {{QStringLiteral("UM"), Coluna(QStringLiteral("IDNOTA"))}}}),
                      core::Impressao(QStringLiteral("Boleto"), boleto),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J")),
                      core::Inerte(QStringLiteral("Clonar dados de outra Nota Fiscal de Serviço")),
                      core::RemessaBradesco()},
            .camposBaixa = {QStringLiteral("OIIIIII3"), QStringLiteral("OIIIII4"), QStringLiteral("OIIIII5")},
            .remessa = {.tributo = QStringLiteral("NOTA FISCAL DE SERVICOS - AVULSA"),
                        .chave = core::Fixo(QStringLiteral("0.000.000.0000.0000")),
                        .documento = Coluna(QStringLiteral("IDNOTA")),
                        .parcela = core::Fixo(QStringLiteral("00"))}};
}

// A control that shows its field and is never typed in.

fw::ui::DBComboBox* simNao(const QString& name)
{
    auto* combo = new fw::ui::DBComboBox(name);
    combo->setItems({QStringLiteral("S"), QStringLiteral("N")});
    return combo;
}

}  // namespace

TFrm_NotaAvulsa::TFrm_NotaAvulsa(QWidget* owner) : RecordForm(owner, configuracao(), new TdmNotaAvulsa)
{
    dm()->abreContribuintes();
    addDisplayOnly(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("IDNOTA"), nullptr, 0, 0);
    add(QStringLiteral("Ano"), new fw::ui::DBEdit(QStringLiteral("C3")), QStringLiteral("ANO"), nullptr, 0, 1);
    add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C4")), QStringLiteral("D_EMISSAO"),
        nullptr, 0, 2);
    add(QStringLiteral("Retido"), simNao(QStringLiteral("C2")), QStringLiteral("RETIDO"), nullptr, 0, 3);
    add(QStringLiteral("Isento"), simNao(QStringLiteral("C2000")), QStringLiteral("ISENTO"), nullptr, 0, 4);
    add(QStringLiteral("I R R F"), new DBEdit(QStringLiteral("C77")), QStringLiteral("N_IRRF"), nullptr, 0, 5);
    add(QStringLiteral("I N S S"), new DBEdit(QStringLiteral("C78")), QStringLiteral("N_INSS"), nullptr, 0, 6);

    // Provider and taker: code, list (Enter or a choice copies the code), register, documents.
    const auto parte = [this](int linha, const char* codigo, const char* lista, const char* legenda,
                              ClientDataset* contribuintes, const char* campo, const char* botao, const char* atalho,
                              std::pair<const char*, const char*> documentos, std::pair<const char*, const char*> nomes) {
        add(QStringLiteral("Código"), new DBEdit(QLatin1String(codigo)), QLatin1String(campo), nullptr, linha, 0);
        auto* combo = new fw::ui::DBLookupComboBox(QLatin1String(lista));
        combo->setList(contribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
        add(QString::fromUtf8(legenda), combo, QLatin1String(campo), nullptr, linha, 1, 3);
        auto* b = new QPushButton(QLatin1String(atalho));
        b->setObjectName(QLatin1String(botao));
        b->setFocusPolicy(Qt::NoFocus);
        fieldGrid()->addWidget(b, linha + 1, 4);
        addDisplayOnly(QStringLiteral("CPF"), QLatin1String(nomes.first), QLatin1String(documentos.first), nullptr, linha, 5);
        addDisplayOnly(QStringLiteral("CNPJ"), QLatin1String(nomes.second), QLatin1String(documentos.second), nullptr, linha, 6);
        return std::pair{combo, b};
    };
    std::tie(C90J, SpeedButton2) = parte(2, "C5", "C90J", "Prestador", dm()->cdsContribuintes, "I_IDPRESTADOR",
                                         "SpeedButton2", "Alt+&1", {"CPF_PRESTADOR", "CNPJ_PRESTADOR"}, {"TTTT", "TTTTR"});
    std::tie(C91J, SpeedButton1) = parte(4, "C7", "C91J", "Tomador", dm()->cdsContribuintes1, "I_IDTOMADOR",
                                         "SpeedButton1", "Alt+&2", {"CPF_TOMADOR", "CNPJ_TOMADOR"}, {"DBEdit3", "DBEdit4"});

    // The five service lines.
    const char* const quantidades[] = {"C22", "C25", "C28", "C91", "C95"};
    const char* const descricoes[] = {"C23", "C26", "C29", "C92", "C96"};
    const char* const unitarios[] = {"C100", "C110", "C113", "C93", "C98"};
    const char* const totais[] = {"OII2", "OIII3", "OII4", "OOOOIII11", "OOOIII12"};
    for (int n = 0; n < 5; ++n) {
        const int linha = 6 + 2 * n;
        const QString numero = QString::number(n + 1);
        add(numero + QStringLiteral(" - Quantidade"), new DBEdit(QLatin1String(quantidades[n])),
            QStringLiteral("N_QUANTIDADE") + numero, nullptr, linha, 0);
        add(QStringLiteral("Descrição"), new DBEdit(QLatin1String(descricoes[n])), QStringLiteral("DESCRICAO") + numero,
            nullptr, linha, 1, 4)
            ->setUpperCase();
        add(QStringLiteral("Vlr. Unitário"), new DBEdit(QLatin1String(unitarios[n])), QStringLiteral("N_VUNITARIO") + numero,
            nullptr, linha, 5);
        addDisplayOnly(QStringLiteral("Vlr. Total"), QLatin1String(totais[n]), QStringLiteral("N_VSUBTOTAL") + numero, nullptr,
            linha, 6);
    }

    addDisplayOnly(QStringLiteral("Total da Nota de Serviços"), QStringLiteral("OII5"), QStringLiteral("N_TOTALNOTA"), nullptr, 16, 0);
    C300 = add(QStringLiteral("Alíquota"), new fw::ui::DBComboBox(QStringLiteral("C300")), QStringLiteral("N_ALIQUOTA"),
               nullptr, 16, 1);
    issqn::PreencheAliquotas(*C300, core::AliquotasISSQNVigentes(core::Hoje()));
    addDisplayOnly(QStringLiteral("Alíquota"), QStringLiteral("tretet"), QStringLiteral("N_ALIQUOTA"), nullptr, 16, 2);
    addDisplayOnly(QStringLiteral("Valor"), QStringLiteral("OOOI"), QStringLiteral("N_VALOR"), nullptr, 16, 3);

    const std::pair<const char*, const char*> taxas[] = {{"C500J", "Taxa Expediente"}, {"C600J", "Multa"},
                                                         {"C700J", "Juros"}, {"C800J", "Desconto"}};
    const char* const colunas[] = {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
    for (int i = 0; i < 4; ++i)
        add(QString::fromUtf8(taxas[i].second), new DBEdit(QLatin1String(taxas[i].first)), QLatin1String(colunas[i]),
            nullptr, 18, i);
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, 18, 4);
    add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C111")), QStringLiteral("D_VENCIMENTO"),
        nullptr, 20, 0);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("OIIIIII3"), QStringLiteral("D_LIBERACAO"), nullptr, 20, 1);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("OIIIII4"), QStringLiteral("N_PAGAMENTO"), nullptr, 20, 2);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("OIIIII5"), QStringLiteral("D_PAGAMENTO"), nullptr, 20, 3);
    // The revenue account on a line of its own, under the wide columns: the page fits 1366 px.
    addDisplayOnly(QStringLiteral("Código :"), QStringLiteral("DBText1"), QStringLiteral("IDRECEITA"), nullptr, 22, 0);
    addDisplayOnly(QStringLiteral("Receita Contábil :"), QStringLiteral("DBText2"), QStringLiteral("RECEITA"), nullptr, 22, 1, 4);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_NotaAvulsa::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_NotaAvulsa::SpeedButton1Click);
    Acoes = new core::AcoesCobranca(*this, acoes());
    connect(Acoes->item(QStringLiteral("Clonar dados de outra Nota Fiscal de Serviço")), &QAction::triggered, this,
            &TFrm_NotaAvulsa::ClonardadosdeoutraNotaFiscaldeServio1Click);
}

// The fee in force today (0 when none); the change recomputes the final value.
void TFrm_NotaAvulsa::afterNovo()
{
    cdsDados()->field(QStringLiteral("N_TEXPEDIENTE"))
        .setValue(QVariant::fromValue(core::TaxaExpedienteVigente(core::Hoje())));
}

// An exempt invoice may be saved with a final value of 0.
bool TFrm_NotaAvulsa::formChecks()
{
    const bool isento = cdsDados()->field(QStringLiteral("ISENTO")).asString() != QLatin1String("N");
    return core::ConfereValorFinalEVencimento(*cdsDados(), isento ? core::ValorFinalAceito::Qualquer
                                                                  : core::ValorFinalAceito::Positivo);
}

// Both lists are read again: a taxpayer the register took may be either party.
void TFrm_NotaAvulsa::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDPRESTADOR"), {C90J, C91J});
}

void TFrm_NotaAvulsa::SpeedButton1Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDTOMADOR"), {C90J, C91J}); }

// Another invoice's parties, lines and switches into the new one, in the order that leaves the source's rate
// standing. Closing the dialog without choosing copies nothing.
void TFrm_NotaAvulsa::ClonardadosdeoutraNotaFiscaldeServio1Click()
{
    ClientDataset& row = *cdsDados();
    if (row.state() != ClientDataset::State::Insert) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento exclusivo para inclusão."));
        return;
    }
    core::RetornoPesquisa[0].clear();
    core::abrePesquisa(QStringLiteral("TFrm_PesquisaNotaAvulsa"), this);
    if (core::RetornoPesquisa[0].isEmpty()) return;

    QStringList colunas{QStringLiteral("RETIDO"), QStringLiteral("ISENTO"), QStringLiteral("N_IRRF"),
                        QStringLiteral("N_INSS"), QStringLiteral("I_IDPRESTADOR"), QStringLiteral("I_IDTOMADOR")};
    for (const char* c : {"N_QUANTIDADE", "N_VUNITARIO", "DESCRICAO"})
        for (int n = 1; n <= 5; ++n) colunas << QLatin1String(c) + QString::number(n);
    colunas << QStringLiteral("N_ALIQUOTA");

    fw::data::ClientDataset& busca = *dm()->cdsBusca;
    busca.close();
    busca.setCommandText(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM NOTAAVULSA X WHERE X.IDNOTA = :NUMERO AND X.ANO = :ANO"));
    busca.setParam(QStringLiteral("NUMERO"), core::RetornoPesquisa[0]);
    busca.setParam(QStringLiteral("ANO"), core::RetornoPesquisa[1]);
    busca.open();
    if (busca.isEmpty()) return;
    // Read whole first: the look-ups of the parties use the same scratch dataset.
    QVariantList valores;
    for (const QString& c : colunas) valores << busca.field(c).value();
    busca.close();
    for (int i = 0; i < colunas.size(); ++i) row.field(colunas[i]).setValue(valores[i]);
}

FISCORA_REGISTER_WINDOW(TFrm_NotaAvulsa)

TFrm_PesquisaNotaAvulsa::TFrm_PesquisaNotaAvulsa(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Pesquisa Nota Fiscal Avulsa"),
                    // Five empty columns give back RetornoPesquisa11 … 15 cleared. Read in issue-date order, so a
                    // column sorted by a click keeps the issue date among equal values ("Prestador", then date).
                    .sql = QStringLiteral(
                        "SELECT A.IDNOTA, UPPER(A.ANO) AS ANO, A.D_EMISSAO, A.DESCRICAO1, B.CONTRIBUINTE AS PRESTADOR, "
                        "B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, C.CONTRIBUINTE AS TOMADOR, C.CPF AS CPF_TOMADOR, "
                        "C.CNPJ AS CNPJ_TOMADOR, CAST('' AS VARCHAR(1)) AS VAZIO FROM NOTAAVULSA A "
                        "LEFT JOIN CONTRIBUINTES B ON A.I_IDPRESTADOR = B.I_IDCONTRIBUINTE "
                        "LEFT JOIN CONTRIBUINTES C ON A.I_IDTOMADOR = C.I_IDCONTRIBUINTE ORDER BY A.D_EMISSAO, A.IDNOTA"),
                    .columns = {{QStringLiteral("IDNOTA"), QStringLiteral("Nota Fiscal"), 70},
                                {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                                {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 80},
                                {QStringLiteral("DESCRICAO1"), QStringLiteral("Descrição"), 200},
                                {QStringLiteral("PRESTADOR"), QStringLiteral("Prestador"), 200},
                                {QStringLiteral("CPF_PRESTADOR"), QStringLiteral("CPF Prestador"), 100},
                                {QStringLiteral("CNPJ_PRESTADOR"), QStringLiteral("CNPJ Prestador"), 120},
                                {QStringLiteral("TOMADOR"), QStringLiteral("Tomador"), 200},
                                {QStringLiteral("CPF_TOMADOR"), QStringLiteral("CPF Tomador"), 100},
                                {QStringLiteral("CNPJ_TOMADOR"), QStringLiteral("CNPJ Tomador"), 120}},
                    .sortField = QStringLiteral("IDNOTA"),
                    .prompt = QStringLiteral("Informe Nº Nota Fiscal Avulsa de Serviço"),
                    .normalisers = {{QStringLiteral("IDNOTA"), fw::forms::zeroFill(6)}},
                    .results = {{QStringLiteral("IDNOTA")}, {QStringLiteral("ANO")}, {QStringLiteral("D_EMISSAO")},
                                {QStringLiteral("DESCRICAO1")}, {QStringLiteral("PRESTADOR")},
                                {QStringLiteral("CPF_PRESTADOR")}, {QStringLiteral("CNPJ_PRESTADOR")},
                                {QStringLiteral("TOMADOR")}, {QStringLiteral("CPF_TOMADOR")},
                                {QStringLiteral("CNPJ_TOMADOR")}, {QStringLiteral("VAZIO")}, {QStringLiteral("VAZIO")},
                                {QStringLiteral("VAZIO")}, {QStringLiteral("VAZIO")}, {QStringLiteral("VAZIO")}}})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaNotaAvulsa)
