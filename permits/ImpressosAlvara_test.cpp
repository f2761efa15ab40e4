// The permit and habite-se slips and documents, and the permit lists.
#include "core/charges/RequisicaoPix.h"
#include "core/menu/MenuCommands.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/PastaPix.h"
#include "permits/Alvaras.h"
#include "permits/ImpressosAlvara.h"
#include "framework/report/Render.h"
#include "framework/testing/MessageRecorder.h"
#include <QDir>
#include <QFile>

using namespace core::testing;
using fw::report::PageItem;

namespace {

const QString kCodigoBarras = QStringLiteral("81690000002550001234562022011022000007202400");
const QString kLinhaDigitavel = QStringLiteral("81690000002-5 55000123456-2 20220110220-0 00720240000-0");

class ImpressosAlvara : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::NomeBancoBrasil = QStringLiteral("BANCO DO BRASIL S.A.");
        core::NomeCaixa = QStringLiteral("CAIXA ECONOMICA FEDERAL");
        core::NomeBradesco = QStringLiteral("BANCO BRADESCO S.A.");
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, COMPLEMENTO) "
             "VALUES (9, 'CONSTRUTORA BOA OBRA', '111.444.777-35', 'SALA 2')");
        exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (1, 'RUA DAS FLORES', 'CENTRO')");
        exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) VALUES ('01.02.003.0004.001', 9, 1, '120')");
    }
    // One charge of taxpayer 9 on the property, issued on 10/01/2022.
    void lancamento(const permits::EspecieAlvara& e, const char* numero, const char* ano, const QString& especificacoes = {},
                    const QString& tipo = {})
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, I_IDCONTRIBUINTE, IDIMOVEL, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, "
                            "N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, TIPOALVARA, ESPECIFICACOES) "
                            "VALUES (?, ?, 9, '01.02.003.0004.001', 250, 5, 0, 0, 0, 255, '2022-01-10', '2022-02-10', 'NOSSO777', ?, ?, ?, ?)")
                 .arg(e.Tabela, e.Chave),
             {QString::fromLatin1(numero), QString::fromLatin1(ano), kCodigoBarras, kLinhaDigitavel, tipo, especificacoes});
    }
    // Prints through the registry as the form's popup does; the PDF's text, one line.
    QString imprime(const QString& classe, const char* numero, const char* ano)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "i.pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", numero}, {"DOIS", ano}})) << classe.toStdString();
        return pdfText(pdf).simplified();
    }
    std::vector<const PageItem*> itens(PageItem::Type tipo) const
    {
        std::vector<const PageItem*> lista;
        for (const auto& b : pages.at(0).bands)
            for (const auto& i : b.items)
                if (i.type == tipo) lista.push_back(&i);
        return lista;
    }
    // Laid-out texts equal to `texto` (letter-spaced titles are one item each).
    int conta(const QString& texto) const
    {
        int n = 0;
        for (const PageItem* i : itens(PageItem::Type::Text)) n += i->text == texto;
        return n;
    }
    const PageItem* item(const QString& texto) const
    {
        for (const PageItem* i : itens(PageItem::Type::Text))
            if (i->text == texto) return i;
        return nullptr;
    }
    // The text in the box under a caption ("(nada)" when the box is empty).
    QString naCaixa(const QString& rotulo) const
    {
        const PageItem* r = item(rotulo);
        if (!r) return QStringLiteral("(sem rótulo)");
        for (const PageItem* i : itens(PageItem::Type::Text))
            if (i != r && std::abs(i->rect.left() - r->rect.left()) < 2 && i->rect.top() > r->rect.top() &&
                i->rect.top() < r->rect.top() + 8)
                return i->text;
        return QStringLiteral("(nada)");
    }

    ConfiguracaoBancariaDeTeste banco;
    PastaPixDeTeste pasta;
};

struct Especie {
    const permits::EspecieAlvara& especie;
    const char *boleto, *documento;
};
const Especie kEspecies[] = {{permits::AlvaraDemolicao, "TFrm_Boleto8", "TFrm_Documento8"},
                             {permits::AlvaraLoteamento, "TFrm_Boleto10", "TFrm_Documento10"},
                             {permits::AlvaraOutros, "TFrm_Boleto11", "TFrm_Documento11"},
                             {permits::Habitese, "TFrm_Boleto4", "TFrm_Documento6"}};

}  // namespace

