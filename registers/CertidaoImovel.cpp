/*
 * Decides whether a property's certificate is positive, that is, whether unpaid IPTU is registered
 * for it, and opens the matching report. debitosIPTU writes the SQL and its parameters together, a
 * Leitura runs them, and the rows become DebitoCertidao values that CertidaoPositiva judges.
 * ImoveisComCertidaoPositiva takes the same decision for many properties in one query.
 * MontaListaCertidao works on debts already read and adds their updated amounts and totals.
 */
#include "registers/CertidaoImovel.h"
#include "core/Relogio.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"

namespace registers {

namespace {

// The unpaid IPTU rows of the general statement due from :DTI to :DTF, with `condicao` and, when `anos` is not
// empty, of those years (bound as ANO1 …).
QString debitosIPTU(const QString& colunas, const QString& condicao, const QDate& referencia, const QStringList& anos,
                    fw::data::Params& params)
{
    // `params` is filled alongside the text, on top of what the caller has put there. `condicao`
    // is glued to the last condition, so it has to begin with a space and AND.
    QString sql = QStringLiteral("SELECT ") + colunas +
                  QStringLiteral("\nFROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF)\n"
                                 "WHERE R_TRIBUTO = :TTRIBUTO AND R_DPAGAMENTO IS NULL") + condicao + QLatin1Char('\n');
    // The first day of year 1 serves as no lower limit, so old debts are included.
    params.insert(QStringLiteral("DTI"), QDate(1, 1, 1));
    params.insert(QStringLiteral("DTF"), referencia);
    params.insert(QStringLiteral("TTRIBUTO"), QStringLiteral("I P T U"));
    // An empty list drops the condition and thereby means all years; IN () with nothing inside
    // would not be valid SQL.
    if (!anos.isEmpty()) sql += QStringLiteral("AND R_ANO IN (%1)\n").arg(CondicaoAnos(anos, params));
    return sql;
}

}  // namespace

// For 2021 and 2022 it returns ":ANO1, :ANO2" and sets ANO1 to 2021 and ANO2 to 2022, so the years
// travel as parameters and not as SQL text. An empty list gives an empty string, which the caller
// must not place inside IN ().
QString CondicaoAnos(const QStringList& anos, QVariantMap& params)
{
    QStringList marcas;
    for (int i = 0; i < anos.size(); ++i) {
        const QString nome = QStringLiteral("ANO%1").arg(i + 1);
        marcas << QLatin1Char(':') + nome;
        params.insert(nome, anos[i]);
    }
    return marcas.join(QStringLiteral(", "));
}

QList<DebitoCertidao> DebitosCertidao(fw::data::Connection& conexao, const QString& idImovel, const QDate& referencia,
                                      const QStringList& anos)
{
    // IIMOVEL is set here because the condition that uses it is added here; debitosIPTU supplies
    // the other parameters.
    fw::data::Params params{{QStringLiteral("IIMOVEL"), idImovel}};
    const QString sql = debitosIPTU(QStringLiteral("R_IMOVEL, R_DOCUMENTO, R_PARCELA, R_ANO, R_VALOR, R_DVENCIMENTO, R_TRIBUTO"),
                                    QStringLiteral(" AND R_IMOVEL = :IIMOVEL"), referencia, anos, params) +
                        QStringLiteral("ORDER BY R_TRIBUTO, R_DPAGAMENTO\n");
    return LeDebitosCertidao(conexao, sql, params);
}

// R_VALOR > 0 is the test of CertidaoPositiva written in SQL; the two must change together, or a
// property could be judged differently here and on its own certificate. The grouping leaves one
// row per property.
QSet<QString> ImoveisComCertidaoPositiva(fw::data::Connection& conexao, const QDate& referencia, const QStringList& anos)
{
    fw::data::Params params;
    const QString sql = debitosIPTU(QStringLiteral("R_IMOVEL"), QStringLiteral(" AND R_VALOR > 0"), referencia, anos, params) +
                        QStringLiteral("GROUP BY R_IMOVEL\n");
    return ChavesLidas(conexao, sql, params);
}

namespace {

// The rows of `sql` run with `params`, open in a dataset.
struct Leitura {
    // The order of the members matters: the provider is built on the query and the dataset on the
    // provider, and they are destroyed in reverse.
    fw::data::Query consulta;
    fw::data::Provider provedor;
    fw::data::ClientDataset linhas;

    Leitura(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params)
        : consulta(&conexao), provedor(&consulta), linhas(&provedor)
    {
        // Text and parameters must be in place before open(), which runs the query.
        consulta.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) consulta.setParam(it.key(), it.value());
        linhas.open();
    }
};

}  // namespace

