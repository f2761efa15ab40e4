/*
 * Copies rows from outside sources into the program's tables, one section per table and source.
 * verifica must run first: it matches each section with the database catalogue and opens its
 * source, and the step count, the question and the run itself all use what it prepared. In
 * executaSecao a row goes through the section's rules, then converte, then a block sender that
 * answers row by row through callbacks. Refused keys are kept across sections in recusadas_, so
 * that later rows do not point at them, and desfeita decides from the counts whether the whole run
 * must fail. ConsultaLateral is the source that reads a query from a side database.
 */
#include "imports/Importacao.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/money/Decimal.h"
#include "framework/text/PtBr.h"
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>

namespace imports {

using Tipo = core::CampoBloco::Tipo;

// Finds a source column by name in any case, as verifica stores the names in upper case. A name
// the source lacks is an error that stops the run, since it would be missing from every row alike.
QVariant Linha::valor(const QString& coluna) const
{
    const auto it = posicoes_.constFind(coluna.toUpper());
    if (it == posicoes_.cend()) throw fw::Error(QStringLiteral("A origem não tem a coluna %1.").arg(coluna));
    return valor(*it);
}

namespace regras {

// Takes the value by its place in the source row, counting from 0. verifica gives this rule to the
// columns for which the section has none of its own.
Regra posicao(int posicao)
{
    return [posicao](const Linha& linha) { return linha.valor(posicao); };
}

Regra coluna(const QString& nome)
{
    return [nome](const Linha& linha) { return linha.valor(nome); };
}

Regra valor(const QVariant& valor)
{
    return [valor](const Linha&) { return valor; };
}

// Makes a value from the row's number, padded with zeros: with 6 digits, row 42 gives 000042. A
// longer number is not cut. Rows that are skipped use up their number too, so the values can have
// gaps.
Regra numerada(int digitos)
{
    return [digitos](const Linha& linha) { return QStringLiteral("%1").arg(linha.numero(), digitos, 10, QLatin1Char('0')); };
}

}  // namespace regras

namespace {

// Cut to 40 characters, so that a long text does not swamp the message.
QString mostra(const QVariant& valor)
{
    return QStringLiteral("\"%1\"").arg(valor.toString().left(40));
}

qlonglong inteiro(const QVariant& valor)
{
    if (valor.isNull()) return 0;
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return valor.toLongLong();
    default: break;
    }
    if (valor.metaType() == QMetaType::fromType<fw::Decimal>()) {
        const fw::Decimal d = valor.value<fw::Decimal>();
        // Dropping the fraction changes nothing only when there is none, so this lets 12.00
        // through and leaves 12.50 to the error at the end.
        if (d.rounded(0, fw::Decimal::Rounding::TowardZero) == d) return d.integerPart();
    } else if (valor.metaType().id() == QMetaType::Double) {
        const double d = valor.toDouble();
        if (d == double(qlonglong(d))) return qlonglong(d);
    } else {
        const QString texto = valor.toString().trimmed();
        if (texto.isEmpty()) return 0;
        bool ok = false;
        const qlonglong n = texto.toLongLong(&ok);
        if (ok) return n;
    }
    throw fw::Error(QStringLiteral("o valor %1 não é um número inteiro").arg(mostra(valor)));
}

// Unlike inteiro, this rounds to the column's scale and does not refuse extra decimals. Null and
// blank text become zero, and text that is no number throws.
fw::Decimal decimal(const QVariant& valor, int escala)
{
    if (valor.isNull()) return {};
    if (valor.metaType() == QMetaType::fromType<fw::Decimal>()) return valor.value<fw::Decimal>().rounded(escala);
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return fw::data::decimalValue(valor, escala);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: return fw::Decimal(valor.toLongLong());
    default: break;
    }
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) return {};
    if (const auto d = fw::Decimal::parse(texto)) return d->rounded(escala);
    throw fw::Error(QStringLiteral("o valor %1 não é um número").arg(mostra(valor)));
}

// A missing date stays a null, but a null of type QDate, never a made-up day. Text that fits none
// of the formats, or names a day that does not exist such as 31/02/2020, throws.
QVariant data(const QVariant& valor)
{
    if (valor.isNull()) return QVariant(QMetaType::fromType<QDate>());
    if (valor.metaType().id() == QMetaType::QDate) return valor;
    if (valor.metaType().id() == QMetaType::QDateTime) return valor.toDateTime().date();
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) return QVariant(QMetaType::fromType<QDate>());
    for (const QString formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy")}) {
        // Cuts off a time that follows the date: 04/05/2019 10:30 is first shortened to 12
        // characters and then at the blank, leaving 04/05/2019. With slashes the day comes first,
        // so this is 4 May. The last format takes dates without leading zeros, such as 4/5/2019.
        const QDate d = QDate::fromString(texto.left(formato.size() + 2).section(QLatin1Char(' '), 0, 0), formato);
        if (d.isValid()) return d;
    }
    throw fw::Error(QStringLiteral("o valor %1 não é uma data").arg(mostra(valor)));
}

// The text form used for text columns and for comparing keys. Dates are written in ISO order and
// bytes are read as UTF-8.
QString texto(const QVariant& valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::QDateTime: return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate: return valor.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray: return QString::fromUtf8(valor.toByteArray());
    default: break;
    }
    if (valor.metaType() == QMetaType::fromType<fw::Decimal>()) {
        const fw::Decimal d = valor.value<fw::Decimal>();
        // Looks for the fewest decimals that lose nothing, so 12.50 becomes 12.5 and 12.00 becomes
        // 12. Trailing zeros would otherwise make equal keys look different.
        for (int casas = 0; casas <= fw::Decimal::kScale; ++casas)
            if (d.rounded(casas) == d) return d.toString(casas);
    }
    return valor.toString();
}

