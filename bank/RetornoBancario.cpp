#include "bank/RetornoBancario.h"
#include "core/charges/DigitosVerificadores.h"
#include "framework/files/LineReader.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"

namespace bank {

using fw::files::cut;

namespace {

QChar tipo(QStringView linha)
{
    return linha.isEmpty() ? QChar() : linha.at(0);
}

bool somenteDigitos(QStringView texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Invalid when a part is not digits or the three do not form a calendar date.
QDate data(QStringView dia, QStringView mes, QStringView ano, int seculo = 0)
{
    if (!somenteDigitos(dia) || !somenteDigitos(mes) || !somenteDigitos(ano)) return {};
    return QDate(seculo + ano.toInt(), mes.toInt(), dia.toInt());
}

// Where each layout keeps its fields.
struct Colunas {
    int chave, tamanhoChave;
    int pagamento, liberacao, tamanhoData;
    int reais, tamanhoReais, centavos;
    int registro;                  // columns of every record
    QChar cabecalho, trailer;      // record types of the first and the last line
};

const Colunas& colunas(LayoutRetorno layout)
{
    static const Colunas febraban{38, 44, 22, 30, 8, 82, 10, 92, 150, u'A', u'Z'};
    static const Colunas cnab{71, 11, 111, 296, 6, 254, 11, 265, 400, u'0', u'9'};
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? cnab : febraban;
}

// The shortest a record may be: a line that lost only its trailing blanks still holds every field. FEBRABAN
// records end in blank filler after their last field (header: bank code; "G": amount; "Z": total); CNAB 400
// records end in their sequence number, so they are never shorter.
int colunasMinimas(QStringView linha, LayoutRetorno layout)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return 400;
    switch (tipo(linha).unicode()) {
    case u'A': return 45;
    case u'G': return 93;
    case u'Z': return 24;
    default: return 1;
    }
}

QString problema(int linha, const QString& texto)
{
    return QStringLiteral("Linha %1: %2").arg(linha).arg(texto);
}

QString textoDoTamanho(qsizetype colunas, int necessarias)
{
    return QStringLiteral("linha com %1 colunas, são necessárias %2").arg(colunas).arg(necessarias);
}

// The header's service code (column 2) is 1 in a remittance and 2 in a return. This program's own debit list
// for Banco do Brasil carries "RCB800" at columns 16-21.
bool cabecalhoDeRemessa(QStringView linha, LayoutRetorno layout)
{
    if (tipo(linha) != colunas(layout).cabecalho) return false;
    return cut(linha, 2, 1) == u"1" || (layout == LayoutRetorno::RetornoArrecadacaoFebraban && cut(linha, 16, 6) == u"RCB800");
}

// Count, total and sequence: what tells a whole file from a cut or altered one.
void confereArquivo(const QStringList& linhas, LayoutRetorno layout, ArquivoRetorno& arquivo)
{
    const Colunas& c = colunas(layout);
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    const int total = int(linhas.size());
    QStringList& p = arquivo.problemas;
    if (tipo(linhas.first()) != c.cabecalho)
        p << problema(1, QStringLiteral("falta o cabeçalho (registro %1)").arg(c.cabecalho));
    const QStringView ultima = linhas.last();
    const bool temTrailer = total > 1 && tipo(ultima) == c.trailer;
    if (!temTrailer)
        p << problema(total, QStringLiteral("o arquivo termina sem o trailer (registro %1)").arg(c.trailer));

    qint64 somaCentavos = 0;
    bool sequenciaConferida = false;
    for (int i = 0; i < total; ++i) {
        const QStringView linha = linhas[i];
        const int numero = i + 1;
        const bool tamanhoErrado = linha.size() > c.registro || linha.size() < colunasMinimas(linha, layout);
        if (tamanhoErrado) p << problema(numero, textoDoTamanho(linha.size(), c.registro));
        if (i > 0 && tipo(linha) == c.cabecalho)
            p << problema(numero, QStringLiteral("cabeçalho fora do início do arquivo"));
        if (i > 0 && i < total - 1 && tipo(linha) == c.trailer)
            p << problema(numero, QStringLiteral("trailer antes do fim do arquivo"));
        if (cnab && !sequenciaConferida) {
            const QStringView sequencia = cut(linha, 395, 6);
            if (sequencia.size() != 6 || !somenteDigitos(sequencia) || sequencia.toInt() != numero) {
                p << problema(numero, QStringLiteral("número sequencial \"%1\", esperado %2")
                                          .arg(sequencia.toString())
                                          .arg(numero, 6, 10, QLatin1Char('0')));
                sequenciaConferida = true;  // after a gap every number is off: the first one says it
            }
        }
        if (!cnab && tipo(linha) == u'G') {
            const QStringView valor = cut(linha, c.reais, c.tamanhoReais + 2);
            if (valor.size() == c.tamanhoReais + 2 && somenteDigitos(valor)) somaCentavos += valor.toLongLong();
            else if (!tamanhoErrado) p << problema(numero, QStringLiteral("valor ilegível"));  // the line's own fault, not the sum's
        }
    }

    if (cnab || !temTrailer) return;
    const QStringView registros = cut(ultima, 2, 6), valor = cut(ultima, 8, 17);
    if (registros.size() != 6 || !somenteDigitos(registros))
        p << problema(total, QStringLiteral("total de registros do trailer ilegível (\"%1\")").arg(registros.toString()));
    else if (registros.toInt() != total)
        p << problema(total, QStringLiteral("o trailer conta %1 registros, o arquivo tem %2").arg(registros.toInt()).arg(total));
    if (valor.size() != 17 || !somenteDigitos(valor))
        p << problema(total, QStringLiteral("valor total do trailer ilegível (\"%1\")").arg(valor.toString()));
    else if (valor.toLongLong() != somaCentavos)
        p << problema(total, QStringLiteral("o trailer soma %1, os registros G somam %2")
                                 .arg(fw::ptbr::formatMoney(fw::Money::fromCents(valor.toLongLong())),
                                      fw::ptbr::formatMoney(fw::Money::fromCents(somaCentavos))));
}

int moduloDoCodigo(QStringView codigo, int posicaoDigito, bool modulo10, bool arrecadacao)
{
    const QString semDigito = codigo.left(posicaoDigito - 1).toString() + codigo.mid(posicaoDigito).toString();
    if (modulo10) return core::CalculaDVModulo10(semDigito).toInt();
    return (arrecadacao ? core::CalculaDVModulo11Caixa(semDigito) : core::CalculaDVModulo11(semDigito)).toInt();
}

}  // namespace

LayoutRetorno layoutDoBanco(int bancoBaixa)
{
    return bancoBaixa == 2237 ? LayoutRetorno::RetornoBradescoCnab400 : LayoutRetorno::RetornoArrecadacaoFebraban;
}

int tamanhoChave(LayoutRetorno layout)
{
    return colunas(layout).tamanhoChave;
}

int tamanhoRegistro(LayoutRetorno layout)
{
    return colunas(layout).registro;
}

bool cabecalhoAceito(QStringView primeiraLinha, LayoutRetorno layout, int bancoBaixa)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return cut(primeiraLinha, 77, 3) == u"237";
    return cut(primeiraLinha, 43, 3) == QString::number(bancoBaixa).rightJustified(3, u'0');
}

