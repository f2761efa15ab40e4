/*
 * Exercises the return-file reader from single fields up to whole files: dates, amounts and check
 * digits first, then one line, then a file built record by record. The builders in
 * bank/testing/Retornos.h make well-formed records, and the tests damage them one way at a time
 * and compare the exact Portuguese messages, so a change of wording or column breaks them.
 * In-memory content goes through leConteudo, files on disk and a pipe through leRetorno, and the
 * memory test feeds LeituraRetorno directly, closing it with conclui. A refused line and a file
 * that is not whole are separate results, while content that cannot be a return at all ends in
 * fw::Error.
 */
#include "bank/RetornoBancario.h"
#include "bank/testing/Retornos.h"
#include "core/charges/DigitosVerificadores.h"
#include "framework/Error.h"
#include "framework/testing/Pipe.h"
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace bank;
using namespace bank::testing;
using fw::Money;

namespace {

const auto Febraban = LayoutRetorno::RetornoArrecadacaoFebraban;
const auto Cnab = LayoutRetorno::RetornoBradescoCnab400;

// One payment of 10,00 under a header of the given generation date (blank: none).
QStringList febrabanDatado(const QString& gerado, const QString& pago, const QString& credito)
{
    // Only the header is replaced, so the record count and the total of 10,00 in the trailer still
    // hold. The date is then the one thing that can make the file not whole.
    QStringList linhas = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00", pago, credito)});
    linhas.first() = cabecalhoFebraban("001", "2", gerado);
    return linhas;
}

QStringList cnabDatado(const QString& gravado, const QString& pago, const QString& credito)
{
    QStringList linhas = arquivoCnab({linhaCnab("00000000011", "0000000001000", pago, credito)});
    // The header is swapped before numera runs, because the reader checks the sequence number at
    // the end of each CNAB 400 record.
    linhas.first() = cabecalhoCnab("237", "2", gravado);
    return numera(linhas);
}

TEST(RetornoBancario, DatesAndAmounts)
{
    EXPECT_EQ(dataAnoMesDia(u"20220315"), QDate(2022, 3, 15));
    EXPECT_EQ(dataAnoMesDia(u"20220317"), QDate(2022, 3, 17));
    // Eight digits are not enough: month 13 and day 45 give a null date. The next case has seven
    // digits and fails on its length.
    EXPECT_FALSE(dataAnoMesDia(u"20221345").isValid());
    EXPECT_FALSE(dataAnoMesDia(u"2022031").isValid());
    EXPECT_EQ(dataDiaMesAno(u"150322"), QDate(2022, 3, 15));
    // The two-digit year always lands in the 2000s, so 99 is 2099 and not 1999. The next case, 29
    // February of year 00, is valid only because 2000 was a leap year; read as 1900 it would be
    // null.
    EXPECT_EQ(dataDiaMesAno(u"311299"), QDate(2099, 12, 31));
    EXPECT_EQ(dataDiaMesAno(u"290200"), QDate(2000, 2, 29));
    EXPECT_FALSE(dataDiaMesAno(u"      ").isValid());
    EXPECT_FALSE(dataDiaMesAno(u"310422").isValid());

    // Ten digits of reais and two of centavos are the FEBRABAN field (columns 82-93); the eleven
    // and two of the next case are the CNAB 400 one (columns 254-266).
    EXPECT_EQ(valorDosDigitos(u"0000012345", u"67"), Money::fromString("12345.67"));
    EXPECT_EQ(valorDosDigitos(u"00000000123", u"45"), Money::fromString("123.45"));
    // Zero is a value, distinct from the empty optional that means the field could not be read.
    EXPECT_EQ(valorDosDigitos(u"0000000000", u"00"), Money());
    // A blank between digits and a minus sign both give nothing, though a lenient number parser
    // might take "-1". An amount read from a return can therefore never be negative.
    EXPECT_FALSE(valorDosDigitos(u"00000 1234", u"00"));
    EXPECT_FALSE(valorDosDigitos(u"0000001234", u"-1"));
}

TEST(RetornoBancario, PaymentLinesOfEachLayout)
{
    // This only decides whether a line is a payment, not whether it is valid. The type 1 line of
    // 81 columns has no columns 254-266, so its amount is not thirteen zeros and it counts as a
    // payment; leLinhaPagamento then refuses it with a reason instead of its being passed over in
    // silence. The record type is case-sensitive: "g" is no payment.
    const struct {
        QString linha;
        LayoutRetorno layout;
        bool pagamento;
    } casos[] = {
        {linhaFebraban(barras(1), "0000000010", "00"), Febraban, true},
        {linhaFebraban(barras(1), "0000000000", "00"), Febraban, true},  // a zero amount is a payment too
        {linhaFebraban(barras(1), "0000000010", "00", "20220315", "20220317", "g"), Febraban, false},
        {cabecalhoFebraban("001"), Febraban, false},
        {linhaCnab("00000000001", "0000000012345"), Cnab, true},
        {linhaCnab("00000000001", "0000000000000"), Cnab, false},
        {QStringLiteral("1") + QString(80, u'0'), Cnab, true},  // short, still a type 1 line with an amount
        {cabecalhoCnab(), Cnab, false},
    };
    for (const auto& c : casos) EXPECT_EQ(linhaDePagamento(c.linha, c.layout), c.pagamento) << c.linha.toStdString();
}

TEST(RetornoBancario, HeaderNamesTheSettlementBank)
{
    // The bank number is compared as three digits, so 1 matches "001" and 4 matches "004". Entry
    // 2237 goes through layoutDoBanco to CNAB 400, where the header must hold "237". A header too
    // short to reach the bank's columns, or an empty one, is not accepted.
    const struct {
        QString cabecalho;
        int banco;
        bool aceito;
    } casos[] = {
        {cabecalhoFebraban("001"), 1, true},  {cabecalhoFebraban("001"), 104, false},
        {cabecalhoFebraban("004"), 4, true},  {cabecalhoFebraban("104"), 104, true},
        {cabecalhoFebraban("237"), 237, true}, {cabecalhoCnab("237"), 2237, true},
        {cabecalhoCnab("001"), 2237, false},  {QStringLiteral("A2"), 1, false},
        {QString(), 1, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cabecalhoAceito(c.cabecalho, layoutDoBanco(c.banco), c.banco), c.aceito)
            << c.banco << " " << c.cabecalho.left(80).toStdString();
}

TEST(RetornoBancario, FieldsByColumnAndRefusals)
{
    // The dates are the builder's defaults, 15 and 17 March 2022. The amount field reads
    // 000001234567, whose last two digits are centavos, hence 12345.67.
    const LinhaPagamento g = leLinhaPagamento(linhaFebraban(barras(7), "0000012345", "67"), 2, Febraban);
    EXPECT_EQ(g.linha, 2);
    EXPECT_EQ(g.chave, barras(7));
    EXPECT_EQ(g.pagamento, QDate(2022, 3, 15));
    EXPECT_EQ(g.liberacao, QDate(2022, 3, 17));
    EXPECT_EQ(g.valor, Money::fromString("12345.67"));
    EXPECT_FALSE(g.recusada());

    // The same check on the other layout: thirteen digits 0000000012345 split into 00000000123 and
    // 45, which gives 123.45.
    const LinhaPagamento c = leLinhaPagamento(linhaCnab("12345678901", "0000000012345"), 3, Cnab);
    EXPECT_EQ(c.chave, QStringLiteral("12345678901"));
    EXPECT_EQ(c.pagamento, QDate(2022, 3, 15));
    EXPECT_EQ(c.liberacao, QDate(2022, 3, 17));
    EXPECT_EQ(c.valor, Money::fromString("123.45"));
    EXPECT_FALSE(c.recusada());

    QString digitoErrado = barras(7);
    // Index 3 is the check digit of a collection code. Adding one modulo 10 always gives a
    // different digit (9 becomes 0), so the code keeps its 44 digits and fails on the check alone.
    digitoErrado[3] = QChar(u'0' + (digitoErrado[3].digitValue() + 1) % 10);
    // Each case breaks one thing, so the message shows which check refused the line. Messages
    // about dates and amounts quote the field as read, blanks included, with its columns; the
    // clerk can then find it in the file.
    const struct {
        QString linha;
        LayoutRetorno layout;
        QString recusa;
    } recusas[] = {
        {linhaFebraban(barras(7), "0000012345", "67").left(90), Febraban, "linha com 90 colunas, são necessárias 150"},
        {linhaFebraban(barras(7), "0000012345", "67") + "X", Febraban, "linha com 151 colunas, são necessárias 150"},
        {linhaFebraban(QString(44, u' '), "0000012345", "67"), Febraban, "código de barras não tem 44 dígitos"},
        {linhaFebraban(digitoErrado, "0000012345", "67"), Febraban, "dígito verificador do código de barras não confere"},
        {linhaFebraban(barras(7), "0000012345", "67", "20221345"), Febraban,
         "data de pagamento inválida (colunas 22-29): \"20221345\""},
        {linhaFebraban(barras(7), "0000012345", "67", "20220231"), Febraban,
         "data de pagamento inválida (colunas 22-29): \"20220231\""},
        {linhaFebraban(barras(7), "0000012345", "67", "20220315", "2022031X"), Febraban,
         "data de crédito inválida (colunas 30-37): \"2022031X\""},
        {linhaFebraban(barras(7), "00000123X5", "67"), Febraban, "valor inválido (colunas 82-93): \"00000123X567\""},
        {linhaFebraban(barras(7), "-000012345", "67"), Febraban, "valor inválido (colunas 82-93): \"-00001234567\""},
        {linhaFebraban(barras(7), "0000012345", " 7"), Febraban, "valor inválido (colunas 82-93): \"0000012345 7\""},
        {linhaCnab("12345678901", "000000001234O"), Cnab, "valor inválido (colunas 254-266): \"000000001234O\""},
        {linhaCnab("12345678901", "0000000012345", "310222"), Cnab,
         "data de pagamento inválida (colunas 111-116): \"310222\""},
        {QStringLiteral("1") + QString(80, u'0'), Cnab, "linha com 81 colunas, são necessárias 400"},
        {linhaCnab("12345678901", "0000000012345").left(399), Cnab, "linha com 399 colunas, são necessárias 400"},
        {linhaCnab("1234567890 ", "0000000012345"), Cnab, "nosso número não tem 11 dígitos"},
        {linhaCnab("12345678901", "0000000012345", "150322", "      "), Cnab,
         "data de crédito inválida (colunas 296-301): \"      \""},
    };
    for (const auto& r : recusas) EXPECT_EQ(leLinhaPagamento(r.linha, 1, r.layout).recusa, r.recusa);
    // A FEBRABAN record that lost only its trailing blanks is still whole.
    EXPECT_FALSE(leLinhaPagamento(linhaFebraban(barras(7), "0000012345", "67").left(93), 1, Febraban).recusada());
}

TEST(RetornoBancario, OnlyPaymentOccurrencesSettleUnderCnab400)
{
    // The lines differ only in the occurrence, with valid dates, key and amount throughout. An
    // amount above zero does not make a payment by itself, and a blank occurrence is refused like
    // any other outside the four that pay.
    const struct {
        const char* ocorrencia;
        bool pagamento;
    } casos[] = {{"02", false}, {"03", false}, {"06", true},  {"09", false}, {"10", false},
                 {"15", true},  {"16", true},  {"17", true},  {"  ", false}};
    for (const auto& c : casos) {
        const LinhaPagamento p = leLinhaPagamento(linhaCnab("12345678901", "0000000012345", "150322", "170322", c.ocorrencia), 2, Cnab);
        EXPECT_EQ(p.recusa, c.pagamento ? QString() : QStringLiteral("ocorrência %1 não é pagamento").arg(c.ocorrencia)) << c.ocorrencia;
    }
}

TEST(RetornoBancario, CheckDigitsOfCollectionCodesAndBankSlips)
{
    // Collection codes: the third digit chooses modulo 10 (6, 7) or modulo 11 (8, 9) for the digit at position 4.
    const QString corpo = QStringLiteral("0000000012345000100200300400500600700");  // 37 digits
    for (const QString inicio : {QStringLiteral("816"), QStringLiteral("817"), QStringLiteral("818"), QStringLiteral("819")}) {
        // Three, three and 37 digits make 43. The check digit is worked out over these and then
        // inserted after the third, which gives the 44 of a full code.
        const QString semDigito = inicio + QStringLiteral("123") + corpo;
        const bool modulo10 = inicio.at(2) <= u'7';
        const QString digito = modulo10 ? core::CalculaDVModulo10(semDigito) : core::CalculaDVModulo11Caixa(semDigito);
        const QString codigo = semDigito.left(3) + digito + semDigito.mid(3);
        ASSERT_EQ(codigo.size(), 44);
        EXPECT_TRUE(digitoDoCodigoConfere(codigo)) << codigo.toStdString();
        QString trocado = codigo;
        // A digit of the body changes while the check digit stays, so the two no longer agree.
        // Index 20 is 0 here and becomes 1.
        trocado[20] = trocado[20] == u'9' ? u'0' : QChar(trocado[20].unicode() + 1);
        EXPECT_FALSE(digitoDoCodigoConfere(trocado)) << trocado.toStdString();
    }
    // Bank slips: modulo 11 at position 5, remainders 0 and 1 giving 1.
    const QString boleto = QStringLiteral("2379") + QStringLiteral("1000") + QStringLiteral("0000012345") + QString(25, u'7');
    // The other 43 digits are 4 + 4 + 10 + 25, and the digit goes in at the fifth position, after
    // the bank and currency digits.
    const QString codigo = boleto.left(4) + core::CalculaDVModulo11(boleto) + boleto.mid(4);
    EXPECT_TRUE(digitoDoCodigoConfere(codigo));
    QString trocado = codigo;
    // This time the check digit itself changes. A 9 goes to 2, so that the result is still a
    // single digit and differs from the right one.
    trocado[4] = trocado[4] == u'9' ? u'2' : QChar(trocado[4].unicode() + 1);
    EXPECT_FALSE(digitoDoCodigoConfere(trocado));
    // The length is right, 4 + 40 digits; the third digit, 5, is outside 6 to 9, so no modulo
    // applies and the code is refused.
    EXPECT_FALSE(digitoDoCodigoConfere(QStringLiteral("8150") + QString(40, u'0')));  // no value identifier
}

// The same three payments, however the bank's software ends its lines.
TEST(RetornoBancario, LineEndsAndByteOrderMark)
{
    const QStringList linhas = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00"),
                                                       linhaFebraban(barras(2), "0000000020", "00"),
                                                       linhaFebraban(barras(3), "0000000030", "00")});
    const QByteArray crlf = linhas.join("\r\n").toLatin1() + "\r\n";
    QStringList comNome = linhas;
    // In Windows-1252 the "Ã" of "SÃO" is byte C3 followed by a plain "O", which is not valid
    // UTF-8, so the bytes reveal the encoding. In UTF-8 the two accented letters take two bytes
    // each, so record lengths must be counted in characters after decoding.
    poe(comNome.first(), 23, QStringLiteral("PREF SÃO JOSÉ"));
    // "É" and a no-break space: bytes C9 A0, a UTF-8 pair; the other letters of the file make it Windows-1252
    QStringList comPar = linhas;
    poe(comPar.first(), 23, QStringLiteral("JOSÉ\u00a0DA CONCEIÇÃO"));
    // All of these must read as the same five records. Blank lines and the end-of-file mark after
    // the trailer add no line, and CR CR LF ends one line, not two.
    const QByteArray casos[] = {crlf, linhas.join("\n").toLatin1() + "\n", linhas.join("\r").toLatin1() + "\r",
                                linhas.join("\r").toLatin1(), "\xEF\xBB\xBF" + crlf, crlf + "\x1A", crlf + "\r\n\r\n",
                                linhas.join("\r\r\n").toLatin1() + "\r\r\n",
                                crlf + "\x1A\r\n",                              // the end-of-file mark on a line of its own
                                comNome.join("\r\n").toLatin1() + "\r\n",       // Windows-1252
                                comNome.join("\r\n").toUtf8() + "\r\n",         // UTF-8 without its mark
                                comPar.join("\r\n").toLatin1() + "\r\n",        // Windows-1252
                                "\xEF\xBB\xBF" + comNome.join("\r\n").toLatin1() + "\r\n"};  // the mark, then Windows-1252
    for (const QByteArray& conteudo : casos) {
        const ArquivoRetorno arquivo = leConteudo(conteudo, Febraban, 1);
        EXPECT_EQ(arquivo.linhasLidas, 5) << conteudo.left(4).toHex().toStdString();
        EXPECT_TRUE(arquivo.cabecalhoAceito);
        EXPECT_TRUE(arquivo.inteiro()) << arquivo.problemas.join(" | ").toStdString();
        ASSERT_EQ(arquivo.pagamentos.size(), 3u);
        EXPECT_EQ(arquivo.pagamentos[2].chave, barras(3));
        EXPECT_EQ(arquivo.pagamentos[2].linha, 4);
        EXPECT_FALSE(arquivo.pagamentos[2].recusada());
    }
    EXPECT_EQ(leConteudo("A\r\rZ", Febraban, 1).problemas.value(1), "Linha 2: linha em branco");
    EXPECT_EQ(leConteudo(QByteArray(), Febraban, 1).linhasLidas, 0);
}