TEST_F(ImpressosAlvara, SlipOfEachKindWithItsTitleValueInstalmentAndTaxpayerCode)
{
    const struct {
        const char *titulo, *valor, *parcela, *codigo;
    } esperados[] = {{"DAM Alvará de Demolição", "Valor Alvará :", "00", "000009"},
                     {"DAM Alvará de Loteamento", "Valor Alvará :", "00", "000009"},
                     {"DAM Alvará Outros", "Valor Alvará :", "00", "000009"},
                     {"DAM Habite-se", "Valor Habite-se :", "", "9"}};
    for (int k = 0; k < 4; ++k) {
        const Especie& e = kEspecies[k];
        SCOPED_TRACE(e.boleto);
        lancamento(e.especie, "000007", "2024");
        lancamento(e.especie, "000007", "2023");
        const QString titulo = QString::fromUtf8(esperados[k].titulo);
        for (const char* ano : {"2024", "2023"}) {
            const QString esperado = titulo + (QLatin1String(ano) == core::AnoTrabalho ? QString() : QStringLiteral(" - Dívida Ativa"));
            imprime(e.boleto, "000007", ano);
            EXPECT_EQ(conta(esperado), 2) << ano;  // the title line and "Referência :"
            EXPECT_EQ(naCaixa(QStringLiteral("Referência :")), esperado);
            EXPECT_EQ(conta(QStringLiteral("DAM Alvará de Demolição - Dívida Ativa")), k == 0 && ano != core::AnoTrabalho ? 2 : 0);
        }
        const QString t = imprime(e.boleto, "000007", "2024");
        for (const QString& s : {QString::fromUtf8(esperados[k].valor), QStringLiteral("CONSTRUTORA BOA OBRA"), QStringLiteral("250,00"),
                                 QStringLiteral("255,00"), QStringLiteral("Inscrição Imóvel :"), QStringLiteral("01.02.003.0004.001"),
                                 QStringLiteral("Nº Documento :"), QStringLiteral("NOSSO777")})
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(conta(QString::fromLatin1(esperados[k].codigo)), 1);  // "Cód.Contribuinte :"
        EXPECT_EQ(conta(QStringLiteral("000007")), 2);                   // both document-number boxes
        EXPECT_EQ(naCaixa(QStringLiteral("Parcela :")), QString::fromLatin1(esperados[k].parcela));  // empty on the habite-se
    }
}

TEST_F(ImpressosAlvara, PlaceOfPaymentAndLogoFollowTheConfiguredBank)
{
    lancamento(permits::AlvaraDemolicao, "000001", "2024");
    const struct {
        const char* codigo;
        QRgb logo;
        QString local;
    } bancos[] = {{"001", qRgb(252, 220, 0), core::NomeBancoBrasil},
                  {"104", qRgb(0, 92, 169), core::NomeCaixa},
                  {"237", qRgb(204, 9, 47), core::NomeBradesco},
                  {"341", qRgb(252, 220, 0), core::NomeBancoBrasil}};
    for (const auto& b : bancos) {
        SCOPED_TRACE(b.codigo);
        core::CodigoBanco = QString::fromLatin1(b.codigo);
        const QString t = imprime("TFrm_Boleto8", "000001", "2024");
        QList<QRgb> logos;
        for (const PageItem* i : itens(PageItem::Type::Picture))
            if (i->image.pixel(0, 0) != qRgb(50, 188, 173)) logos << i->image.pixel(0, 0);  // all but the PIX symbol
        EXPECT_EQ(logos, QList<QRgb>{b.logo});
        EXPECT_TRUE(t.contains(QStringLiteral("Local de Pagamento : Parcela : Vencimento : ") + b.local)) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Banco do Brasil")));
        for (const QString& outro : {core::NomeBancoBrasil, core::NomeCaixa, core::NomeBradesco})
            if (outro != b.local) EXPECT_FALSE(t.contains(outro));
    }
}

