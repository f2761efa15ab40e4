#include "core/registers/ValoresVigentes.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace core {
namespace {

const QString kValor = QStringLiteral("N_VALOR");
const QString kAliquota = QStringLiteral("N_ALIQUOTA");

fw::data::Connection& bancoPrograma()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return *dm->KDConnection;
}

fw::Decimal numero(const QSqlRecord& linha, const QString& coluna)
{
    const QVariant value = linha.value(coluna);
    return value.isNull() ? fw::Decimal() : fw::Decimal::fromVariant(value);
}

struct TabelaFator {
    Fator fator;
    QString tabela;
    QStringList colunasCodigo;
};

const TabelaFator kTabelasFator[] = {
    {Fator::Localizacao, QStringLiteral("VFLOCALIZACAO"), {QStringLiteral("DISTRITO"), QStringLiteral("SETOR")}},
    {Fator::Conservacao, QStringLiteral("VFCONSERVACAO"), {QStringLiteral("IDCONSERVACAO")}},
    {Fator::Pedologia, QStringLiteral("VFPEDOLOGIA"), {QStringLiteral("IDPEDOLOGIA")}},
    {Fator::Topografia, QStringLiteral("VFTOPOGRAFIA"), {QStringLiteral("IDTOPOGRAFIA")}},
    {Fator::Situacao, QStringLiteral("VFSITUACAO"), {QStringLiteral("IDSITUACAO")}},
    {Fator::TipoImovel, QStringLiteral("VFTIPOIMOVEL"), {QStringLiteral("IDTIPOIMOVEL")}},
};

const TabelaFator& tabelaDoFator(Fator fator)
{
    for (const TabelaFator& t : kTabelasFator)
        if (t.fator == fator) return t;
    throw fw::Error(QStringLiteral("Fator desconhecido."));
}

// The eleven values of one property, from whichever reader answers `fator`.
template <class LeFator>
ValoresAvaliacao montaAvaliacao(const ChavesAvaliacao& c, LeFator fator, const fw::Money& expediente,
                                const fw::Money& melhoria, const fw::Decimal& aliquota, const QSqlRecord& limpeza)
{
    ValoresAvaliacao v;
    v.fatorLocalizacao = fator(Fator::Localizacao, {c.distrito, c.setor});
    v.fatorConservacao = fator(Fator::Conservacao, {c.idConservacao});
    v.fatorPedologia = fator(Fator::Pedologia, {c.idPedologia});
    v.fatorTopografia = fator(Fator::Topografia, {c.idTopografia});
    v.fatorSituacao = fator(Fator::Situacao, {c.idSituacao});
    v.fatorTerreno = fator(Fator::TipoImovel, {CodigoFatorTerreno});
    v.fatorTipo = fator(Fator::TipoImovel, {c.idTipoImovel});
    v.taxaExpediente = expediente;
    v.taxaMelhoria = melhoria;
    v.aliquota = aliquota;
    v.limpezaFaixa = numero(limpeza, ColunaTaxaLimpeza(c.tipo, c.areaConstruida));
    v.limpezaPorArea = limpeza.value(QStringLiteral("PORAREACONSTRUIDA")).toString() == QLatin1String("S");
    v.limpezaPorM2 = numero(limpeza, QStringLiteral("N_PORAREACONSTRUIDA"));
    return v;
}

}  // namespace

QString TabelaAliquota(const fw::Decimal& areaConstruida)
{
    return areaConstruida > fw::Decimal() ? QStringLiteral("ALIQUOTAE") : QStringLiteral("ALIQUOTAT");
}

fw::Decimal AliquotaCobrada(const fw::Decimal& aliquotaVigente, const QString& isentoImune, const QString& nulo)
{
    if (isentoImune == QLatin1String("S") || nulo == QLatin1String("S")) return fw::Decimal();
    return aliquotaVigente;
}

fw::Money IPTUPelaAliquota(const fw::Money& valorVenal, const fw::Decimal& aliquota)
{
    return (valorVenal * aliquota / fw::Decimal(100)).rounded(2, fw::Decimal::Rounding::HalfEven);
}

QChar LetraUsoLimpeza(const QString& tipo)
{
    const QString uso = tipo.left(2);
    if (uso == QLatin1String("02")) return QLatin1Char('C');
    if (uso == QLatin1String("03")) return QLatin1Char('I');
    if (uso == QLatin1String("04")) return QLatin1Char('S');
    if (uso == QLatin1String("05")) return QLatin1Char('O');
    return QLatin1Char('R');
}