TEST(RetornoBancario, OnlyAWholeFileMayBeSettled)
{
    // Payments of 10,00 and 20,00 between header and trailer: four records and a total of 30,00,
    // the figures that the cases below contradict.
    const QStringList g{linhaFebraban(barras(1), "0000000010", "00"), linhaFebraban(barras(2), "0000000020", "00")};
    const QStringList inteiro = arquivoFebraban("001", g);
    const auto problemas = [](const QStringList& linhas, LayoutRetorno layout = Febraban) {
        return leConteudo(linhas.join("\r\n").toLatin1(), layout, layout == Febraban ? 1 : 2237).problemas;
    };
    EXPECT_TRUE(problemas(inteiro).isEmpty());

    QStringList semTrailer = inteiro;
    semTrailer.removeLast();
    QStringList contaErrada = inteiro;
    // The trailer's total is given in centavos: 3000 is 30,00. Here only the count is wrong; in
    // the next file only the total is.
    contaErrada.last() = trailerFebraban(5, 3000);
    QStringList totalErrado = inteiro;
    totalErrado.last() = trailerFebraban(4, 2000);
    QStringList semCabecalho = inteiro;
    semCabecalho.removeFirst();
    QStringList linhaLonga = inteiro, linhaCurta = inteiro;
    linhaLonga[1] += u'0';
    // Sixty columns stop short of the amount, so the 20,00 of this payment is missing from the sum
    // and the trailer is reported as well. The line with one column too many above still has its
    // amount in place and gives a single problem.
    linhaCurta[2] = linhaCurta[2].left(60);
    QStringList dobrado = inteiro + inteiro;
    QStringList valorIlegivel = arquivoFebraban("001", {linhaFebraban(barras(1), "00000000X0", "00"), g[1]});
    // The trailer of the whole file is put back, so the total stays 30,00 whatever the builder
    // makes of the unreadable amount. Only the other 20,00 can be summed.
    valorIlegivel.last() = inteiro.last();

    QStringList cnab = arquivoCnab({linhaCnab("00000000011", "0000000001000"), linhaCnab("00000000012", "0000000001000"),
                                    linhaCnab("00000000013", "0000000001000")});
    QStringList cnabSemLinha = cnab, cnabCurta = cnab, cnabLonga = cnab, cnabSemTrailer = cnab;
    cnabSemLinha.removeAt(2);
    // Dropping or adding a column in the middle shifts the sequence number at the end of the
    // record. With 399 columns its field holds only "00003"; with 401 it starts one blank early
    // and reads " 00000".
    cnabCurta[2].remove(80, 1);
    cnabLonga[2].insert(80, u'0');
    cnabSemTrailer.removeLast();
    EXPECT_TRUE(problemas(cnab, Cnab).isEmpty());

    const struct {
        QStringList linhas;
        LayoutRetorno layout;
        QStringList esperados;
    } casos[] = {
        {semTrailer, Febraban, {"Linha 3: o arquivo termina sem o trailer (registro Z)"}},
        {contaErrada, Febraban, {"Linha 4: o trailer conta 5 registros, o arquivo tem 4"}},
        {totalErrado, Febraban, {"Linha 4: o trailer soma 20,00, os registros G somam 30,00"}},
        {semCabecalho, Febraban, {"Linha 1: falta o cabeçalho (registro A)", "Linha 3: o trailer conta 4 registros, o arquivo tem 3"}},
        {linhaLonga, Febraban, {"Linha 2: linha com 151 colunas, são necessárias 150"}},
        {linhaCurta, Febraban, {"Linha 3: linha com 60 colunas, são necessárias 150", "Linha 4: o trailer soma 30,00, os registros G somam 10,00"}},
        {valorIlegivel, Febraban, {"Linha 2: valor ilegível", "Linha 4: o trailer soma 30,00, os registros G somam 20,00"}},
        {dobrado, Febraban, {"Linha 5: o arquivo tem 2 retornos juntos (o segundo começa com o cabeçalho desta linha); "
                             "processe cada retorno em um arquivo separado"}},
        {arquivoFebraban("001", {g[0]}) + inteiro, Febraban,
         {"Linha 4: o arquivo tem 2 retornos juntos (o segundo começa com o cabeçalho desta linha); "
          "processe cada retorno em um arquivo separado"}},
        {cnab + cnab, Cnab, {"Linha 6: o arquivo tem 2 retornos juntos (o segundo começa com o cabeçalho desta linha); "
                             "processe cada retorno em um arquivo separado"}},
        {semCabecalho + inteiro, Febraban,
         {"Linha 1: falta o cabeçalho (registro A)", "Linha 3: trailer antes do fim do arquivo",
          "Linha 4: cabeçalho fora do início do arquivo", "Linha 7: o trailer conta 4 registros, o arquivo tem 7",
          "Linha 7: o trailer soma 30,00, os registros G somam 60,00"}},
        {cnabSemLinha, Cnab, {"Linha 3: número sequencial \"000004\", esperado 000003"}},
        {cnabCurta, Cnab, {"Linha 3: linha com 399 colunas, são necessárias 400", "Linha 3: número sequencial \"00003\", esperado 000003"}},
        {cnabLonga, Cnab, {"Linha 3: linha com 401 colunas, são necessárias 400", "Linha 3: número sequencial \" 00000\", esperado 000003"}},
        {cnabSemTrailer, Cnab, {"Linha 4: o arquivo termina sem o trailer (registro 9)"}},
    };
    for (const auto& c : casos) EXPECT_EQ(problemas(c.linhas, c.layout), c.esperados) << c.esperados.first().toStdString();
}

