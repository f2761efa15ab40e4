/*
 * Checks the document keys and bank numbers that charge descriptors produce against fixed answers,
 * one bank setup at a time. Each case pairs a descriptor with an in-memory row and a Banco;
 * resultado() sets the bank configuration from the Banco, builds the document and returns the one
 * field that the case compares. Further tests cover the columns written under Bradesco, an
 * identification composed by a function, and the fitting of the Caixa source to fifteen
 * characters.
 */
#include "core/charges/DescritorCobranca.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include <QHash>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Rows of the charge modules' table, as their modules declare them.
const DescritorCobranca kTLF{.CodigoTributo = "05",
                             .Identificacao = {{"IDINSCRICAO"}, {"ANO"}, {"PARCELA"}},
                             .IdentificacaoBradesco = {{"IDINSCRICAO"}, {"PARCELA"}, QuartoDigitoAno()},
                             .DescricaoPix = "TLF"};
const DescritorCobranca kNota{.CodigoTributo = "03",
                              .Identificacao = {{"IDNOTA"}, {"ANO"}},
                              .IdentificacaoBradesco = {{"IDNOTA"}, AnoDoisDigitos()},
                              .DescricaoPix = "Nota Fiscal Avulsa"};
const DescritorCobranca kIRenda{.CodigoTributo = "27",
                                .Identificacao = {{"IDIR"}, {"ANO"}},
                                .IdentificacaoBradesco = {{"IDIR"}, AnoDoisDigitos()},
                                .Caixa = PoliticaCaixa::SempreDocumento,
                                .DescricaoPix = "IR"};
// The permit modules differ in the tribute code alone, so one builder serves them all.
DescritorCobranca alvara(const char* codigo)
{
    return {.CodigoTributo = codigo,
            .Identificacao = {{"IDALVARA"}, {"ANO"}},
            .IdentificacaoBradesco = {{"IDALVARA"}, AnoDoisDigitos()},
            .DescricaoPix = "Alvara"};
}

// Builds a reader over a copy of the values, so it stays valid after the caller's map is gone. The
// value is fixed at 150.00, replacing one passed in; a column missing from the map reads as an
// invalid QVariant, which the descriptor code takes as empty text.
LeColuna linha(QHash<QString, QVariant> valores)
{
    valores.insert("N_VALORFINAL", QVariant::fromValue(fw::Money::fromString("150.00")));
    return [valores](const QString& coluna) { return valores.value(coluna); };
}

// Bank setups rather than banks: BB appears with both date orders, and Caixa once for its slip and
// once for its document number.
enum class Banco { BB, BBDiaPrimeiro, Outro, CaixaBoleto, CaixaDocumento, Bradesco };

struct Caso {
    const char* nome;
    DescritorCobranca descritor;
    LeColuna row;
    Banco banco;
    const char* esperado;  // document key, Caixa base, document number or Bradesco nosso número, by bank
};

class DescritorCobrancaKnownAnswers : public core::testing::ConfiguracaoBancaria {
protected:
    // Rewrites the five settings on each call, so the cases can run in any order.
    QString resultado(const Caso& c)
    {
        CodigoBanco = c.banco == Banco::CaixaBoleto || c.banco == Banco::CaixaDocumento ? "104"
                      : c.banco == Banco::Bradesco                                         ? "237"
                      : c.banco == Banco::Outro                                            ? "341"
                                                                                           : "001";
        // Stays true for Outro as well, so its day-first keys show that a bank other than 001 and
        // 104 ignores this setting.
        VencimentoAnoMesDia = c.banco != Banco::BBDiaPrimeiro;
        // "0000" together with a beneficiary other than "000000" sends Caixa to the registered
        // slip, unless the descriptor says SempreDocumento.
        ConvenioArrecadacao = "0000";
        CodigoBeneficiario = "123456";
        const DocumentoGerado d = DocumentoDaLinha(c.descritor, c.row);
        switch (c.banco) {
        // Takes the fifteen source characters that follow the "24"; a number without that prefix
        // is returned whole, so the failure message shows it.
        case Banco::CaixaBoleto: return d.NossoNumero.startsWith("24") ? d.NossoNumero.mid(2, 15) : d.NossoNumero;
        case Banco::CaixaDocumento: return d.NossoNumero;
        case Banco::Bradesco: return d.Bradesco11;
        default: return d.ChaveDocumento;
        }
    }
};

}  // namespace

