#include "bank/RemessaRcb800.h"
#include "core/Rotinas.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/charges/DocumentoCobranca.h"
#include "framework/Error.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/text/Win1252.h"
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace bank {

namespace {

using fw::files::FixedWidthBytes;

constexpr int kTamanhoRegistro = 450;
constexpr int kDigitosLinhaArrecadacao = 48;
constexpr int kDigitosLinhaBoleto = 47;
const QString kCodigoTributo = QStringLiteral("31");
// The value times 100 in cents must fit 11 digits at 307-317.
const fw::Money kValorLimite = fw::Money(10000000);

bool digitos(const QString& texto, int minimo, int maximo)
{
    if (texto.size() < minimo || texto.size() > maximo) return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString comZeros(qint64 valor, int largura) { return QString::number(valor).rightJustified(largura, u'0'); }

QString anoMesDia(const QDate& data) { return comZeros(data.year() * 10000 + data.month() * 100 + data.day(), 8); }

// The digits of a text, in order, without building a text (the typed line, the payer's CPF).
struct Digitos {
    explicit Digitos(const QString& texto)
    {
        for (QChar c : texto)
            if (c >= u'0' && c <= u'9') {
                if (quantos < int(std::size(digitos))) digitos[quantos] = c.unicode();
                ++quantos;
            }
    }
    QStringView texto() const { return QStringView(digitos, qMin<int>(quantos, int(std::size(digitos)))); }
    char16_t digitos[64];
    int quantos = 0;
};

void escreveZeros(char16_t* saida, qint64 valor, int largura)
{
    for (int i = largura - 1; i >= 0; --i, valor /= 10) saida[i] = char16_t(u'0' + valor % 10);
}

// The payer's CPF digits, or the characters of its CNPJ (an alphanumeric one with its letters).
QString documentoPagador(const DebitoRcb800& d)
{
    return d.Tipo == QLatin1String("01") ? core::SomenteNumeros(d.Cpf) : core::CaracteresCNPJ(d.Cnpj);
}

// Why the debt cannot be written in the fields of its detail record; empty when it can.
QString motivoForaDoArquivo(const DebitoRcb800& d)
{
    if (d.Contribuinte < 0 || d.Contribuinte > 999999)
        return QStringLiteral("Código do contribuinte %1 passa de 6 dígitos.").arg(d.Contribuinte);
    if (d.Parcela < 0 || d.Parcela > 99) return QStringLiteral("Parcela %1 passa de 2 dígitos.").arg(d.Parcela);
    if (!digitos(d.Ano, 4, 4)) return QStringLiteral("Ano \"%1\" inválido.").arg(d.Ano);
    if (d.ValorFinal <= fw::Money()) return QStringLiteral("Valor zero ou negativo.");
    if (d.ValorFinal >= kValorLimite)
        return QStringLiteral("Valor %1 não cabe no arquivo (até 9999999.99).").arg(d.ValorFinal.toString(2));
    const QString documento = documentoPagador(d);
    if (documento.size() > 14) return QStringLiteral("CPF/CNPJ com %1 dígitos.").arg(documento.size());
    return {};
}

}  // namespace

bool NumeroRemessaRcb800Valido(const QString& digitado) { return digitos(digitado.trimmed(), 1, 5); }

QString RecusaRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros)
{
    const QString cancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");
    const std::pair<const QDate*, const char*> datas[] = {
        {&parametros.DataRemessa, "Data Remessa"},
        {&parametros.DataVencimento, "Data Vencimento"},
        {&parametros.VigenciaInicio, "Dt. Inicio"},
        {&parametros.VigenciaFim, "Dt. Fim"},
    };
    for (const auto& [data, nome] : datas)
        if (!data->isValid() || data->year() < 1000 || data->year() > 9999)
            return cancelado + QStringLiteral("Informe uma data válida em \"%1\".").arg(QLatin1String(nome));
    if (parametros.VigenciaInicio > parametros.VigenciaFim) return core::PeriodoInvertido;
    if (!NumeroRemessaRcb800Valido(parametros.Numero)) return QStringLiteral("Nº Remessa inválido!");
    if (!digitos(configuracao.Codigo6, 6, 6) || !digitos(configuracao.Codigo4, 4, 4) ||
        !digitos(configuracao.Codigo9, 9, 9))
        return cancelado + QStringLiteral("Códigos do convênio RCB800 com o Banco do Brasil não configurados "
                                          "(chaves rcb800_codigo6, rcb800_codigo4 e rcb800_codigo9 de clientes.ini).");
    return {};
}

QString NumeroRemessaRcb800(const QString& digitado) { return digitado.trimmed().rightJustified(5, u'0'); }

QString NomeArquivoRcb800(const QString& digitado)
{
    return QStringLiteral("RCB800_") + NumeroRemessaRcb800(digitado) + QStringLiteral(".REM");
}

QString LinhaDigitavelRcb800(const DebitoRcb800& debito, const QDate& vencimento)
{
    if (const QString motivo = motivoForaDoArquivo(debito); !motivo.isEmpty()) throw fw::Error(motivo);
    const QString contribuinte = comZeros(debito.Contribuinte, 6);
    core::DadosCobranca dados;
    dados.Vencimento = vencimento;
    dados.Valor = debito.ValorFinal;
    dados.CodigoTributo = kCodigoTributo;
    dados.Identificacao = contribuinte + debito.Ano.left(4);
    dados.IdentificacaoBradesco = contribuinte + QString::number(debito.Parcela) + debito.Ano.mid(3, 1);
    char linha[core::kTamanhoMaximoLinha];
    const int tamanho = core::LinhaDigitavelCobranca(dados, linha);
    const int quantos = int(std::count_if(linha, linha + tamanho, [](char c) { return c >= '0' && c <= '9'; }));
    if (quantos != kDigitosLinhaArrecadacao && quantos != kDigitosLinhaBoleto)
        throw fw::Error(QStringLiteral("Linha digitável com %1 dígitos.").arg(quantos));
    return QString::fromLatin1(linha, tamanho);
}

namespace {

// Each record written straight into the file's bytes.
void AcrescentaHeaderRcb800(QByteArray& arquivo, const ConfiguracaoRcb800& configuracao,
                            const ParametrosRcb800& parametros)
{
    const QString remessa = anoMesDia(parametros.DataRemessa);
    FixedWidthBytes(arquivo)
        .literal(QLatin1StringView("A"))
        .number(6, configuracao.Codigo6)
        .number(8, remessa)
        .literal(QLatin1StringView("RCB800 "))
        .literal(QLatin1StringView("P "))
        .number(4, configuracao.Codigo4)
        .number(4, QStringView(remessa).left(4))
        .number(5, NumeroRemessaRcb800(parametros.Numero))
        .number(8, anoMesDia(parametros.VigenciaInicio))
        .number(8, anoMesDia(parametros.VigenciaFim))
        .number(9, configuracao.Codigo9)
        .blanks(379)
        .number(9, 1)
        .finish(kTamanhoRegistro);
}

void AcrescentaDetalheRcb800(QByteArray& arquivo, const ConfiguracaoRcb800& configuracao, const DebitoRcb800& d,
                             const QDate& vencimento, int sequencia)
{
    if (const QString motivo = motivoForaDoArquivo(d); !motivo.isEmpty()) throw fw::Error(motivo);
    const Digitos linha(d.LinhaDigitavel);
    if (linha.quantos != kDigitosLinhaArrecadacao && linha.quantos != kDigitosLinhaBoleto)
        throw fw::Error(QStringLiteral("Linha digitável com %1 dígitos.").arg(linha.quantos));
    const qint64 centavos = d.ValorFinal.cents();
    const bool pessoaFisica = d.Tipo == QLatin1String("01");
    const QString cnpj = pessoaFisica ? QString() : core::CaracteresCNPJ(d.Cnpj);
    // "CONTRIBUINTE: " and six digits; "PARCELA:", two digits, "  ANO:" and the four of the year (checked above).
    char16_t contribuinte[20] = u"CONTRIBUINTE: ";
    escreveZeros(contribuinte + 14, d.Contribuinte, 6);
    char16_t parcela[20] = u"PARCELA:00  ANO:";
    escreveZeros(parcela + 8, d.Parcela, 2);
    std::copy(d.Ano.utf16(), d.Ano.utf16() + 4, parcela + 16);
    FixedWidthBytes(arquivo)
        .literal(QLatin1StringView("2"))
        .text(60, configuracao.NomePrefeitura)
        .literal(QLatin1StringView("01"))
        .number(14, pessoaFisica ? Digitos(d.Cpf).texto() : QStringView(cnpj))
        .text(20, QStringView(contribuinte, 20))
        .text(20, QStringView(parcela, 20))
        .text(100, d.Tributo)
        .number(8, vencimento.year() * 10000 + vencimento.month() * 100 + vencimento.day())
        .number(linha.quantos, linha.texto())
        .number(11, centavos)
        .literal(QLatin1StringView("16"))
        .number(3, d.Parcela)
        .blanks(17)
        .number(11, centavos * 100)
        .number(linha.quantos, linha.texto())
        .literal(QLatin1StringView(pessoaFisica ? "1" : "2"))
        .blanks(75)
        .number(9, sequencia)
        .finish(kTamanhoRegistro - 2 * (kDigitosLinhaArrecadacao - linha.quantos));
}

void AcrescentaTrailerRcb800(QByteArray& arquivo, int detalhes, int sequencia)
{
    FixedWidthBytes(arquivo)
        .literal(QLatin1StringView("Z"))
        .number(9, detalhes)
        .blanks(431)
        .number(9, sequencia)
        .finish(kTamanhoRegistro);
}

}  // namespace

QString RegistroHeaderRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros)
{
    QByteArray registro;
    AcrescentaHeaderRcb800(registro, configuracao, parametros);
    return fw::win1252::decode(registro);
}

