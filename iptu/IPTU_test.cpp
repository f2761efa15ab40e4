/*
 * Drives TdmIPTU through a form against the test database and checks what a save leaves behind:
 * amounts, bank document, PIX request and printed slip. The fixture seeds a revenue account and
 * two properties; each test then sets the bank globals it needs, types a row and saves. Results
 * are mostly read back from the IPTU table with coluna and gravado rather than from the form, so
 * they show what was stored. Refused saves are checked through the message list, the row count and
 * the lack of a request.
 */
#include "iptu/IPTU.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/charges/RequisicaoPix.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/LeituraCodigoBarras.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "iptu/CarneIPTU.h"
#include "iptu/DocumentoIPTU.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "registers/testing/ImovelSeed.h"

using namespace core;
using fw::data::ClientDataset;
using registers::testing::semeiaImovel;

namespace {

const QString kImovel = QStringLiteral("1.001.002.0003.0004");

// A bare form without search pages, enough to call the button handlers of RecordForm directly on a
// TdmIPTU.
class Formulario : public fw::forms::RecordForm {
public:
    Formulario() : RecordForm(nullptr, {.titulo = "IPTU", .searchPages = fw::forms::SearchPages::None}, new TdmIPTU) {}
};

class IPTURow : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // These globals must be set before a new row is started, because TdmIPTU::defaults reads
        // them at that moment.
        AnoTrabalho = QStringLiteral("2023");
        ReceitaIPTU = QStringLiteral("1112020000");
        dm.KDConnection->execute("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1112020000', 'IPTU PROPRIO')");
        semeiaImovel(*dm.KDConnection, kImovel);
        semeiaImovel(*dm.KDConnection, "0.000.000.0000.0123", 2, 2);
    }
    void TearDown() override
    {
        // ReceitaIPTU is a global and would otherwise carry over into whichever test runs next.
        ReceitaIPTU.clear();
        RecordFormFixture::TearDown();
    }

    // A new row typed and saved through the form.
    void nova(Formulario& form, const QString& imovel, const char* parcela, const char* ano, const QDate& vencimento)
    {
        // Only the key and due date are typed; the amounts arrive through the IDIMOVEL handler.
        // The save's outcome is not checked here: a refused row stays in insert state on the form,
        // and one test below saves it again.
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["IDIMOVEL"] = imovel;
        row["PARCELA"] = parcela;
        row["ANO"] = ano;
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    QVariant coluna(const QString& nome, const QString& imovel = kImovel, const char* parcela = "01", const char* ano = "2023")
    {
        // A column name cannot be a bound parameter, so it is joined into the text; the key values
        // are bound. PARCELA must be given as stored, "01" and not "1".
        return dm.KDConnection->scalar("SELECT " + nome + " FROM IPTU WHERE IDIMOVEL = :I AND PARCELA = :P AND ANO = :A",
                                       {{"I", imovel}, {"P", parcela}, {"A", ano}});
    }
    DocumentoBancario gravado(const QString& imovel = kImovel, const char* parcela = "01", const char* ano = "2023")
    {
        // The values follow the member order of DocumentoBancario, so the columns must not be
        // reordered here.
        return {coluna("BB_NOSSONUM", imovel, parcela, ano).toString(), coluna("BB_CBARRAS", imovel, parcela, ano).toString(),
                coluna("BB_CBARRASN", imovel, parcela, ano).toString(), coluna("BB_ASC", imovel, parcela, ano).toString()};
    }
    static bool requisicaoGravada() { return core::testing::PastaPixDeTeste::requisicaoGravada(); }
    static QByteArray requisicao() { return core::testing::PastaPixDeTeste::requisicao(); }

    // Google Test builds a new fixture object for each test, so the bank settings and the PIX
    // folder are set up afresh each time.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

// Caixa's own modulo 11 of its nosso número: remainders 0 and 1 give 0.
int modulo11Caixa(const QString& s)
{
    int soma = 0;
    // Weights run 2 to 9 from the rightmost digit and then start again. For "1234" the sum is 4*2
    // + 3*3 + 2*4 + 1*5 = 30, the remainder by 11 is 8 and the digit is 3.
    for (qsizetype i = 0; i < s.size(); ++i) soma += s.at(s.size() - 1 - i).digitValue() * (2 + i % 8);
    const int d = 11 - soma % 11;
    return d > 9 ? 0 : d;
}

}  // namespace

