/*
 * Reads a bank return file in one of two fixed-column layouts and turns it into an ArquivoRetorno
 * holding the payments and the faults found. One table of columns drives both layouts, and small
 * parsers for dates, amounts and check digits serve the line reader. leRetorno screens the file
 * and feeds its lines to a LeituraRetorno, which holds each non-blank line back until the next
 * arrives, so that processa knows which one is last. Faults of a single payment stay with it in
 * recusa, while faults of the file go to a capped list. conclui must be called after the last
 * line, since that line is still waiting.
 */
#include "bank/RetornoBancario.h"
#include "core/charges/DigitosVerificadores.h"
#include "framework/files/LineReader.h"
#include "framework/text/PtBr.h"
#include "framework/Error.h"
#include <QFile>
#include <QFileInfo>

namespace bank {

using fw::files::cut;

namespace {

// An empty line gives a null QChar, which equals no record type, so callers can compare without
// testing the length first.
QChar tipo(QStringView linha)
{
    return linha.isEmpty() ? QChar() : linha.at(0);
}

// Only ASCII 0 to 9 pass, so signs, spaces and digits of other scripts fail. Empty text passes,
// which is why callers also check the size.
bool somenteDigitos(QStringView texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Invalid when a part is not digits or the three do not form a calendar date.
QDate data(QStringView dia, QStringView mes, QStringView ano, int seculo = 0)
{
    // The digits test comes first because toInt alone would take text such as "+1". An impossible
    // date such as 31/02 is left to QDate, which comes out invalid.
    if (!somenteDigitos(dia) || !somenteDigitos(mes) || !somenteDigitos(ano)) return {};
    return QDate(seculo + ano.toInt(), mes.toInt(), dia.toInt());
}

// Where each layout keeps its fields.
struct Colunas {
    // Columns count from 1, as in cut, while tipo and QStringView::at count from 0. The two cents
    // columns must directly follow the reais: processa and campoInvalido treat both as one field
    // of tamanhoReais + 2 columns.
    int chave, tamanhoChave;
    int pagamento, liberacao, tamanhoData;
    int reais, tamanhoReais, centavos;
    int registro;                  // columns of every record
    QChar cabecalho, trailer;      // record types of the first and the last line
    int dataArquivo;               // the header's generation date, in the layout's date form
};

const Colunas& colunas(LayoutRetorno layout)
{
    // The values are positional and must keep the order of the fields in Colunas. Here the key
    // takes columns 38-81, the reais 82-91 and the cents 92-93.
    static const Colunas febraban{38, 44, 22, 30, 8, 82, 10, 92, 150, u'A', u'Z', 66};
    static const Colunas cnab{71, 11, 111, 296, 6, 254, 11, 265, 400, u'0', u'9', 95};
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? cnab : febraban;
}

QDate dataDoLayout(QStringView linha, int coluna, LayoutRetorno layout)
{
    const QStringView texto = cut(linha, coluna, colunas(layout).tamanhoData);
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? dataDiaMesAno(texto) : dataAnoMesDia(texto);
}

int colunasMinimas(QStringView linha, LayoutRetorno layout)
{
    // Every CNAB line must be full length, but a FEBRABAN line may lack its tail. The minimum then
    // is the last column needed from that record: 45 ends the header's bank number, 93 the cents
    // of a G record, and 24 the trailer's total (8 + 17 - 1).
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return 400;
    switch (tipo(linha).unicode()) {
    case u'A': return 45;
    case u'G': return 93;
    case u'Z': return 24;
    default: return 1;
    }
}

QString textoDoProblema(int linha, const QString& texto)
{
    // The free text goes in last, so a percent sign copied from the file is not taken for a
    // placeholder by a later arg.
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

// The header of the other layout: a FEBRABAN header is an "A" record of at most 150 columns, a CNAB 400 one a
// "0" record of 400.
bool cabecalhoDoOutroLayout(QStringView linha, LayoutRetorno layout)
{
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return tipo(linha) == u'A' && linha.size() <= 150;
    return tipo(linha) == u'0' && linha.size() == 400;
}

// "valor inválido (colunas 82-93): "00000123X567"": the field, its columns and the text found.
QString campoInvalido(const QString& motivo, QStringView linha, int coluna, int tamanho)
{
    // The text from the file is again the last argument. The end column is inclusive: 82 + 12 - 1
    // = 93.
    return QStringLiteral("%1 (colunas %2-%3): \"%4\"")
        .arg(motivo)
        .arg(coluna)
        .arg(coluna + tamanho - 1)
        .arg(cut(linha, coluna, tamanho).toString());
}

// Beyond these a file's faults are only counted: the message shows the first ones.
constexpr int kProblemasListados = 100;

int moduloDoCodigo(QStringView codigo, int posicaoDigito, bool modulo10, bool arrecadacao)
{
    // posicaoDigito counts from 1. For 4, left(3) and mid(4) join the digits around the fourth, so
    // the check digit is left out of its own calculation and 44 digits become 43.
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

QString nomeLayout(LayoutRetorno layout)
{
    return layout == LayoutRetorno::RetornoBradescoCnab400 ? QStringLiteral("CNAB 400 do Bradesco")
                                                           : QStringLiteral("FEBRABAN de arrecadação");
}

bool cabecalhoAceito(QStringView primeiraLinha, LayoutRetorno layout, int bancoBaixa)
{
    // The bank number is fixed here because the bancoBaixa that selects this layout, 2237, is not
    // what the header carries. For the other layout bancoBaixa itself is padded to three digits, 1
    // becoming "001"; a number of four digits or more can never match.
    if (layout == LayoutRetorno::RetornoBradescoCnab400) return cut(primeiraLinha, 77, 3) == u"237";
    return cut(primeiraLinha, 43, 3) == QString::number(bancoBaixa).rightJustified(3, u'0');
}

bool linhaDePagamento(QStringView linha, LayoutRetorno layout)
{
    // In CNAB a "1" record counts as a payment only if its 13 value columns (11 of reais, 2 of
    // cents) are not all zeros. A value that is not numeric still counts, so that leLinhaPagamento
    // can refuse it with a reason.
    if (layout == LayoutRetorno::RetornoBradescoCnab400)
        return cut(linha, 1, 1) == u"1" && cut(linha, 254, 13) != u"0000000000000";
    return cut(linha, 1, 1) == u"G";
}

QDate dataAnoMesDia(QStringView c)
{
    // The size must be exact, since the parts are taken by position: "20240315" splits into 15, 03
    // and 2024.
    if (c.size() != 8) return {};
    return data(c.mid(6, 2), c.mid(4, 2), c.mid(0, 4));
}

QDate dataDiaMesAno(QStringView c)
{
    if (c.size() != 6) return {};
    // The two-digit year is always placed in the 2000s: "150324" is 15/03/2024.
    return data(c.mid(0, 2), c.mid(2, 2), c.mid(4, 2), 2000);
}

// The amount is joined as text, "0000012345" and "67" giving "0000012345.67", so no floating-point
// step here can lose a cent. Empty reais are tested apart because somenteDigitos accepts empty
// text.
std::optional<fw::Money> valorDosDigitos(QStringView reais, QStringView centavos)
{
    if (reais.isEmpty() || centavos.size() != 2 || !somenteDigitos(reais) || !somenteDigitos(centavos))
        return std::nullopt;
    return fw::Money::fromString(reais.toString() + QLatin1Char('.') + centavos.toString());
}

bool digitoDoCodigoConfere(QStringView codigo)
{
    if (codigo.size() != 44 || !somenteDigitos(codigo)) return false;
    // A code that does not start with 8 has its check digit in the fifth place, index 4, by modulo
    // 11. One that starts with 8 has it in the fourth, index 3, and its third digit picks the
    // modulo.
    if (codigo.at(0) != u'8') return codigo.at(4).digitValue() == moduloDoCodigo(codigo, 5, false, false);
    const int valor = codigo.at(2).digitValue();  // 6 and 7: modulo 10; 8 and 9: modulo 11
    if (valor < 6) return false;
    return codigo.at(3).digitValue() == moduloDoCodigo(codigo, 4, valor <= 7, true);
}

bool ocorrenciaDePagamento(QStringView ocorrencia)
{
    return ocorrencia == u"06" || ocorrencia == u"15" || ocorrencia == u"16" || ocorrencia == u"17";
}

// Fills in whatever can be read even when the line is refused, so a refused payment can still be
// shown with its key and dates. recusa keeps only the first failed test.
LinhaPagamento leLinhaPagamento(QStringView linha, int numero, LayoutRetorno layout)
{
    const Colunas& c = colunas(layout);
    const bool cnab = layout == LayoutRetorno::RetornoBradescoCnab400;
    LinhaPagamento p;
    p.linha = numero;
    p.chave = cut(linha, c.chave, c.tamanhoChave).toString();
    p.pagamento = dataDoLayout(linha, c.pagamento, layout);
    p.liberacao = dataDoLayout(linha, c.liberacao, layout);
    const auto valor = valorDosDigitos(cut(linha, c.reais, c.tamanhoReais), cut(linha, c.centavos, 2));
    // An unreadable value leaves p.valor as it was constructed; the last test below then records
    // the refusal.
    if (valor) p.valor = *valor;

    // Length is tested first because in a line of the wrong size the later fields may be cut or
    // shifted, and their faults would mislead. The key comes next, since its check digit can only
    // be computed from 44 digits.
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
        p.recusa = campoInvalido(QStringLiteral("data de pagamento inválida"), linha, c.pagamento, c.tamanhoData);
    else if (!p.liberacao.isValid())
        p.recusa = campoInvalido(QStringLiteral("data de crédito inválida"), linha, c.liberacao, c.tamanhoData);
    else if (!valor)
        p.recusa = campoInvalido(QStringLiteral("valor inválido"), linha, c.reais, c.tamanhoReais + 2);
    return p;
}

// referencia_ is the latest payment date accepted. It starts as today, and a valid header date can
// only move it earlier.
LeituraRetorno::LeituraRetorno(LayoutRetorno layout, int bancoBaixa, const QDate& hoje)
    : layout_(layout), banco_(bancoBaixa), hoje_(hoje), referencia_(hoje)
{
}

void LeituraRetorno::acrescenta(const QString& linha)
{
    // Blanks are only counted here, as it is not yet known whether a record follows. Trimming
    // serves this test alone: the stored line keeps its spaces, which count as columns.
    if (linha.trimmed().isEmpty()) {
        ++brancas_;
        return;
    }
    if (numeroPendente_ > 0) processa(pendente_, numeroPendente_, false);
    // Blank lines before a record are lines of the file like any other; only those after the last are dropped.
    for (int k = 1; k <= brancas_; ++k) processa({}, numeroPendente_ + k, false);
    // The pending number moves past the blanks, so messages give real line numbers. It must change
    // after the loop, which numbers the blanks from the old value.
    numeroPendente_ += brancas_ + 1;
    brancas_ = 0;
    pendente_ = linha;
}

ArquivoRetorno LeituraRetorno::conclui()
{
    // A file with no non-blank line never reaches processa: it ends with zero lines read and no
    // problem listed.
    if (numeroPendente_ > 0) {
        processa(pendente_, numeroPendente_, true);
    }
    arquivo_.linhasLidas = numeroPendente_;
    // The counts and totals of joined returns say nothing of either: the file is told as what it is.
    if (arquivo_.segundoRetorno > 0) {
        // Replaces the whole list, because the faults gathered so far compare one return's trailer
        // with the lines of several. The overflow counter is cleared with it.
        arquivo_.problemas = {textoDoProblema(arquivo_.segundoRetorno,
                                              QStringLiteral("o arquivo tem %1 retornos juntos (o segundo começa com o "
                                                             "cabeçalho desta linha); processe cada retorno em um arquivo "
                                                             "separado")
                                                  .arg(arquivo_.retornos))};
        arquivo_.outrosProblemas = 0;
    }
    ArquivoRetorno arquivo = std::move(arquivo_);
    // Only the result is reset. The pending line, the sum and the date bound keep their values, so
    // one object reads one file.
    arquivo_ = {};
    return arquivo;
}

void LeituraRetorno::problema(int linha, const QString& texto)
{
    // With 130 faults, the first 100 are listed and 30 only counted.
    if (arquivo_.problemas.size() < kProblemasListados) arquivo_.problemas << textoDoProblema(linha, texto);
    else ++arquivo_.outrosProblemas;
}

void LeituraRetorno::confereData(const QDate& data, int linha)
{
    // An invalid date is passed over because leLinhaPagamento already refuses that line. A payment
    // on the bound itself is accepted: with a file dated 10/03, 10/03 passes and 11/03 is
    // reported.
    if (!data.isValid() || data <= referencia_) return;
    const QString limite = referenciaDoArquivo_ ? QStringLiteral("depois da data do arquivo (%1)")
                                                : QStringLiteral("depois de hoje (%1)");
    problema(linha, QStringLiteral("pagamento em %1, %2")
                        .arg(fw::ptbr::formatDate(data), limite.arg(fw::ptbr::formatDate(referencia_))));
}

// Count, total, sequence and dates: what tells a whole file from a cut or altered one.
void LeituraRetorno::processa(QStringView linha, int numero, bool ultima)
{
    // Calls must come in line order, with ultima true only for the final one, because the sum, the
    // previous record type and the date bound build up from line to line.
    const Colunas& c = colunas(layout_);
    const bool cnab = layout_ == LayoutRetorno::RetornoBradescoCnab400;
    // The first line sets the date bound, so this must run before any payment is checked against
    // it.
    if (numero == 1) {
        arquivo_.temCabecalho = tipo(linha) == c.cabecalho;
        arquivo_.cabecalhoAceito = cabecalhoAceito(linha, layout_, banco_);
        arquivo_.remessa = cabecalhoDeRemessa(linha, layout_);
        if (cabecalhoDoOutroLayout(linha, layout_))
            arquivo_.outroLayout = cnab ? LayoutRetorno::RetornoArrecadacaoFebraban : LayoutRetorno::RetornoBradescoCnab400;
        if (!arquivo_.temCabecalho) problema(1, QStringLiteral("falta o cabeçalho (registro %1)").arg(c.cabecalho));
        const QDate gerado = arquivo_.temCabecalho ? dataDoLayout(linha, c.dataArquivo, layout_) : QDate();
        // A header dated after today lies: today stays the bound.
        referenciaDoArquivo_ = gerado.isValid() && gerado <= hoje_;
        if (referenciaDoArquivo_) referencia_ = gerado;
    }
    const bool tamanhoErrado = linha.size() > c.registro || linha.size() < colunasMinimas(linha, layout_);
    if (tamanhoErrado)
        problema(numero, linha.trimmed().isEmpty() ? QStringLiteral("linha em branco") : textoDoTamanho(linha.size(), c.registro));
    // A header right after a trailer begins another return: the file holds two, joined.
    if (numero > 1 && tipo(linha) == c.cabecalho && tipoAnterior_ == c.trailer && arquivo_.temCabecalho) {
        // Only the first joined header keeps its line number, for the message in conclui; later
        // ones just raise the count.
        if (arquivo_.segundoRetorno == 0) arquivo_.segundoRetorno = numero;
        ++arquivo_.retornos;
    } else if (numero > 1 && tipo(linha) == c.cabecalho) {
        problema(numero, QStringLiteral("cabeçalho fora do início do arquivo"));
    }
    // Updated only after the header test above, which needs the type of the line before.
    tipoAnterior_ = tipo(linha);
    if (numero > 1 && !ultima && tipo(linha) == c.trailer) problema(numero, QStringLiteral("trailer antes do fim do arquivo"));
    if (cnab && !sequenciaConferida_) {
        // Columns 395-400 must repeat the line number: the second line carries "000002". Blank
        // lines inside the file count too, so one of them breaks the sequence.
        const QStringView sequencia = cut(linha, 395, 6);
        if (sequencia.size() != 6 || !somenteDigitos(sequencia) || sequencia.toInt() != numero) {
            problema(numero, QStringLiteral("número sequencial \"%1\", esperado %2")
                                 .arg(sequencia.toString())
                                 .arg(numero, 6, 10, QLatin1Char('0')));
            sequenciaConferida_ = true;  // after a gap every number is off: the first one says it
        }
    }
    if (!cnab && tipo(linha) == u'G') {
        // Reais and cents are read as one whole number of cents: "000001234567" adds 1234567, or
        // 12.345,67. G records that leLinhaPagamento refuses are added as well, since the
        // trailer's total is compared with all of them.
        const QStringView valor = cut(linha, c.reais, c.tamanhoReais + 2);
        if (valor.size() == c.tamanhoReais + 2 && somenteDigitos(valor)) somaCentavos_ += valor.toLongLong();
        else if (!tamanhoErrado) problema(numero, QStringLiteral("valor ilegível"));  // the line's own fault, not the sum's
    }
    if (linhaDePagamento(linha, layout_)) {
        LinhaPagamento pagamento = leLinhaPagamento(linha, numero, layout_);
        // Only the payment is bounded: the bank credits the money days later (its float), after the file's date.
        confereData(pagamento.pagamento, numero);
        // Refused payments are kept too, carrying their reason in recusa, so none drops out
        // unnoticed.
        arquivo_.pagamentos.push_back(std::move(pagamento));
    }
    if (!ultima) return;

    // A file of a single line cannot have its trailer there, so even a lone trailer record is
    // reported as missing one.
    const bool temTrailer = numero > 1 && tipo(linha) == c.trailer;
    if (!temTrailer) {
        problema(numero, QStringLiteral("o arquivo termina sem o trailer (registro %1)").arg(c.trailer));
        return;
    }
    // The count and total below are read from the FEBRABAN trailer only; a CNAB file relies on its
    // sequence numbers.
    if (cnab) return;
    // The count includes the header and the trailer: a header, three G records and a trailer must
    // say 5. The 17 digits of the total fit in a 64-bit integer.
    const QStringView registros = cut(linha, 2, 6), valor = cut(linha, 8, 17);
    if (registros.size() != 6 || !somenteDigitos(registros))
        problema(numero, QStringLiteral("total de registros do trailer ilegível (\"%1\")").arg(registros.toString()));
    else if (registros.toInt() != numero)
        problema(numero, QStringLiteral("o trailer conta %1 registros, o arquivo tem %2").arg(registros.toInt()).arg(numero));
    if (valor.size() != 17 || !somenteDigitos(valor))
        problema(numero, QStringLiteral("valor total do trailer ilegível (\"%1\")").arg(valor.toString()));
    else if (valor.toLongLong() != somaCentavos_)
        problema(numero, QStringLiteral("o trailer soma %1, os registros G somam %2")
                             .arg(fw::ptbr::formatMoney(fw::Money::fromCents(valor.toLongLong())),
                                  fw::ptbr::formatMoney(fw::Money::fromCents(somaCentavos_))));
}

// Throws when the file cannot be read as a return at all. Faults in its content are not thrown but
// come back in the result, so the caller must look at problemas and at the recusa of each payment.
ArquivoRetorno leRetorno(const QString& caminho, LayoutRetorno layout, int bancoBaixa, const QDate& hoje)
{
    const auto recusa = [&caminho](const QString& motivo, const QString& detalhe = {}) {
        return fw::Error(QStringLiteral("Arquivo não pode ser lido:\r%1\r%2").arg(caminho, motivo), detalhe);
    };
    const auto grandeDemais = [&](qint64 bytes) {
        return recusa(QStringLiteral("O arquivo tem %1 MB; um arquivo de retorno não passa de %2 MB.")
                          .arg(fw::ptbr::formatNumber(fw::Decimal(bytes / (1024 * 1024)), 0))
                          .arg(kTamanhoMaximoRetorno / (1024 * 1024)));
    };
    const QFileInfo info(caminho);
    // A folder also exists, so it is tested first to get its own message instead of a failure to
    // open.
    if (info.isDir()) throw recusa(QStringLiteral("É uma pasta, não um arquivo."));
    if (!info.exists()) throw recusa(QStringLiteral("O arquivo não existe."));
    if (info.size() > kTamanhoMaximoRetorno) throw grandeDemais(info.size());
    // This trial open turns a refusal by the system into a clear message, with the system's own
    // text as detail. It is closed before LineReader is given the same path.
    QFile teste(caminho);
    if (!teste.open(QIODevice::ReadOnly))
        throw recusa(QStringLiteral("Sem permissão de leitura, ou em uso por outro programa."), teste.errorString());
    teste.close();

    fw::files::LineReader leitor(caminho, kColunasMaximasRetorno, kTamanhoMaximoRetorno);
    LeituraRetorno leitura(layout, bancoBaixa, hoje);
    try {
        while (leitor.next()) {
            // A file that grows while it is read is bounded all the same.
            if (leitor.position() > kTamanhoMaximoRetorno) throw grandeDemais(leitor.position());
            leitura.acrescenta(leitor.line());
        }
    } catch (const fw::files::Utf16Text&) {
        // A bank writes its return a byte per column: saved as "Unicode", it is no longer the bank's file.
        throw recusa(QStringLiteral("O arquivo está gravado em UTF-16 (o \"Unicode\" do Bloco de Notas), como nenhum "
                                    "banco grava um retorno: foi aberto e salvo de novo por um editor. Baixe-o outra "
                                    "vez do banco e use-o sem abri-lo."));
    }
    // Without this call the last line would never be processed, and neither the trailer nor the
    // totals would be checked.
    return leitura.conclui();
}

}  // namespace bank