// The column as the catalogue describes it.
struct Catalogo {
    // The engine's own type code, from RDB$FIELD_TYPE.
    int tipo = 0;
    // Zero or negative, as Firebird stores it: a NUMERIC(15,2) has -2 here. The code below turns
    // the sign round to get the number of decimals.
    int escala = 0;
    // Counted in characters, not bytes.
    int tamanho = 0;
    int subtipo = 0;
    int precisao = 0;  // digits of a NUMERIC or DECIMAL
};

// What a SMALLINT, INTEGER or BIGINT column holds, scaled or not; none for any other type.
std::optional<fw::ptbr::NumberRange> limiteDe(const Catalogo& c)
{
    // The storage size follows from the type code, and 0 marks the types that get no limit here.
    const int bytes = c.tipo == 7 ? 2 : c.tipo == 8 ? 4 : c.tipo == 16 ? 8 : 0;
    if (bytes == 0) return std::nullopt;
    if (c.escala == 0 && c.precisao == 0) return fw::ptbr::NumberRange::ofInteger(bytes);
    // A NUMERIC(15,2) is checked as 15 digits with 2 decimals. Where the catalogue gives a scale
    // but no precision, the number of digits comes from the storage size: 4, 9 or 18.
    return fw::ptbr::NumberRange::ofNumeric(c.precisao > 0 ? c.precisao : bytes == 2 ? 4 : bytes == 4 ? 9 : 18, -c.escala);
}

// The value as the column would keep it, refused when the column cannot hold it (the engine would refuse it
// without naming the column).
void confereLimite(const fw::Decimal& valor, const ColunaDestino& destino)
{
    if (!destino.limite) return;
    // An empty text from refusalOutside means that the value fits. The error thrown otherwise is a
    // plain one, so it stops the run and does not just refuse the row.
    if (const QString recusa = fw::ptbr::refusalOutside(valor, *destino.limite); !recusa.isEmpty())
        throw fw::Error(QStringLiteral("o valor %1 %2").arg(fw::ptbr::formatNumber(valor, destino.limite->decimals), recusa));
}

// Decides how a column is sent. The name's prefix comes first and the catalogue's type second, so
// a column called I_ something is sent as a whole number even if it is declared as text. Names
// without a known prefix follow the declared type.
core::CampoBloco campoDe(const QString& nome, const Catalogo& c)
{
    core::CampoBloco campo{nome};
    const QString prefixo = nome.left(2).toUpper();
    if (prefixo == QLatin1String("I_")) campo.tipo = Tipo::Inteiro;
    else if (prefixo == QLatin1String("N_")) {
        campo.tipo = Tipo::Numero;
        // The decimals come from the declared scale, so -2 gives 2. For the two type codes named
        // here, which carry no scale, 4 decimals are kept, and other columns without a scale get
        // 0.
        campo.escala = c.escala < 0 ? -c.escala : (c.tipo == 10 || c.tipo == 27 ? 4 : 0);
    } else if (prefixo == QLatin1String("D_")) campo.tipo = Tipo::Data;
    else if (c.tipo == 261) campo.tipo = c.subtipo == 1 ? Tipo::Memo : Tipo::Blob;
    else if (c.tipo == 12) campo.tipo = Tipo::Data;
    else if (c.tipo == 13) campo.tipo = Tipo::Hora;
    else campo.tamanho = (c.tipo == 14 || c.tipo == 37) ? qMax(1, c.tamanho) : 40;
    return campo;
}

QString nomeDaSecao(const Secao& secao)
{
    return secao.legenda.isEmpty() ? secao.tabela : secao.legenda;
}

QString milhar(qint64 n)
{
    return fw::ptbr::formatNumber(fw::Decimal(n), 0);
}

}  // namespace

// A CNPJ is copied as the old system stored it, with or without its punctuation and, since July 2026, with
// letters; any other character is damage.
void confereCNPJ(const QString& cnpj)
{
    for (const QChar c : cnpj) {
        // Accented letters are outside the first 128 characters, so Ç or Ã is refused while A to Z
        // pass in either case. The length and the check digits are not looked at, and an empty
        // CNPJ passes.
        const bool letraOuAlgarismo = c.isDigit() || (c.unicode() < 128 && c.isLetter());
        if (!letraOuAlgarismo && !QStringView(u" ./-").contains(c))
            throw fw::Error(QStringLiteral("o CNPJ \"%1\" tem \"%2\", que não é letra nem algarismo").arg(cnpj.trimmed(), c));
    }
}

// Turns a source value into what the target column takes. Null becomes 0 for whole numbers and
// decimals and stays null for the other types; a column listed in nuloFica does not come here with
// a null. Errors carry no column name, which executaSecao adds. The length of a text is not
// checked here, so one that is too long is refused only when its row is sent.
QVariant converte(const QVariant& valor, const ColunaDestino& destino)
{
    switch (destino.campo.tipo) {
    case Tipo::Inteiro: {
        const qlonglong n = inteiro(valor);
        confereLimite(fw::Decimal(static_cast<long long>(n)), destino);
        return n;
    }
    case Tipo::Numero: {
        // Rounded first and checked afterwards, so that the limit is applied to the number the
        // column would really keep.
        const fw::Decimal d = decimal(valor, destino.campo.escala);
        confereLimite(d, destino);
        return QVariant::fromValue(d);
    }
    case Tipo::Data: return data(valor);
    case Tipo::Hora:
        if (valor.isNull() || valor.metaType().id() == QMetaType::QTime) return valor;
        if (valor.metaType().id() == QMetaType::QDateTime) return valor.toDateTime().time();
        if (const QTime t = QTime::fromString(valor.toString().trimmed()); t.isValid()) return t;
        throw fw::Error(QStringLiteral("o valor %1 não é uma hora").arg(mostra(valor)));
    case Tipo::Blob: return valor.isNull() ? QVariant() : QVariant(valor.toByteArray());
    case Tipo::Memo:
    case Tipo::Texto: break;
    }
    if (valor.isNull()) return {};
    const QString t = texto(valor);
    // The check goes by the end of the column's name, so it also covers columns with something
    // before CNPJ.
    if (destino.nome.endsWith(QLatin1String("CNPJ"), Qt::CaseInsensitive)) confereCNPJ(t);
    return t;
}

