#include "imports/TextoFixo.h"
#include "framework/Error.h"
#include "framework/ui/EditMask.h"

namespace imports::texto {

namespace {

QStringView semBrancos(QStringView texto)
{
    while (!texto.isEmpty() && texto.front() == u' ') texto = texto.sliced(1);
    while (!texto.isEmpty() && texto.back() == u' ') texto.chop(1);
    return texto;
}

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool somenteOitoDigitos(QStringView corte)
{
    if (corte.size() != 8) return false;
    for (const QChar c : corte)
        if (!digito(c)) return false;
    return true;
}

// "[-]digits[,digits]" with at least one digit; the comma is the only decimal separator of these files.
std::optional<fw::Decimal> numeroDoTexto(QStringView texto)
{
    qsizetype i = 0;
    const bool negativo = !texto.isEmpty() && texto[0] == u'-';
    if (negativo) ++i;
    __int128 inteiro = 0, fracao = 0;
    int casas = 0, digitos = 0;
    bool virgula = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u',' && !virgula) { virgula = true; continue; }
        if (!digito(c)) return std::nullopt;
        ++digitos;
        if (!virgula) {
            inteiro = inteiro * 10 + (c.unicode() - u'0');
            if (inteiro > __int128(1'000'000'000'000'000'000)) return std::nullopt;
        } else if (casas < fw::Decimal::kScale) {
            fracao = fracao * 10 + (c.unicode() - u'0');
            ++casas;
        }
    }
    if (digitos == 0) return std::nullopt;
    for (int k = casas; k < fw::Decimal::kScale; ++k) fracao *= 10;
    const __int128 bruto = inteiro * fw::Decimal::kOne + fracao;
    return fw::Decimal::fromRaw(negativo ? -bruto : bruto);
}

// The eight digits of a date field of the payments file, or nothing for a blank one.
std::optional<QStringView> oitoDigitos(const QString& campo, QStringView corte)
{
    if (semBrancos(corte).isEmpty()) return std::nullopt;
    if (!somenteOitoDigitos(corte))
        throw fw::Error(QStringLiteral("%1: \"%2\" não é uma data (oito dígitos).").arg(campo, corte));
    return corte;
}

QDate dataLida(int ano, int mes, int dia, Data1899 regra)
{
    const QDate lida(ano, mes, dia);
    if (!lida.isValid() || (regra == Data1899::Vazia && lida == kSemData)) return {};
    return lida;
}

}  // namespace

bool emBranco(QStringView corte)
{
    return semBrancos(corte).isEmpty();
}

std::optional<int> inteiro(QStringView corte)
{
    const QStringView t = semBrancos(corte);
    bool ok = false;
    const int valor = t.toInt(&ok);
    if (!ok) return std::nullopt;
    for (const QChar c : t)
        if (!digito(c) && c != u'-') return std::nullopt;
    return valor;
}

int inteiroOuZero(QStringView corte)
{
    return inteiro(corte).value_or(0);
}

std::optional<fw::Decimal> numero(QStringView corte)
{
    return numeroDoTexto(semBrancos(corte));
}

std::optional<fw::Decimal> numero(QStringView inteiro, QStringView decimais)
{
    return numeroDoTexto(semBrancos(inteiro).toString() + u',' + semBrancos(decimais).toString());
}

fw::Decimal numeroOuZero(QStringView corte)
{
    return numero(corte).value_or(fw::Decimal());
}

fw::Decimal numeroOuZero(QStringView inteiro, QStringView decimais)
{
    return numero(inteiro, decimais).value_or(fw::Decimal());
}

fw::Decimal numeroExigido(const QString& campo, QStringView inteiro, QStringView decimais)
{
    if (const auto valor = numero(inteiro, decimais)) return *valor;
    throw fw::Error(QStringLiteral("%1: \"%2,%3\" não é um número.").arg(campo, inteiro, decimais));
}

QDate data(QStringView corte, Data1899 regra)
{
    if (!somenteOitoDigitos(corte)) return {};
    return dataLida(corte.mid(4, 4).toInt(), corte.mid(2, 2).toInt(), corte.mid(0, 2).toInt(), regra);
}

QDate dataAnoMesDia(const QString& campo, QStringView corte, Data1899 regra)
{
    const auto d = oitoDigitos(campo, corte);
    if (!d) return {};
    return dataLida(d->mid(0, 4).toInt(), d->mid(4, 2).toInt(), d->mid(6, 2).toInt(), regra);
}

QVariant valorData(const QDate& data)
{
    return data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>());
}

QString cpf(QStringView corte)
{
    return fw::ui::masks::fill(corte.toString(), fw::ui::masks::CPF);
}

QString cnpj(QStringView corte)
{
    return fw::ui::masks::fill(corte.toString(), fw::ui::masks::CNPJ);
}

QString cep(QStringView corte)
{
    return fw::ui::masks::fill(corte.toString(), fw::ui::masks::CEP);
}

QString chaveImovel(QStringView codigo)
{
    return QStringLiteral("0.000.000.0000.") + codigo.toString();
}

}  // namespace imports::texto
