#include "reports/testing/RelatoriosFixture.h"

using reports::testing::RelatoriosFixture;

namespace {
const QDate kMarco1(2022, 3, 1), kMarco31(2022, 3, 31);
const QString kImovel = QStringLiteral("1.001.001.0001.0001");
}  // namespace

class IPTUPorSelecao : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (2, 'JOSE DA SILVA', 'F')"));
        exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (7, 'RUA DAS FLORES')"));
        exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (8, 'RUA DO SOL')"));
        imovel(kImovel, 1, 7, "1", "001");
        imovel(QStringLiteral("2.002.001.0001.0001"), 2, 8, "2", "002");
        imovel(QStringLiteral("1.002.001.0001.0001"), 2, 8, "1", "002");
    }
    void imovel(const QString& id, int dono, int logradouro, const char* distrito, const char* setor)
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, DISTRITO, SETOR, QUADRA, LOTE, UNIDADE) "
                            "VALUES (?, ?, ?, '12', ?, ?, '001', '0001', '0001')"),
             {id, dono, logradouro, QString::fromLatin1(distrito), QString::fromLatin1(setor)});
    }
    // Paid in its own year, paid in another year and open, each in March 2022.
    void tresLinhas(const QString& id)
    {
        iptu(id, "01", "2022", QDate(2022, 3, 5), QDate(2022, 3, 10));
        iptu(id, "01", "2021", QDate(2021, 3, 5), QDate(2022, 3, 11));
        iptu(id, "02", "2022", QDate(2022, 3, 20), {});
    }
    void iptu(const QString& id, const char* parcela, const char* ano, const QDate& vencimento, const QDate& pagamento)
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_IPTULIQUIDO, N_TAXAS, N_MULTA, N_JUROS, N_VALORFINAL, "
                            "D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) VALUES (?, ?, ?, 80, 20, 0, 0, 100, ?, ?, ?)"),
             {id, QString::fromLatin1(parcela), QString::fromLatin1(ano), vencimento, data(pagamento),
              pagamento.isValid() ? QVariant(100) : QVariant(QMetaType(QMetaType::Int))});
    }
    QString relatorio(const char* classe, const QVariantMap& selecao)
    {
        QVariantMap p = selecao;
        p.insert(QStringLiteral("DTI"), kMarco1);
        p.insert(QStringLiteral("DTF"), kMarco31);
        return abreCom(QString::fromLatin1(classe), p);
    }
    static QVariantMap distrito(const char* d, const char* s = "", const char* q = "", const char* l = "", const char* u = "")
    {
        return {{QStringLiteral("UM"), QString::fromLatin1(d)}, {QStringLiteral("DOIS"), QString::fromLatin1(s)},
                {QStringLiteral("TRES"), QString::fromLatin1(q)}, {QStringLiteral("QUATRO"), QString::fromLatin1(l)},
                {QStringLiteral("CINCO"), QString::fromLatin1(u)}};
    }
};

// Each selection's three reports list exactly its own row of the selected property, and nothing of the others.
TEST_F(IPTUPorSelecao, EachReportListsItsRowOfTheSelectionOnly)
{
    tresLinhas(kImovel);
    tresLinhas(QStringLiteral("2.002.001.0001.0001"));
    struct Caso {
        const char* arrecadado;
        const char* emAberto;
        const char* dividaAtiva;
        QVariantMap selecao;
    };
    const Caso casos[] = {
        {"TFrm_Relatorio31", "TFrm_Relatorio35", "TFrm_Relatorio42", {{QStringLiteral("UM"), 1}}},
        {"TFrm_Relatorio32", "TFrm_Relatorio36", "TFrm_Relatorio44", {{QStringLiteral("UM"), 7}}},
        {"TFrm_Relatorio33", "TFrm_Relatorio37", "TFrm_Relatorio45", {{QStringLiteral("UM"), kImovel}}},
        {"TFrm_Relatorio34", "TFrm_Relatorio38", "TFrm_Relatorio46", distrito("1", "001")},
    };
    for (const Caso& c : casos) {
        const QString arrecadado = relatorio(c.arrecadado, c.selecao);
        EXPECT_EQ(linha(arrecadado, kImovel),
                  QStringLiteral("1.001.001.0001.0001 MARIA DAS DORES RUA DAS FLORES 12 80,00 20,00 0,00 0,00 100,00 05/03/2022 100,00 10/03/2022"))
            << c.arrecadado;
        EXPECT_TRUE(arrecadado.contains(QStringLiteral("Total de Registros : 001"))) << c.arrecadado;

        const QString dividaAtiva = relatorio(c.dividaAtiva, c.selecao);
        EXPECT_TRUE(linha(dividaAtiva, kImovel).endsWith(QStringLiteral("05/03/2021 100,00 11/03/2022"))) << c.dividaAtiva;
        EXPECT_TRUE(dividaAtiva.contains(QStringLiteral("Total de Registros : 001"))) << c.dividaAtiva;

        const QString emAberto = relatorio(c.emAberto, c.selecao);
        EXPECT_TRUE(linha(emAberto, kImovel).endsWith(QStringLiteral("100,00 20/03/2022"))) << c.emAberto;
        EXPECT_FALSE(emAberto.contains(QStringLiteral("Valor Pago"))) << c.emAberto;
        EXPECT_FALSE(emAberto.contains(QStringLiteral("Pagamento"))) << c.emAberto;
        EXPECT_TRUE(linha(emAberto, QStringLiteral("Total de Registros"))
                        .endsWith(QStringLiteral("Total de Registros : 001 80,00 20,00 0,00 0,00 100,00")))
            << c.emAberto << " " << linha(emAberto, QStringLiteral("Total de Registros")).toStdString();
    }
}