TEST(RetornoBancario, RemittanceAndHeaderRecognised)
{
    // The file is a single line and so never whole; the flags tested here come from the first line
    // alone.
    const auto le = [](const QString& primeira, LayoutRetorno layout) {
        return leConteudo((primeira + "\r\n").toLatin1(), layout, layout == Febraban ? 1 : 2237);
    };
    EXPECT_TRUE(le(cabecalhoFebraban("001", "1"), Febraban).remessa);
    EXPECT_FALSE(le(cabecalhoFebraban("001"), Febraban).remessa);
    // The character after the "A" is 0 here, neither the 1 of the remittance above nor the 2 of a
    // return, and the header must still be told as a remittance.
    EXPECT_TRUE(le(QStringLiteral("A012345") + "20220315RCB800 P ", Febraban).remessa);  // our own debit list
    EXPECT_TRUE(le(cabecalhoCnab("237", "1"), Cnab).remessa);
    EXPECT_FALSE(le(cabecalhoCnab(), Cnab).remessa);
    EXPECT_TRUE(le(cabecalhoCnab(), Cnab).temCabecalho);
    EXPECT_FALSE(le(linhaFebraban(barras(1), "0000000010", "00"), Febraban).temCabecalho);
}

}  // namespace

namespace {

// A payment dated after the file's own date refuses the whole file: the header's date when it has a valid one not
// after today, else today (31/03/2022 here).
TEST(RetornoBancario, APaymentDatedAfterTheFileRefusesIt)
{
    // The message names the date that was used as the limit. With a header of 20/03/2022 that is
    // the file's date; with a blank header, or one of 2099 that lies after today, it is today.
    // Without that rule a wrong header date would let any earlier payment date through.
    const struct {
        QStringList linhas;
        LayoutRetorno layout;
        QStringList problemas;
    } casos[] = {
        {febrabanDatado("20220320", "20991231", "20220317"), Febraban,
         {"Linha 2: pagamento em 31/12/2099, depois da data do arquivo (20/03/2022)"}},
        {febrabanDatado("", "20220401", "20220401"), Febraban, {"Linha 2: pagamento em 01/04/2022, depois de hoje (31/03/2022)"}},
        {febrabanDatado("20990101", "20220401", "20220401"), Febraban,  // a header dated later than today lies
         {"Linha 2: pagamento em 01/04/2022, depois de hoje (31/03/2022)"}},
        {cnabDatado("170322", "311299", "170322"), Cnab, {"Linha 2: pagamento em 31/12/2099, depois da data do arquivo (17/03/2022)"}},
    };
    for (const auto& c : casos) {
        const ArquivoRetorno arquivo = leConteudo(c.linhas.join("\r\n").toLatin1(), c.layout, c.layout == Febraban ? 1 : 2237);
        EXPECT_EQ(arquivo.problemas, c.problemas) << c.linhas.first().mid(65, 8).toStdString();
        // The payment is still listed: a late date makes the file not whole but does not remove
        // the line.
        EXPECT_EQ(arquivo.pagamentos.size(), 1u);
    }
}

// Return files as banks send them: the money is credited one to several days after the payment, after the file's
// own date and after today. Each is whole and keeps both dates and the amount as read.
TEST(RetornoBancario, TheBanksFloatIsReadAsItStands)
{
    // Every credit date but those equal to the file's date lies after it, and some lie after
    // today. None may count as a problem, since only the payment date is held against the limit.
    // In the D+5 case the payment falls on the limit itself, 31 March, which is still accepted.
    const struct {
        const char* caso;
        QStringList linhas;
        LayoutRetorno layout;
        QDate hoje, pagamento, credito;
    } casos[] = {
        {"D+1", febrabanDatado("20220320", "20220320", "20220321"), Febraban, QDate(2022, 3, 31), QDate(2022, 3, 20), QDate(2022, 3, 21)},
        {"D+2", febrabanDatado("20220320", "20220318", "20220322"), Febraban, QDate(2022, 3, 31), QDate(2022, 3, 18), QDate(2022, 3, 22)},
        {"D+5", febrabanDatado("20220331", "20220331", "20220405"), Febraban, QDate(2022, 3, 31), QDate(2022, 3, 31), QDate(2022, 4, 5)},
        {"no header date, credit tomorrow", febrabanDatado("", "20220331", "20220401"), Febraban, QDate(2022, 3, 31),
         QDate(2022, 3, 31), QDate(2022, 4, 1)},
        {"paid and credited on the file's day", febrabanDatado("20220317", "20220315", "20220317"), Febraban,
         QDate(2022, 3, 31), QDate(2022, 3, 15), QDate(2022, 3, 17)},
        {"Bradesco CNAB 400, credit two days on", cnabDatado("110412", "110412", "130412"), Cnab, QDate(2012, 4, 11),
         QDate(2012, 4, 11), QDate(2012, 4, 13)},
        {"CNAB 400 read on a later day", cnabDatado("170322", "150322", "170322"), Cnab, QDate(2022, 3, 31),
         QDate(2022, 3, 15), QDate(2022, 3, 17)},
    };
    for (const auto& c : casos) {
        const ArquivoRetorno arquivo =
            leConteudo(c.linhas.join("\r\n").toLatin1() + "\r\n", c.layout, c.layout == Febraban ? 1 : 2237, c.hoje);
        EXPECT_TRUE(arquivo.inteiro()) << c.caso << ": " << arquivo.problemas.join(" | ").toStdString();
        ASSERT_EQ(arquivo.pagamentos.size(), 1u) << c.caso;
        const LinhaPagamento& p = arquivo.pagamentos.front();
        EXPECT_FALSE(p.recusada()) << c.caso << ": " << p.recusa.toStdString();
        EXPECT_EQ(p.pagamento, c.pagamento) << c.caso;
        EXPECT_EQ(p.liberacao, c.credito) << c.caso;
        EXPECT_EQ(p.valor, Money::fromString("10.00")) << c.caso;
    }
}

// A file of the other layout is told by its header, whatever its length problems.
TEST(RetornoBancario, TheOtherLayoutIsToldByItsHeader)
{
    // Both files carry bank 237, so the bank number cannot tell them apart; the form of the header
    // record must. The records are also of the wrong length for the layout asked for, and the
    // other layout must be named all the same.
    const QByteArray febraban = arquivoFebraban("237", {linhaFebraban(barras(1), "0000000010", "00")}).join("\r\n").toLatin1();
    const QByteArray cnab = arquivoCnab({linhaCnab("00000000011", "0000000001000")}).join("\r\n").toLatin1();
    EXPECT_EQ(leConteudo(febraban, Cnab, 2237).outroLayout, Febraban);
    EXPECT_EQ(leConteudo(cnab, Febraban, 237).outroLayout, Cnab);
    EXPECT_FALSE(leConteudo(febraban, Febraban, 237).outroLayout);
    EXPECT_FALSE(leConteudo(cnab, Cnab, 2237).outroLayout);
    EXPECT_FALSE(leConteudo("0 lixo", Febraban, 237).outroLayout);  // a "0" line that is no CNAB 400 record
}

// A file bigger than any a bank sends, a folder, a missing file, a line no record could be and a return saved
// again as UTF-16 (a bank writes a byte per column) are refused before anything is kept, naming the file and why. The big file is sparse: nothing is written on disk.
TEST(RetornoBancario, WhatCannotBeAReturnFileIsRefusedBeforeItIsRead)
{
    QTemporaryDir pasta;
    const QString grande = pasta.filePath("grande.ret"), longa = pasta.filePath("longa.ret");
    {
        // The inner block closes both files before leRetorno opens them, so that what was written
        // has left QFile's buffers.
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2 GiB is 2048 MiB, the "2.048 MB" that the message must show.
        ASSERT_TRUE(f.resize(2LL * 1024 * 1024 * 1024));
        QFile l(longa);
        ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        l.write((cabecalhoFebraban("001") + "\r\n").toLatin1() + QByteArray(1024 * 1024, 'G'));
    }
    // A return opened and saved again as Notepad's "Unicode", in either byte order.
    const QString unicode = pasta.filePath("unicode.ret"), unicodeBig = pasta.filePath("unicode-be.ret");
    for (const auto& [caminho, encoding] : {std::pair{unicode, QStringConverter::Utf16LE}, std::pair{unicodeBig, QStringConverter::Utf16BE}}) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        // The content is a valid CNAB 400 return, read below as FEBRABAN. The encoding must be
        // refused first, not the layout.
        f.write(encoder.encode(arquivoCnab({linhaCnab("00000000011", "0000000001000")}).join("\r\n") + "\r\n"));
    }
    const QString utf16 = QStringLiteral("\rO arquivo está gravado em UTF-16 (o \"Unicode\" do Bloco de Notas), como nenhum "
                                         "banco grava um retorno");
    const struct {
        QString caminho;
        QString mensagem;
    } casos[] = {
        {grande, "Arquivo não pode ser lido:\r" + grande + "\rO arquivo tem 2.048 MB; um arquivo de retorno não passa de 64 MB."},
        {pasta.path(), "Arquivo não pode ser lido:\r" + pasta.path() + "\rÉ uma pasta, não um arquivo."},
        {pasta.filePath("nada.ret"), "Arquivo não pode ser lido:\r" + pasta.filePath("nada.ret") + "\rO arquivo não existe."},
        {longa, "A linha 2 do arquivo " + longa + " passa de 4096 caracteres"},
        {unicode, "Arquivo não pode ser lido:\r" + unicode + utf16},
        {unicodeBig, "Arquivo não pode ser lido:\r" + unicodeBig + utf16},
    };
    for (const auto& c : casos) {
        try {
            leRetorno(c.caminho, Febraban, 1, QDate(2022, 3, 31));
            // Reached only when nothing was thrown, so a file that is accepted fails the test. The
            // messages are compared by their start, which leaves room for further text after it.
            ADD_FAILURE() << c.caminho.toStdString();
        } catch (const fw::Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.mensagem)) << e.message().toStdString();
        }
    }
}

