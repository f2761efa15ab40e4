#include "bank/RemessaRcb800.h"
#include "core/Rotinas.h"
#include "core/charges/DocumentoCobranca.h"
#include "framework/Error.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/text/Win1252.h"
#include <QRegularExpression>

namespace bank {

namespace {

using fw::files::FixedWidthRecord;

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

QString documentoPagador(const DebitoRcb800& d)
{
    return core::SomenteNumeros(d.Tipo == QLatin1String("01") ? d.Cpf : d.Cnpj);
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
    const QString linha = core::GeraDocumentoCobranca(dados, core::PartesDocumento::SemTextoBarras).LinhaDigitavel;
    const int quantos = core::SomenteNumeros(linha).size();
    if (quantos != kDigitosLinhaArrecadacao && quantos != kDigitosLinhaBoleto)
        throw fw::Error(QStringLiteral("Linha digitável com %1 dígitos.").arg(quantos));
    return linha;
}

QString RegistroHeaderRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros)
{
    const QString remessa = anoMesDia(parametros.DataRemessa);
    return FixedWidthRecord()
        .literal(QStringLiteral("A"))
        .number(6, configuracao.Codigo6)
        .number(8, remessa)
        .literal(QStringLiteral("RCB800 "))
        .literal(QStringLiteral("P "))
        .number(4, configuracao.Codigo4)
        .number(4, remessa.left(4))
        .number(5, NumeroRemessaRcb800(parametros.Numero))
        .number(8, anoMesDia(parametros.VigenciaInicio))
        .number(8, anoMesDia(parametros.VigenciaFim))
        .number(9, configuracao.Codigo9)
        .blanks(379)
        .number(9, 1)
        .finish(kTamanhoRegistro);
}

QString RegistroDetalheRcb800(const ConfiguracaoRcb800& configuracao, const DebitoRcb800& d, const QDate& vencimento,
                              int sequencia)
{
    if (const QString motivo = motivoForaDoArquivo(d); !motivo.isEmpty()) throw fw::Error(motivo);
    const QString linha = core::SomenteNumeros(d.LinhaDigitavel);
    if (linha.size() != kDigitosLinhaArrecadacao && linha.size() != kDigitosLinhaBoleto)
        throw fw::Error(QStringLiteral("Linha digitável com %1 dígitos.").arg(linha.size()));
    const qint64 centavos = d.ValorFinal.cents();
    const QString pessoa = d.Tipo == QLatin1String("01") ? QStringLiteral("1") : QStringLiteral("2");
    return FixedWidthRecord()
        .literal(QStringLiteral("2"))
        .text(60, configuracao.NomePrefeitura)
        .literal(QStringLiteral("01"))
        .number(14, documentoPagador(d))
        .text(20, QStringLiteral("CONTRIBUINTE: ") + comZeros(d.Contribuinte, 6))
        .text(20, QStringLiteral("PARCELA:") + comZeros(d.Parcela, 2) + QStringLiteral("  ANO:") +
                      comZeros(d.Ano.toInt(), 4))
        .text(100, d.Tributo)
        .number(8, anoMesDia(vencimento))
        .number(linha.size(), linha)
        .number(11, centavos)
        .literal(QStringLiteral("16"))
        .number(3, d.Parcela)
        .blanks(17)
        .number(11, centavos * 100)
        .number(linha.size(), linha)
        .literal(pessoa)
        .blanks(75)
        .number(9, sequencia)
        .finish(kTamanhoRegistro - 2 * (kDigitosLinhaArrecadacao - linha.size()));
}

QString RegistroTrailerRcb800(int detalhes, int sequencia)
{
    return FixedWidthRecord()
        .literal(QStringLiteral("Z"))
        .number(9, detalhes)
        .blanks(431)
        .number(9, sequencia)
        .finish(kTamanhoRegistro);
}

QByteArray ConteudoRemessaRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros,
                                 const std::vector<DebitoRcb800>& debitos)
{
    const QByteArray fimLinha("\r\n");
    QByteArray arquivo;
    arquivo.reserve(qsizetype(debitos.size() + 2) * (kTamanhoRegistro + fimLinha.size()));
    const auto acrescenta = [&](const QString& registro) {
        arquivo += fw::win1252::encodeLossy(registro);
        arquivo += fimLinha;
    };
    acrescenta(RegistroHeaderRcb800(configuracao, parametros));
    int sequencia = 1;
    for (const DebitoRcb800& d : debitos)
        acrescenta(RegistroDetalheRcb800(configuracao, d, parametros.DataVencimento, ++sequencia));
    acrescenta(RegistroTrailerRcb800(int(debitos.size()), ++sequencia));
    return arquivo;
}

}  // namespace bank
