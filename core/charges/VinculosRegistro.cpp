#include "core/charges/VinculosRegistro.h"
#include "framework/data/Connection.h"
#include "framework/ui/Messages.h"

namespace core {

namespace {

QList<Vinculo> porColuna(const QString& coluna, std::initializer_list<std::pair<const char*, const char*>> tabelas)
{
    QList<Vinculo> vinculos;
    for (const auto& [tabela, descricao] : tabelas)
        vinculos.append({QLatin1String(tabela), coluna, QString::fromUtf8(descricao)});
    return vinculos;
}

// The general permit register, the six permit charges and the occupancy certificate name both a property and a
// taxpayer.
QList<Vinculo> alvaras(const QString& coluna)
{
    return porColuna(coluna, {{"ALVARAS", "%1 alvará(s) cadastrado(s)"},
                              {"ALVARACONSTRUCAO", "%1 alvará(s) de construção"},
                              {"ALVARAREFORMA", "%1 alvará(s) de reforma"},
                              {"ALVARADESMEMBRAMENTO", "%1 alvará(s) de desmembramento"},
                              {"ALVARADEMOLICAO", "%1 alvará(s) de demolição"},
                              {"ALVARALOTEAMENTO", "%1 alvará(s) de loteamento"},
                              {"ALVARAOUTROS", "%1 outro(s) alvará(s)"},
                              {"HABITESE", "%1 habite-se"}});
}

}  // namespace

const QList<Vinculo>& VinculosImovel()
{
    static const QList<Vinculo> vinculos = porColuna(QStringLiteral("IDIMOVEL"),
                                                     {{"IPTU", "%1 lançamento(s) de IPTU"},
                                                      {"SUPER_IPTU", "%1 parcelamento(s) de IPTU"},
                                                      {"SUPER_IPTU2", "%1 total(is) de parcelamento de IPTU"},
                                                      {"IPTU_APARCELAR", "%1 débito(s) de IPTU em parcelamento"},
                                                      {"PARCELAMENTO_IPTU", "%1 parcelamento(s) antigo(s) de IPTU"},
                                                      {"ITBI", "%1 lançamento(s) de ITBI"}})
                                           + alvaras(QStringLiteral("IDIMOVEL"));
    return vinculos;
}

const QList<Vinculo>& VinculosContribuinte()
{
    static const QList<Vinculo> vinculos = [] {
        QList<Vinculo> v = porColuna(QStringLiteral("I_IDCONTRIBUINTE"),
                                     {{"IMOVEIS", "%1 imóvel(is)"},
                                      {"TLF_INSCRICAO", "%1 inscrição(ões) de TLF"},
                                      {"TAXI_PONTOS", "%1 ponto(s) de táxi"},
                                      {"FEIRA_INSCRICAO", "%1 inscrição(ões) de feira"},
                                      {"LOTES", "%1 lote(s) de cemitério"},
                                      {"CERTIDAO", "%1 taxa(s) de certidão"},
                                      {"FEIRA", "%1 cobrança(s) de feira livre"},
                                      {"IR", "%1 lançamento(s) de imposto de renda"},
                                      {"ISSQN", "%1 lançamento(s) de ISSQN"},
                                      {"OUTRASTAXAS", "%1 lançamento(s) de outras taxas"},
                                      {"SUPER_ISSQN", "%1 parcelamento(s) de ISSQN"},
                                      {"SUPER_ISSQN2", "%1 total(is) de parcelamento de ISSQN"},
                                      {"ISSQN_APARCELAR", "%1 débito(s) de ISSQN em parcelamento"},
                                      {"SUPER_OUTRASTAXAS", "%1 parcelamento(s) de outras taxas"},
                                      {"SUPER_OUTRASTAXAS2", "%1 total(is) de parcelamento de outras taxas"},
                                      {"OUTRASTAXAS_APARCELAR", "%1 débito(s) de outras taxas em parcelamento"}});
        v += alvaras(QStringLiteral("I_IDCONTRIBUINTE"));
        v.append({QStringLiteral("ITBI"), QStringLiteral("I_IDADQUIRENTE"), QStringLiteral("%1 ITBI como adquirente")});
        v.append({QStringLiteral("ITBI"), QStringLiteral("I_IDTRANSMITENTE"), QStringLiteral("%1 ITBI como transmitente")});
        v.append({QStringLiteral("NOTAAVULSA"), QStringLiteral("I_IDPRESTADOR"), QStringLiteral("%1 nota(s) avulsa(s) como prestador")});
        v.append({QStringLiteral("NOTAAVULSA"), QStringLiteral("I_IDTOMADOR"), QStringLiteral("%1 nota(s) avulsa(s) como tomador")});
        return v;
    }();
    return vinculos;
}

const QList<Vinculo>& VinculosInscricaoTLF()
{
    static const QList<Vinculo> vinculos = porColuna(QStringLiteral("IDINSCRICAO"),
                                                     {{"SUPER_TLF", "%1 parcelamento(s) de TLF"},
                                                      {"SUPER_TLF2", "%1 total(is) de parcelamento de TLF"},
                                                      {"TLF_APARCELAR", "%1 débito(s) de TLF em parcelamento"}});
    return vinculos;
}

const QList<Vinculo>& VinculosPontoTaxi()
{
    static const QList<Vinculo> vinculos = porColuna(QStringLiteral("IDPONTO"),
                                                     {{"SUPER_TAXI", "%1 parcelamento(s) de táxi"},
                                                      {"SUPER_TAXI2", "%1 total(is) de parcelamento de táxi"},
                                                      {"TAXI_APARCELAR", "%1 débito(s) de táxi em parcelamento"}});
    return vinculos;
}

const QList<Vinculo>& VinculosLote()
{
    static const QList<Vinculo> vinculos =
        porColuna(QStringLiteral("IDLOTE"), {{"LOTESTAXAS_APARCELAR", "%1 taxa(s) do lote em parcelamento"}});
    return vinculos;
}

QString GuardaVinculos(const QList<Vinculo>& vinculos, const QString& campo)
{
    QStringList contagens;
    for (const Vinculo& v : vinculos)
        contagens << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2 = :%3)").arg(v.tabela, v.coluna, campo);
    return QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(contagens.join(QStringLiteral(" + ")));
}

QStringList VinculosExistentes(fw::data::Connection& conexao, const QList<Vinculo>& vinculos, const QVariant& chave)
{
    QStringList existentes;
    for (const Vinculo& v : vinculos) {
        const int n = conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CHAVE").arg(v.tabela, v.coluna),
                                     {{QStringLiteral("CHAVE"), chave}})
                          .toInt();
        if (n > 0) existentes << v.descricao.arg(n);
    }
    return existentes;
}

bool PermiteExclusaoSemVinculos(fw::data::Connection& conexao, const QList<Vinculo>& vinculos, const QVariant& chave,
                                const QString& registro)
{
    const QStringList existentes = VinculosExistentes(conexao, vinculos, chave);
    if (existentes.isEmpty()) return true;
    fw::Messages::inform(QStringLiteral("Atenção, exclusão cancelada!\r\r%1 tem:\r- %2\r\rA exclusão deixaria esses débitos e registros sem cadastro.")
                             .arg(registro, existentes.join(QStringLiteral("\r- "))));
    return false;
}

}  // namespace core