namespace {

// A key as the rows of every table compare it: its text trimmed, a whole number without leading zeros (an INTEGER
// key and a VARCHAR column pointing at it hold the same taxpayer).
QString chaveComparavel(const QVariant& valor)
{
    // Both 7 from an INTEGER and 007 from a text give 7, while A12 stays as it is. Null gives an
    // empty text, which is never recorded as a refused key.
    if (valor.isNull()) return {};
    const QString t = texto(valor).trimmed();
    bool numero = false;
    const qlonglong n = t.toLongLong(&numero);
    return numero ? QString::number(n) : t;
}

}  // namespace

// Pads with zeros on the left: 45 at size 6 gives 000045. A longer text is returned whole, and
// null gives nothing but zeros.
QString preenchida(const QVariant& valor, int tamanho)
{
    const QString t = valor.isNull() ? QString() : texto(valor).trimmed();
    return t.size() >= tamanho ? t : QString(tamanho - t.size(), QLatin1Char('0')) + t;
}

// Spaces out a name in capitals for display: Fim gives F I M, with no blank at the end.
QString legendaDe(const QString& nome)
{
    QString legenda;
    for (const QChar c : nome.toUpper()) {
        if (!legenda.isEmpty()) legenda += QLatin1Char(' ');
        legenda += c;
    }
    return legenda;
}

// A section ready to run: its source open, its target columns found.
struct Importacao::Preparada {
    // Points into secoes_, so that list must not change while prepared sections exist.
    const Secao* secao = nullptr;
    std::unique_ptr<FonteLinhas> fonte;
    QStringList colunasFonte;
    // Source column names in upper case, with their positions. If a source repeats a name, the
    // last one counts.
    QHash<QString, int> posicoes;
    QList<ColunaDestino> destino;
    QList<Regra> regras;  // one per target column
    qsizetype chave = -1;  // the target column that alone keys the table (its primary key, else the section's)
    // How many steps the source announced for the progress gauge, asked once when it is opened.
    qint64 passos = 0;
};

Importacao::Importacao(fw::data::Connection& destino, QList<Secao> secoes)
    : destino_(destino), secoes_(std::move(secoes))
{
}

Importacao::~Importacao() = default;

// Does every check that needs no writing, so that a missing table, column, file or key is told
// before anything is deleted. It stops at the first problem. Calling it again starts afresh and
// opens the sources anew.
void Importacao::verifica()
{
    preparadas_.clear();
    for (const Secao& secao : secoes_) {
        auto p = std::make_unique<Preparada>();
        p->secao = &secao;
        const QString nome = nomeDaSecao(secao);
        QHash<QString, Catalogo> catalogo;
        // Firebird keeps unquoted names in upper case and pads the names in its catalogue with
        // blanks, hence toUpper for the table and TRIM for the fields.
        fw::data::Cursor q = fw::data::detail::prepare(
            destino_,
            QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0), "
                           "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$FIELD_PRECISION, 0) "
                           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = :TABELA"),
            {{QStringLiteral("TABELA"), secao.tabela.toUpper()}});
        destino_.run(q);
        while (q.next())
            catalogo.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                                    q.value(4).toInt(), q.value(5).toInt()});
        // No columns in the catalogue means that there is no such table.
        if (catalogo.isEmpty()) throw fw::Error(QStringLiteral("%1: a tabela %2 não existe no banco de dados.").arg(nome, secao.tabela));
        for (int i = 0; i < secao.colunas.size(); ++i) {
            const QString coluna = secao.colunas[i].toUpper();
            const auto it = catalogo.constFind(coluna);
            if (it == catalogo.cend())
                throw fw::Error(QStringLiteral("%1: a tabela %2 não tem a coluna %3.").arg(nome, secao.tabela, coluna));
            // The target columns and their rules are added in pairs, so one index serves both
            // lists. Without a rule of its own, column i takes value i of the source row, so the
            // source must then deliver its columns in the section's order.
            p->destino.append({coluna, i, campoDe(coluna, *it), secao.nuloFica.contains(coluna, Qt::CaseInsensitive), limiteDe(*it)});
            // Looked up by the name in upper case, so a section must write the keys of its rules
            // that way.
            const auto regra = secao.regras.constFind(coluna);
            p->regras.append(regra != secao.regras.cend() ? *regra : regras::posicao(i));
        }
        fw::data::Cursor primaria = fw::data::detail::prepare(
            destino_,
            QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                           "WHERE RC.RDB$RELATION_NAME = :TABELA AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
            {{QStringLiteral("TABELA"), secao.tabela.toUpper()}});
        destino_.run(primaria);
        QStringList chaveDaTabela;
        while (primaria.next()) chaveDaTabela << primaria.value(0).toString();
        if (chaveDaTabela.isEmpty()) chaveDaTabela = secao.chave;
        // Only a key of a single column can be compared with a column that points at it. With a
        // composite key, or one that is not among the section's columns, chave stays -1 and
        // refused keys of this table are not followed.
        if (chaveDaTabela.size() == 1)
            for (qsizetype i = 0; i < p->destino.size(); ++i)
                if (p->destino[i].nome.compare(chaveDaTabela[0], Qt::CaseInsensitive) == 0) p->chave = i;
        // The generated statements compare the key with parameters named after the columns, so a
        // key outside the column list would have no value.
        for (const QString& chave : secao.chave)
            if (!secao.colunas.contains(chave, Qt::CaseInsensitive))
                throw fw::Error(QStringLiteral("%1: a chave %2 não está entre as colunas.").arg(nome, chave));
        // Without a key the UPDATE would have nothing to say which row it is meant for.
        if (secao.modo == Secao::Modo::Atualiza && secao.chave.isEmpty())
            throw fw::Error(QStringLiteral("%1: atualização sem chave.").arg(nome));
        // A source's error does not know which section it belongs to, so the section's name is put
        // in front, and the technical detail is passed on unchanged.
        try {
            p->fonte = secao.fonte();
            p->fonte->abre();
            // Asked for only after abre, since a query's columns are known once it has run. passos
            // comes later still, as ConsultaLateral needs those columns for its count.
            p->colunasFonte = p->fonte->colunas();
            for (int i = 0; i < p->colunasFonte.size(); ++i) p->posicoes.insert(p->colunasFonte[i].toUpper(), i);
            p->passos = p->fonte->passos();
        } catch (const fw::Error& erro) {
            throw fw::Error(QStringLiteral("%1: %2").arg(nome, erro.message()), erro.detail());
        }
        preparadas_.push_back(std::move(p));
    }
}

