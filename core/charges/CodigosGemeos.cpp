/*
 * Refuses a charge whose bar code or bank number another open row already holds. A row goes
 * through confere, which looks first among the rows passed but not yet written, then in the hash
 * set of open rows if one was loaded, and last in the table, which alone can name the holder. The
 * escrita calls then move each written row's codes from the pending maps to the hash set, matching
 * rows purely by order, and esquece empties the pending side.
 */
#include "core/charges/CodigosGemeos.h"
#include "core/Globals.h"
#include "framework/data/Connection.h"
#include "framework/forms/RecordModule.h"
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace core {
namespace {

// Joins key columns into one string, as in "12/3"; pending rows and table rows must be joined
// alike, since holders are compared as strings.
const QString kSeparadorChave = QStringLiteral("/");
// The count rises before it is compared, so the 201st confere without an esquece loads the open
// rows.
const int kConsultasAntesDeCarregar = 200;
// Shared by every guard in the process. Hashes made under different functions do not match, so it
// is set before any codes are loaded.
GuardaCodigosGemeos::Marca marcaDeTeste = nullptr;

// The slot of a hash's remainder among `casas` slots: its place scaled to the array, as remainders spread evenly.
size_t casaDe(quint32 resto, size_t casas) { return size_t((quint64(resto) * casas) >> 32); }

// The column is part of the entry, so equal digits in two columns do not clash.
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
    // Names cannot be bound as parameters, so they come from the descriptor and only the code is
    // bound. The key columns keep the descriptor's order, which `chave` must share.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 IS NULL")
                            .arg(descritor_.ColunasChave.join(QStringLiteral(", ")), descritor_.Tabela, codigo.coluna,
                                 descritor_.ColunaPagamento);
    // A statement of its own each time: a prepared one would keep reading the snapshot of its first run.
    fw::data::Cursor consulta = conexao_.prepareStatement(sql);
    consulta.bindValue(0, codigo.valor);
    consulta.run();
    QString titular;
    // The row being checked may itself come back, so reading goes on until a different key turns
    // up.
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
        // Pending rows may not be in the table yet, so only this map can reveal them.
        const QString titular = pendentes_.titulares.value(entrada(codigo.coluna, codigo.valor));
        if (!titular.isEmpty() && titular != propria) recusa(codigo.coluna, titular);
        // A miss in the set proves that no loaded or since written row has the code. A hit proves
        // nothing: the row may be paid since, be this very row, or merely share the hash.
        if (carregado_ && !abertos_.contains(hashDe(codigo))) continue;
        const QString noBanco = titularNoBanco(codigo, propria);
        if (!noBanco.isEmpty()) recusa(codigo.coluna, noBanco);
    }
    // Reached only when every code passed, so a refused row joins neither the maps nor the queue
    // and must get no escrita call.
    pendentes_.lembra(propria, codigos);
}

void GuardaCodigosGemeos::Titulares::lembra(const QString& chave, const QList<Codigo>& codigos)
{
    for (const Codigo& antigo : codigosDaChave.take(chave)) {
        const QString e = entrada(antigo.coluna, antigo.valor);
        if (titulares.value(e) == chave) titulares.remove(e);
    }
    for (const Codigo& codigo : codigos) titulares.insert(entrada(codigo.coluna, codigo.valor), chave);
    if (!codigos.isEmpty()) codigosDaChave.insert(chave, codigos);
    // Queued even without codes, because escrita takes one key per row outcome.
    ordem.append(chave);
}

