#include "registers/CertidaoImovel.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"

namespace registers {

QList<DebitoCertidao> DebitosCertidao(fw::data::Connection& conexao, const QString& idImovel, const QDate& referencia,
                                      const QStringList& anos)
{
    QString sql = QStringLiteral(
        "SELECT R_IMOVEL, R_DOCUMENTO, R_PARCELA, R_ANO, R_VALOR, R_DVENCIMENTO, R_TRIBUTO\n"
        "FROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF)\n"
        "WHERE R_TRIBUTO = :TTRIBUTO AND R_DPAGAMENTO IS NULL AND R_IMOVEL = :IIMOVEL\n");
    fw::data::Params params{{QStringLiteral("DTI"), QDate(1, 1, 1)},
                            {QStringLiteral("DTF"), referencia},
                            {QStringLiteral("TTRIBUTO"), QStringLiteral("I P T U")},
                            {QStringLiteral("IIMOVEL"), idImovel}};
    if (!anos.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < anos.size(); ++i) {
            const QString nome = QStringLiteral("ANO%1").arg(i + 1);
            marcas << QLatin1Char(':') + nome;
            params.insert(nome, anos[i]);
        }
        sql += QStringLiteral("AND R_ANO IN (%1)\n").arg(marcas.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral("ORDER BY R_TRIBUTO, R_DPAGAMENTO\n");
    return LeDebitosCertidao(conexao, sql, params);
}

QList<DebitoCertidao> LeDebitosCertidao(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params)
{
    fw::data::Query consulta(&conexao);
    consulta.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) consulta.setParam(it.key(), it.value());
    fw::data::Provider provedor(&consulta);
    fw::data::ClientDataset linhas(&provedor);
    linhas.open();
    // The fields found once, not by name on every row.
    const fw::data::Field &imovel = linhas["R_IMOVEL"], &documento = linhas["R_DOCUMENTO"], &parcela = linhas["R_PARCELA"],
                          &ano = linhas["R_ANO"], &tributo = linhas["R_TRIBUTO"], &valor = linhas["R_VALOR"],
                          &vencimento = linhas["R_DVENCIMENTO"];
    QList<DebitoCertidao> debitos;
    debitos.reserve(linhas.recordCount());
    for (linhas.first(); !linhas.eof(); linhas.next())
        debitos.append({imovel.asString(), documento.asString(), parcela.asString(), ano.asString(), tributo.asString(),
                        valor.asDecimal(), vencimento.asDate()});
    return debitos;
}

QStringList AnosDecisaoCadastro()
{
    return {core::AnoDivida1, core::AnoDivida2, core::AnoDivida3, core::AnoDivida4, core::AnoDivida5, core::AnoTrabalho};
}

bool CertidaoPositiva(const QList<DebitoCertidao>& debitos)
{
    for (const DebitoCertidao& d : debitos)
        if (d.valorFinal > fw::Money()) return true;
    return false;
}

ListaCertidao MontaListaCertidao(const QList<DebitoCertidao>& debitos, const QDate& referencia,
                                 const core::IndicesPreco& indices)
{
    ListaCertidao lista;
    for (const DebitoCertidao& d : debitos) {
        const core::DebitoAtualizado atualizado = core::AtualizaValorDebito(d.valorFinal, d.vencimento, referencia, indices);
        lista.linhas.append({d, d.valorFinal, atualizado.total});
        ++lista.registros;
        lista.totalValor += d.valorFinal;
        lista.totalAberto += d.valorFinal;
        lista.totalAbertoAtual += atualizado.total;
    }
    return lista;
}

void EmiteCertidaoImovel(QWidget* owner, const QString& idImovel, OrigemCertidao origem, bool digitando)
{
    if (digitando) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro conclua a digitação."));
        return;
    }
    bool positiva = false;
    try {
        core::TdmPrincipal* dm = core::dmPrincipal();
        if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
        const QStringList anos = origem == OrigemCertidao::CadastroImovel ? AnosDecisaoCadastro() : QStringList();
        positiva = CertidaoPositiva(DebitosCertidao(*dm->KDConnection, idImovel, QDate::currentDate(), anos));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    core::FeatureRegistry::showReport(positiva ? QStringLiteral("TFrm_Documento28") : QStringLiteral("TFrm_Documento27"), owner,
                                      {{QStringLiteral("UM"), idImovel},
                                       {QStringLiteral("VALIDADE"), ValidadeCertidao(origem)}});
}

int ValidadeCertidao(OrigemCertidao origem)
{
    return core::ValidadeCertidaoImovelDias(origem == OrigemCertidao::CadastroImovel);
}

QString FraseCertidao(bool positiva)
{
    return QStringLiteral(
               "Certificamos, com fundamento nas informações constantes em nosso Sistema de Cadastro e Controle de "
               "Arrecadação,ressalvando o direito de a Fazenda Municipal de inscrever e cobrar as dívidas que venham a "
               "ser apuradas, com referência ao presente instrumento, que %1 débito registrado em relação ao "
               "contribuinte/imóvel acima identificado.")
        .arg(positiva ? QStringLiteral("EXISTE") : QStringLiteral("NÃO EXISTE"));
}

}  // namespace registers

namespace {

// For the IPTU debt form, which reaches this subsystem only through the registry: IDIMOVEL, and DIGITANDO true
// while its row is being typed.
void abreCertidaoIPTU(QWidget* owner, const QVariantMap& p)
{
    registers::EmiteCertidaoImovel(owner, p.value(QStringLiteral("IDIMOVEL")).toString(),
                                   registers::OrigemCertidao::DebitoIPTU, p.value(QStringLiteral("DIGITANDO")).toBool());
}

}  // namespace

FISCORA_REGISTER_REPORT(CertidaoImovelIPTU, abreCertidaoIPTU)
