/*
 * Builds the bank document of a charge, choosing the kind of code from the global bank settings.
 * GeraDocumentoCobranca checks the values, composes a document key or bank number, and passes it
 * to the builder for the configured bank. LinhaDigitavelCobranca gives the typed line alone: it
 * first composes the collection code in stack buffers and falls back to GeraDocumentoCobranca for
 * other kinds of code and for values it does not handle. Both routes must therefore agree on bank
 * choice, date order and limits.
 */
#include "core/charges/DocumentoCobranca.h"
#include "core/charges/CodigoBarras.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include <algorithm>

namespace core {
namespace {

// True for an empty text, so a field that may not be empty needs its own size check.
bool somenteDigitos(const QString& texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

void exige(bool condicao, const QString& mensagem)
{
    if (!condicao) throw fw::Error(mensagem);
}

// Filled on the right with "0"; a text longer than its field would lengthen or cut the code, so it is refused.
QString completaComZeros(const QString& texto, int tamanho, const QString& nome)
{
    exige(texto.size() <= tamanho,
          QStringLiteral("%1 \"%2\" passa de %3 dígitos.").arg(nome, texto).arg(tamanho));
    return texto.leftJustified(tamanho, u'0');
}

// The due date in eight digits, as QDate::toString writes "yyyyMMdd" or "ddMMyyyy".
QString dataDaChave(const QDate& data, bool anoMesDia)
{
    // Outside four-digit years the arithmetic below would not give eight digits, so QDate does the
    // formatting.
    if (data.year() < 1000 || data.year() > 9999)
        return data.toString(anoMesDia ? QStringLiteral("yyyyMMdd") : QStringLiteral("ddMMyyyy"));
    const int ano = data.year(), mesDia = data.month() * 100 + data.day();
    // 15 March 2022 gives 2022 * 10000 + 315 = 20220315, or with the day first 1503 * 10000 + 2022
    // = 15032022.
    const qint64 numero = anoMesDia ? qint64(ano) * 10000 + mesDia : qint64(data.day() * 100 + data.month()) * 10000 + ano;
    // Restores the zero lost by a day below 10: 5 March 2022 with the day first is 5032022,
    // written "05032022".
    return QString::number(numero).rightJustified(8, u'0');
}

QString chaveDocumento(const DadosCobranca& dados, bool anoMesDia)
{
    const QString data = dataDaChave(dados.Vencimento, anoMesDia);
    // Date and tribute code take ten of the 25 digits, leaving fifteen for the identification; a
    // longer one throws.
    return completaComZeros(data + dados.CodigoTributo + dados.Identificacao, 25, QStringLiteral("A chave do documento"));
}

// The widths must be exact because the free field joins these settings by position. The account's
// check digit needs one character, which may be something other than a digit.
void exigeConfiguracaoBradesco()
{
    const auto exigeCampo = [](const QString& valor, int tamanho, const QString& nome) {
        exige(valor.size() == tamanho && somenteDigitos(valor),
              QStringLiteral("%1 do Bradesco deve ter %2 dígitos: \"%3\".").arg(nome).arg(tamanho).arg(valor));
    };
    exigeCampo(AgenciaBradesco, 4, QStringLiteral("A agência"));
    exigeCampo(CarteiraBradesco, 2, QStringLiteral("A carteira"));
    exigeCampo(ContaBradesco, 7, QStringLiteral("A conta"));
    exige(DigitoContaBradesco.size() == 1, QStringLiteral("O dígito da conta do Bradesco não está configurado."));
}

// Copies just the fields shared by the bank builders; ChaveDocumento and the Bradesco fields are
// set by the caller.
void copia(DocumentoGerado& gerado, const DocumentoBancario& documento)
{
    gerado.NossoNumero = documento.NossoNumero;
    gerado.CodigoBarras = documento.CodigoBarras;
    gerado.LinhaDigitavel = documento.LinhaDigitavel;
    gerado.TextoBarras = documento.TextoBarras;
}

// Weights 2, 1, 2, 1 … from the right over digits, as CalculaDVModulo10.
char digitoModulo10(const char* digitos, int quantos)
{
    // The input must already be digits, and DigitoVerificador is left untouched, unlike in
    // CalculaDVModulo10.
    int soma = 0;
    int peso = 2;
    for (int i = quantos - 1; i >= 0; --i) {
        int produto = (digitos[i] - '0') * peso;
        // Subtracting 9 adds the two digits of the product: 7 * 2 = 14 gives 5, which is 1 + 4.
        if (produto > 9) produto -= 9;
        soma += produto;
        peso = 3 - peso;
    }
    return char('0' + (10 - soma % 10) % 10);
}

// Writes no terminator and checks no room, so callers test the size first. On false, the digits
// before the offending character have already been written.
bool digitosLatin1(const QString& texto, char* saida)
{
    for (QChar c : texto) {
        if (c < u'0' || c > u'9') return false;
        *saida++ = char(c.unicode());
    }
    return true;
}

// Fills the width from the right with leading zeros: 15000 in width 11 becomes 00000015000. Higher
// digits that do not fit are dropped, so callers check the range first.
void escreveNumero(qint64 numero, char* saida, int largura)
{
    for (int i = largura - 1; i >= 0; --i, numero /= 10) saida[i] = char('0' + numero % 10);
}

// Whether the configured bank builds a collection code for these values, and with which order of the date.
bool constroiArrecadacao(const DadosCobranca& dados, bool& anoMesDia)
{
    anoMesDia = false;
    if (CodigoBanco == QLatin1String("237")) return false;
    if (CodigoBanco == QLatin1String("104")) {
        anoMesDia = VencimentoAnoMesDia;
        // The same condition picks the collection code over the slip in GeraDocumentoCobranca;
        // change the two together.
        return dados.Caixa == PoliticaCaixa::SempreDocumento || ConvenioArrecadacao != QLatin1String("0000") ||
               CodigoBeneficiario == QLatin1String("000000");
    }
    if (CodigoBanco == QLatin1String("001")) anoMesDia = VencimentoAnoMesDia;
    return true;
}

// The collection code's typed line of GeraCodigoArrecadacao(chaveDocumento(…)), or false where that builder would
// refuse the values or build no code (the caller then asks it, for its error or its empty code).
bool linhaArrecadacao(const DadosCobranca& dados, bool anoMesDia, char* linha)
{
    const QDate& data = dados.Vencimento;
    // Year 0 stands for an invalid date, so the range test below sends it to the full builder,
    // which raises the error.
    const int ano = data.isValid() ? data.year() : 0;
    if (ano < 1000 || ano > 9999 || dados.CodigoTributo.size() != 2 || dados.Identificacao.size() > 15 ||
        ConvenioArrecadacao.size() != 4 || !(dados.Valor > fw::Money()))
        return false;
    const qint64 centavos = dados.Valor.cents();
    // Eleven digits of cents are all the room the value has in the code.
    if (centavos > 99999999999LL) return false;
    // Nothing reads this copy: it serves to detect a character that is not a digit, which
    // GeraDocumentoCobranca refuses under every bank. More than 64 characters also go to that
    // slower route.
    char identificacaoBradesco[64];
    if (dados.IdentificacaoBradesco.size() > qsizetype(sizeof identificacaoBradesco) ||
        !digitosLatin1(dados.IdentificacaoBradesco, identificacaoBradesco))
        return false;
    // 816, value (11), agreement (4), document key (25); the check digit goes in after the first three.
    char semDigito[43];
    semDigito[0] = '8', semDigito[1] = '1', semDigito[2] = '6';
    escreveNumero(centavos, semDigito + 3, 11);
    if (!digitosLatin1(ConvenioArrecadacao, semDigito + 14)) return false;
    char* chave = semDigito + 18;
    escreveNumero(anoMesDia ? qint64(ano) * 10000 + data.month() * 100 + data.day()
                            : qint64(data.day() * 100 + data.month()) * 10000 + ano,
                  chave, 8);
    // The sizes tested above keep these writes inside the buffer: 18 + 10 + 15 = 43.
    if (!digitosLatin1(dados.CodigoTributo, chave + 8) || !digitosLatin1(dados.Identificacao, chave + 10)) return false;
    std::fill(chave + 10 + dados.Identificacao.size(), chave + 25, '0');
    char codigo[44];
    std::copy(semDigito, semDigito + 3, codigo);
    // Computed over the 43 digits without it, then placed fourth, which shifts the rest by one to
    // 44.
    codigo[3] = digitoModulo10(semDigito, 43);
    std::copy(semDigito + 3, semDigito + 43, codigo + 4);
    // Four blocks of eleven digits, each followed by a blank and its own digit, blank between blocks.
    for (int b = 0; b < 4; ++b) {
        // The stride of 14 covers eleven digits, a blank, the check digit and a blank. The last
        // block has no closing blank, so the line is 4 * 14 - 1 = 55 characters long.
        char* bloco = linha + b * 14;
        std::copy(codigo + b * 11, codigo + b * 11 + 11, bloco);
        bloco[11] = ' ';
        bloco[12] = digitoModulo10(codigo + b * 11, 11);
        if (b < 3) bloco[13] = ' ';
    }
    return true;
}

}  // namespace

// The buffer needs room for 55 characters and for kTamanhoMaximoLinha. No terminator is written:
// the returned length marks the end, and it is 0 when the document has no typed line.
int LinhaDigitavelCobranca(const DadosCobranca& dados, char* linha)
{
    bool anoMesDia = false;
    if (constroiArrecadacao(dados, anoMesDia) && linhaArrecadacao(dados, anoMesDia, linha)) return 55;
    // Values that the short route turned down are judged again here, so an error is thrown with
    // the usual message.
    const QString texto = GeraDocumentoCobranca(dados, PartesDocumento::SemTextoBarras).LinhaDigitavel;
    const int tamanho = int(qMin<qsizetype>(texto.size(), kTamanhoMaximoLinha));
    for (int i = 0; i < tamanho; ++i) linha[i] = char(texto.at(i).unicode());
    return tamanho;
}

QList<QPair<QString, QString>> DocumentoGerado::colunas() const
{
    // These four are listed even when empty, so writing them to a row replaces the values of an
    // earlier document. The Bradesco columns are listed only for a Bradesco document, and
    // otherwise keep what the row held.
    QList<QPair<QString, QString>> lista{{QStringLiteral("BB_NOSSONUM"), NossoNumero},
                                         {QStringLiteral("BB_CBARRAS"), CodigoBarras},
                                         {QStringLiteral("BB_CBARRASN"), LinhaDigitavel},
                                         {QStringLiteral("BB_ASC"), TextoBarras}};
    if (Bradesco)
        lista << qMakePair(QStringLiteral("BRADESCO_06"), Bradesco06) << qMakePair(QStringLiteral("BRADESCO_07"), Bradesco07)
              << qMakePair(QStringLiteral("BRADESCO_11"), Bradesco11) << qMakePair(QStringLiteral("BRADESCO_12"), Bradesco12);
    return lista;
}

DocumentoGerado GeraDocumentoCobranca(const DadosCobranca& dados, PartesDocumento partes)
{
    const bool barras = partes == PartesDocumento::Todas;
    // Values are checked before a bank is chosen, so a bad one is refused alike under each bank,
    // even an IdentificacaoBradesco that the configured bank does not use.
    exige(dados.Vencimento.isValid(), QStringLiteral("Data de vencimento não informada."));
    exige(dados.CodigoTributo.size() == 2 && somenteDigitos(dados.CodigoTributo),
          QStringLiteral("Código de tributo inválido: \"%1\".").arg(dados.CodigoTributo));
    exige(somenteDigitos(dados.Identificacao),
          QStringLiteral("A identificação do documento deve ter só dígitos: \"%1\".").arg(dados.Identificacao));
    exige(somenteDigitos(dados.IdentificacaoBradesco),
          QStringLiteral("A identificação do nosso número deve ter só dígitos: \"%1\".").arg(dados.IdentificacaoBradesco));

    DocumentoGerado gerado;
    if (CodigoBanco == QLatin1String("001")) {
        gerado.ChaveDocumento = chaveDocumento(dados, VencimentoAnoMesDia);
        copia(gerado, GeraCodigoArrecadacao(gerado.ChaveDocumento, dados.Valor, barras));
    } else if (CodigoBanco == QLatin1String("104")) {
        if (dados.Caixa == PoliticaCaixa::SempreDocumento || ConvenioArrecadacao != QLatin1String("0000") ||
            CodigoBeneficiario == QLatin1String("000000")) {
            gerado.ChaveDocumento = chaveDocumento(dados, VencimentoAnoMesDia);
            copia(gerado, GeraCodigoArrecadacaoDocumento(gerado.ChaveDocumento, dados.Valor, barras));
        } else {
            // The bank's number takes the first 15 characters of its source: a longer source (the IPTU row's
            // 17) is cut there, a shorter one filled with "0".
            const QString fonte = (dados.CodigoTributo + dados.Identificacao).leftJustified(15, u'0');
            // ChaveDocumento stays empty for the slip, since its number comes from the tribute
            // code and identification without the date.
            copia(gerado, GeraBoletoCaixa(fonte, dados.Valor, dados.Vencimento, barras));
        }
    } else if (CodigoBanco == QLatin1String("237")) {
        exigeConfiguracaoBradesco();
        // A module without pieces of its own for Bradesco uses the general identification, which
        // must then fit in the nine digits after the tribute code.
        const QString identificacao = dados.IdentificacaoBradesco.isEmpty() ? dados.Identificacao : dados.IdentificacaoBradesco;
        const QString nossoNumero = completaComZeros(dados.CodigoTributo + identificacao, 11,
                                                     QStringLiteral("O nosso número do Bradesco"));
        // 4 + 2 + 11 + 7 + 1 already make 25 characters, thanks to the widths checked above.
        const QString campoLivre = (AgenciaBradesco + CarteiraBradesco + nossoNumero + ContaBradesco + u'0').leftJustified(25, u'0');
        gerado.Bradesco = true;
        gerado.Bradesco06 = QStringLiteral("00") + CarteiraBradesco + u'0' + AgenciaBradesco + ContaBradesco + DigitoContaBradesco;
        gerado.Bradesco07 = campoLivre;
        gerado.Bradesco11 = nossoNumero;
        // With wallet "09" and number 05000123012 the weighted sum is 129, the remainder 8 and the
        // digit 3. It can also be the letter "P", so it is kept as text.
        gerado.Bradesco12 = CalculaDVNossoNumeroBradesco(CarteiraBradesco + nossoNumero);
        copia(gerado, GeraBoletoBradesco(campoLivre, dados.Valor, dados.Vencimento, barras));
    } else {
        // Any other bank gets the day first, whatever VencimentoAnoMesDia says, as
        // constroiArrecadacao also assumes.
        gerado.ChaveDocumento = chaveDocumento(dados, false);
        copia(gerado, GeraCodigoArrecadacao(gerado.ChaveDocumento, dados.Valor, barras));
    }
    return gerado;
}

}  // namespace core
