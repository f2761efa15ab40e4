#include "core/charges/CodigoBarras.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/charges/DocumentoCobranca.h"
#include "core/Globals.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/LeituraCodigoBarras.h"
#include "framework/Error.h"
#include <gtest/gtest.h>

using namespace core;
using fw::Money;

namespace {

Money valor(const char* texto) { return Money::fromString(texto); }

using core::testing::ConfiguracaoBancaria;
using core::testing::confereArrecadacao;
using core::testing::confereBoleto;
using core::testing::leTextoBarras;
using core::testing::modulo10;
using core::testing::modulo11;

// The typed line as the digit-by-digit builder writes it.
QString linhaDigitavel(const DadosCobranca& dados)
{
    char linha[kTamanhoMaximoLinha];
    return QString::fromLatin1(linha, LinhaDigitavelCobranca(dados, linha));
}

}  // namespace

TEST(DigitosVerificadores, KnownAnswers)
{
    const struct { const char* texto; const char* mod10; const char* mod11; const char* bradesco; } casos[] = {
        {"", "0", "1", "0"},
        {"1234", "4", "3", "3"},
        {"0", "0", "1", "0"},
        {"1900000000002", "5", "1", "8"},
        {"0900000000002", "7", "6", "P"},
        {"14", "1", "1", "0"},
        {"5", "9", "1", "1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CalculaDVModulo10(c.texto), c.mod10) << c.texto;
        EXPECT_EQ(DigitoVerificador, c.mod10);
        EXPECT_EQ(CalculaDVModulo11(c.texto), c.mod11) << c.texto;
        EXPECT_EQ(DigitoVerificador, c.mod11);
        EXPECT_EQ(CalculaDVNossoNumeroBradesco(c.texto), c.bradesco) << c.texto;
        EXPECT_EQ(DigitoVerificador, c.bradesco);
    }
    EXPECT_THROW(CalculaDVModulo10("12a4"), fw::Error);
    // Modulo 11 accepts any character; one below "0" still gives a digit.
    EXPECT_EQ(CalculaDVModulo11("A"), "1");
    EXPECT_TRUE(CalculaDVModulo11("-").at(0).isDigit());
}

TEST(DigitosVerificadores, IdentityNumbers)
{
    const struct { const char* texto; bool cpf; bool cnpj; } casos[] = {
        {"111.444.777-35", true, false},
        {"11144477735", true, false},
        {"111.444.777-36", false, false},
        {"111.111.111-11", false, false},
        {"000.000.000-00", false, false},
        {"1114447773", false, false},
        {"", false, false},
        {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},
        {"11.222.333/0001-82", false, false},
        {"00.000.000/0000-00", false, true},
        {"11.222.333/0001-8", false, false},
        // The alphanumeric CNPJ: each character counts with its code minus 48, "12ABC34501DE" has check digits 35.
        {"12.ABC.345/01DE-35", false, true},
        {"12ABC34501DE35", false, true},
        {"12.ABC.345/01DE-36", false, false},
        {"12.ABC.345/01DE-53", false, false},
        {"12.abc.345/01de-35", false, false},
        {"12.ABC.345/01DE-3", false, false},
        {"12.ABC.345/01DE-3A", false, false},
        {"AA.AAA.AAA/AAAA-AA", false, false},
        {"12.ÀBC.345/01DE-35", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ValidaCPF(QString::fromUtf8(c.texto)), c.cpf) << c.texto;
        EXPECT_EQ(ValidaCNPJ(QString::fromUtf8(c.texto)), c.cnpj) << c.texto;
    }
}

// What a file writes for a CNPJ as stored: the fourteen characters of an alphanumeric one, the digits of any other.
TEST(DigitosVerificadores, CharactersOfACnpjInAFile)
{
    const struct { const char* guardado; const char* escrito; bool alfanumerico; } casos[] = {
        {"12.ABC.345/01DE-35", "12ABC34501DE35", true},
        {"12.abc.345/01de-35", "12ABC34501DE35", true},
        {"11.222.333/0001-81", "11222333000181", false},
        {"00.000.000/0000-00", "00000000000000", false},
        {"11.222.333/0001-8", "1122233300018", false},
        {"ISENTO", "", false},
        {"", "", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CaracteresCNPJ(QString::fromUtf8(c.guardado)), QString::fromUtf8(c.escrito)) << c.guardado;
        EXPECT_EQ(CNPJAlfanumerico(QString::fromUtf8(c.guardado)), c.alfanumerico) << c.guardado;
    }
}

TEST(CodigoBarras, DueDateFactor)
{
    const struct { QDate data; const char* fator; } casos[] = {
        {{1997, 10, 7}, "0000"}, {{1997, 10, 8}, "0001"}, {{2022, 5, 10}, "8981"}, {{2025, 2, 21}, "9999"},
        {{2025, 2, 22}, "1000"}, {{2025, 2, 23}, "1001"}, {{2049, 10, 13}, "9999"}, {{2049, 10, 14}, "1000"},
    };
    for (const auto& c : casos) EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString().toStdString();
    EXPECT_THROW(FatorVencimento(QDate(1997, 10, 6)), fw::Error);
    EXPECT_THROW(FatorVencimento(QDate()), fw::Error);
}

TEST_F(ConfiguracaoBancaria, CollectionCode)
{
    const QString chave = "1005202201000123012200000";
    const DocumentoBancario d = GeraCodigoArrecadacao(chave, valor("1234.56"));
    EXPECT_EQ(d.NossoNumero, "");
    EXPECT_EQ(d.CodigoBarras, "81610000012345612341005202201000123012200000");
    EXPECT_EQ(d.LinhaDigitavel, "81610000012 3 34561234100 7 52022010001 7 23012200000 6");
    EXPECT_EQ(DigitoVerificador, "6");
    confereArrecadacao(d);

    const DocumentoBancario meio = GeraCodigoArrecadacao(chave, valor("0.5"));
    EXPECT_EQ(meio.CodigoBarras.mid(4, 11), "00000000050");
    confereArrecadacao(meio);

    const DocumentoBancario comDocumento = GeraCodigoArrecadacaoDocumento(chave, valor("1234.56"));
    EXPECT_EQ(comDocumento.NossoNumero, "800100012301220-9");
    EXPECT_EQ(comDocumento.CodigoBarras, d.CodigoBarras);
    confereArrecadacao(comDocumento);

    confereArrecadacao(GeraCodigoArrecadacao(chave, valor("999999999.99")));
    EXPECT_THROW(GeraCodigoArrecadacao(chave, valor("1000000000.00")), fw::Error);
    EXPECT_THROW(GeraCodigoArrecadacao("10052022010001230122A0000", valor("10")), fw::Error);
    EXPECT_THROW(GeraCodigoArrecadacao("100520220100012301220000", valor("10")), fw::Error);
}

TEST_F(ConfiguracaoBancaria, ZeroOrNegativeValueBuildsNoCode)
{
    const QString chave = "1005202201000123012200000";
    for (const char* v : {"0", "-10.00"}) {
        const DocumentoBancario a = GeraCodigoArrecadacao(chave, valor(v));
        EXPECT_EQ(a.CodigoBarras, "");
        EXPECT_EQ(a.NossoNumero, "");
        EXPECT_EQ(a.LinhaDigitavel, "0 0  0  0  0");
        EXPECT_EQ(a.TextoBarras, "()");

        const DocumentoBancario d = GeraCodigoArrecadacaoDocumento(chave, valor(v));
        EXPECT_EQ(d.NossoNumero, "800100012301220-9");
        EXPECT_EQ(d.CodigoBarras, "");
        EXPECT_EQ(d.LinhaDigitavel, "0 0  0  0  0");

        for (const DocumentoBancario& b : {GeraBoletoCaixa("010001230122000", valor(v), QDate(2022, 5, 10)),
                                           GeraBoletoBradesco("1234090100012322000123450", valor(v), QDate(2022, 5, 10))}) {
            EXPECT_EQ(b.NossoNumero, "");
            EXPECT_EQ(b.CodigoBarras, "");
            EXPECT_EQ(b.LinhaDigitavel, "0. 0. 0.  ");
            EXPECT_EQ(b.TextoBarras, "()");
        }
    }
}

TEST_F(ConfiguracaoBancaria, CaixaSlip)
{
    const DocumentoBancario d = GeraBoletoCaixa("01000123012200017", valor("123.45"), QDate(2022, 5, 10));
    EXPECT_EQ(d.NossoNumero, "24010001230122000-0");
    EXPECT_EQ(d.CodigoBarras, "10492898100000123451234560010200142301220002");
    EXPECT_EQ(d.LinhaDigitavel, "10491.23456 60010.200149 23012.200020 2 89810000012345");
    confereBoleto(d);
    // Only the first 15 characters of the source count.
    const DocumentoBancario quinze = GeraBoletoCaixa("010001230122000", valor("123.45"), QDate(2022, 5, 10));
    EXPECT_EQ(quinze.CodigoBarras, d.CodigoBarras);
    EXPECT_EQ(quinze.NossoNumero, d.NossoNumero);

    EXPECT_EQ(GeraBoletoCaixa("010001230122000", valor("0.5"), QDate(2022, 5, 10)).CodigoBarras.mid(9, 10), "0000000050");
    confereBoleto(GeraBoletoCaixa("010001230122000", valor("99999999.99"), QDate(2025, 2, 23)));
    EXPECT_THROW(GeraBoletoCaixa("010001230122000", valor("100000000.00"), QDate(2022, 5, 10)), fw::Error);
    EXPECT_THROW(GeraBoletoCaixa("01000123012200", valor("1"), QDate(2022, 5, 10)), fw::Error);
    EXPECT_THROW(GeraBoletoCaixa("0100012301220X0", valor("1"), QDate(2022, 5, 10)), fw::Error);
}

// The digits of the beneficiary code, the nosso número and the free field by the bank's rule (digit 11 minus the
// remainder, 0 above 9), with each of them at a remainder of 0 and of 1; the general digit keeps 1 for those.
TEST_F(ConfiguracaoBancaria, CaixaDigitsByTheBanksRule)
{
    struct Caso {
        const char* beneficiario;
        const char* fonte;
        const char* nossoNumero;
        const char* codigo;
    } casos[] = {
        {"123457", "010001230100001", "24010001230100001-9", "10496898100000123451234579010200142301000012"},  // 2, 2, 9
        {"001003", "010001230100000", "24010001230100000-0", "10493898100000123450010030010200142301000003"},  // beneficiary 0, nosso número 0
        {"001009", "010001230100000", "24010001230100000-0", "10491898100000123450010090010200142301000001"},  // beneficiary 1
        {"001003", "010001230100006", "24010001230100006-0", "10499898100000123450010030010200142301000062"},  // nosso número 1
        {"001003", "010001230100007", "24010001230100007-8", "10491898100000123450010030010200142301000070"},  // free field 0
        {"001003", "010001230100002", "24010001230100002-7", "10493898100000123450010030010200142301000020"},  // free field 1
    };
    for (const Caso& c : casos) {
        CodigoBeneficiario = c.beneficiario;
        const DocumentoBancario d = GeraBoletoCaixa(c.fonte, valor("123.45"), QDate(2022, 5, 10));
        EXPECT_EQ(d.NossoNumero, c.nossoNumero) << c.beneficiario << ' ' << c.fonte;
        EXPECT_EQ(d.CodigoBarras, c.codigo) << c.beneficiario << ' ' << c.fonte;
        confereBoleto(d);
    }
    for (const auto& [texto, digito] : {std::pair{"001003", "0"}, {"001009", "0"}, {"123457", "9"}, {"", "0"}})
        EXPECT_EQ(CalculaDVModulo11Caixa(texto), digito) << texto;
    EXPECT_EQ(CalculaDVModulo11("001003"), "1");  // the general rule stays for the bar code's own digit
}

TEST_F(ConfiguracaoBancaria, BradescoSlipAcrossTheFactorWrap)
{
    const QString campoLivre = "1234090600004510000123450";
    const DocumentoBancario d = GeraBoletoBradesco(campoLivre, valor("999.90"), QDate(2025, 2, 22));
    EXPECT_EQ(d.NossoNumero, "");
    EXPECT_EQ(d.CodigoBarras, "23791100000000999901234090600004510000123450");
    EXPECT_EQ(d.LinhaDigitavel, "23791.23405 90600.004510 00001.234509 1 10000000099990");
    confereBoleto(d);
    for (const QDate& data : {QDate(1997, 10, 8), QDate(2025, 2, 21), QDate(2025, 2, 23), QDate(2049, 10, 14)}) {
        const DocumentoBancario b = GeraBoletoBradesco(campoLivre, valor("12.34"), data);
        EXPECT_EQ(b.CodigoBarras.mid(5, 4), FatorVencimento(data));
        confereBoleto(b);
    }
    EXPECT_THROW(GeraBoletoBradesco(campoLivre, valor("12.34"), QDate(1997, 10, 6)), fw::Error);
}

TEST_F(ConfiguracaoBancaria, BarFontTextFromTheConfiguredOrTheFontCharacters)
{
    EXPECT_EQ(CaractereBarras(0), "0");
    EXPECT_EQ(CaractereBarras(49), "a");
    EXPECT_EQ(CaractereBarras(50), QString::fromUtf8("À"));
    EXPECT_EQ(CaractereBarras(99), QString::fromUtf8("ñ"));
    EXPECT_EQ(TextoBarras("0049509912"), QString::fromUtf8("(0aÀñ<)"));
    // An odd trailing digit or a non-digit pair adds nothing.
    EXPECT_EQ(TextoBarras("12x4567"), QString::fromUtf8("(<Æ)"));

    const QString semConfiguracao = TextoBarras("23791100000000999901234090600004510000123450");
    for (int n = 0; n < 100; ++n) CaracteresBarras[n] = QString(QChar(n < 50 ? 48 + n : 142 + n));
    EXPECT_EQ(TextoBarras("23791100000000999901234090600004510000123450"), semConfiguracao);
    CaracteresBarras[23] = "#";
    EXPECT_TRUE(TextoBarras("23").contains(u'#'));
}

TEST_F(ConfiguracaoBancaria, ChargeDocumentForEachBank)
{
    DadosCobranca dados;
    dados.Vencimento = QDate(2022, 5, 10);
    dados.Valor = valor("123.45");
    dados.CodigoTributo = "01";
    dados.Identificacao = "0001230122";
    dados.IdentificacaoBradesco = "00012322";
    dados.Descricao = "IPTU";

    const struct {
        const char* banco; const char* convenio; const char* beneficiario; bool anoMesDia;
        const char* chave; const char* nossoNumero; const char* codigo;
    } casos[] = {
        {"001", "1234", "123456", false, "1005202201000123012200000", "", "81610000001234512341005202201000123012200000"},
        {"001", "1234", "123456", true, "2022051001000123012200000", "", "81610000001234512342022051001000123012200000"},
        {"104", "1234", "123456", false, "1005202201000123012200000", "800100012301220-9",
         "81610000001234512341005202201000123012200000"},
        {"104", "0000", "123456", false, "", "24010001230122000-0", "10492898100000123451234560010200142301220002"},
        {"104", "0000", "000000", false, "1005202201000123012200000", "800100012301220-9",
         "81650000001234500001005202201000123012200000"},
        {"341", "0000", "000000", true, "1005202201000123012200000", "", "81650000001234500001005202201000123012200000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.convenio + " " + c.beneficiario);
        CodigoBanco = c.banco;
        ConvenioArrecadacao = c.convenio;
        CodigoBeneficiario = c.beneficiario;
        VencimentoAnoMesDia = c.anoMesDia;
        const DocumentoGerado g = GeraDocumentoCobranca(dados);
        EXPECT_EQ(linhaDigitavel(dados), g.LinhaDigitavel);
        for (const char* outro : {"0", "0.004", "99999999.99", "1000000000"}) {
            DadosCobranca d = dados;
            d.Valor = valor(outro);
            try {
                EXPECT_EQ(linhaDigitavel(d), GeraDocumentoCobranca(d).LinhaDigitavel) << outro;
            } catch (const fw::Error&) {
                EXPECT_THROW(linhaDigitavel(d), fw::Error) << outro;
            }
        }
        EXPECT_EQ(g.ChaveDocumento, c.chave);
        EXPECT_EQ(g.NossoNumero, c.nossoNumero);
        EXPECT_EQ(g.CodigoBarras, c.codigo);
        EXPECT_FALSE(g.Bradesco);
        EXPECT_EQ(g.colunas().size(), 4);
        const DocumentoBancario lido{g.NossoNumero, g.CodigoBarras, g.LinhaDigitavel, g.TextoBarras};
        if (g.CodigoBarras.startsWith(u'8')) confereArrecadacao(lido);
        else confereBoleto(lido);
    }

    CodigoBanco = "237";
    const DocumentoGerado b = GeraDocumentoCobranca(dados);
    EXPECT_EQ(linhaDigitavel(dados), b.LinhaDigitavel);
    EXPECT_TRUE(b.Bradesco);
    EXPECT_EQ(b.ChaveDocumento, "");
    EXPECT_EQ(b.NossoNumero, "");
    EXPECT_EQ(b.Bradesco06, "00090123400123457");
    EXPECT_EQ(b.Bradesco07, "1234090100012322000123450");
    EXPECT_EQ(b.Bradesco11, "01000123220");
    EXPECT_EQ(b.Bradesco12, "5");
    EXPECT_EQ(b.CodigoBarras, "23794898100000123451234090100012322000123450");
    confereBoleto({b.NossoNumero, b.CodigoBarras, b.LinhaDigitavel, b.TextoBarras});
    const auto colunas = b.colunas();
    ASSERT_EQ(colunas.size(), 8);
    EXPECT_EQ(colunas[1], qMakePair(QString("BB_CBARRAS"), b.CodigoBarras));
    EXPECT_EQ(colunas[7], qMakePair(QString("BRADESCO_12"), QString("5")));
    // Without its own digits the Bradesco nosso número takes the document identification.
    dados.IdentificacaoBradesco.clear();
    dados.Identificacao = "000451";
    EXPECT_EQ(GeraDocumentoCobranca(dados).Bradesco11, "01000451000");
}

TEST_F(ConfiguracaoBancaria, ChargeDocumentRefusesWhatDoesNotFit)
{
    DadosCobranca dados;
    dados.Vencimento = QDate(2022, 5, 10);
    dados.Valor = valor("10");
    dados.CodigoTributo = "01";
    dados.Identificacao = "0001230122";

    const struct { const char* banco; const char* convenio; const char* identificacao; const char* valor; } recusas[] = {
        {"001", "1234", "0001230122000001", "10"},    // key of 26 characters
        {"001", "1234", "00012301A2", "10"},          // not digits
        {"001", "1234", "0001230122", "1000000000"},  // value of 12 digits
        {"104", "0000", "00012301220001", "100000000"},  // value of 11 digits in the Caixa slip (a long source is cut)
        {"237", "0000", "0001230122", "10"},          // Bradesco nosso número of 12 characters
        {"237", "0000", "00012301", "100000000"},     // value of 11 digits in a bank slip
    };
    for (const auto& r : recusas) {
        CodigoBanco = r.banco;
        ConvenioArrecadacao = r.convenio;
        dados.Identificacao = r.identificacao;
        dados.Valor = valor(r.valor);
        EXPECT_THROW(GeraDocumentoCobranca(dados), fw::Error) << r.banco << " " << r.identificacao;
        EXPECT_THROW(linhaDigitavel(dados), fw::Error) << r.banco << " " << r.identificacao;
    }
    CodigoBanco = "001";
    dados.Identificacao = "0001230122";
    dados.Valor = valor("10");
    dados.Vencimento = QDate();
    EXPECT_THROW(GeraDocumentoCobranca(dados), fw::Error);
    EXPECT_THROW(linhaDigitavel(dados), fw::Error);
    dados.Vencimento = QDate(2022, 5, 10);
    dados.CodigoTributo = "1";
    EXPECT_THROW(GeraDocumentoCobranca(dados), fw::Error);
    EXPECT_THROW(linhaDigitavel(dados), fw::Error);
    dados.CodigoTributo = "01";
    dados.IdentificacaoBradesco = "12a";
    EXPECT_THROW(linhaDigitavel(dados), fw::Error);
    dados.IdentificacaoBradesco.clear();
    ConvenioArrecadacao = "12";
    EXPECT_THROW(linhaDigitavel(dados), fw::Error);
    ConvenioArrecadacao = "1234";
    dados.CodigoTributo = "01";
    CodigoBanco = "237";
    ContaBradesco = "12345";
    EXPECT_THROW(GeraDocumentoCobranca(dados), fw::Error);
}