TEST_F(DescritorCobrancaKnownAnswers, KeysAndBankNumbersOfEachModule)
{
    // The instalment is the one part of the TLF row that varies between cases.
    const auto tlf = [](const char* parcela) {
        return linha({{"IDINSCRICAO", "000123"}, {"PARCELA", parcela}, {"ANO", "2022"}, {"D_VENCIMENTO", QDate(2022, 3, 15)}});
    };
    const auto nota = linha({{"IDNOTA", "000123"}, {"ANO", "2022"}, {"D_VENCIMENTO", QDate(2022, 3, 15)}});
    const auto ir = linha({{"IDIR", "000042"}, {"ANO", "2023"}, {"D_VENCIMENTO", QDate(2023, 3, 5)}});
    const auto permit = linha({{"IDALVARA", "000123"}, {"ANO", "2024"}, {"D_VENCIMENTO", QDate(2024, 5, 10)}});
    // The first key reads 20220315, 05, 000123, 2022, 01 and three filling zeros: 8 + 2 + 6 + 4 +
    // 2 + 3 = 25 digits. In "TLF Bradesco" 05, 000123, 01 and the last 2 of 2022 make exactly
    // eleven, while the invoice's 03, 000123 and 22 make ten and get one zero.
    const Caso casos[] = {
        {"TLF 01", kTLF, tlf("01"), Banco::BB, "2022031505000123202201000"},
        {"TLF 01 day first", kTLF, tlf("01"), Banco::BBDiaPrimeiro, "1503202205000123202201000"},
        {"TLF 01 other bank", kTLF, tlf("01"), Banco::Outro, "1503202205000123202201000"},
        {"TLF 00", kTLF, tlf("00"), Banco::BB, "2022031505000123202200000"},
        {"TLF Caixa", kTLF, tlf("01"), Banco::CaixaBoleto, "050001232022010"},
        {"TLF Bradesco", kTLF, tlf("01"), Banco::Bradesco, "05000123012"},
        {"invoice", kNota, nota, Banco::BB, "2022031503000123202200000"},
        {"invoice Bradesco", kNota, nota, Banco::Bradesco, "03000123220"},
        {"income tax", kIRenda, ir, Banco::BB, "2023030527000042202300000"},
        {"income tax Bradesco", kIRenda, ir, Banco::Bradesco, "27000042230"},
        {"construction", alvara("08"), permit, Banco::BB, "2024051008000123202400000"},
        {"construction other bank", alvara("08"), permit, Banco::Outro, "1005202408000123202400000"},
        {"construction Caixa", alvara("08"), permit, Banco::CaixaBoleto, "080001232024000"},
        {"construction Bradesco", alvara("08"), permit, Banco::Bradesco, "08000123240"},
        {"renovation", alvara("26"), permit, Banco::BB, "2024051026000123202400000"},
        {"renovation Bradesco", alvara("26"), permit, Banco::Bradesco, "26000123240"},
        {"dismemberment", alvara("23"), permit, Banco::Outro, "1005202423000123202400000"},
        {"dismemberment Caixa", alvara("23"), permit, Banco::CaixaBoleto, "230001232024000"},
    };
    for (const Caso& c : casos) EXPECT_EQ(resultado(c), c.esperado) << c.nome;

    // Under "104" with a beneficiary code the income tax still gets the 17-character document number.
    const QString numero = resultado({"income tax Caixa", kIRenda, ir, Banco::CaixaDocumento, ""});
    // The expected start is "80" and the key without its eight date digits, cut to thirteen:
    // 2700004220230. The last two characters are left to the size check.
    EXPECT_EQ(numero.size(), 17);
    EXPECT_TRUE(numero.startsWith("80" + QString("2023030527000042202300000").mid(8, 13))) << numero.toStdString();
}

TEST_F(DescritorCobrancaKnownAnswers, EveryModuleWritesTheBradescoColumnsUnder237)
{
    CodigoBanco = "237";
    const auto ir = linha({{"IDIR", "000042"}, {"ANO", "2023"}, {"D_VENCIMENTO", QDate(2023, 3, 5)}});
    QStringList escritas;
    for (const auto& [coluna, valor] : DocumentoDaLinha(kIRenda, ir).colunas()) escritas << coluna;
    // The list comparison fixes the order too: the four general columns come first, then the four
    // of Bradesco.
    EXPECT_EQ(escritas, QStringList({"BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "BRADESCO_06", "BRADESCO_07",
                                     "BRADESCO_11", "BRADESCO_12"}));
}

TEST_F(DescritorCobrancaKnownAnswers, ComposedIdentificationComesFromTheModulesFunction)
{
    DescritorCobranca composto{.CodigoTributo = "01", .DescricaoPix = "IPTU"};
    // Leaves tribute code, description, due date and value unset, so the checks below show each of
    // them being filled in by DadosDaLinha.
    composto.Dados = [](const LeColuna& row) {
        DadosCobranca d;
        d.Identificacao = row("CHAVE").toString().remove('.') + "01" + "23";
        return d;
    };
    const DadosCobranca dados =
        DadosDaLinha(composto, linha({{"CHAVE", "101.002.003.04"}, {"D_VENCIMENTO", QDate(2023, 3, 5)}}));
    EXPECT_EQ(dados.CodigoTributo, "01");
    EXPECT_EQ(dados.Descricao, "IPTU");
    EXPECT_EQ(dados.Identificacao, "101002003040123");
    EXPECT_EQ(dados.Vencimento, QDate(2023, 3, 5));
    EXPECT_EQ(dados.Valor, fw::Money::fromString("150.00"));
}

TEST_F(DescritorCobrancaKnownAnswers, ALongCaixaSourceIsCutAtFifteenAShortOneFilled)
{
    const auto composto = [](const char* identificacao) {
        DescritorCobranca d{.CodigoTributo = "01", .DescricaoPix = "IPTU"};
        d.Dados = [identificacao](const LeColuna&) { return DadosCobranca{.Identificacao = identificacao}; };
        return d;
    };
    const auto row = linha({{"D_VENCIMENTO", QDate(2023, 3, 5)}});
    // "01" and the fifteen digits make 01101002003040123; its last two characters, "23", are
    // dropped.
    EXPECT_EQ(resultado({"17 characters", composto("101002003040123"), row, Banco::CaixaBoleto, ""}), "011010020030401");
    // "01" and 0001232 make nine characters, so six zeros follow.
    EXPECT_EQ(resultado({"9 characters", composto("0001232"), row, Banco::CaixaBoleto, ""}), "010001232000000");
}