bool linhaDePagamento(QStringView linha, LayoutRetorno layout)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400)
        return cut(linha, 1, 1) == u"1" && cut(linha, 254, 13) != u"0000000000000";
    return cut(linha, 1, 1) == u"G";
}

QDate dataAnoMesDia(QStringView c)
{
    if (c.size() != 8) return {};
    return data(c.mid(6, 2), c.mid(4, 2), c.mid(0, 4));
}

QDate dataDiaMesAno(QStringView c)
{
    if (c.size() != 6) return {};
    return data(c.mid(0, 2), c.mid(2, 2), c.mid(4, 2), 2000);
}

std::optional<fw::Money> valorDosDigitos(QStringView reais, QStringView centavos)
{
    if (reais.isEmpty() || centavos.size() != 2 || !somenteDigitos(reais) || !somenteDigitos(centavos))
        return std::nullopt;
    return fw::Money::fromString(reais.toString() + QLatin1Char('.') + centavos.toString());
}

bool digitoDoCodigoConfere(QStringView codigo)
{
    if (codigo.size() != 44 || !somenteDigitos(codigo)) return false;
    if (codigo.at(0) != u'8') return codigo.at(4).digitValue() == moduloDoCodigo(codigo, 5, false, false);
    const int valor = codigo.at(2).digitValue();  // 6 and 7: modulo 10; 8 and 9: modulo 11
    if (valor < 6) return false;
    return codigo.at(3).digitValue() == moduloDoCodigo(codigo, 4, valor <= 7, true);
}