// Saves the same instalment under each bank setup, and checks the stored document by the rules of
// its kind, then the PIX request and the printed slip against that stored document.
TEST_F(IPTURow, DocumentOfEachBankBranch)
{
    enum class Lido { Arrecadacao, Documento, Caixa, Bradesco };
    // A 25-digit key reads as date, instalment, property number and four more digits: 20230305,
    // 01, 10100200304, 0123. The property number takes the end of each group of the code: 1, 01,
    // 002, 003, 04. Client 18 keeps three digits of the last group, so 0123 ends in 123. Bank 341
    // puts the day first, 05032023, although its case sets anoMesDia to true.
    const struct {
        const char* nome;
        const char* banco;
        const char* convenio;
        const char* beneficiario;
        bool anoMesDia;
        int cliente;
        const char* imovel;
        const char* numeroImovel;
        Lido lido;
        const char* chave;  // the document key (last 25 digits of a collection code); Caixa: the 17-digit source
    } casos[] = {
        {"example", "001", "1234", "000000", true, 1, "1.001.002.0003.0004", "10100200304", Lido::Arrecadacao,
         "2023030501101002003040123"},
        {"client 18", "001", "1234", "000000", true, 18, "0.000.000.0000.0123", "00000000123", Lido::Arrecadacao,
         "2023030501000000001230123"},
        {"Caixa without agreements", "104", "0000", "000000", true, 1, "1.001.002.0003.0004", "10100200304",
         Lido::Documento, "2023030501101002003040123"},
        {"Caixa with an agreement", "104", "1234", "123456", false, 1, "1.001.002.0003.0004", "10100200304",
         Lido::Documento, "0503202301101002003040123"},
        {"Caixa slip", "104", "0000", "123456", true, 1, "1.001.002.0003.0004", "10100200304", Lido::Caixa,
         "01101002003040123"},
        {"other bank", "341", "1234", "000000", true, 1, "1.001.002.0003.0004", "10100200304", Lido::Arrecadacao,
         "0503202301101002003040123"},
        {"Bradesco", "237", "0000", "000000", true, 1, "1.001.002.0003.0004", "1002034", Lido::Bradesco, "01100203413"},
        {"Bradesco client 18", "237", "0000", "000000", true, 18, "0.000.000.0000.0123", "0000123", Lido::Bradesco,
         "01000012313"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        CodigoBanco = c.banco;
        ConvenioArrecadacao = c.convenio;
        CodigoBeneficiario = c.beneficiario;
        VencimentoAnoMesDia = c.anoMesDia;
        CodigoCliente = c.cliente;
        EXPECT_EQ(iptu::NumeroImovelChave(c.imovel), c.numeroImovel);
        dm.KDConnection->execute("DELETE FROM IPTU");
        // The result is dropped on purpose: the call clears the mark of an earlier request, so
        // each case starts without one.
        requisicaoGravada();
        {
            Formulario form;
            nova(form, c.imovel, "01", "2023", QDate(2023, 3, 5));
            EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        }
        const DocumentoBancario d = gravado(c.imovel);
        switch (c.lido) {
        case Lido::Arrecadacao:
        case Lido::Documento:
            core::testing::confereArrecadacao(d);
            EXPECT_EQ(d.CodigoBarras.right(25), c.chave);
            if (c.lido == Lido::Arrecadacao) {
                EXPECT_EQ(d.NossoNumero, "");
            } else {
                // Skips the eight date digits and takes instalment plus property number: 01 and
                // 10100200304 give 800110100200304 before the check digit.
                const QString numero = "80" + QString(c.chave).mid(8, 13);
                EXPECT_EQ(d.NossoNumero, numero + "-" + QString::number(core::testing::modulo11(numero)));
            }
            break;
        case Lido::Caixa: {
            core::testing::confereBoleto(d);
            EXPECT_TRUE(d.CodigoBarras.startsWith("104"));
            // Only 15 of the 17 source digits enter the number; the last two, 23, are left out.
            const QString base = "24" + QString(c.chave).left(15);
            EXPECT_EQ(d.NossoNumero, base + "-" + QString::number(modulo11Caixa(base)));
            break;
        }
        case Lido::Bradesco: {
            core::testing::confereBoleto(d);
            // The free field has 25 digits, 4 + 2 + 11 + 7 + 1, and fills the 44-digit bar code
            // from position 19 to its end. The 11 in the middle are the case's key: instalment 01,
            // property 1002034 and then 13.
            const QString campoLivre = "1234" "09" + QString(c.chave) + "0012345" "0";
            EXPECT_EQ(d.CodigoBarras.mid(19), campoLivre);
            EXPECT_EQ(d.NossoNumero, "");
            EXPECT_EQ(coluna("BRADESCO_06", c.imovel).toString(), "00" "09" "0" "1234" "0012345" "7");
            EXPECT_EQ(coluna("BRADESCO_07", c.imovel).toString(), campoLivre);
            EXPECT_EQ(coluna("BRADESCO_11", c.imovel).toString(), c.chave);
            EXPECT_EQ(coluna("BRADESCO_12", c.imovel).toString(), CalculaDVNossoNumeroBradesco("09" + QString(c.chave)));
            break;
        }
        }
        EXPECT_TRUE(requisicao().contains("\"codigoBarra\": \"" + d.CodigoBarras.toLatin1() + "\""));

        // The printing call gets only the key, so the slip shows the stored row. Its bars are read
        // back from the drawn pages and must give the stored code.
        const iptu::testing::Impressao slip =
            iptu::testing::capturaImpressao([&] { iptu::ImprimeBoletoIPTU(nullptr, c.imovel, "01", "2023"); });
        EXPECT_TRUE(slip.texto.contains(d.LinhaDigitavel)) << slip.texto.toStdString();
        EXPECT_EQ(iptu::testing::barrasLidas(slip.paginas), QStringList{d.CodigoBarras});
    }
}

TEST_F(IPTURow, ASaveForAnotherBankKeepsTheBradescoColumns)
{
    CodigoBanco = "237";
    Formulario form;
    nova(form, kImovel, "01", "2023", QDate(2023, 3, 5));
    const QString antes = coluna("BRADESCO_07").toString();
    // Makes sure there is a Bradesco value to keep; comparing two empty strings later would prove
    // nothing.
    ASSERT_EQ(antes.size(), 25);

    CodigoBanco = "001";
    form.Botao_AlterarClick();
    form.cdsDados()->field("D_VENCIMENTO") = QDate(2023, 4, 5);
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_TRUE(coluna("BB_CBARRAS").toString().startsWith("816"));
    EXPECT_EQ(coluna("BRADESCO_07").toString(), antes);
    EXPECT_EQ(coluna("BRADESCO_11").toString(), "01100203413");
}

// The Caixa number holds instalment and property but not the year, so instalment 01 of 2023 and of
// 2024 get the same one. It is refused only while the other document is unpaid.
TEST_F(IPTURow, CaixaNumbersOfTwoOpenYearsAreTwinsUntilOneIsPaid)
{
    CodigoBanco = "104";
    ConvenioArrecadacao = "0000";
    Formulario form;
    nova(form, kImovel, "01", "2023", QDate(2023, 3, 5));
    // Clears the mark of the first row's request. Without this the check below that the refused
    // save wrote none would fail.
    requisicaoGravada();
    nova(form, kImovel, "01", "2024", QDate(2024, 3, 5));
    EXPECT_EQ(messages.texts(),
              QStringList{"Atenção, procedimento cancelado!\nO nosso número é o mesmo do documento em aberto "
                          "1.001.002.0003.0004/01/2023."});
    EXPECT_EQ(count("IPTU"), 1);
    EXPECT_FALSE(requisicaoGravada());

    // Paying the 2023 row directly in the table closes that document. The refused 2024 row is
    // still on the form, so a second click on save is enough to store it.
    dm.KDConnection->execute("UPDATE IPTU SET D_PAGAMENTO = '2023-03-01'");
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IPTU"), 2);
    EXPECT_EQ(coluna("BB_NOSSONUM", kImovel, "01", "2024"), coluna("BB_NOSSONUM"));
}

TEST_F(IPTURow, NewRowTakesThePropertysAmountsAndNames)
{
    Formulario form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("ANO").asString(), "2023");
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("RECEITA").asString(), "IPTU PROPRIO");
    EXPECT_EQ(row.field("DIGITADO").asString(), "123.456.789-09 - MARIA");
    // This assignment runs the property lookup, so the names and amounts checked below are there
    // before any save.
    row["IDIMOVEL"] = kImovel;
    row["PARCELA"] = "7";
    EXPECT_EQ(row.field("PARCELA").asString(), "07");
    EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "JOSE DA SILVA 1");
    EXPECT_EQ(row.field("LOGRADOURO").asString(), "RUA DAS FLORES 1");
    EXPECT_EQ(row.field("BAIRRO").asString(), "CENTRO");
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), fw::Decimal(100));
    EXPECT_EQ(row.field("N_IPTULIQUIDO").asDecimal(), fw::Decimal(90));
    EXPECT_EQ(row.field("N_TAXAS").asDecimal(), fw::Decimal(18));
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal(108));
    EXPECT_EQ(row.field("N_ORIGINAL").asDecimal(), fw::Decimal(108));

    // A code that matches no property must also wipe what the previous one filled in, or the row
    // would keep another owner's name and debt.
    row["IDIMOVEL"] = "9.999.999.9999.9999";
    EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "");
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal());
    form.Botao_CancelarClick();
}