TEST_F(ImpressosAlvara, WithoutAnyAgreementNoTypeableLineNorBarsButTheNossoNumero)
{
    lancamento(permits::Habitese, "000001", "2024");
    const auto barras = [this] { return itens(PageItem::Type::Bars).size(); };
    EXPECT_EQ(imprime("TFrm_Boleto4", "000001", "2024").count(kLinhaDigitavel), 2);
    EXPECT_EQ(barras(), 1u);

    core::CodigoBeneficiario = QStringLiteral("000000");
    core::ConvenioArrecadacao = QStringLiteral("0000");
    core::AgenciaBradesco = QStringLiteral("0000");
    const QString t = imprime("TFrm_Boleto4", "000001", "2024");
    EXPECT_FALSE(t.contains(kLinhaDigitavel.left(11)));
    EXPECT_EQ(barras(), 0u);
    EXPECT_TRUE(t.contains(QStringLiteral("Nosso Número :"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("NOSSO777")));
}

TEST_F(ImpressosAlvara, PixPictureNamedAfterTheBarCodePrintsWhenThere)
{
    lancamento(permits::AlvaraOutros, "000001", "2024");
    const auto qr = [this] {
        int n = 0;
        for (const PageItem* i : itens(PageItem::Type::Picture)) n += i->image.pixel(0, 0) == qRgb(255, 0, 0);
        return n;
    };
    imprime("TFrm_Boleto11", "000001", "2024");
    ASSERT_EQ(pages.size(), 1u);  // printed all the same
    EXPECT_EQ(qr(), 0);

    QImage imagem(40, 40, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_EQ(core::CaminhoQRCode(kCodigoBarras), pasta.caminho() + "/pix-arrecacao-bb/qrcode/gerado/" + kCodigoBarras + ".png");
    ASSERT_TRUE(imagem.save(core::CaminhoQRCode(kCodigoBarras)));
    imprime("TFrm_Boleto11", "000001", "2024");
    EXPECT_EQ(qr(), 1);
}

TEST_F(ImpressosAlvara, DocumentOfEachKindWithItsTitleAddressAndSpecificationsCutAtTheBox)
{
    QString longas = QStringLiteral("PRIMEIRAS PALAVRAS da especificação.");
    for (int i = 0; i < 120; ++i) longas += QStringLiteral(" Recuo frontal de cinco metros e muro de divisa número %1.").arg(i);
    longas += QStringLiteral(" ULTIMAS PALAVRAS");
    const char* titulos[] = {"A L V A R Á   D E   D E M O L I Ç Ã O", "A L V A R Á   D E   L O T E A M E N T O",
                             "ALVARÁ DE PUBLICIDADE", "H  A  B  I  T  E  -  S  E"};
    for (int k = 0; k < 4; ++k) {
        const Especie& e = kEspecies[k];
        SCOPED_TRACE(e.documento);
        lancamento(e.especie, "000003", "2022", longas, QStringLiteral("ALVARÁ DE PUBLICIDADE"));
        const QString t = imprime(e.documento, "000003", "2022");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(conta(QString::fromUtf8(titulos[k])), 1);
        for (const QString& s : {QStringLiteral("Licença : 000003"), QStringLiteral("Ano : 2022"), QStringLiteral("Emissão : 10/01/2022"),
                                 QStringLiteral("Contribuinte : CONSTRUTORA BOA OBRA"), QStringLiteral("CPF : 111.444.777-35"),
                                 QStringLiteral("Cód. Imobiliário : 01.02.003.0004.001"), QStringLiteral("PRIMEIRAS PALAVRAS")})
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("ULTIMAS PALAVRAS")));
        if (&e.especie == &permits::Habitese) {
            EXPECT_TRUE(t.contains(QStringLiteral("Endereço : RUA DAS FLORES, 120 Complemento : SALA 2 - CENTRO, Nesta Cidade.")))
                << t.toStdString();
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("Endereço : RUA DAS FLORES, 120 - CENTRO, Nesta Cidade."))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("Complemento")));
        }
        EXPECT_FALSE(t.contains(QStringLiteral("Validade")));
    }
}