qint64 Importacao::passos() const
{
    qint64 total = 0;
    for (const auto& p : preparadas_) total += p->passos;
    return total;
}

// Tells the user what will be lost: the rows of each table to be emptied, and the rows of other
// tables that go with them. Returns an empty text when none of those tables holds a row, so there
// is nothing to confirm.
QString Importacao::perguntaEsvaziamento()
{
    QStringList linhas;
    QStringList vistas;
    for (const auto& p : preparadas_) {
        const Secao& secao = *p->secao;
        // Sections that add or update delete nothing, and a table filled by several sections is
        // listed once.
        if (secao.modo != Secao::Modo::Substitui || vistas.contains(secao.tabela.toUpper())) continue;
        vistas << secao.tabela.toUpper();
        // Table names are the program's own declarations.
        const qint64 registros = destino_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + secao.tabela).toLongLong();
        QString linha = QStringLiteral("%1: %2 registro(s)").arg(secao.tabela.toUpper(), milhar(registros));
        // Finds the tables whose foreign key to this one says ON DELETE CASCADE: emptying this
        // table deletes their rows too, without any statement naming them. Of a key with several
        // columns, the first one is taken.
        fw::data::Cursor filhas = fw::data::detail::prepare(
            destino_,
            QStringLiteral("SELECT TRIM(FILHA.RDB$RELATION_NAME), TRIM(SEG.RDB$FIELD_NAME) "
                           "FROM RDB$RELATION_CONSTRAINTS FILHA "
                           "JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = FILHA.RDB$CONSTRAINT_NAME "
                           "JOIN RDB$RELATION_CONSTRAINTS MAE ON MAE.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
                           "JOIN RDB$INDEX_SEGMENTS SEG ON SEG.RDB$INDEX_NAME = FILHA.RDB$INDEX_NAME "
                           "WHERE MAE.RDB$RELATION_NAME = :TABELA AND REF.RDB$DELETE_RULE = 'CASCADE' "
                           "AND SEG.RDB$FIELD_POSITION = 0"),
            {{QStringLiteral("TABELA"), secao.tabela.toUpper()}});
        destino_.run(filhas);
        QList<QPair<QString, QString>> cascatas;
        while (filhas.next()) cascatas.append({filhas.value(0).toString(), filhas.value(1).toString()});
        for (const auto& [filha, coluna] : cascatas) {
            // A row whose link is null belongs to no parent and survives the delete, so it is not
            // counted.
            const qint64 vao = destino_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(filha, coluna)).toLongLong();
            linha += QStringLiteral(", e com eles %1 registro(s) de %2").arg(milhar(vao), filha);
            // The catalogue is asked first, because a count that names D_PAGAMENTO would fail on a
            // table without that column.
            const bool temPagamento = destino_.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                                     "RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = 'D_PAGAMENTO'"),
                                                      {{QStringLiteral("T"), filha}})
                                          .toInt() > 0;
            if (temPagamento) {
                const qint64 pagos = destino_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND "
                                                                    "D_PAGAMENTO IS NOT NULL").arg(filha, coluna)).toLongLong();
                linha += QStringLiteral(" (%1 pago(s))").arg(milhar(pagos));
            }
        }
        if (registros > 0) linhas << linha;
    }
    if (linhas.isEmpty()) return {};
    return QStringLiteral("Atenção! A importação apaga e substitui:\r\r") + linhas.join(QLatin1Char('\r'))
           + QStringLiteral("\r\rConfirma a importação ?");
}

// Runs the sections in their given order, so tables that others point at should come first. It
// does not commit or roll back by itself: when the run must be undone it throws, after the last
// section, so that the refused rows of all tables can be told together.
void Importacao::executa(core::BatchRun& execucao, const std::function<void(const QString&)>& aoMudarSecao)
{
    contagens_.clear();
    recusadas_.clear();
    // One entry per section, created before the first one runs, so that index i means the same
    // section in both lists, even when desfeita is called halfway.
    for (const auto& p : preparadas_) contagens_.append({nomeDaSecao(*p->secao)});
    for (size_t i = 0; i < preparadas_.size(); ++i) {
        const QString legenda = contagens_[qsizetype(i)].legenda;
        if (aoMudarSecao) aoMudarSecao(legenda);
        executaSecao(execucao, *preparadas_[i], contagens_[qsizetype(i)]);
        const QString& fim = preparadas_[i]->secao->legendaFim;
        if (aoMudarSecao) aoMudarSecao(fim.isEmpty() ? QStringLiteral("F I M  -  ") + legenda : fim);
    }
    // An import that empties tables and fills them, among others, fills them whole or not at all: a row the
    // database refused would leave the rows of the others that point at its key orphaned, so such a refusal there
    // undoes the run, every refused row told. Rows its own rules leave out, rows whose key is there already, rows
    // refused where a section only adds or updates, or in the one table an import writes, are listed and the rest
    // kept, less the rows of later sections that point at them (refused in turn).
    if (!desfeita()) return;
    const core::BatchCounts& n = execucao.counts();
    // Sections that read from the same file name it once: three tables from ANTIGO.FDB give a
    // single name in the message.
    QStringList origens;
    for (const auto& p : preparadas_)
        if (const QString o = p->fonte->origem(); !o.isEmpty() && !origens.contains(o)) origens << o;
    // The box lists up to 20 refused rows, and the details go up to the larger or smaller number
    // that BatchCounts sets.
    constexpr int kRecusasNaCaixa = 20;
    const QString um = QStringLiteral("recusa"), varios = QStringLiteral("recusas");
    execucao.row(QString());  // the rows are named in the list
    throw fw::Error(QStringLiteral("%1 linha(s)%2 recusada(s). A importação esvazia e preenche as tabelas: ou grava todas "
                                   "as linhas, ou nenhuma.\r\r")
                            .arg(milhar(n.refused),
                                 origens.isEmpty() ? QString() : QStringLiteral(" de ") + origens.join(QStringLiteral(", ")))
                        + core::listedRows(n.refusals, n.refused, kRecusasNaCaixa, um, varios).join(QLatin1Char('\r')),
                    core::listedRows(n.refusals, n.refused, core::BatchCounts::kNamedRows, um, varios).join(QLatin1Char('\n')));
}