TEST_F(IPTURow, ChangingTheFineRebuildsAmountsCodeAndRequestAndStampsTheEdit)
{
    Formulario form;
    nova(form, kImovel, "01", "2023", QDate(2023, 3, 5));
    const QString antes = coluna("BB_CBARRAS").toString();
    ASSERT_TRUE(requisicaoGravada());
    // An insert leaves ALTERADO null; only the later edit stamps it with the user.
    EXPECT_TRUE(coluna("ALTERADO").isNull());

    form.Botao_AlterarClick();
    form.cdsDados()->field("N_MULTA") = QVariant::fromValue(fw::Money::fromString("2.16"));
    form.Botao_SalvarClick();
    // The stored amounts give 90 net plus 18 in fees, and the fine of 2.16 makes 110.16. The total
    // is part of the bar code, so the code has to change with it.
    EXPECT_EQ(coluna("N_VALORFINAL").value<fw::Decimal>(), fw::Money::fromString("110.16"));
    EXPECT_EQ(coluna("N_ORIGINAL").value<fw::Decimal>(), fw::Money::fromString("110.16"));
    const QString depois = coluna("BB_CBARRAS").toString();
    EXPECT_NE(depois, antes);
    EXPECT_TRUE(requisicao().contains(depois.toLatin1()));
    EXPECT_EQ(coluna("ALTERADO").toString(), "123.456.789-09 - MARIA");
}

