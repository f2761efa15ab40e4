#include "tables/FerramentasReceitas.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/ui/Messages.h"
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

namespace tables {

namespace {

// Up to this many code pairs the run is one CASE over bound codes; beyond it, a per-row lookup of the accounts.
constexpr int kParesPorComando = 400;

int renumera(fw::data::Connection& conexao, const QString& tabela, const QString& filtro, const fw::data::Params& base,
             const QList<QPair<QString, QString>>& pares)
{
    if (pares.isEmpty()) return 0;
    if (pares.size() > kParesPorComando) {
        const QString atual = QStringLiteral("(SELECT FIRST 1 R.RECEITA_PARA FROM RECEITAS R WHERE R.RECEITA_DE = "
                                             "A.IDRECEITA AND R.RECEITA_PARA <> '' ORDER BY R.IDRECEITA)");
        return conexao.execute(QStringLiteral("UPDATE %1 A SET A.IDRECEITA = %2 WHERE %3A.IDRECEITA <> %2")
                                   .arg(tabela, atual, filtro),
                               base);
    }
    fw::data::Params params = base;
    QString casos, lista;
    for (int i = 0; i < pares.size(); ++i) {
        const QString de = QStringLiteral("DE%1").arg(i), para = QStringLiteral("PARA%1").arg(i);
        casos += QStringLiteral(" WHEN CAST(:%1 AS VARCHAR(16)) THEN CAST(:%2 AS VARCHAR(16))").arg(de, para);
        lista += (i ? QStringLiteral(", :") : QStringLiteral(":")) + de;
        params.insert(de, pares[i].first);
        params.insert(para, pares[i].second);
    }
    return conexao.execute(QStringLiteral("UPDATE %1 A SET A.IDRECEITA = CASE A.IDRECEITA%2 END WHERE %3A.IDRECEITA IN (%4)")
                               .arg(tabela, casos, filtro, lista),
                           params);
}

}  // namespace

ReceitasRenumeradas RenumeraReceitas(fw::data::Connection& conexao, const QString& ano)
{
    // Each older code with the current code of its lowest account; codes that stay as they are move nothing.
    QList<QPair<QString, QString>> pares;
    QSet<QString> vistos;
    fw::data::Cursor contas = conexao.prepareStatement(
        QStringLiteral("SELECT R.RECEITA_DE, R.RECEITA_PARA FROM RECEITAS R WHERE R.RECEITA_DE IS NOT NULL "
                       "AND R.RECEITA_PARA <> '' ORDER BY R.IDRECEITA"));
    conexao.run(contas);
    while (contas.next()) {
        const QString de = semBrancosFinais(contas.value(0).toString());
        const QString para = contas.value(1).toString();
        if (vistos.contains(de)) continue;
        vistos.insert(de);
        if (semBrancosFinais(para) != de) pares.append({de, para});
    }
    ReceitasRenumeradas alteradas;
    alteradas.outrasTaxas = renumera(conexao, QStringLiteral("OUTRASTAXAS"), QStringLiteral("A.ANO = :ANO AND "),
                                     {{QStringLiteral("ANO"), ano}}, pares);
    alteradas.iptu = renumera(conexao, QStringLiteral("IPTU"), QString(), {}, pares);
    return alteradas;
}

int GravaReceitas(fw::data::Connection& conexao, const ArquivoReceitas& arquivo)
{
    conexao.execute(QStringLiteral("DELETE FROM RECEITAS"));
    auto valor = [](const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); };
    for (const LinhaReceita& conta : arquivo.contas) {
        conexao.execute(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA, D_CADASTRO, RECEITA_DE, RECEITA_PARA, "
                                       "DIGITADO) VALUES (:ID, :NOME, :DATA, :DE, :PARA, 'INSERIDO AUTOMATICAMENTE')"),
                        {{QStringLiteral("ID"), conta.idReceita},
                         {QStringLiteral("NOME"), valor(conta.receita)},
                         {QStringLiteral("DATA"), QDate(2000, 1, 1)},
                         {QStringLiteral("DE"), valor(conta.receitaDe)},
                         {QStringLiteral("PARA"), valor(conta.receitaPara)}});
    }
    return int(arquivo.contas.size());
}

}  // namespace tables

