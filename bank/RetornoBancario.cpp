#include "bank/RetornoBancario.h"
#include "framework/text/Win1252.h"

namespace bank {

namespace {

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

// Where each layout keeps its fields, and how long a line must be to hold them all.
struct Colunas {
    int chave, tamanhoChave;
    int pagamento, liberacao, tamanhoData;
    int reais, tamanhoReais, centavos;
    int linhaMinima;
};

const Colunas& colunas(LayoutRetorno layout)
{
    static const Colunas febraban{38, 44, 22, 30, 8, 82, 10, 92, 93};
    static const Colunas cnab{71, 11, 111, 296, 6, 254, 11, 265, 301};
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? cnab : febraban;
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

QStringView campo(QStringView linha, int primeiraColuna, int tamanho)
{
    const qsizetype inicio = primeiraColuna - 1;
    if (inicio >= linha.size()) return {};
    return linha.mid(inicio, qMin<qsizetype>(tamanho, linha.size() - inicio));
}

bool cabecalhoAceito(QStringView primeiraLinha, LayoutRetorno layout, int bancoBaixa)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return campo(primeiraLinha, 77, 3) == u"237";
    return campo(primeiraLinha, 43, 3) == QString::number(bancoBaixa).rightJustified(3, u'0');
}

bool linhaDePagamento(QStringView linha, LayoutRetorno layout)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400)
        return campo(linha, 1, 1) == u"1" && campo(linha, 254, 13) != u"0000000000000";
    return campo(linha, 1, 1) == u"G";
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

LinhaPagamento leLinhaPagamento(QStringView linha, int numero, LayoutRetorno layout)
{
    const Colunas& c = colunas(layout);
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    LinhaPagamento p;
    p.linha = numero;
    p.chave = campo(linha, c.chave, c.tamanhoChave).toString();
    const auto comoData = [&](int coluna) {
        const QStringView texto = campo(linha, coluna, c.tamanhoData);
        return cnab ? dataDiaMesAno(texto) : dataAnoMesDia(texto);
    };
    p.pagamento = comoData(c.pagamento);
    p.liberacao = comoData(c.liberacao);
    const auto valor = valorDosDigitos(campo(linha, c.reais, c.tamanhoReais), campo(linha, c.centavos, 2));
    if (valor) p.valor = *valor;

    if (linha.size() < c.linhaMinima)
        p.recusa = QStringLiteral("linha com %1 colunas, são necessárias %2").arg(linha.size()).arg(c.linhaMinima);
    else if (p.chave.size() != c.tamanhoChave || !somenteDigitos(p.chave))
        p.recusa = cnab ? QStringLiteral("nosso número não tem 11 dígitos")
                        : QStringLiteral("código de barras não tem 44 dígitos");
    else if (!p.pagamento.isValid())
        p.recusa = QStringLiteral("data de pagamento inválida");
    else if (!p.liberacao.isValid())
        p.recusa = QStringLiteral("data de crédito inválida");
    else if (!valor)
        p.recusa = QStringLiteral("valor inválido");
    return p;
}

ArquivoRetorno leRetorno(const QByteArray& conteudo, LayoutRetorno layout, int bancoBaixa)
{
    ArquivoRetorno arquivo;
    const QString texto = fw::win1252::decode(conteudo);
    QList<QStringView> linhas = QStringView(texto).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();  // the file's closing line break
    arquivo.linhasLidas = int(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        QStringView linha = linhas[i];
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (i == 0) arquivo.cabecalhoAceito = cabecalhoAceito(linha, layout, bancoBaixa);
        if (linhaDePagamento(linha, layout)) arquivo.pagamentos.push_back(leLinhaPagamento(linha, i + 1, layout));
    }
    return arquivo;
}

}  // namespace bank