// A return that never ends where its size says (a pipe, or a file that grows while it is read) is refused at the
// bound all the same, though its text is UTF-8 and its encoding is decided from its first line.
TEST(RetornoBancario, APipeLongerThanAnyReturnIsRefusedAtTheBound)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("retorno.ret");
    QString cabecalho = cabecalhoFebraban("001");
    poe(cabecalho, 23, QStringLiteral("PREF SÃO JOSÉ"));
    // Each repeated line is 126 blanks plus CR LF, 128 bytes. The bound divided by 128 is 524288
    // lines, and 8192 more take the pipe one MiB past it. The accented header comes first so that
    // UTF-8 is settled early, and a pipe gives no size beforehand, so only counting while reading
    // can stop it.
    fw::testing::Pipe pipe(caminho, (cabecalho + "\r\n").toUtf8(), QByteArray(126, ' ') + "\r\n",
                           int(kTamanhoMaximoRetorno / 128) + 8192);
    ASSERT_TRUE(pipe.created());
    try {
        leRetorno(caminho, Febraban, 1, QDate(2022, 3, 31));
        ADD_FAILURE() << "read a pipe past the bound";
    } catch (const fw::Error& e) {
        EXPECT_EQ(e.message(), "Arquivo não pode ser lido:\r" + caminho + "\rO arquivo tem 64 MB; um arquivo de retorno não passa de 64 MB.");
    }
}