// True when a table that was emptied has lost a row for a reason other than a duplicate key, and
// the sections write to more than one table. One street that is too long undoes a run over
// streets, taxpayers and properties, but not a run over streets alone. Several sections on the
// same table count as one. Rows refused by a rule do not count here.
bool Importacao::desfeita() const
{
    QSet<QString> tabelas;
    bool vazou = false;
    for (size_t i = 0; i < preparadas_.size(); ++i) {
        tabelas.insert(preparadas_[i]->secao->tabela.toUpper());
        vazou = vazou || (preparadas_[i]->secao->modo == Secao::Modo::Substitui && contagens_[qsizetype(i)].semChave > 0);
    }
    return vazou && tabelas.size() > 1;
}

// Empties the table if the section replaces it, builds the statement for one row, then reads,
// converts and sends the rows. The callbacks are set up before the loop, because answers arrive
// when a block is sent, possibly many rows after the one they concern.
void Importacao::executaSecao(core::BatchRun& execucao, Preparada& p, ContagemSecao& contagem)
{
    const Secao& secao = *p.secao;
    const QString tabela = secao.tabela.toUpper();
    if (secao.modo == Secao::Modo::Substitui) {
        // Named as the failure when the table cannot be emptied.
        execucao.row(QStringLiteral("%1: Problema ao Excluir dados da Tabela %2").arg(contagem.legenda, tabela));
        destino_.execute(QStringLiteral("DELETE FROM ") + tabela);
    }

    QList<core::CampoBloco> campos;
    QStringList nomes, valores, atribuicoes, chave;
    for (const ColunaDestino& c : p.destino) {
        campos << c.campo;
        nomes << c.nome;
        valores << QLatin1Char(':') + c.nome;
        // Key columns go into the condition and the others into the SET list. With nuloMantem a
        // null leaves the stored value alone. Numbers need to be in nuloFica for that, as their
        // nulls have otherwise been turned into 0 by converte.
        if (secao.chave.contains(c.nome, Qt::CaseInsensitive)) chave << QStringLiteral("%1 = :%1").arg(c.nome);
        else atribuicoes << QString::fromLatin1(secao.nuloMantem ? "%1 = COALESCE(:%1, %1)" : "%1 = :%1").arg(c.nome);
    }
    const QString insere = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(tabela, nomes.join(QStringLiteral(", ")),
                                                                                   valores.join(QStringLiteral(", ")));
    QString comando;
    // These numbers are the values the statements below put into R, so the two must be changed
    // together.
    enum Desfecho { Importada = 1, JaPresente = 2, NaoEncontrada = 3 };
    switch (secao.modo) {
    case Secao::Modo::Substitui: comando = QStringLiteral("    ") + insere + QStringLiteral(" R = 1;"); break;
    case Secao::Modo::Acrescenta:
        // With a key, a row that is already there is left untouched and reported with R = 2.
        // Without one there is nothing to compare, and the row is simply inserted.
        comando = chave.isEmpty() ? QStringLiteral("    ") + insere + QStringLiteral(" R = 1;")
                                  : QStringLiteral("    IF (EXISTS (SELECT 1 FROM %1 WHERE %2)) THEN R = 2;\n"
                                                   "    ELSE BEGIN %3 R = 1; END")
                                        .arg(tabela, chave.join(QStringLiteral(" AND ")), insere);
        break;
    case Secao::Modo::Atualiza:
        // A section with nothing but key columns has nothing to set, so it just looks whether the
        // row exists. Otherwise ROW_COUNT tells whether the UPDATE met a row, and R stays 3 when
        // it did not.
        comando = atribuicoes.isEmpty()
                      ? QStringLiteral("    R = 3; IF (EXISTS (SELECT 1 FROM %1 WHERE %2)) THEN R = 1;")
                            .arg(tabela, chave.join(QStringLiteral(" AND ")))
                      : QStringLiteral("    UPDATE %1 SET %2 WHERE %3;\n    R = 3; IF (ROW_COUNT > 0) THEN R = 1;")
                            .arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave.join(QStringLiteral(" AND ")));
        break;
    }
    // A section's own statement takes the place of the generated one. It has to report through R
    // with the same numbers, since the callback below reads them.
    if (!secao.comando.isEmpty()) comando = secao.comando;

    // A refused row's key is remembered, so that no later row of another table is stored pointing at it; a row of
    // this table stored with that key after all makes it good again.
    QHash<QString, Recusada>* recusadasDaChave = p.chave >= 0 ? &recusadas_[p.destino[p.chave].nome] : nullptr;
    // Refused keys are filed under the column's name, which is how a property's I_IDCONTRIBUINTE
    // is later matched with the key of CONTRIBUINTES. An empty key is not filed, so rows that
    // point at nothing are never refused for it.
    const auto recusada = [&](const QString& chaveDaLinha, const QString& nome) {
        if (recusadasDaChave && !chaveDaLinha.isEmpty()) recusadasDaChave->insert(chaveDaLinha, {tabela, nome});
    };
    // Clears a key only if this same table had it refused. Another table may use a key column of
    // the same name, and its refusal must stand.
    const auto gravada = [&](const QVariant& chaveDaLinha) {
        if (!recusadasDaChave || recusadasDaChave->isEmpty()) return;
        const auto it = recusadasDaChave->constFind(chaveComparavel(chaveDaLinha));
        if (it != recusadasDaChave->cend() && it->tabela == tabela) recusadasDaChave->erase(it);
    };
    QHash<int, std::pair<QVariant, QString>> enviadas;  // the key and name of each row sent and not yet answered

    core::EnvioEmBlocos envio(destino_, execucao, campos, comando, [&](int numero, int desfecho) {
        // take removes the entry as it reads it, so the list holds no more than the rows still
        // waiting for an answer.
        const QVariant chaveDaLinha = enviadas.take(numero).first;
        switch (desfecho) {
        case Importada: ++contagem.importadas; execucao.done(); gravada(chaveDaLinha); break;
        // A row that was already there is as good as a new one for those that point at it, so its
        // key is cleared from the refused ones too.
        case JaPresente: ++contagem.jaPresentes; execucao.alreadyThere(); gravada(chaveDaLinha); break;
        default: ++contagem.puladas; break;
        }
    });
    envio.setAoRecusar([&](int numero, const QString& motivo) {
        // For a section with no single key nothing was stored, so this yields a null key. The test
        // for null below then keeps p.destino from being read at position -1.
        const auto [chaveDaLinha, nome] = enviadas.take(numero);
        ++contagem.recusadas;
        // This is the count that desfeita looks at. A duplicate key is left out of it.
        if (!envio.recusaPorChaveDuplicada()) ++contagem.semChave;
        // A key the table already holds is there for the rows that point at it, whatever unique value clashed.
        const bool chaveNaTabela =
            envio.recusaPorChaveDuplicada() && !chaveDaLinha.isNull()
            && destino_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CHAVE").arg(tabela, p.destino[p.chave].nome),
                               {{QStringLiteral("CHAVE"), chaveDaLinha}}).toLongLong() > 0;
        if (!chaveNaTabela) recusada(chaveComparavel(chaveDaLinha), nome);
        execucao.refuse(motivo);
    });
    // The columns named as the key of a table some of whose rows were refused earlier in the run.
    QList<qsizetype> referencias;
    // Worked out once, before the first row. The earlier sections have been sent to the end by
    // then, so their refusals are complete. The table's own key is left out, since it does not
    // point anywhere.
    for (qsizetype i = 0; i < p.destino.size(); ++i)
        if (const auto it = recusadas_.constFind(p.destino[i].nome); i != p.chave && it != recusadas_.cend() && !it->isEmpty())
            referencias << i;
    // Returns the reason for refusing a row that points at a refused one, or an empty text. If
    // taxpayer 11 was refused, a property with I_IDCONTRIBUINTE 11 is refused as well, and the
    // message names the table and the row that caused it.
    const auto apontaRecusada = [&](const QVariantList& valores) -> QString {
        for (const qsizetype i : referencias) {
            const auto& recusadas = *recusadas_.constFind(p.destino[i].nome);
            const auto it = recusadas.constFind(chaveComparavel(valores[i]));
            // (in a run to be undone, only the rows refused on their own account are told)
            if (it != recusadas.cend() && it->tabela != tabela && !desfeita())
                return QStringLiteral("%1 %2 aponta para um registro recusado de %3 (%4)")
                    .arg(p.destino[i].nome, texto(valores[i]).trimmed(), it->tabela, it->nome);
        }
        return {};
    };

    FonteLinhas& fonte = *p.fonte;
    QVariantList lidos;
    QVariantList convertidos;
    convertidos.reserve(p.destino.size());
    // The starting point for progress, so that steps the source has already taken are not counted
    // again.
    qint64 passo = fonte.passoAtual();
    for (qint64 numero = 1;; ++numero) {
        // Set before the row is read, so that a failure while reading is reported against this row
        // and not the one before.
        execucao.row(contagem.legenda + QStringLiteral(", ") + fonte.nomeDoRegistro(numero));
        lidos.clear();
        if (!fonte.proxima(lidos)) break;
        // Named again now that it is read: a source may know its record only then, and a refusal met later,
        // when its block is sent, must name this row.
        const QString nomeLinha = contagem.legenda + QStringLiteral(", ") + fonte.nomeDoRegistro(numero);
        execucao.row(nomeLinha);
        ++contagem.lidas;
        const Linha linha(numero, p.colunasFonte, p.posicoes, lidos);
        const qint64 agora = fonte.passoAtual();
        // A source's steps need not match its rows, so the gauge moves by the difference, and only
        // when there is one.
        if (agora > passo) {
            execucao.advance(int(agora - passo));
            passo = agora;
        }
        // A row can be skipped by its source, with a reason, or by the section's own test, without
        // one. Both are counted, but only the reasons are listed in the summary.
        if (const QString motivo = fonte.motivoDoPulo(); !motivo.isEmpty() || (secao.pula && secao.pula(linha))) {
            ++contagem.puladas;
            if (!motivo.isEmpty()) {
                auto& motivos = contagem.motivosDoPulo;
                // Equal reasons share one entry with a count, kept in the order in which they
                // first came up.
                const auto visto = std::find_if(motivos.begin(), motivos.end(), [&](const auto& m) { return m.first == motivo; });
                if (visto != motivos.end()) ++visto->second;
                else motivos.append({motivo, 1});
            }
            continue;
        }
        convertidos.clear();
        // Two kinds of failure are told apart here. A Recusa drops this row and the run goes on,
        // while any other error leaves both handlers and stops the run, with the column named.
        try {
            for (qsizetype i = 0; i < p.destino.size(); ++i) {
                const ColunaDestino& coluna = p.destino[i];
                try {
                    const QVariant valor = p.regras[i](linha);
                    convertidos.append(coluna.nuloFica && valor.isNull() ? QVariant() : converte(valor, coluna));
                } catch (const Recusa&) {
                    // Passed on as it is, because the handler below would turn it into an ordinary
                    // error and stop the run.
                    throw;
                } catch (const fw::Error& erro) {
                    throw fw::Error(QStringLiteral("Campo %1: %2").arg(coluna.nome, erro.message()), erro.detail());
                }
            }
        } catch (const Recusa& recusa) {
            ++contagem.recusadas;
            // The refusal may have come before the key column's turn. If the key is column 0 and
            // column 3 refused, the key is already converted; if the key is column 5, it has to be
            // worked out here.
            if (p.chave >= 0) {
                try {
                    recusada(chaveComparavel(p.chave < convertidos.size() ? convertidos[p.chave]
                                                                           : converte(p.regras[p.chave](linha), p.destino[p.chave])),
                             nomeLinha);
                } catch (const fw::Error&) {
                    // a key that cannot be read is no key another row can point at
                }
            }
            execucao.refuse(recusa.message());
            continue;
        }
        // Adding the refused row's own key carries the refusal on to rows of later tables that
        // point at this one.
        if (const QString aponta = apontaRecusada(convertidos); !aponta.isEmpty()) {
            ++contagem.recusadas;
            ++contagem.apontamRecusadas;
            if (p.chave >= 0) recusada(chaveComparavel(convertidos[p.chave]), nomeLinha);
            execucao.refuse(aponta);
            continue;
        }
        // Stored before the row is handed over, because adding it can complete a block, and the
        // answer then looks for this entry.
        if (p.chave >= 0) enviadas.insert(int(numero), {convertidos[p.chave], nomeLinha});
        envio.adiciona(int(numero), nomeLinha, convertidos);
    }
    // Sends the last, incomplete block, so that the counts and refused keys are final before the
    // next section starts.
    envio.conclui();
}