QChar LetraFaixaLimpeza(const fw::Decimal& areaConstruida)
{
    if (areaConstruida <= fw::Decimal(50)) return QLatin1Char('A');
    if (areaConstruida <= fw::Decimal(100)) return QLatin1Char('B');
    if (areaConstruida <= fw::Decimal(200)) return QLatin1Char('C');
    if (areaConstruida <= fw::Decimal(300)) return QLatin1Char('D');
    return QLatin1Char('E');
}

QString ColunaTaxaLimpeza(const QString& tipo, const fw::Decimal& areaConstruida)
{
    return QStringLiteral("N_%1_%2").arg(LetraUsoLimpeza(tipo)).arg(LetraFaixaLimpeza(areaConstruida));
}

QStringList ColunasTaxaLimpeza()
{
    QStringList colunas;
    for (QChar uso : QStringLiteral("RCISO"))
        for (QChar faixa : QStringLiteral("ABCDE")) colunas << QStringLiteral("N_%1_%2").arg(uso).arg(faixa);
    return colunas << QStringLiteral("PORAREACONSTRUIDA") << QStringLiteral("N_PORAREACONSTRUIDA");
}

fw::Money TaxaLimpeza(const QSqlRecord& linha, const QString& tipo, const fw::Decimal& areaConstruida)
{
    if (linha.isEmpty() || areaConstruida <= fw::Decimal()) return fw::Money();
    if (linha.value(QStringLiteral("PORAREACONSTRUIDA")).toString() == QLatin1String("S"))
        return (areaConstruida * numero(linha, QStringLiteral("N_PORAREACONSTRUIDA"))).rounded(2);
    return numero(linha, ColunaTaxaLimpeza(tipo, areaConstruida));
}

fw::Money TaxaExpedienteVigente(const QDate& referencia)
{
    return schema::valueInForce(bancoPrograma(), QStringLiteral("TEXPEDIENTE"), kValor, referencia);
}

fw::Money TaxaMelhoriaVigente(const QDate& referencia)
{
    return schema::valueInForce(bancoPrograma(), QStringLiteral("TMELHORIA"), kValor, referencia);
}

fw::Decimal AliquotaVigente(const fw::Decimal& areaConstruida, const QDate& referencia)
{
    return schema::valueInForce(bancoPrograma(), TabelaAliquota(areaConstruida), kAliquota, referencia);
}

fw::Money TaxaLimpezaVigente(const QString& tipo, const fw::Decimal& areaConstruida, const QDate& referencia)
{
    return TaxaLimpeza(schema::rowInForce(bancoPrograma(), QStringLiteral("TLIMPEZA"), ColunasTaxaLimpeza(), referencia),
                       tipo, areaConstruida);
}

fw::Decimal FatorVigente(fw::data::Connection& conexao, Fator fator, const QStringList& codigo, const QDate& referencia)
{
    const TabelaFator& tabela = tabelaDoFator(fator);
    QStringList condicao;
    fw::data::Params params{{QStringLiteral("DATA"), referencia}};
    for (int i = 0; i < tabela.colunasCodigo.size(); ++i) {
        const QString parametro = QStringLiteral("CODIGO%1").arg(i + 1);
        condicao << QStringLiteral("X.%1 = :%2").arg(tabela.colunasCodigo[i], parametro);
        params.insert(parametro, codigo.value(i));
    }
    const QString sql = schema::valueInForceSql(tabela.tabela, kValor, condicao.join(QStringLiteral(" AND ")));
    return fw::Decimal::fromVariant(conexao.scalar(sql, params));
}

ValoresAvaliacao ValoresAvaliacaoVigentes(fw::data::Connection& conexao, const ChavesAvaliacao& chaves,
                                          const QDate& referencia)
{
    fw::data::Connection& db = conexao;
    return montaAvaliacao(
        chaves, [&](Fator fator, const QStringList& codigo) { return FatorVigente(conexao, fator, codigo, referencia); },
        schema::valueInForce(db, QStringLiteral("TEXPEDIENTE"), kValor, referencia),
        schema::valueInForce(db, QStringLiteral("TMELHORIA"), kValor, referencia),
        schema::valueInForce(db, TabelaAliquota(chaves.areaConstruida), kAliquota, referencia),
        schema::rowInForce(db, QStringLiteral("TLIMPEZA"), ColunasTaxaLimpeza(), referencia));
}