TEST_F(ImpressosAlvara, SignatoriesOfTheIssueDateInTheirPlacesBesideTheTaxpayersLine)
{
    int id = 0;
    for (const char* linha : {"PREFEITO ANTIGO|PREFEITO|ACIMA|2020-01-01|ASSINA", "PREFEITO NOVO|PREFEITO|ACIMA|2022-01-11|ASSINA",
                              "FISCAL|FISCAL DE OBRAS|ABAIXO|2021-03-01|ASSINA", "ENGENHEIRO|ENGENHEIRO CIVIL|ABAIXO|2021-03-01|ASSINA",
                              "NAO ASSINA ESTE|SECRETARIO|ACIMA|2021-06-01|NÃO ASSINA"}) {
        const QStringList c = QString::fromUtf8(linha).split('|');
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, LADO, D_CADASTRO, ALVARA_DEMOLICAO, HABITESE) "
             "VALUES (?, ?, ?, ?, ?, ?, 'NÃO ASSINA')",
             {QString::number(++id).rightJustified(6, '0'), c[0], c[1], c[2], c[3], c[4]});
    }
    lancamento(permits::AlvaraDemolicao, "000001", "2022");
    const QString t = imprime("TFrm_Documento8", "000001", "2022");
    EXPECT_FALSE(t.contains(QStringLiteral("PREFEITO NOVO")));  // registered after the issue date
    EXPECT_FALSE(t.contains(QStringLiteral("NAO ASSINA ESTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("ENGENHEIRO")));      // the tie goes to the function that sorts last
    const PageItem *acima = item(QStringLiteral("PREFEITO ANTIGO")), *abaixo = item(QStringLiteral("FISCAL")),
                   *contribuinte = item(QStringLiteral("Contribuinte"));
    ASSERT_TRUE(acima && abaixo && contribuinte);
    EXPECT_GT(acima->rect.left(), 95);  // on the right half
    EXPECT_LT(acima->rect.top() + 10, abaixo->rect.top());
    EXPECT_NEAR(abaixo->rect.top(), contribuinte->rect.top(), 1);
    EXPECT_LT(contribuinte->rect.right(), abaixo->rect.left());

    // The habite-se reads its own flag column: nobody signs it here.
    lancamento(permits::Habitese, "000001", "2022");
    EXPECT_FALSE(imprime("TFrm_Documento6", "000001", "2022").contains(QStringLiteral("PREFEITO")));
}

TEST_F(ImpressosAlvara, WithoutTheOrganisationRowTheDocumentSaysWhatToRegisterAndPrintsNothing)
{
    exec("DELETE FROM ORGAO");
    lancamento(permits::AlvaraLoteamento, "000001", "2024");
    fw::testing::MessageRecorder messages;
    bool previa = false;
    onPreview = [&previa](fw::report::ReportPreview&) { previa = true; };
    EXPECT_TRUE(core::FeatureRegistry::showReport(QStringLiteral("TFrm_Documento10"), nullptr, {{"UM", "000001"}, {"DOIS", "2024"}}));
    EXPECT_FALSE(previa);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Cadastre-o em Órgão antes de imprimir."))) << messages.last().toStdString();
}

TEST_F(ImpressosAlvara, ListsOfTheSixTablesCountTheirRowsOfEveryYear)
{
    const auto csv = [this](const char* lista) {
        QString caminho;
        onPreview = [&](fw::report::ReportPreview& preview) { caminho = exportFromPreview(preview, fw::report::ExportFormat::Csv, "l.csv"); };
        openList(QString::fromLatin1(lista), QStringLiteral("Lista"));
        QFile file(caminho);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(csv("TFrm_Relatorio74"), (QStringList{QStringLiteral("Código;Ano;Data de Emissão"), "T O T A L"}));
    for (int i = 7; i >= 1; --i)
        exec("INSERT INTO ALVARADEMOLICAO (IDALVARA, ANO, D_EMISSAO) VALUES (?, ?, '2021-03-04')",
             {QString::number(i).rightJustified(6, '0'), QString::number(2018 + i)});
    const QStringList sete = csv("TFrm_Relatorio74");
    ASSERT_EQ(sete.size(), 9);
    EXPECT_EQ(sete[1], "000001;2019;04/03/2021");
    EXPECT_EQ(sete[7], "000007;2025;04/03/2021");
    EXPECT_EQ(sete.last(), "Total de Registros : 007");

    const struct {
        const char *lista, *tabela, *chave;
    } listas[] = {{"TFrm_Relatorio72", "ALVARAREFORMA", "IDALVARA"}, {"TFrm_Relatorio73", "ALVARADESMEMBRAMENTO", "IDALVARA"},
                  {"TFrm_Relatorio75", "ALVARALOTEAMENTO", "IDALVARA"}, {"TFrm_Relatorio76", "ALVARAOUTROS", "IDALVARA"},
                  {"TFrm_Relatorio77", "HABITESE", "IDHABITESE"}};
    for (const auto& l : listas) {
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, D_EMISSAO) VALUES ('000002', '2020', '2020-05-06')").arg(l.tabela, l.chave));
        EXPECT_EQ(csv(l.lista), (QStringList{QStringLiteral("Código;Ano;Data de Emissão"), "000002;2020;06/05/2020",
                                             "Total de Registros : 001"}))
            << l.lista;
    }
}

TEST_F(ImpressosAlvara, TheSixListsOpenFromTheirMenuItemsUnderTheItemsCaption)
{
    QWidget janela;
    for (const char* lista : {"Relatório do Álvara de Reforma", "Relatório do Alvará de Desmembramento",
                              "Relatório do Alvará de Demolição", "Relatório do Alvará de Loteamento", "Relatório de Alvará Outros",
                              "Relatório de Habite-se"}) {
        const QString legenda = QString::fromUtf8(lista);
        const core::menu::MenuItem* menu = nullptr;
        for (const auto& i : core::menu::menuItems())
            if (i.caption == legenda) menu = &i;
        ASSERT_NE(menu, nullptr) << lista;
        EXPECT_TRUE(core::menu::isAvailable(*menu)) << lista;
        pages.clear();
        core::menu::runMenuItem(*menu, &janela);
        ASSERT_EQ(pages.size(), 1u) << lista;
        EXPECT_EQ(conta(legenda), 1) << lista;
        EXPECT_EQ(conta(QStringLiteral("Exercício : 2024")), 1) << lista;
        EXPECT_EQ(conta(QStringLiteral("T O T A L")), 1) << lista;
    }
}

TEST_F(ImpressosAlvara, ValidityLineOnTheConstructionPermitOnly)
{
    lancamento(permits::AlvaraConstrucao, "000004", "2022");
    exec("UPDATE ALVARACONSTRUCAO SET D_VALIDADE = '2023-01-10'");
    const QString construcao = imprime("TFrm_Documento7", "000004", "2022");
    EXPECT_EQ(conta(QStringLiteral("A L V A R Á   D E   C O N S T R U Ç Ã O")), 1);
    EXPECT_TRUE(construcao.contains(QStringLiteral("Dt.Validade : 10/01/2023"))) << construcao.toStdString();
    EXPECT_TRUE(construcao.contains(QStringLiteral("Emissão : 10/01/2022"))) << construcao.toStdString();
    for (const auto& [especie, documento] : {std::pair{&permits::AlvaraReforma, "TFrm_Documento12"},
                                             std::pair{&permits::AlvaraDesmembramento, "TFrm_Documento9"}}) {
        lancamento(*especie, "000004", "2022");
        const QString t = imprime(documento, "000004", "2022");
        EXPECT_TRUE(t.contains(QStringLiteral("Licença : 000004"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Validade"))) << t.toStdString();
    }
}

namespace {

struct Construcao {
    const permits::EspecieAlvara& especie;
    const char *documento, *flag;
};
const Construcao kConstrucoes[] = {{permits::AlvaraConstrucao, "TFrm_Documento7", "ALVARA_CONSTRUCAO"},
                                   {permits::AlvaraReforma, "TFrm_Documento12", "ALVARA_REFORMA"},
                                   {permits::AlvaraDesmembramento, "TFrm_Documento9", "ALVARA_DESMEMBRAMENTO"}};

}  // namespace

TEST_F(ImpressosAlvara, BuildingPermitsAreSignedByTheirOwnFlagOnTheIssueDate)
{
    int id = 0;
    // Name, function, side, registered on, and the kinds it signs (C construction, R renovation, D subdivision).
    for (const char* linha : {"PREFEITO ANTIGO|PREFEITO|ACIMA|2020-01-01|CRD", "PREFEITO NOVO|PREFEITO|ACIMA|2022-01-11|CRD",
                              "FISCAL|FISCAL DE OBRAS|ABAIXO|2021-03-01|CRD", "ENGENHEIRO|ENGENHEIRO CIVIL|ABAIXO|2021-03-01|CRD",
                              "SECRETARIO DE OBRAS|SECRETARIO|ACIMA|2021-06-01|R"}) {
        const QStringList c = QString::fromUtf8(linha).split('|');
        const auto assina = [&](char k) { return c[4].contains(QLatin1Char(k)) ? QStringLiteral("ASSINA") : QStringLiteral("NÃO ASSINA"); };
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, LADO, D_CADASTRO, ALVARA_CONSTRUCAO, ALVARA_REFORMA, "
             "ALVARA_DESMEMBRAMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {QString::number(++id).rightJustified(6, '0'), c[0], c[1], c[2], c[3], assina('C'), assina('R'), assina('D')});
    }
    for (const Construcao& k : kConstrucoes) {
        SCOPED_TRACE(k.documento);
        lancamento(k.especie, "000001", "2022");
        const QString t = imprime(k.documento, "000001", "2022");
        const bool reforma = &k.especie == &permits::AlvaraReforma;
        EXPECT_EQ(t.contains(QStringLiteral("PREFEITO ANTIGO")), !reforma) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("SECRETARIO DE OBRAS")), reforma);
        EXPECT_FALSE(t.contains(QStringLiteral("PREFEITO NOVO")));  // registered after the issue date
        EXPECT_TRUE(t.contains(QStringLiteral("FISCAL DE OBRAS")));
        EXPECT_FALSE(t.contains(QStringLiteral("ENGENHEIRO")));     // same date: the function that sorts last
    }
}

TEST_F(ImpressosAlvara, BuildingPermitsAddressValidityAndTheConditionsOfClient11)
{
    const QString condicao = QStringLiteral(
        "Condicionamos ao Sr. Contribuinte, caso a obra de construção do referido imóvel tenha um ou mais pavimentos, "
        "será obrigatória a apresentação e anexação do Projeto de Engenharia junto a este Alvará. O não Cumprimento desta "
        "determinação irá invalidar a autorização para construção da obra.");
    for (const Construcao& k : kConstrucoes) {
        SCOPED_TRACE(k.documento);
        lancamento(k.especie, "000002", "2022", QStringLiteral("RESTRICÕES: RECUO DE 3 M."));
        exec(QStringLiteral("UPDATE %1 SET D_VALIDADE = '2023-01-10'").arg(k.especie.Tabela));
        const bool construcao = &k.especie == &permits::AlvaraConstrucao;
        for (int cliente : {11, 3}) {
            core::CodigoCliente = cliente;
            const QString t = imprime(k.documento, "000002", "2022");
            EXPECT_EQ(t.contains(condicao), cliente == 11) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("RESTRICÕES: RECUO DE 3 M.")));
            EXPECT_EQ(t.contains(QStringLiteral("Dt.Validade : 10/01/2023")), construcao);
            if (construcao)
                EXPECT_TRUE(t.contains(QStringLiteral("Endereço : RUA DAS FLORES, 120 Complemento : SALA 2 "
                                                      "Bairro : CENTRO, Nesta Cidade.")))
                    << t.toStdString();
            else  // street and number side by side, with no comma
                EXPECT_TRUE(t.contains(QStringLiteral("Endereço : RUA DAS FLORES 120 - CENTRO, Nesta Cidade.")))
                    << t.toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("Complemento")), construcao);
        }
    }
    core::CodigoCliente = 0;
}