// Builds the closing message from the counts, with \r between the lines. The reasons for skipping
// and the rows that point at refused ones are indented below their section, and sections without
// them get a single line.
QString Importacao::resumo(const QString& titulo) const
{
    QString texto = titulo;
    if (!contagens_.isEmpty()) texto += QLatin1Char('\r');  // a blank line between the title and the counts
    for (const ContagemSecao& c : contagens_) {
        texto += QStringLiteral("\r%1: %2 lido(s), %3 importado(s), %4 já existente(s), %5 pulado(s), %6 recusado(s)")
                     .arg(c.legenda, milhar(c.lidas), milhar(c.importadas), milhar(c.jaPresentes), milhar(c.puladas),
                          milhar(c.recusadas));
        for (const auto& [motivo, quantos] : c.motivosDoPulo)
            texto += QStringLiteral("\r    %1 pulado(s): %2").arg(milhar(quantos), motivo);
        if (c.apontamRecusadas > 0)
            texto += QStringLiteral("\r    %1 recusado(s) por apontar para registro(s) recusado(s)").arg(milhar(c.apontamRecusadas));
    }
    return texto;
}

// The side query: prepared at once (a missing column is named before anything changes), counted, then read
// forward-only.
struct ConsultaLateral::Estado {
    // May be replaced during abre by a second query that reads the same rows more exactly.
    fw::data::Cursor consulta;
    // The number of decimals of each column, 0 for those without a scale. Together with textos it
    // is filled from the first query.
    QList<int> escalas;
    QList<int> textos;  // the length of each text column (0 for the others)
};