bool ocorrenciaDePagamento(QStringView ocorrencia)
{
    return ocorrencia == u"06" || ocorrencia == u"15" || ocorrencia == u"16" || ocorrencia == u"17";
}

LinhaPagamento leLinhaPagamento(QStringView linha, int numero, LayoutRetorno layout)
{
    const Colunas& c = colunas(layout);
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    LinhaPagamento p;
    p.linha = numero;
    p.chave = cut(linha, c.chave, c.tamanhoChave).toString();
    const auto comoData = [&](int coluna) {
        const QStringView texto = cut(linha, coluna, c.tamanhoData);
        return cnab ? dataDiaMesAno(texto) : dataAnoMesDia(texto);
    };
    p.pagamento = comoData(c.pagamento);
    p.liberacao = comoData(c.liberacao);
    const auto valor = valorDosDigitos(cut(linha, c.reais, c.tamanhoReais), cut(linha, c.centavos, 2));
    if (valor) p.valor = *valor;

    if (linha.size() > c.registro || linha.size() < colunasMinimas(linha, layout))
        p.recusa = textoDoTamanho(linha.size(), c.registro);
    else if (p.chave.size() != c.tamanhoChave || !somenteDigitos(p.chave))
        p.recusa = cnab ? QStringLiteral("nosso número não tem 11 dígitos")
                        : QStringLiteral("código de barras não tem 44 dígitos");
    else if (!cnab && !digitoDoCodigoConfere(p.chave))
        p.recusa = QStringLiteral("dígito verificador do código de barras não confere");
    else if (cnab && !ocorrenciaDePagamento(cut(linha, 109, 2)))
        p.recusa = QStringLiteral("ocorrência %1 não é pagamento").arg(cut(linha, 109, 2).toString());
    else if (!p.pagamento.isValid())
        p.recusa = QStringLiteral("data de pagamento inválida");
    else if (!p.liberacao.isValid())
        p.recusa = QStringLiteral("data de crédito inválida");
    else if (!valor)
        p.recusa = QStringLiteral("valor inválido");
    return p;
}

QStringList linhasDoArquivo(const QByteArray& conteudo)
{
    static const QByteArray marcaUtf8("\xEF\xBB\xBF");
    QString texto = conteudo.startsWith(marcaUtf8) ? QString::fromUtf8(conteudo.mid(marcaUtf8.size()))
                                                   : fw::win1252::decode(conteudo);
    if (texto.endsWith(u'\x1A')) texto.chop(1);  // the DOS end-of-file mark
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n') continue;
        linhas << texto.mid(inicio, i - inicio);
        if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n') ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size()) linhas << texto.mid(inicio);
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    return linhas;
}

ArquivoRetorno leRetorno(const QByteArray& conteudo, LayoutRetorno layout, int bancoBaixa)
{
    ArquivoRetorno arquivo;
    const QStringList linhas = linhasDoArquivo(conteudo);
    arquivo.linhasLidas = int(linhas.size());
    if (linhas.isEmpty()) return arquivo;
    arquivo.temCabecalho = tipo(linhas.first()) == colunas(layout).cabecalho;
    arquivo.cabecalhoAceito = cabecalhoAceito(linhas.first(), layout, bancoBaixa);
    arquivo.remessa = cabecalhoDeRemessa(linhas.first(), layout);
    for (int i = 0; i < linhas.size(); ++i)
        if (linhaDePagamento(linhas[i], layout)) arquivo.pagamentos.push_back(leLinhaPagamento(linhas[i], i + 1, layout));
    confereArquivo(linhas, layout, arquivo);
    return arquivo;
}

}  // namespace bank