QString RegistroDetalheRcb800(const ConfiguracaoRcb800& configuracao, const DebitoRcb800& debito,
                              const QDate& vencimento, int sequencia)
{
    QByteArray registro;
    AcrescentaDetalheRcb800(registro, configuracao, debito, vencimento, sequencia);
    return fw::win1252::decode(registro);
}

QString RegistroTrailerRcb800(int detalhes, int sequencia)
{
    QByteArray registro;
    AcrescentaTrailerRcb800(registro, detalhes, sequencia);
    return fw::win1252::decode(registro);
}

QByteArray ConteudoRemessaRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros,
                                 const std::vector<DebitoRcb800>& debitos)
{
    const char fimLinha[] = "\r\n";
    QByteArray arquivo;
    arquivo.reserve(qsizetype(debitos.size() + 2) * (kTamanhoRegistro + 2));
    AcrescentaHeaderRcb800(arquivo, configuracao, parametros);
    arquivo += fimLinha;
    int sequencia = 1;
    for (const DebitoRcb800& d : debitos) {
        AcrescentaDetalheRcb800(arquivo, configuracao, d, parametros.DataVencimento, ++sequencia);
        arquivo += fimLinha;
    }
    AcrescentaTrailerRcb800(arquivo, int(debitos.size()), ++sequencia);
    arquivo += fimLinha;
    return arquivo;
}

}  // namespace bank