// Payment suppresses only the request: the row is still stored with a full 44-digit bar code.
TEST_F(IPTURow, APaidRowWritesNoRequest)
{
    Formulario form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    row["IDIMOVEL"] = kImovel;
    row["PARCELA"] = "01";
    row["D_PAGAMENTO"] = QDate(2023, 3, 1);
    form.Botao_SalvarClick();
    EXPECT_EQ(count("IPTU"), 1);
    EXPECT_EQ(coluna("BB_CBARRAS").toString().size(), 44);
    EXPECT_FALSE(requisicaoGravada());
}

TEST_F(IPTURow, AKeyOrValueTheBuildersRefuseStoresNothing)
{
    // The letter is put into a seeded property's code, so the lookup still finds it and the
    // refusal comes from the document builder, not from a missing property.
    dm.KDConnection->execute("UPDATE IMOVEIS SET IDIMOVEL = '1.00A.002.0003.0004' WHERE IDIMOVEL = '0.000.000.0000.0123'");
    const struct { const char* imovel; const char* multa; const char* mensagem; } casos[] = {
        {"1.00A.002.0003.0004", "0.00", "só dígitos"},
        {"1.001.002.0003.0004", "1000000000.00", "não cabe no campo de valor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.imovel);
        messages.clear();
        Formulario form;
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["IDIMOVEL"] = c.imovel;
        row["PARCELA"] = "01";
        // The fine must be typed after IDIMOVEL, because the lookup resets N_MULTA to zero. In
        // cents the second case's fine alone has 12 digits, too many for the value field.
        row["N_MULTA"] = QVariant::fromValue(fw::Money::fromString(c.multa));
        form.Botao_SalvarClick();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts().first().contains(QString::fromUtf8(c.mensagem))) << messages.texts().first().toStdString();
        // The refused row stays in insert state, so the user can correct it and save again; here
        // it is cancelled before the next case.
        EXPECT_EQ(form.cdsDados()->state(), ClientDataset::State::Insert);
        EXPECT_EQ(count("IPTU"), 0);
        EXPECT_FALSE(requisicaoGravada());
        form.Botao_CancelarClick();
    }
}
