#include "issqn/NotificacaoISSQN.h"
#include "core/testing/NotificacaoFixture.h"

using namespace core::testing;

namespace {

class NotificacaoISSQN : public NotificacaoFixture {
protected:
    void lancamento(const char* id, int contribuinte, const char* ano, const QDate& vencimento, const char* valor = "100.00")
    {
        exec(QStringLiteral("INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(ano), contribuinte, QString::fromLatin1(valor),
              QString::fromLatin1(valor), vencimento});
    }
    void indice(const char* tabela, const char* mes, const char* ano, const char* percentual)
    {
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (?, ?, ?)").arg(QLatin1String(tabela)),
             {QString::fromLatin1(mes), QString::fromLatin1(ano), QString::fromLatin1(percentual)});
    }
    static QStringList textos(const fw::report::PlacedBand& b)
    {
        QStringList r;
        for (const auto& item : b.items) r << item.text;
        return r;
    }
};

}  // namespace

TEST_F(NotificacaoISSQN, OneLetterPerTaxpayerWithTheDebtsUpdatedTo30April2013)
{
    core::AnoTrabalho = QStringLiteral("2014");
    core::AnoDivida5 = "2013", core::AnoDivida4 = "2012", core::AnoDivida3 = "2011", core::AnoDivida2 = "2010", core::AnoDivida1 = "2009";
    indice("IGPM", "03", "2013", "0.50");
    indice("IPCA", "03", "2013", "0.50");
    indice("IGPM", "06", "2013", "0.40");
    contribuinte(12, QStringLiteral("OFICINA DO ZE"), QStringLiteral("11.222.333/0001-81"));
    contribuinte(15, QStringLiteral("SEM DEBITO"));
    lancamento("000001", 12, "2013", QDate(2013, 3, 15));
    lancamento("000002", 12, "2013", QDate(2013, 5, 10), "200.00");
    exec(QStringLiteral("INSERT INTO SUPER_ISSQN2 (IDREGISTRO, I_IDCONTRIBUINTE) VALUES ('000004', 12)"));
    exec(QStringLiteral("INSERT INTO ISSQN_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                        "VALUES ('000004', '2012', '001', 30, 30, '2012-12-20')"));
    lancamento("000003", 15, "2013", QDate(2013, 3, 15), "0.00");

    TFrm_PorContribuinteISSQN dialogo;
    const QString pdf = imprime(dialogo, 1, "000010", "000020");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPages(pdf), 1);  // several launches, one letter; the taxpayer without a debt above zero none
    comparaReferencia(carta(pdf), __FILE__, QStringLiteral("Notificacao_ISSQN.txt"));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<QStringList> linhas;
    for (const auto& b : pages[0].bands)
        if (b.name == "DetailBand2") linhas.push_back(textos(b));
    ASSERT_EQ(linhas.size(), 3u);
    // The agreement instalment: 131 days late, fine, 4 % interest, correction from December 2012 to March 2013.
    EXPECT_EQ(linhas[0], (QStringList{"000004", "001", "2012", "30/04/2013", "30,00", "0,60", "1,20", "0,30", "2,00", "34,10"}));
    // Due 15/03/2013: 46 days late, fine 2 %, interest 1 %, March's two indexes.
    EXPECT_EQ(linhas[1], (QStringList{"0", "000", "2013", "30/04/2013", "100,00", "2,00", "1,00", "1,00", "2,00", "106,00"}));
    // Due after the reference date: no fine nor interest, correction from its month to the last one held.
    EXPECT_EQ(linhas[2], (QStringList{"0", "000", "2013", "30/04/2013", "200,00", "0,00", "0,00", "0,80", "2,00", "202,80"}));
    const auto* rodape = band(pages[0], "GroupFooterBand1");
    EXPECT_EQ(textos(*rodape).mid(1, 6), (QStringList{"330,00", "2,60", "2,20", "2,10", "6,00", "342,90"}));
}

TEST_F(NotificacaoISSQN, AnEmptyRangePrintsTheHeaderOnlyAndOneThatIsNoNumberNothing)
{
    contribuinte(12, QStringLiteral("OFICINA DO ZE"));
    lancamento("000001", 12, "2024", QDate(2013, 3, 15));
    TFrm_PorContribuinteISSQN dialogo;
    const QString vazio = imprime(dialogo, 1, "", "");
    ASSERT_FALSE(vazio.isEmpty());
    EXPECT_FALSE(pdfText(vazio).contains(QString::fromUtf8("HISTÓRICO")));
    EXPECT_TRUE(imprime(dialogo, 1, "12A", "000020").isEmpty());
    EXPECT_EQ(messages.last(), QString::fromUtf8("Atenção, esse valor não é válido!"));
    EXPECT_TRUE(imprime(dialogo, 2, "000001", "000020").isEmpty());  // only the first kind prints
    EXPECT_FALSE(imprime(dialogo, 1, "000001", "000020").isEmpty());
}