QSet<QString> ChavesLidas(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params)
{
    Leitura leitura(conexao, sql, params);
    fw::data::ClientDataset& linhas = leitura.linhas;
    // The key is the first column whatever its name, so a query passed to this function must
    // select it first. The field is fetched once and gives the value of the current row as the
    // dataset moves.
    const fw::data::Field& chave = linhas.field(linhas.fieldNames().value(0));
    QSet<QString> chaves;
    // Trimmed so that a key padded with blanks equals the same key without them; repeated keys
    // merge in the set.
    for (linhas.first(); !linhas.eof(); linhas.next()) chaves.insert(chave.asString().trimmed());
    return chaves;
}

QList<DebitoCertidao> LeDebitosCertidao(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params)
{
    Leitura leitura(conexao, sql, params);
    fw::data::ClientDataset& linhas = leitura.linhas;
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

// The five debt years and the working year, read from the globals at the time of the call, so a
// change of working year takes effect on the next certificate.
QStringList AnosDecisaoCadastro()
{
    return {core::AnoDivida1, core::AnoDivida2, core::AnoDivida3, core::AnoDivida4, core::AnoDivida5, core::AnoTrabalho};
}

// One debt above zero is enough: 0,00 and 12,50 give true. Zero or negative amounts do not count,
// and an empty list gives false.
bool CertidaoPositiva(const QList<DebitoCertidao>& debitos)
{
    for (const DebitoCertidao& d : debitos)
        if (d.valorFinal > fw::Money()) return true;
    return false;
}

// Each debt is updated to `referencia` before it is added, so the updated total equals the sum of
// the lines shown. All rows count as open, which is why totalValor and totalAberto grow by the
// same amount.
ListaCertidao MontaListaCertidao(const QList<DebitoCertidao>& debitos, const QDate& referencia,
                                 const core::IndicesPreco& indices)
{
    ListaCertidao lista;
    for (const DebitoCertidao& d : debitos) {
        const fw::Money atualizado = core::ValorAtualizadoEmCentavos(d.valorFinal, d.vencimento, referencia, indices);
        lista.linhas.append({d, d.valorFinal, atualizado});
        ++lista.registros;
        lista.totalValor += d.valorFinal;
        lista.totalAberto += d.valorFinal;
        lista.totalAbertoAtual += atualizado;
    }
    return lista;
}

void EmiteCertidaoImovel(QWidget* owner, const QString& idImovel, OrigemCertidao origem, bool digitando)
{
    // Checked before the database is touched: while a row is being typed, the user is told to
    // finish and no certificate is issued.
    if (digitando) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro conclua a digitação."));
        return;
    }
    bool positiva = false;
    try {
        core::TdmPrincipal* dm = core::dmPrincipal();
        // Thrown so that a closed database ends in the same error message as a failed query,
        // without opening a report.
        if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
        // The property register looks at six years, the other origin at all of them. A debt older
        // than those six therefore makes the certificate positive from the IPTU form but not from
        // the property register.
        const QStringList anos = origem == OrigemCertidao::CadastroImovel ? AnosDecisaoCadastro() : QStringList();
        positiva = CertidaoPositiva(DebitosCertidao(*dm->KDConnection, idImovel, core::Hoje(), anos));
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    // Outside the try block, so an error raised while showing the report is not caught here.
    // Documento28 is the positive certificate and Documento27 the negative one.
    core::FeatureRegistry::showReport(positiva ? QStringLiteral("TFrm_Documento28") : QStringLiteral("TFrm_Documento27"), owner,
                                      {{QStringLiteral("UM"), idImovel},
                                       {QStringLiteral("VALIDADE"), ValidadeCertidao(origem)}});
}

int ValidadeCertidao(OrigemCertidao origem)
{
    return core::ValidadeCertidaoImovelDias(origem == OrigemCertidao::CadastroImovel);
}

// The result fills %1 just before "débito registrado": "que EXISTE débito" or "que NÃO EXISTE
// débito".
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
    // A caller that leaves out DIGITANDO is taken as not typing, since an absent value converts to
    // false; an absent IDIMOVEL becomes an empty string.
    registers::EmiteCertidaoImovel(owner, p.value(QStringLiteral("IDIMOVEL")).toString(),
                                   registers::OrigemCertidao::DebitoIPTU, p.value(QStringLiteral("DIGITANDO")).toBool());
}

}  // namespace

// The IPTU debt form asks for the certificate by this registered name, so renaming it here means
// renaming it there too.
FISCORA_REGISTER_REPORT(CertidaoImovelIPTU, abreCertidaoIPTU)