TFrm_EmentarioReceitaLDO::TFrm_EmentarioReceitaLDO(QWidget* owner)
    : core::JanelaManutencao(owner, QStringLiteral("Frm_EmentarioReceitaLDO"),
                               QStringLiteral("Atualiza Receita, conforme Ementário da Receita 2018  L D O "),
                               QStringLiteral("&A t u a l i z a r"))
{
    connect(Botao_Gerar, &QPushButton::clicked, this, &TFrm_EmentarioReceitaLDO::Botao_GerarClick);
}

void TFrm_EmentarioReceitaLDO::Botao_GerarClick()
{
    if (!senhaConfere()) return;
    const auto resposta = fw::Messages::askText(QStringLiteral("Atenção"), QStringLiteral("Informe Ano"), core::AnoTrabalho);
    if (!resposta) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado."));
        return;
    }
    const QString ano = resposta->rightJustified(4, QLatin1Char('0'));
    fw::data::Connection* conexao = core::dmPrincipal() ? core::dmPrincipal()->KDConnection : nullptr;
    if (!conexao) return;
    tables::ReceitasRenumeradas alteradas;
    core::BatchRun run(this, Gauge1, *conexao);
    const bool gravou = run.execute(2, [&](core::BatchRun& r) {
        r.row(QStringLiteral("OUTRASTAXAS ") + ano);
        alteradas = tables::RenumeraReceitas(*conexao, ano);
        r.done(alteradas.outrasTaxas + alteradas.iptu);
        r.advance(2);
    });
    if (gravou)
        fw::Messages::inform(QStringLiteral("Receitas atualizadas.\r\rOutras Taxas %1: %2 registro(s) alterado(s).\r"
                                            "IPTU, todos os exercícios: %3 registro(s) alterado(s).")
                                 .arg(ano)
                                 .arg(alteradas.outrasTaxas)
                                 .arg(alteradas.iptu));
}

TFrm_Excel23::TFrm_Excel23(QWidget* owner)
    : core::JanelaManutencao(owner, QStringLiteral("Frm_Excel23"),
                               QStringLiteral("E X C E L - Transfere dados das Receita Orçamentárias"),
                               QStringLiteral("&Transfere para o Banco de Dados  "))
{
    // Closes only through Fechar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    connect(Botao_Gerar, &QPushButton::clicked, this, &TFrm_Excel23::Botao_GerarClick);
}

void TFrm_Excel23::Botao_GerarClick()
{
    if (!senhaConfere()) return;
    fw::data::Connection* conexao = core::dmPrincipal() ? core::dmPrincipal()->KDConnection : nullptr;
    if (!conexao) return;
    tables::ArquivoReceitas arquivo;
    try {
        arquivo = tables::LeArquivoReceitas(core::DiretorioSistema + QStringLiteral("/A/receitas.csv"));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    const int atuais = conexao->scalar(QStringLiteral("SELECT COUNT(*) FROM RECEITAS")).toInt();
    if (!core::BatchRun::confirmDeletion(atuais, QStringLiteral("receita(s), substituída(s) pelas %1 do arquivo")
                                                     .arg(arquivo.contas.size())))
        return;
    core::BatchRun run(this, Gauge1, *conexao);
    run.setNothingWrittenText(QStringLiteral("Nenhuma receita foi alterada."));
    int gravadas = 0;
    const bool gravou = run.execute(1, [&](core::BatchRun& r) {
        r.row(QStringLiteral("RECEITAS"));
        gravadas = tables::GravaReceitas(*conexao, arquivo);
        r.advance();
    });
    if (gravou)
        fw::Messages::inform(QStringLiteral("Receitas importadas: %1.\rLinhas recusadas (código repetido): %2.")
                                 .arg(gravadas)
                                 .arg(arquivo.repetidas));
}

FISCORA_REGISTER_WINDOW(TFrm_EmentarioReceitaLDO)
FISCORA_REGISTER_WINDOW(TFrm_Excel23)
