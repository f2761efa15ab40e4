#include "imports/TextoFixo.h"
#include "core/charges/DigitosVerificadores.h"
#include "framework/Error.h"
#include "framework/ui/EditMask.h"
#include <algorithm>

namespace imports::texto {

namespace {

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool somenteDigitos(QStringView texto)
{
    for (const QChar c : texto)
        if (!digito(c)) return false;
    return true;
}

bool somenteOitoDigitos(QStringView corte)
{
    return corte.size() == 8 && somenteDigitos(corte);
}

// The cut as a clerk can see it: a tab, which the quotes would show as blanks or nothing, written "<TAB>".
QString visivel(QStringView corte)
{
    return corte.toString().replace(u'\t', QStringLiteral("<TAB>"));
}

[[noreturn]] void recusa(const QString& campo, QStringView corte, const QString& porque)
{
    const bool tab = corte.contains(u'\t');
    throw fw::Error(QStringLiteral("%1: \"%2\" %3%4.")
                        .arg(campo, visivel(corte), porque,
                             tab ? QStringLiteral("; <TAB> é uma tabulação, que nenhum campo de colunas fixas tem") : QString()));
}

QDate dataLida(int ano, int mes, int dia, Data1899 regra)
{
    const QDate lida(ano, mes, dia);
    if (!lida.isValid() || (regra == Data1899::Vazia && lida == kSemData)) return {};
    return lida;
}

// The digits of an identity number or postal code of `largura` digits, the blanks on their left read as zeros.
QString alinhados(const QString& campo, QStringView corte, int largura)
{
    const QStringView d = digitos(campo, corte);
    if (d.isEmpty()) return {};
    return QString(qMax<qsizetype>(0, largura - d.size()), u'0') + d.toString();
}

// How the older system prints an empty masked date: its separators alone, among blanks.
bool dataMascaradaVazia(QStringView corte)
{
    bool separador = false;
    for (const QChar c : corte) {
        if (c == u'/') separador = true;
        else if (c != u' ') return false;
    }
    return separador;
}

}  // namespace

bool emBranco(QStringView corte)
{
    for (const QChar c : corte)
        if (c != u' ') return false;
    return true;
}

QStringView digitos(const QString& campo, QStringView corte)
{
    qsizetype inicio = 0;
    while (inicio < corte.size() && corte[inicio] == u' ') ++inicio;
    const QStringView d = corte.sliced(inicio);
    if (!somenteDigitos(d)) recusa(campo, corte, QStringLiteral("não é um número (só algarismos, brancos apenas à esquerda)"));
    return d;
}

std::optional<qint64> inteiro(const QString& campo, QStringView corte)
{
    QStringView d = digitos(campo, corte);
    if (d.isEmpty()) return std::nullopt;
    while (d.size() > 1 && d.front() == u'0') d = d.sliced(1);
    if (d.size() > 18) recusa(campo, corte, QStringLiteral("é grande demais"));
    return d.toLongLong();
}

qint64 inteiroOuZero(const QString& campo, QStringView corte)
{
    return inteiro(campo, corte).value_or(0);
}

std::optional<fw::Decimal> valor(const QString& campo, QStringView corte)
{
    const auto centavos = inteiro(campo, corte);
    if (!centavos) return std::nullopt;
    if (*centavos > 100'000'000'000'000LL) recusa(campo, corte, QStringLiteral("é grande demais"));
    return fw::Decimal::fromCents(*centavos);
}

fw::Decimal valorOuZero(const QString& campo, QStringView corte)
{
    return valor(campo, corte).value_or(fw::Decimal());
}

fw::Decimal valorExigido(const QString& campo, QStringView corte)
{
    if (const auto lido = valor(campo, corte)) return *lido;
    throw fw::Error(QStringLiteral("%1 está em branco.").arg(campo));
}

QString ano(const QString& campo, QStringView corte)
{
    if (corte.size() != 4 || !somenteDigitos(corte) || corte == u"0000")
        recusa(campo, corte, QStringLiteral("não é um ano (quatro algarismos, não \"0000\")"));
    return corte.toString();
}

QString parcela(const QString& campo, QStringView corte)
{
    if (corte.size() != 2 || !somenteDigitos(corte)) recusa(campo, corte, QStringLiteral("não é uma parcela (dois algarismos)"));
    return corte.toString();
}

QString tipoTributo(const QString& campo, QStringView corte)
{
    if (corte.size() != 2 || !somenteDigitos(corte)) recusa(campo, corte, QStringLiteral("não é um tipo de tributo (dois algarismos)"));
    return corte.toString();
}

QString chave(const QString& campo, QStringView corte)
{
    const QStringView d = digitos(campo, corte);
    return QString(corte.size() - d.size(), u'0') + d.toString();
}

QString cpf(const QString& campo, QStringView corte)
{
    return fw::ui::masks::fill(alinhados(campo, corte, 11), fw::ui::masks::CPF);
}

QString cnpj(const QString& campo, QStringView corte)
{
    const QString escrito = corte.trimmed().toString().toUpper();
    if (std::none_of(escrito.begin(), escrito.end(), [](QChar c) { return c.isLetter(); }))
        return fw::ui::masks::fill(alinhados(campo, corte, 14), fw::ui::masks::CNPJ);
    // A letter is read only in a whole alphanumeric CNPJ whose check digits hold: an "O" typed for a zero is damage.
    if (!core::ValidaCNPJ(escrito))
        recusa(campo, corte, QStringLiteral("não é um CNPJ (com letras, doze letras ou algarismos e os dois dígitos verificadores, "
                                            "que conferem)"));
    return fw::ui::masks::fill(escrito, fw::ui::masks::CNPJ);
}

QString cep(const QString& campo, QStringView corte)
{
    return fw::ui::masks::fill(alinhados(campo, corte, 8), fw::ui::masks::CEP);
}

QDate data(const QString& campo, QStringView corte, Data1899 regra)
{
    for (const QChar c : corte)
        if (!digito(c) && c != u' ' && c != u'/' && c != u'-' && c != u'.')
            recusa(campo, corte, QStringLiteral("não é uma data (algarismos, brancos e separadores)"));
    if (somenteOitoDigitos(corte))
        return dataLida(corte.mid(4, 4).toInt(), corte.mid(2, 2).toInt(), corte.mid(0, 2).toInt(), regra);
    // day, month and year between one separator, as a spreadsheet writes a date: "10-03-14", "1/3/2014", "10/3/14 ",
    // " 1/03/14" (day and month of one or two digits, the field's blanks around them)
    const QStringView escrita = corte.trimmed();
    const qsizetype primeiro = escrita.indexOf(u'/') >= 0 ? escrita.indexOf(u'/')
                               : escrita.indexOf(u'-') >= 0 ? escrita.indexOf(u'-') : escrita.indexOf(u'.');
    if (primeiro < 0) return {};
    const QChar separador = escrita[primeiro];
    const qsizetype segundo = escrita.indexOf(separador, primeiro + 1);
    if (segundo < 0) return {};
    const QStringView dia = escrita.first(primeiro), mes = escrita.sliced(primeiro + 1, segundo - primeiro - 1),
                      ano = escrita.sliced(segundo + 1);
    const auto umOuDois = [](QStringView d) { return (d.size() == 1 || d.size() == 2) && somenteDigitos(d); };
    if (!umOuDois(dia) || !umOuDois(mes) || (ano.size() != 2 && ano.size() != 4) || !somenteDigitos(ano)) return {};
    int anoLido = ano.toInt();
    // two digits as spreadsheets take them (Windows' and the spreadsheets' own rule): 30 to 99 are 1930 to 1999, 00
    // to 29 are 2000 to 2029; no due or emission date of these files lies outside those hundred years
    if (ano.size() == 2) anoLido += anoLido < 30 ? 2000 : 1900;
    return dataLida(anoLido, mes.toInt(), dia.toInt(), regra);
}

QDate dataPagamento(const QString& campo, QStringView corte, Ordem ordem)
{
    if (emBranco(corte) || dataMascaradaVazia(corte)) return {};
    if (!somenteOitoDigitos(corte)) recusa(campo, corte, QStringLiteral("não é uma data (oito dígitos)"));
    if (corte == u"00000000") return {};
    const bool anoPrimeiro = ordem == Ordem::AnoMesDia;
    const int ano = corte.mid(anoPrimeiro ? 0 : 4, 4).toInt(), mes = corte.mid(anoPrimeiro ? 4 : 2, 2).toInt(),
              dia = corte.mid(anoPrimeiro ? 6 : 0, 2).toInt();
    const QDate lida(ano, mes, dia);
    if (!lida.isValid()) recusa(campo, corte, QStringLiteral("não é uma data do calendário"));
    return lida == kSemData ? QDate() : lida;
}

QVariant valorData(const QDate& data)
{
    return data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>());
}

QString chaveImovel(QStringView codigo)
{
    return QStringLiteral("0.000.000.0000.") + codigo.toString();
}

}  // namespace imports::texto