// The page overlay of the working folder, sampled on the rendered page: the construction permit only.
TEST_F(ImpressosAlvara, WatermarkOnTheConstructionPermitOnly)
{
    QImage marca(31, 17, QImage::Format_RGB32);
    marca.fill(QColor(255, 0, 0));
    ASSERT_TRUE(marca.save(QDir(core::DiretorioSistema).filePath("marcadagua.bmp"), "BMP"));
    const auto vermelho = [this] {
        const fw::report::Page& pagina = pages.at(0);
        const qreal dpi = 20, s = dpi / 25.4;
        const QImage imagem = fw::report::renderPage(pagina, dpi);
        const QRectF r = core::DocumentReport::retanguloMarcaDagua(pagina.size);
        int tingidos = 0, total = 0;
        for (qreal y = r.top() + 1; y < r.bottom() - 1; y += 2)
            for (qreal x = r.left() + 1; x < r.right() - 1; x += 2, ++total) {
                const QColor c(imagem.pixel(QPointF(x * s, y * s).toPoint()));
                tingidos += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return double(tingidos) / total;
    };
    for (const Construcao& k : kConstrucoes) {
        SCOPED_TRACE(k.documento);
        lancamento(k.especie, "000003", "2022", QStringLiteral("RESTRICÕES:"));
        imprime(k.documento, "000003", "2022");
        ASSERT_EQ(pages.size(), 1u);
        if (&k.especie == &permits::AlvaraConstrucao) EXPECT_GT(vermelho(), 0.6);
        else EXPECT_EQ(vermelho(), 0.0);
    }
}