ConsultaLateral::ConsultaLateral(fw::data::Connection& conexao, QString sql, QVariantMap parametros)
    : conexao_(conexao), sql_(std::move(sql)), parametros_(std::move(parametros))
{
}

ConsultaLateral::~ConsultaLateral() = default;

namespace {

// A failure of the side database in the clerk's words; the engine's own text, in English, goes to the details.
fw::Error falhaLateral(const fw::data::DatabaseError& erro, const QString& banco, const QString& sql, bool aMeio = false)
{
    QString texto = aMeio ? QStringLiteral("a leitura do banco de dados de origem %1 parou no meio").arg(banco)
                          : QStringLiteral("o banco de dados de origem %1 não pôde ser lido").arg(banco);
    // The engine names what is missing after its own words ("Table unknown - ALVARAS - At line 1").
    const auto nome = [&](const QString& depoisDe) {
        static const QRegularExpression partes(QStringLiteral("\\s+-\\s+|\\n"));
        const QStringList linhas = erro.message().split(partes);
        const qsizetype i = linhas.indexOf(depoisDe);
        return i >= 0 && i + 1 < linhas.size() ? QStringLiteral(" %1").arg(linhas[i + 1].trimmed()) : QString();
    };
    switch (erro.sqlCode()) {
    case -204: texto += QStringLiteral(": falta nele a tabela%1 que a importação lê").arg(nome(QStringLiteral("Table unknown"))); break;
    case -206: texto += QStringLiteral(": falta nele a coluna%1 que a importação lê").arg(nome(QStringLiteral("Column unknown"))); break;
    default:
        if (erro.isConnectionLost()) texto += QStringLiteral(": a conexão com ele caiu");
        break;
    }
    return fw::Error(texto + QLatin1Char('.'), erro.message() + QStringLiteral("\n\n") + sql);
}

// The names a derived table gives the query's columns, so that its unnamed expressions can be selected too.
QStringList nomesDerivados(qsizetype quantas)
{
    QStringList nomes;
    for (qsizetype i = 1; i <= quantas; ++i) nomes << QStringLiteral("C%1").arg(i);
    return nomes;
}

}  // namespace

