#include "core/registers/ValoresVigentes.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"

namespace core {
namespace {

const QString kValor = QStringLiteral("N_VALOR");
const QString kAliquota = QStringLiteral("N_ALIQUOTA");

QSqlDatabase bancoPrograma()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return dm->KDConnection->database();
}

fw::Decimal numero(const QSqlRecord& linha, const QString& coluna)
{
    const QVariant value = linha.value(coluna);
    return value.isNull() ? fw::Decimal() : fw::Decimal::fromVariant(value);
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
    return (valorVenal / fw::Decimal(100) * aliquota).rounded(2);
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

ValoresVigentes ValoresVigentes::carrega(fw::data::Connection& conexao)
{
    const QSqlDatabase db = conexao.database();
    ValoresVigentes v;
    v.expediente_ = schema::DatedRows::load(db, QStringLiteral("TEXPEDIENTE"), {kValor});
    v.melhoria_ = schema::DatedRows::load(db, QStringLiteral("TMELHORIA"), {kValor});
    v.terreno_ = schema::DatedRows::load(db, QStringLiteral("ALIQUOTAT"), {kAliquota});
    v.edificacao_ = schema::DatedRows::load(db, QStringLiteral("ALIQUOTAE"), {kAliquota});
    v.limpeza_ = schema::DatedRows::load(db, QStringLiteral("TLIMPEZA"), ColunasTaxaLimpeza());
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

}  // namespace core
