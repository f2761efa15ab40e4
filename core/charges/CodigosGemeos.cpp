#include "core/charges/CodigosGemeos.h"
#include "core/Globals.h"
#include "framework/data/Connection.h"
#include "framework/forms/RecordModule.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace core {
namespace {

const QString kSeparadorChave = QStringLiteral("/");
const int kConsultasAntesDeCarregar = 200;

QString entrada(const QString& coluna, const QString& valor) { return coluna + QLatin1Char('=') + valor; }

QString nomeDoCodigo(const QString& coluna)
{
    if (coluna == QLatin1String("BB_CBARRAS")) return QStringLiteral("O código de barras");
    if (coluna == QLatin1String("BRADESCO_11")) return QStringLiteral("O nosso número do Bradesco");
    return QStringLiteral("O nosso número");
}

[[noreturn]] void recusa(const QString& coluna, const QString& titular)
{
    throw fw::forms::SaveRefused(QStringLiteral("Atenção, procedimento cancelado!\n%1 é o mesmo do documento em aberto %2.")
                                     .arg(nomeDoCodigo(coluna), titular));
}

}  // namespace

GuardaCodigosGemeos::GuardaCodigosGemeos(fw::data::Connection& conexao, const DescritorCobranca& descritor)
    : conexao_(conexao), descritor_(descritor)
{
}

GuardaCodigosGemeos::~GuardaCodigosGemeos() = default;

QList<GuardaCodigosGemeos::Codigo> GuardaCodigosGemeos::codigosDe(const DocumentoGerado& documento)
{
    QList<Codigo> codigos;
    if (!documento.CodigoBarras.isEmpty()) codigos.append({QStringLiteral("BB_CBARRAS"), documento.CodigoBarras});
    if (!documento.NossoNumero.isEmpty() && !documento.NossoNumero.startsWith(QLatin1String("80")))
        codigos.append({QStringLiteral("BB_NOSSONUM"), documento.NossoNumero});
    if (documento.Bradesco && !documento.Bradesco11.isEmpty())
        codigos.append({QStringLiteral("BRADESCO_11"), documento.Bradesco11});
    return codigos;
}

QString GuardaCodigosGemeos::titularNoBanco(const Codigo& codigo, const QString& chave)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 IS NULL")
                            .arg(descritor_.ColunasChave.join(QStringLiteral(", ")), descritor_.Tabela, codigo.coluna,
                                 descritor_.ColunaPagamento);
    // A statement of its own each time: a prepared one would keep reading the snapshot of its first run.
    QSqlQuery consulta(conexao_.database());
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql)) throw fw::data::DatabaseError(consulta.lastError().text(), -1);
    consulta.bindValue(0, codigo.valor);
    if (!consulta.exec()) throw fw::data::DatabaseError(consulta.lastError().text(), -1);
    QString titular;
    while (consulta.next()) {
        QStringList partes;
        for (int i = 0; i < descritor_.ColunasChave.size(); ++i) partes << consulta.value(i).toString();
        const QString outra = partes.join(kSeparadorChave);
        if (outra != chave) {
            titular = outra;
            break;
        }
    }
    return titular;
}

void GuardaCodigosGemeos::confere(const QStringList& chave, const DocumentoGerado& documento)
{
    const QString propria = chave.join(kSeparadorChave);
    const QList<Codigo> codigos = codigosDe(documento);
    if (!carregado_ && ++consultas_ > kConsultasAntesDeCarregar) {
        // A batch through the module: the open rows are read once instead of once a row.
        carregaAbertos();
        carregadoSozinho_ = true;
    }
    for (const Codigo& codigo : codigos) {
        const QString e = entrada(codigo.coluna, codigo.valor);
        for (const QString& titular : {pendentes_.titulares.value(e), abertos_.titulares.value(e)})
            if (!titular.isEmpty() && titular != propria) recusa(codigo.coluna, titular);
        if (carregado_) continue;
        const QString noBanco = titularNoBanco(codigo, propria);
        if (!noBanco.isEmpty()) recusa(codigo.coluna, noBanco);
    }
    pendentes_.lembra(propria, codigos);
}

void GuardaCodigosGemeos::Titulares::lembra(const QString& chave, const QList<Codigo>& codigos)
{
    for (const QString& antiga : codigosDaChave.take(chave))
        if (titulares.value(antiga) == chave) titulares.remove(antiga);
    QStringList entradas;
    for (const Codigo& codigo : codigos) {
        const QString e = entrada(codigo.coluna, codigo.valor);
        titulares.insert(e, chave);
        entradas << e;
    }
    if (!entradas.isEmpty()) codigosDaChave.insert(chave, entradas);
}

void GuardaCodigosGemeos::carregaAbertos()
{
    QSqlQuery consulta(conexao_.database());
    consulta.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1, BB_CBARRAS, BB_NOSSONUM%2 FROM %3 WHERE %4 IS NULL")
                            .arg(descritor_.ColunasChave.join(QStringLiteral(", ")),
                                 CodigoBanco == QLatin1String("237") ? QStringLiteral(", BRADESCO_11") : QString(),
                                 descritor_.Tabela, descritor_.ColunaPagamento);
    if (!consulta.exec(sql)) throw fw::data::DatabaseError(consulta.lastError().text(), -1);
    const int chaves = static_cast<int>(descritor_.ColunasChave.size());
    while (consulta.next()) {
        QStringList partes;
        for (int i = 0; i < chaves; ++i) partes << consulta.value(i).toString();
        DocumentoGerado lido;
        lido.CodigoBarras = consulta.value(chaves).toString();
        lido.NossoNumero = consulta.value(chaves + 1).toString();
        lido.Bradesco = consulta.record().count() > chaves + 2;
        if (lido.Bradesco) lido.Bradesco11 = consulta.value(chaves + 2).toString();
        abertos_.lembra(partes.join(kSeparadorChave), codigosDe(lido));
    }
    carregado_ = true;
}

void GuardaCodigosGemeos::esquece()
{
    pendentes_ = {};
    consultas_ = 0;
    if (carregadoSozinho_) {
        abertos_ = {};
        carregado_ = carregadoSozinho_ = false;
    }
}

}  // namespace core