TEST_F(IPTUPorSelecao, APropertyListsUnderItsCurrentOwnerAndOneMissingFromTheRegisterOnlyByItsKey)
{
    iptu(kImovel, "01", "2022", QDate(2022, 3, 5), QDate(2022, 3, 10));
    exec(QStringLiteral("UPDATE IMOVEIS SET I_IDCONTRIBUINTE = 2 WHERE IDIMOVEL = ?"), {kImovel});
    EXPECT_TRUE(linha(relatorio("TFrm_Relatorio31", {{QStringLiteral("UM"), 1}}), kImovel).isEmpty());
    EXPECT_TRUE(linha(relatorio("TFrm_Relatorio31", {{QStringLiteral("UM"), 2}}), kImovel).contains(QStringLiteral("JOSE DA SILVA")));

    const QString semCadastro = QStringLiteral("9.999.999.9999.9999");
    iptu(semCadastro, "01", "2022", QDate(2022, 3, 5), QDate(2022, 3, 10));
    EXPECT_EQ(linha(relatorio("TFrm_Relatorio33", {{QStringLiteral("UM"), semCadastro}}), semCadastro),
              QStringLiteral("9.999.999.9999.9999 80,00 20,00 0,00 0,00 100,00 05/03/2022 100,00 10/03/2022"));
    EXPECT_TRUE(linha(relatorio("TFrm_Relatorio34", distrito("9")), semCadastro).isEmpty());
}

TEST_F(IPTUPorSelecao, AnEmptyDistrictPartSelectsEveryValueOfIt)
{
    for (const char* id : {"1.001.001.0001.0001", "2.002.001.0001.0001", "1.002.001.0001.0001"})
        iptu(QString::fromLatin1(id), "02", "2022", QDate(2022, 3, 20), {});
    struct Caso {
        QVariantMap selecao;
        QStringList listados;
    };
    const Caso casos[] = {
        {distrito("1"), {QStringLiteral("1.001.001.0001.0001"), QStringLiteral("1.002.001.0001.0001")}},
        {distrito("", "002"), {QStringLiteral("1.002.001.0001.0001"), QStringLiteral("2.002.001.0001.0001")}},
        {distrito("1", "002"), {QStringLiteral("1.002.001.0001.0001")}},
        {distrito("", "", "001", "0001", "0001"),
         {QStringLiteral("1.001.001.0001.0001"), QStringLiteral("1.002.001.0001.0001"), QStringLiteral("2.002.001.0001.0001")}},
        {distrito("", "", "000"), {}},
    };
    for (const Caso& c : casos) {
        const QString texto = relatorio("TFrm_Relatorio38", c.selecao);
        QStringList listados;
        for (const char* id : {"1.001.001.0001.0001", "1.002.001.0001.0001", "2.002.001.0001.0001"})
            if (!linha(texto, QString::fromLatin1(id)).isEmpty()) listados << QString::fromLatin1(id);
        EXPECT_EQ(listados, c.listados) << c.selecao.value(QStringLiteral("UM")).toString().toStdString() << "/"
                                        << c.selecao.value(QStringLiteral("DOIS")).toString().toStdString();
    }
}
