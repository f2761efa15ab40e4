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

QList<DebitoCertidao> DebitosContribuinte(fw::data::Connection& conexao, int contribuinte, const QDate& referencia,
                                          const QString& anoMinimo, LeituraDebitos leitura)
{
    const QString colunas = QStringLiteral("SELECT A.R_IMOVEL, A.R_DOCUMENTO, A.R_PARCELA, A.R_ANO, A.R_VALOR, "
                                           "A.R_DVENCIMENTO, A.R_TRIBUTO\n");
    const QString origem = leitura == LeituraDebitos::Contribuinte
                               ? QStringLiteral("FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF) A\nWHERE ")
                               : QStringLiteral("FROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF) A\n"
                                                "WHERE A.R_CONTRIBUINTE = :CONTRIB AND ");
    return registers::LeDebitosCertidao(
        conexao,
        colunas + origem +
            QStringLiteral("A.R_DPAGAMENTO IS NULL AND A.R_ANO >= :ANO1\nORDER BY A.R_TRIBUTO, A.R_DPAGAMENTO\n"),
        {{QStringLiteral("CONTRIB"), contribuinte},
         {QStringLiteral("DTI"), QDate(1, 1, 1)},
         {QStringLiteral("DTF"), referencia},
         {QStringLiteral("ANO1"), anoMinimo}});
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