quint64 GuardaCodigosGemeos::hashDe(const Codigo& codigo)
{
    if (marcaDeTeste) return marcaDeTeste(codigo.coluna, codigo.valor);
    // Spread over all 64 bits (a final mix of splitmix64), as the set takes its top and low bits apart.
    quint64 h = qHash(codigo.valor, qHash(codigo.coluna));
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

void GuardaCodigosGemeos::setMarcaDeTeste(Marca marca) { marcaDeTeste = marca; }

// The slot that holds `resto`, or the free slot where its probe ends (the array is never full).
size_t GuardaCodigosGemeos::Marcas::casaDoResto(const std::vector<quint32>& casas, quint32 resto)
{
    // With 8 slots, a remainder of 0xE0000000 starts at slot 7 and, if another holds it, goes on
    // at slot 0. The array must not be empty.
    size_t i = casaDe(resto, casas.size());
    while (casas[i] != 0 && casas[i] != resto) i = i + 1 == casas.size() ? 0 : i + 1;
    return i;
}

void GuardaCodigosGemeos::Marcas::insert(quint64 marca)
{
    if (grupos_.empty()) grupos_.resize(size_t(1) << kBitsDoGrupo);
    const quint32 resto = restoDe(marca);
    Grupo& grupo = grupos_[grupoDe(marca)];
    // Up to 85 % full, grown by a quarter: a few bytes a code, and a miss still ends within a cache line or two.
    if (20 * (grupo.ocupadas + 1) > 17 * grupo.casas.size()) {
        // An empty array starts with 8 slots. The seventh insert finds 20 * 7 = 140 above 17 * 8 =
        // 136 and grows it to 10.
        std::vector<quint32> antigas(std::max<size_t>(8, grupo.casas.size() + grupo.casas.size() / 4), 0);
        antigas.swap(grupo.casas);
        // A slot depends on the array's size, so every remainder is placed anew; the number
        // occupied stays the same.
        for (quint32 r : antigas)
            if (r != 0) grupo.casas[casaDoResto(grupo.casas, r)] = r;
    }
    quint32& casa = grupo.casas[casaDoResto(grupo.casas, resto)];
    if (casa == 0) {
        casa = resto;
        ++grupo.ocupadas;
    }
}

bool GuardaCodigosGemeos::Marcas::contains(quint64 marca) const
{
    if (grupos_.empty()) return false;
    const quint32 resto = restoDe(marca);
    const Grupo& grupo = grupos_[grupoDe(marca)];
    // The emptiness test comes first, since the probe reads a slot at once.
    return !grupo.casas.empty() && grupo.casas[casaDoResto(grupo.casas, resto)] == resto;
}

void GuardaCodigosGemeos::Marcas::clear() { std::vector<Grupo>().swap(grupos_); }

void GuardaCodigosGemeos::carregaAbertos()
{
    const bool bradesco = CodigoBanco == QLatin1String("237");
    const QString sql = QStringLiteral("SELECT BB_CBARRAS, BB_NOSSONUM%1 FROM %2 WHERE %3 IS NULL")
                            .arg(bradesco ? QStringLiteral(", BRADESCO_11") : QString(), descritor_.Tabela,
                                 descritor_.ColunaPagamento);
    fw::data::Cursor consulta = conexao_.prepareStatement(sql);
    consulta.run();
    abertos_.clear();
    while (consulta.next()) {
        // Passing the row through codigosDe applies the same exclusions as confere, and a NULL
        // column becomes an empty code that is skipped.
        DocumentoGerado lido;
        lido.CodigoBarras = consulta.value(0).toString();
        lido.NossoNumero = consulta.value(1).toString();
        lido.Bradesco = bradesco;
        if (bradesco) lido.Bradesco11 = consulta.value(2).toString();
        for (const Codigo& codigo : codigosDe(lido)) abertos_.insert(hashDe(codigo));
    }
    carregado_ = true;
}

void GuardaCodigosGemeos::escrita(bool gravada)
{
    if (pendentes_.ordem.isEmpty()) return;
    const QString chave = pendentes_.ordem.takeFirst();
    // The key has left the queue either way, so the next call meets the next row.
    if (!gravada) return;
    // From here the table answers for the row. Without a loaded set nothing need be kept, as
    // confere then asks the table for every code.
    for (const Codigo& codigo : pendentes_.codigosDaChave.take(chave)) {
        const QString e = entrada(codigo.coluna, codigo.valor);
        if (pendentes_.titulares.value(e) == chave) pendentes_.titulares.remove(e);
        if (carregado_) abertos_.insert(hashDe(codigo));
    }
}

void GuardaCodigosGemeos::esquece()
{
    pendentes_ = {};
    consultas_ = 0;
    // A set the guard loaded by itself goes too, so later checks ask the table again until the
    // count is once more exceeded.
    if (carregadoSozinho_) {
        abertos_.clear();
        carregado_ = carregadoSozinho_ = false;
    }
}

}  // namespace core
