#include "documents/DecisaoCertidao.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/ui/Messages.h"

namespace documents {

using registers::DebitoCertidao;

namespace {

// The three fair-fee tables the statement procedures leave out, each charged to the taxpayer of its inscription.
const std::pair<const char*, const char*> kTaxasFeira[] = {
    {"FEIRA_ABATE", "FEIRA ABATE"}, {"FEIRA_METROS", "FEIRA METROS"}, {"FEIRA_TARIMBA", "FEIRA TARIMBA"}};

// The unpaid rows due from :DTI to :DTF that the taxpayer certificate reads, as the derived table A with the
// statement procedures' columns and the taxpayer in R_CONTRIBUINTE: those of the statement procedure and of the
// fair fees, charged to the taxpayer of their inscription. Of the taxpayer :CONTRIB unless `todos`.
QString debitosNaoPagos(LeituraDebitos leitura, bool todos)
{
    QString sql = QStringLiteral("FROM (\n  SELECT P.R_IMOVEL, P.R_DOCUMENTO, P.R_PARCELA, P.R_ANO, P.R_VALOR, P.R_DVENCIMENTO, "
                                 "P.R_DPAGAMENTO, P.R_TRIBUTO, P.R_CONTRIBUINTE\n");
    if (leitura == LeituraDebitos::Contribuinte && !todos)
        sql += QStringLiteral("    FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF) P\n");
    else
        sql += QStringLiteral("    FROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF) P\n") +
               (todos ? QString() : QStringLiteral("    WHERE P.R_CONTRIBUINTE = :CONTRIB\n"));
    for (const auto& [tabela, tributo] : kTaxasFeira)
        sql += QStringLiteral("  UNION ALL\n  SELECT CAST('' AS VARCHAR(19)), F.IDINSCRICAO, CAST(F.PARCELA AS VARCHAR(6)), F.ANO, "
                              "F.N_VALORFINAL, F.D_VENCIMENTO, F.D_PAGAMENTO, CAST('%2' AS VARCHAR(50)), I.I_IDCONTRIBUINTE\n"
                              "    FROM %1 F JOIN FEIRA_INSCRICAO I ON I.IDINSCRICAO = F.IDINSCRICAO\n"
                              "    WHERE %3F.D_VENCIMENTO BETWEEN :DTI AND :DTF\n")
                   .arg(QLatin1String(tabela), QLatin1String(tributo),
                        todos ? QString() : QStringLiteral("I.I_IDCONTRIBUINTE = :CONTRIB AND "));
    return sql + QStringLiteral(") A (R_IMOVEL, R_DOCUMENTO, R_PARCELA, R_ANO, R_VALOR, R_DVENCIMENTO, R_DPAGAMENTO, R_TRIBUTO, "
                                "R_CONTRIBUINTE)\nWHERE A.R_DPAGAMENTO IS NULL");
}

}  // namespace

QString TextoDebitosContribuinte(LeituraDebitos leitura)
{
    return QStringLiteral("SELECT A.R_IMOVEL, A.R_DOCUMENTO, A.R_PARCELA, A.R_ANO, A.R_VALOR, A.R_DVENCIMENTO, A.R_TRIBUTO\n") +
           debitosNaoPagos(leitura, false) + QStringLiteral(" AND A.R_ANO >= :ANO1\nORDER BY A.R_TRIBUTO, A.R_DPAGAMENTO\n");
}

QList<DebitoCertidao> DebitosContribuinte(fw::data::Connection& conexao, int contribuinte, const QDate& referencia,
                                          const QString& anoMinimo, LeituraDebitos leitura)
{
    return registers::LeDebitosCertidao(conexao, TextoDebitosContribuinte(leitura),
                                        {{QStringLiteral("CONTRIB"), contribuinte},
                                         {QStringLiteral("DTI"), QDate(1, 1, 1)},
                                         {QStringLiteral("DTF"), referencia},
                                         {QStringLiteral("ANO1"), anoMinimo}});
}

QSet<int> ContribuintesComCertidaoPositiva(fw::data::Connection& conexao, const QDate& referencia, const QStringList& anos)
{
    QVariantMap params{{QStringLiteral("DTI"), QDate(1, 1, 1)}, {QStringLiteral("DTF"), referencia}};
    const QString sql = QStringLiteral("SELECT A.R_CONTRIBUINTE\n") + debitosNaoPagos(LeituraDebitos::Geral, true) +
                        QStringLiteral(" AND A.R_VALOR > 0 AND A.R_ANO IN (%1)\nGROUP BY A.R_CONTRIBUINTE\n")
                            .arg(registers::CondicaoAnos(anos, params));
    QSet<int> contribuintes;
    for (const QString& chave : registers::ChavesLidas(conexao, sql, params)) contribuintes.insert(chave.toInt());
    return contribuintes;
}

bool CertidaoContribuintePositiva(const QList<DebitoCertidao>& debitos, const QStringList& anos)
{
    QList<DebitoCertidao> dosAnos;
    for (const DebitoCertidao& d : debitos)
        if (anos.contains(d.ano)) dosAnos.append(d);
    return registers::CertidaoPositiva(dosAnos);
}

DecisaoCertidao DecideCertidao(fw::data::Connection& conexao, int contribuinte, const QDate& referencia,
                               const core::IndicesPreco& indices, LeituraDebitos leitura)
{
    const QList<DebitoCertidao> debitos = DebitosContribuinte(conexao, contribuinte, referencia, core::AnoDivida1, leitura);
    return {CertidaoContribuintePositiva(debitos, registers::AnosDecisaoCadastro()),
            registers::MontaListaCertidao(debitos, referencia, indices)};
}

}  // namespace documents

namespace {

// The certificate item of the certificate form (UM, DOIS the row's key, CONTRIB its taxpayer): decided today,
// the negative or the positive certificate in its preview. A database error is shown and nothing is printed.
void abreCertidao(QWidget* owner, const QVariantMap& p)
{
    const QDate hoje = core::Hoje();
    bool positiva = false;
    try {
        core::TdmPrincipal* dm = core::dmPrincipal();
        if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
        positiva = documents::CertidaoContribuintePositiva(
            documents::DebitosContribuinte(*dm->KDConnection, p.value(QStringLiteral("CONTRIB")).toInt(), hoje,
                                           core::AnoDivida1),
            registers::AnosDecisaoCadastro());
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    QVariantMap parametros = p;
    parametros.insert(QStringLiteral("REFERENCIA"), hoje);
    core::FeatureRegistry::showReport(positiva ? QStringLiteral("TFrm_Documento18") : QStringLiteral("TFrm_Documento17"),
                                      owner, parametros);
}

}  // namespace

FISCORA_REGISTER_REPORT(CertidaoContribuinte, abreCertidao)