// The peak resident memory of the process, which Linux gives in KiB. A peak never falls, so the
// difference between two calls shows only growth beyond the highest point reached before.
long picoDeMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// 256 MiB of blank lines after the header, fed as the file streams by: nothing of them is kept.
TEST(RetornoBancario, BlankLinesDoNotGrowMemory)
{
    const long antes = picoDeMemoriaKb();
    LeituraRetorno leitura(Febraban, 1, QDate(2022, 3, 31));
    leitura.acrescenta(cabecalhoFebraban("001"));
    const QString branca(14, u' ');
    // The lines come to 16 Mi × 16 bytes, or 256 MiB, while the peak may rise by less than 16 MiB.
    // Blank lines can only be counted while they may still be the end of the file.
    for (int i = 0; i < 16 * 1024 * 1024; ++i) leitura.acrescenta(branca);  // 16 columns a line with its CR LF
    const ArquivoRetorno arquivo = leitura.conclui();
    EXPECT_EQ(arquivo.linhasLidas, 1);
    EXPECT_LT(picoDeMemoriaKb() - antes, 16 * 1024);

    // Blank lines between records are lines of the file: listed up to a bound, the rest counted.
    LeituraRetorno meio(Febraban, 1, QDate(2022, 3, 31));
    meio.acrescenta(cabecalhoFebraban("001"));
    for (int i = 0; i < 1000; ++i) meio.acrescenta(branca);
    // The trailer counts 1002 records, header and trailer included, and a total of zero, so it
    // agrees with the file. The 1000 blank lines are then the only problems, listed or counted.
    meio.acrescenta(trailerFebraban(1002, 0));
    const ArquivoRetorno comBrancas = meio.conclui();
    EXPECT_EQ(comBrancas.problemas.size() + comBrancas.outrosProblemas, 1000);
    EXPECT_EQ(comBrancas.problemas.first(), "Linha 2: linha em branco");
}

}  // namespace
