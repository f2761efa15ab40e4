#include "reports/testing/RelatoriosFixture.h"

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {

const QDate kJaneiro1(2022, 1, 1), kJaneiro31(2022, 1, 31);

class RelatoriosBancos : public RelatoriosFixture {
protected:
    // An OUTRAS TAXAS charge settled by the bank `banco` (empty: by hand).
    void liquidada(const Cobranca& c, const QString& banco)
    {
        outraTaxa(c);
        exec(QStringLiteral("UPDATE OUTRASTAXAS SET BB_BANCOBAIXA = ? WHERE IDTAXA = ?"),
             {banco.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(banco), c.id});
    }
    QString abreBanco(const QString& classe, const QDate& inicio, const QDate& fim, const QString& banco)
    {
        return abreCom(classe, {{QStringLiteral("DTI"), inicio}, {QStringLiteral("DTF"), fim}, {QStringLiteral("BBANCO"), banco}});
    }
};

}  // namespace

TEST_F(RelatoriosBancos, EachChargeIsListedOnlyUnderTheBankThatSettledItWithoutTheTaxpayer)
{
    const struct {
        const char* documento;
        const char* banco;
    } cobrancas[] = {{"000001", "00001"}, {"000002", "00004"}, {"000003", "02237"}, {"000004", "00237"}, {"000005", ""}};
    for (const auto& c : cobrancas)
        liquidada({QString::fromLatin1(c.documento), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)},
                  QString::fromLatin1(c.banco));
    for (const auto& c : cobrancas) {
        if (!*c.banco) continue;
        const QString texto = abreBanco(QStringLiteral("TFrm_RecebimentosBancos"), kJaneiro1, kJaneiro31, QString::fromLatin1(c.banco));
        for (const auto& outra : cobrancas)
            EXPECT_EQ(texto.contains(QString::fromLatin1(outra.documento)), &outra == &c) << c.banco << " " << outra.documento;
        EXPECT_FALSE(texto.contains(QStringLiteral("MARIA DAS DORES")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Contribuinte")));
        EXPECT_TRUE(linha(texto, QString::fromLatin1(c.documento)).contains(QStringLiteral(" 10,00 0,00 0,00 01/01/2022 10,00 03/01/2022 OUTRAS TAXAS")));
    }
    // The charge settled by hand, once its settlement by bank is removed, is under no bank either.
    exec(QStringLiteral("UPDATE OUTRASTAXAS SET BB_BANCOBAIXA = NULL WHERE IDTAXA = '000002'"));
    EXPECT_FALSE(abreBanco(QStringLiteral("TFrm_RecebimentosBancos"), kJaneiro1, kJaneiro31, QStringLiteral("00004"))
                     .contains(QStringLiteral("000002")));
}

TEST_F(RelatoriosBancos, TheYearAndTheDateColumnPickTheKind)
{
    Cobranca virada{QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 12, 1), QDate(2022, 12, 30)};
    virada.liberacao = QDate(2023, 1, 2);
    liquidada(virada, QStringLiteral("00001"));
    Cobranca semAno{QStringLiteral("000002"), QVariant(), QStringLiteral("20,00"), QDate(2022, 12, 1), QDate(2022, 12, 5)};
    semAno.liberacao = QDate(2022, 12, 6);
    cobranca(QStringLiteral("NOTAAVULSA"), QStringLiteral("IDNOTA"), semAno, QStringLiteral("I_IDPRESTADOR"));
    exec(QStringLiteral("UPDATE NOTAAVULSA SET BB_BANCOBAIXA = '00001'"));
    const QDate dezembro1(2022, 12, 1), dezembro31(2022, 12, 31), janeiro1(2023, 1, 1), janeiro31(2023, 1, 31);
    const QString banco = QStringLiteral("00001");
    const struct {
        const char* classe;
        QDate inicio, fim;
        bool virada, semAno;
    } casos[] = {
        {"TFrm_RecebimentosBancos", dezembro1, dezembro31, true, false},
        {"TFrm_RecebimentosDATIVABancos", dezembro1, dezembro31, false, true},
        {"TFrm_RecebimentosLiberacaoBancos", janeiro1, janeiro31, false, false},
        {"TFrm_RecebimentosDATIVALIBERACAOBancos", janeiro1, janeiro31, true, false},
        {"TFrm_RecebimentosDATIVALIBERACAOBancos", dezembro1, dezembro31, false, true},
    };
    for (const auto& caso : casos) {
        const QString texto = abreBanco(QString::fromLatin1(caso.classe), caso.inicio, caso.fim, banco);
        EXPECT_EQ(texto.contains(QStringLiteral("000001")), caso.virada) << caso.classe;
        EXPECT_EQ(texto.contains(QStringLiteral("000002")), caso.semAno) << caso.classe;
    }
}

TEST_F(RelatoriosBancos, SyntheticPrintOneLinePerAccountOrderedByCode)
{
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
    Cobranca a{QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)};
    Cobranca b{QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("20,00"), kJaneiro1, QDate(2022, 1, 4)};
    b.receita = QStringLiteral("0.9.9.9.99.9.9.9");  // no account of this code
    Cobranca c{QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("5,00"), kJaneiro1, QDate(2022, 1, 5)};
    Cobranca outroBanco{QStringLiteral("000004"), QStringLiteral("2022"), QStringLiteral("7,00"), kJaneiro1, QDate(2022, 1, 5)};
    liquidada(a, QStringLiteral("00104"));
    liquidada(b, QStringLiteral("00104"));
    liquidada(c, QStringLiteral("00104"));
    liquidada(outroBanco, QStringLiteral("00001"));
    exec(QStringLiteral("UPDATE OUTRASTAXAS SET N_PAGAMENTO = NULL WHERE IDTAXA = '000003'"));  // counts 0

    const QString texto = abreBanco(QStringLiteral("TFrm_RecebimentosSinteReceitaBancos"), kJaneiro1, kJaneiro31, QStringLiteral("00104"));
    EXPECT_EQ(linha(texto, QStringLiteral("1.1.2.1.01.1.1.9")), QStringLiteral("1.1.2.1.01.1.1.9 TAXA DE EXEMPLO 10,00"));
    EXPECT_EQ(linha(texto, QStringLiteral("0.9.9.9.99.9.9.9")), QStringLiteral("0.9.9.9.99.9.9.9 20,00"));
    EXPECT_LT(texto.indexOf(QStringLiteral("0.9.9.9.99.9.9.9")), texto.indexOf(QStringLiteral("1.1.2.1.01.1.1.9")));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 002 30,00")) << texto.toStdString();

    const QString vazio = abreBanco(QStringLiteral("TFrm_RecebimentosDATIVASinteReceitaBancos"), kJaneiro1, kJaneiro31, QStringLiteral("00104"));
    EXPECT_TRUE(vazio.contains(QStringLiteral("Código")));
    EXPECT_EQ(linha(vazio, QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0,00")) << vazio.toStdString();
}