ValoresVigentes ValoresVigentes::carrega(fw::data::Connection& conexao)
{
    fw::data::Connection& db = conexao;
    ValoresVigentes v;
    v.expediente_ = schema::DatedRows::load(db, QStringLiteral("TEXPEDIENTE"), {kValor});
    v.melhoria_ = schema::DatedRows::load(db, QStringLiteral("TMELHORIA"), {kValor});
    v.terreno_ = schema::DatedRows::load(db, QStringLiteral("ALIQUOTAT"), {kAliquota});
    v.edificacao_ = schema::DatedRows::load(db, QStringLiteral("ALIQUOTAE"), {kAliquota});
    v.limpeza_ = schema::DatedRows::load(db, QStringLiteral("TLIMPEZA"), ColunasTaxaLimpeza());
    for (const TabelaFator& t : kTabelasFator)
        v.fatores_[t.fator] = schema::DatedRows::loadByCode(db, t.tabela, {kValor}, t.colunasCodigo);
    return v;
}

ValoresVigentes ValoresVigentes::carrega()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return carrega(*dm->KDConnection);
}

fw::Money ValoresVigentes::taxaExpediente(const QDate& referencia) const { return expediente_.valueAt(referencia, kValor); }

fw::Money ValoresVigentes::taxaMelhoria(const QDate& referencia) const { return melhoria_.valueAt(referencia, kValor); }

fw::Decimal ValoresVigentes::aliquota(const fw::Decimal& areaConstruida, const QDate& referencia) const
{
    const schema::DatedRows& tabela = areaConstruida > fw::Decimal() ? edificacao_ : terreno_;
    return tabela.valueAt(referencia, kAliquota);
}

fw::Money ValoresVigentes::taxaLimpeza(const QString& tipo, const fw::Decimal& areaConstruida,
                                       const QDate& referencia) const
{
    const QSqlRecord* linha = limpeza_.rowAt(referencia);
    return linha ? TaxaLimpeza(*linha, tipo, areaConstruida) : fw::Money();
}

fw::Decimal ValoresVigentes::fator(Fator fator, const QStringList& codigo, const QDate& referencia) const
{
    const auto tabela = fatores_.find(fator);
    if (tabela == fatores_.end()) return fw::Decimal();
    const auto valores = tabela->second.find(codigo);
    return valores == tabela->second.end() ? fw::Decimal() : valores->second.valueAt(referencia, kValor);
}

std::optional<fw::Decimal> ValoresVigentes::fatorEmVigor(Fator fator, const QStringList& codigo,
                                                         const QDate& referencia) const
{
    const auto tabela = fatores_.find(fator);
    if (tabela == fatores_.end()) return std::nullopt;
    const auto valores = tabela->second.find(codigo);
    if (valores == tabela->second.end() || !valores->second.rowAt(referencia)) return std::nullopt;
    return valores->second.valueAt(referencia, kValor);
}

ValoresAvaliacao ValoresVigentes::avaliacao(const ChavesAvaliacao& chaves, const QDate& referencia) const
{
    const QSqlRecord* limpeza = limpeza_.rowAt(referencia);
    return montaAvaliacao(
        chaves, [&](Fator f, const QStringList& codigo) { return fator(f, codigo, referencia); },
        taxaExpediente(referencia), taxaMelhoria(referencia), aliquota(chaves.areaConstruida, referencia),
        limpeza ? *limpeza : QSqlRecord());
}

// ---- ISSQN rates and income-tax brackets