// Runs the query once to learn its columns and, if some need it, a second time with casts around
// it. The caller then sees the original column names with exact values, and failures come out in
// the program's own wording.
void ConsultaLateral::abre()
{
    estado_ = std::make_unique<Estado>();
    try {
        estado_->consulta = fw::data::detail::prepare(conexao_, sql_, parametros_);
        conexao_.run(estado_->consulta);  // its columns are known once it runs; the rows are fetched one by one later
        lerColunas(estado_->consulta.record());
        // An older installation's database in character set NONE holds its texts as Windows-1252 bytes, which the
        // engine hands over untranslated: they are named Windows-1252 in the query, and so read as they were written.
        const bool semCodificacao =
            conexao_.scalar(QStringLiteral("SELECT COALESCE(TRIM(RDB$CHARACTER_SET_NAME), 'NONE') FROM RDB$DATABASE"))
                .toString()
                .compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
        const auto comoTexto = [&](qsizetype i) { return semCodificacao && estado_->textos[i] > 0; };
        // The driver reads a scaled numeric through a double, which loses a NUMERIC(18,2)'s last digits: such
        // columns are read again as the engine's exact text.
        const auto comoNumero = [&](qsizetype i) { return estado_->escalas[i] > 0; };
        bool relida = false;
        for (qsizetype i = 0; i < estado_->escalas.size(); ++i) relida = relida || comoTexto(i) || comoNumero(i);
        // A query with no scaled numbers, and no text in character set NONE, keeps the cursor it
        // already has.
        if (relida) {
            const QStringList nomes = nomesDerivados(estado_->escalas.size());
            QStringList lidas;
            // A number with decimals is turned into text by the engine. A text of length 80
            // becomes CAST(C1 AS VARCHAR(80) CHARACTER SET WIN1252), and other columns pass
            // unchanged.
            for (qsizetype i = 0; i < nomes.size(); ++i)
                lidas << (comoNumero(i) ? QStringLiteral("CAST(%1 AS VARCHAR(48))").arg(nomes[i])
                          : comoTexto(i) ? QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET WIN1252)").arg(nomes[i]).arg(estado_->textos[i])
                                         : nomes[i]);
            // The three parts are put in by a single arg call, so a percent sign followed by a
            // digit inside the query is not mistaken for a placeholder.
            const QString exata = QStringLiteral("SELECT %1 FROM (%2) AS LIDAS (%3)")
                                      .arg(lidas.join(QStringLiteral(", ")), sql_, nomes.join(QStringLiteral(", ")));
            // The columns are not read again after this. The second query calls them C1, C2 and so
            // on and delivers numbers as text, while the rules need the original names and proxima
            // the original scales.
            estado_->consulta = fw::data::detail::prepare(conexao_, exata, parametros_);
            conexao_.run(estado_->consulta);
        }
    } catch (const fw::data::DatabaseError& erro) {
        throw falhaLateral(erro, conexao_.databaseName(), sql_);
    }
    lidas_ = 0;
}

// Needs estado_ to exist already. The lists it fills run in step with the query's columns, one
// entry each.
void ConsultaLateral::lerColunas(const QSqlRecord& registro)
{
    colunas_.clear();
    estado_->escalas.clear();
    estado_->textos.clear();
    for (int i = 0; i < registro.count(); ++i) {
        colunas_ << registro.fieldName(i).toUpper();
        // Scaled numerics are described as doubles; only they are read at their scale.
        const QSqlField campo = registro.field(i);
        // A double without a known number of decimals can give a negative precision, which counts
        // here as no scale.
        estado_->escalas << (campo.metaType().id() == QMetaType::Double ? qMax(0, campo.precision()) : 0);
        // Kept between 1 and 32765, the longest VARCHAR the cast accepts. The lower bound matters
        // because 0 marks a column that is not text.
        estado_->textos << (campo.metaType().id() == QMetaType::QString ? qBound(1, campo.length(), 32765) : 0);
    }
}

// Counts the rows by running the same query with the same parameters inside a COUNT, which reads
// nothing from the open cursor. It comes after abre, since it needs to know how many columns to
// name.
qint64 ConsultaLateral::passos()
{
    // The derived table names its columns, so that unnamed expressions of the query do not stop the count.
    const QStringList nomes = nomesDerivados(qMax<qsizetype>(1, colunas_.size()));
    try {
        return conexao_.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) AS CONTADAS (%2)").arg(sql_, nomes.join(QStringLiteral(", "))),
                               parametros_)
            .toLongLong();
    } catch (const fw::data::DatabaseError& erro) {
        throw falhaLateral(erro, conexao_.databaseName(), sql_);
    }
}

// Only the file's name, without the folders, as it appears in the message about refused rows.
QString ConsultaLateral::origem() const
{
    return QFileInfo(conexao_.databaseName()).fileName();
}

// Appends one row to the list and does not clear it, which is left to the caller. Returns false at
// the end of the rows and adds nothing then.
bool ConsultaLateral::proxima(QVariantList& valores)
{
    fw::data::Cursor& q = estado_->consulta;
    try {
        if (!q.next()) return false;
    } catch (const fw::data::DatabaseError& erro) {
        throw falhaLateral(erro, conexao_.databaseName(), sql_, true);
    }
    // Counted once the row has arrived, starting from the 0 set in abre.
    ++lidas_;
    // The scale goes along with each value, because after the second query a scaled number arrives
    // as text and its decimals are known only from the first one.
    for (int i = 0; i < estado_->escalas.size(); ++i)
        valores.append(fw::data::detail::fromDriver(q.value(i), estado_->escalas[i]));
    return true;
}

}  // namespace imports
