#include "core/charges/CodigoBarras.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"

namespace core {
namespace {

const QDate DataBaseFator(1997, 10, 7);

bool somenteDigitos(const QString& texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

void exigeDigitos(const QString& texto, qsizetype tamanho, const QString& nome)
{
    if (texto.size() != tamanho || !somenteDigitos(texto))
        throw fw::Error(QStringLiteral("%1 deve ter %2 dígitos numéricos: \"%3\".").arg(nome).arg(tamanho).arg(texto));
}

// Amount in cents, filled on the left with "0"; a value that needs more digits than the field has is refused.
QString campoValor(const fw::Money& valor, int digitos)
{
    QString centavos = valor.rounded(2).toString(2);
    centavos.remove(u'.');
    if (centavos.size() > digitos)
        throw fw::Error(QStringLiteral("O valor %1 não cabe no campo de valor do código de barras (%2 dígitos).")
                            .arg(fw::ptbr::formatMoney(valor))
                            .arg(digitos));
    return centavos.rightJustified(digitos, u'0');
}

// Collection code: product 8, segment 1 (municipalities), indicator 6 (reais, mod-10 digits).
QString codigoArrecadacao(const QString& campoLivre, const fw::Money& valor)
{
    exigeDigitos(ConvenioArrecadacao, 4, QStringLiteral("O convênio de arrecadação"));
    const QString resto = campoValor(valor, 11) + ConvenioArrecadacao + campoLivre;
    return QStringLiteral("816") + CalculaDVModulo10(QStringLiteral("816") + resto) + resto;
}

// The general digit of a bank slip goes into position 5.
QString codigoBoleto(const QString& banco, const QDate& vencimento, const fw::Money& valor, const QString& campoLivre)
{
    const QString semDigito = banco + QStringLiteral("9") + FatorVencimento(vencimento) + campoValor(valor, 10) + campoLivre;
    return semDigito.left(4) + CalculaDVModulo11(semDigito) + semDigito.mid(4);
}

DocumentoBancario completa(DocumentoBancario documento, bool arrecadacao, bool comTextoBarras)
{
    documento.LinhaDigitavel = arrecadacao ? LinhaDigitavelArrecadacao(documento.CodigoBarras)
                                           : LinhaDigitavelBoleto(documento.CodigoBarras);
    if (comTextoBarras) documento.TextoBarras = TextoBarras(documento.CodigoBarras);
    return documento;
}

}  // namespace

QString FatorVencimento(const QDate& vencimento)
{
    if (!vencimento.isValid()) throw fw::Error(QStringLiteral("Data de vencimento não informada."));
    const qint64 dias = DataBaseFator.daysTo(vencimento);
    if (dias < 0)
        throw fw::Error(QStringLiteral("A data de vencimento %1 é anterior a 07/10/1997.").arg(fw::ptbr::formatDate(vencimento)));
    const qint64 fator = dias <= 9999 ? dias : 1000 + (dias - 10000) % 9000;
    return QString::number(fator).rightJustified(4, u'0');
}

QString LinhaDigitavelArrecadacao(const QString& codigoBarras)
{
    QStringList blocos;
    for (int i = 0; i < 4; ++i) {
        QString bloco = codigoBarras.mid(i * 11, 11);
        // Without a code the line still shows the digit 0 in its first block.
        if (i == 0 && codigoBarras.isEmpty()) bloco = QStringLiteral("0");
        blocos << bloco + u' ' + CalculaDVModulo10(bloco);
    }
    return blocos.join(u' ');
}

QString LinhaDigitavelBoleto(const QString& codigoBarras)
{
    const auto campo = [](const QString& digitos) { return digitos + CalculaDVModulo10(digitos); };
    const QString campo1 = campo(codigoBarras.mid(0, 4) + codigoBarras.mid(19, 5));
    const QString campo2 = campo(codigoBarras.mid(24, 10));
    const QString campo3 = campo(codigoBarras.mid(34, 10));
    const QString campo4 = codigoBarras.mid(4, 1);
    const QString campo5 = codigoBarras.mid(5, 14);
    return campo1.left(5) + u'.' + campo1.mid(5, 5) + u' ' + campo2.left(5) + u'.' + campo2.mid(5, 6) + u' '
        + campo3.left(5) + u'.' + campo3.mid(5, 6) + u' ' + campo4 + u' ' + campo5;
}

QString CaractereBarras(int par)
{
    const QString& configurado = CaracteresBarras.at(par);
    if (!configurado.isEmpty()) return configurado;
    return QString(QChar(par < 50 ? 48 + par : 142 + par));
}

QString TextoBarras(const QString& codigoBarras)
{
    QString texto;
    texto.reserve(codigoBarras.size() / 2 + 2);
    texto += u'(';
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i + 1 < codigoBarras.size(); i += 2) {
        const QChar a = codigoBarras.at(i), b = codigoBarras.at(i + 1);
        if (digito(a) && digito(b)) texto += CaractereBarras((a.unicode() - u'0') * 10 + (b.unicode() - u'0'));
    }
    return texto + u')';
}

DocumentoBancario GeraCodigoArrecadacao(const QString& campoLivre, const fw::Money& valor, bool comTextoBarras)
{
    exigeDigitos(campoLivre, 25, QStringLiteral("O campo livre do código de barras"));
    DocumentoBancario documento;
    if (valor > fw::Money()) documento.CodigoBarras = codigoArrecadacao(campoLivre, valor);
    return completa(documento, true, comTextoBarras);
}

DocumentoBancario GeraCodigoArrecadacaoDocumento(const QString& campoLivre, const fw::Money& valor, bool comTextoBarras)
{
    exigeDigitos(campoLivre, 25, QStringLiteral("O campo livre do código de barras"));
    DocumentoBancario documento;
    const QString numero = QStringLiteral("80") + campoLivre.mid(8, 13);
    documento.NossoNumero = numero + u'-' + CalculaDVModulo11(numero);
    if (valor > fw::Money()) documento.CodigoBarras = codigoArrecadacao(campoLivre, valor);
    return completa(documento, true, comTextoBarras);
}

DocumentoBancario GeraBoletoCaixa(const QString& fonteNossoNumero, const fw::Money& valor, const QDate& vencimento, bool comTextoBarras)
{
    exigeDigitos(fonteNossoNumero.left(15), 15, QStringLiteral("A origem do nosso número da Caixa"));
    DocumentoBancario documento;
    if (valor > fw::Money()) {
        exigeDigitos(CodigoBeneficiario, 6, QStringLiteral("O código do beneficiário"));
        const QString base = QStringLiteral("24") + fonteNossoNumero.left(15);
        // The three digits of the free field follow the bank's rule (remainders 0 and 1 give 0), not the
        // general digit's, or the bank refuses the slip.
        const QString nn = base + u'-' + CalculaDVModulo11Caixa(base);
        // NN[i..j] of the layout, counted from 1.
        const auto trecho = [&nn](int de, int ate) { return nn.mid(de - 1, ate - de + 1); };
        const QString semDigito = CodigoBeneficiario + CalculaDVModulo11Caixa(CodigoBeneficiario) + trecho(3, 5)
            + trecho(1, 1) + trecho(6, 8) + trecho(2, 2) + trecho(9, 17);
        documento.NossoNumero = nn;
        documento.CodigoBarras =
            codigoBoleto(QStringLiteral("104"), vencimento, valor, semDigito + CalculaDVModulo11Caixa(semDigito));
    }
    return completa(documento, false, comTextoBarras);
}

DocumentoBancario GeraBoletoBradesco(const QString& campoLivre, const fw::Money& valor, const QDate& vencimento, bool comTextoBarras)
{
    exigeDigitos(campoLivre, 25, QStringLiteral("O campo livre do código de barras"));
    DocumentoBancario documento;
    if (valor > fw::Money()) documento.CodigoBarras = codigoBoleto(QStringLiteral("237"), vencimento, valor, campoLivre);
    return completa(documento, false, comTextoBarras);
}

}  // namespace core