namespace {

QSqlRecord linhaVigente(fw::data::Connection& conexao, const QString& sql, const QDate& referencia)
{
    fw::data::Cursor query = conexao.prepareStatement(sql, QSql::HighPrecision);
    query.bindValue(QStringLiteral(":DATA"), referencia);
    query.run();
    if (!query.next()) return {};
    // The driver's record() asks the catalogue once per scaled column on every call; the statement's own
    // description gives the same columns.
    QSqlRecord linha = query.columns();
    for (int i = 0; i < linha.count(); ++i) linha.setValue(i, query.value(i));
    return linha;
}

QString colunasNumeradas(const QString& modelo, int quantidade)
{
    QStringList colunas;
    for (int n = 1; n <= quantidade; ++n) colunas << QStringLiteral("X.") + modelo.arg(n);
    return colunas.join(QStringLiteral(", "));
}

AliquotasISSQN leAliquotasISSQN(fw::data::Connection& db, const QDate& referencia)
{
    static const QString sql =
        QStringLiteral("SELECT FIRST 1 %1, %2 FROM ALIQUOTAISSQN X WHERE X.D_DATA <= :DATA ORDER BY X.D_DATA DESC, X.I_D DESC")
            .arg(colunasNumeradas(QStringLiteral("N_ALIQUOTA%1"), AliquotasISSQN::Slots),
                 colunasNumeradas(QStringLiteral("PALIQUOTA%1"), AliquotasISSQN::Slots));
    AliquotasISSQN linha;
    const QSqlRecord r = linhaVigente(db, sql, referencia);
    if (r.isEmpty()) return linha;
    linha.vigente = true;
    for (int n = 0; n < AliquotasISSQN::Slots; ++n) {
        linha.aliquota[n] = numero(r, QStringLiteral("N_ALIQUOTA%1").arg(n + 1));
        linha.padrao[n] = r.value(QStringLiteral("PALIQUOTA%1").arg(n + 1)).toString().trimmed() == QLatin1String("S");
    }
    return linha;
}

FaixasIRRF leFaixasIRRF(fw::data::Connection& db, const QDate& referencia)
{
    static const QString sql =
        QStringLiteral("SELECT FIRST 1 %1, %2, %3, %4, X.N_DEDUCAODEPENDENTE, X.N_ALIQUOTAJURIDICA FROM IRRF X "
                       "WHERE X.D_DATA <= :DATA ORDER BY X.D_DATA DESC, X.IDIRRF DESC")
            .arg(colunasNumeradas(QStringLiteral("N_INICIAL%1"), FaixasIRRF::Quantidade),
                 colunasNumeradas(QStringLiteral("N_FINAL%1"), FaixasIRRF::Quantidade),
                 colunasNumeradas(QStringLiteral("N_ALIQUOTA%1"), FaixasIRRF::Quantidade),
                 colunasNumeradas(QStringLiteral("N_ADEDUZIR%1"), FaixasIRRF::Quantidade));
    FaixasIRRF linha;
    const QSqlRecord r = linhaVigente(db, sql, referencia);
    if (r.isEmpty()) return linha;
    linha.vigente = true;
    for (int n = 0; n < FaixasIRRF::Quantidade; ++n) {
        const auto coluna = [&](const char* nome) { return numero(r, QLatin1String(nome) + QString::number(n + 1)); };
        linha.faixas[n] = {coluna("N_INICIAL"), coluna("N_FINAL"), coluna("N_ALIQUOTA"), coluna("N_ADEDUZIR")};
    }
    linha.deducaoDependente = numero(r, QStringLiteral("N_DEDUCAODEPENDENTE"));
    linha.aliquotaJuridica = numero(r, QStringLiteral("N_ALIQUOTAJURIDICA"));
    return linha;
}

}  // namespace

fw::Decimal AliquotasISSQN::aliquotaPadrao() const
{
    fw::Decimal escolhida;
    for (int n = 0; n < Slots; ++n)
        if (padrao[n] && aliquota[n] > fw::Decimal()) escolhida = aliquota[n];
    return escolhida;
}

QList<fw::Decimal> AliquotasISSQN::aliquotasOferecidas() const
{
    QList<fw::Decimal> oferecidas;
    for (const fw::Decimal& a : aliquota)
        if (a > fw::Decimal()) oferecidas << a;
    return oferecidas;
}

AliquotasISSQN AliquotasISSQNVigentes(const QDate& referencia)
{
    fw::data::Connection& db = bancoPrograma();
    return leAliquotasISSQN(db, referencia);
}

AliquotasISSQN AliquotasISSQNVigentes(fw::data::Connection& conexao, const QDate& referencia)
{
    return leAliquotasISSQN(conexao, referencia);
}

FaixasIRRF FaixasIRRFVigentes(const QDate& referencia)
{
    fw::data::Connection& db = bancoPrograma();
    return leFaixasIRRF(db, referencia);
}

FaixasIRRF FaixasIRRFVigentes(fw::data::Connection& conexao, const QDate& referencia)
{
    return leFaixasIRRF(conexao, referencia);
}

}  // namespace core
