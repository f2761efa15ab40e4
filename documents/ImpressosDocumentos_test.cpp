// The declaration, letter and request printed from their forms, and the three lists.
#include "core/testing/ListReportFixture.h"
#include "documents/Documentos.h"
#include "framework/report/Colors.h"
#include "framework/testing/MessageRecorder.h"
#include <QAction>
#include <QFile>

using namespace core::testing;

namespace {

class ImpressosDocumentos : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::CidadePrefeitura = QStringLiteral("BERLAVIA");
        core::CPFUsuario = QStringLiteral("123.456.789-09");
        core::NomeUsuario = QStringLiteral("MARIA");
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("UPDATE ORGAO SET GESTOR = 'JOSE PREFEITO', TRATAMENTO = 'o Prefeito', MUNICIPIO = 'BERLAVIA', UF = 'AL', "
             "EXCELENCIA = 'Exmo. Sr.'");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ, TIPO, ENDERECO, BAIRRO, CIDADE, UF) VALUES "
             "(1, 'ANA PESSOA', '111.444.777-35', NULL, NULL, 'RUA A, 10', 'CENTRO', 'BERLAVIA', 'AL')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ, TIPO) VALUES "
             "(2, 'BETA LTDA', '999.888.777-66', '12.345.678/0001-95', 'J')");
        onPreview = [this](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "d.pdf"); };
    }
    // Prints the row on screen from the form's popup; the PDF's text, one line.
    QString imprime(documents::FormularioDocumento& form)
    {
        pdf.clear();
        form.AlvardeConstruo1->trigger();
        return pdf.isEmpty() ? QString() : pdfText(pdf).simplified();
    }

    // A text laid out as one item on the first page (pdftotext joins the letters of a spaced title).
    bool temItem(const QString& texto) const
    {
        for (const auto& b : pages.at(0).bands)
            for (const auto& i : b.items)
                if (i.text == texto) return true;
        return false;
    }

    fw::testing::MessageRecorder messages;
    QString pdf;
};

}  // namespace

TEST_F(ImpressosDocumentos, DeclarationWithTheDateInWordsTheNumberLineAndTheSignatoryOfItsDate)
{
    const QString assinatura = "INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, D_CADASTRO, DECLARACAO) VALUES ";
    exec(assinatura + "('000001', 'JOAO ANTIGO', 'SECRETARIO', '2021-01-01', 'ASSINA')");
    exec(assinatura + "('000002', 'PEDRO NOVO', 'SECRETARIO', '2022-03-06', 'ASSINA')");
    exec(assinatura + "('000003', 'LUIZ OFICIOS', 'CHEFE', '2022-01-01', 'NÃO ASSINA')");
    exec("INSERT INTO DECLARACOES (IDDECLARACAO, ANO, D_EMISSAO, I_IDCONTRIBUINTE, B_TEXTO) "
         "VALUES ('000007', '2022', '2022-03-05', 1, 'DECLARAMOS PARA OS DEVIDOS FINS.')");
    TFrm_Declaracoes form;
    form.module()->openRow({"000007"});
    const QString t = imprime(form);
    EXPECT_TRUE(temItem("D E C L A R A Ç Ã O"));
    EXPECT_TRUE(t.contains("BERLAVIA, 5 de março de 2022.")) << t.toStdString();
    EXPECT_TRUE(t.contains("Declaração : 000007 Ano : 2022 Emissão : 05/03/2022")) << t.toStdString();
    EXPECT_TRUE(t.contains("DECLARAMOS PARA OS DEVIDOS FINS.")) << t.toStdString();
    EXPECT_TRUE(t.contains("JOAO ANTIGO SECRETARIO")) << t.toStdString();
    EXPECT_FALSE(t.contains("PEDRO NOVO"));  // registered the day after the issue date

    // An unsaved change prints (date in words, body); the number line stays the stored row's.
    form.Botao_AlterarClick();
    form.cdsDados()->field("D_EMISSAO").setValue(QDate(2022, 3, 6));
    form.cdsDados()->field("B_TEXTO").setValue(QStringLiteral("TEXTO NOVO AINDA NAO SALVO"));
    const QString alterado = imprime(form);
    EXPECT_TRUE(alterado.contains("BERLAVIA, 6 de março de 2022.")) << alterado.toStdString();
    EXPECT_TRUE(alterado.contains("TEXTO NOVO AINDA NAO SALVO"));
    EXPECT_TRUE(alterado.contains("Emissão : 05/03/2022"));
    EXPECT_TRUE(alterado.contains("PEDRO NOVO"));  // the signatory of the date on screen
}

TEST_F(ImpressosDocumentos, LetterNumberLineAddresseeAndABodyCutAtItsBox)
{
    QStringList palavras;
    for (int i = 0; i < 900; ++i) palavras << QStringLiteral("PALAVRA%1").arg(i);
    exec("INSERT INTO OFICIOS (IDOFICIO, ANO, D_EMISSAO, I_IDCONTRIBUINTE, DESTINO_EXMO, DESTINO_FUNCAO, DESTINO_NOME, B_TEXTO) "
         "VALUES ('000012', '2022', '2022-03-05', 1, 'Exmo. Sr.', 'Secretário de Obras', 'Carlos Lima', ?)",
         {palavras.join(' ')});
    exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, D_CADASTRO, OFICIO) VALUES "
         "('000001', 'LUIZ OFICIOS', 'CHEFE', '2022-01-01', 'ASSINA')");
    TFrm_Oficios form;
    form.module()->openRow({"000012"});
    const QString t = imprime(form);
    EXPECT_TRUE(temItem("O F Í C I O"));
    EXPECT_TRUE(t.contains("Ofício nº 000012/2022")) << t.toStdString();
    EXPECT_TRUE(t.contains("Exmo. Sr. Secretário de Obras Carlos Lima")) << t.toStdString();
    EXPECT_TRUE(t.contains("Atenciosamente,"));
    EXPECT_TRUE(t.contains("LUIZ OFICIOS"));
    EXPECT_FALSE(t.contains("Declaração :"));
    EXPECT_TRUE(t.contains("PALAVRA0 PALAVRA1"));
    EXPECT_FALSE(t.contains("PALAVRA899"));  // beyond its box
}

TEST_F(ImpressosDocumentos, RequestPrintsTheCNPJOfALegalPersonAndOtherwiseTheCPF)
{
    exec("INSERT INTO REQUERIMENTOS (IDREQUERIMENTO, ANO, D_EMISSAO, I_IDCONTRIBUINTE, B_TEXTO) "
         "VALUES ('000003', '2022', '2022-03-05', 2, 'A LICENCA DE FUNCIONAMENTO.')");
    TFrm_Requerimentos form;
    form.module()->openRow({"000003"});
    const QString j = imprime(form);
    EXPECT_TRUE(temItem("R E Q U E R I M E N T O"));
    EXPECT_TRUE(j.contains("Requerimento : 000003 Ano : 2022 Emissão : 05/03/2022")) << j.toStdString();
    EXPECT_TRUE(j.contains("BETA LTDA CNPJ : 12.345.678/0001-95")) << j.toStdString();
    EXPECT_TRUE(j.contains("Vem requerer de Vossa Excelência o Prefeito de BERLAVIA-AL Exmo. Sr. JOSE PREFEITO :")) << j.toStdString();
    EXPECT_TRUE(j.contains("A LICENCA DE FUNCIONAMENTO."));
    EXPECT_TRUE(j.contains("Nestes Termos, Pede Deferimento"));
    EXPECT_TRUE(j.contains("BETA LTDA 12.345.678/0001-95")) << j.toStdString();  // under the signature line
    EXPECT_TRUE(j.contains("Deferido em :"));
    EXPECT_FALSE(j.contains("999.888.777-66"));

    // The taxpayer on screen, not yet saved: an empty TIPO prints the CPF.
    form.Botao_AlterarClick();
    form.cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);
    const QString f = imprime(form);
    EXPECT_TRUE(f.contains("ANA PESSOA Portador(a) do CPF : 111.444.777-35")) << f.toStdString();
    EXPECT_TRUE(f.contains("Endereço : RUA A, 10"));
    EXPECT_TRUE(f.contains("Bairro : CENTRO Município : BERLAVIA UF : AL")) << f.toStdString();
    EXPECT_TRUE(f.contains("ANA PESSOA 111.444.777-35")) << f.toStdString();

    // An emptied taxpayer code: the message, no preview.
    form.cdsDados()->field("I_IDCONTRIBUINTE").clear();
    pages.clear();
    EXPECT_TRUE(imprime(form).isEmpty());
    EXPECT_TRUE(pages.empty());
    ASSERT_EQ(messages.texts().size(), 1);
}

TEST_F(ImpressosDocumentos, ListsCountTheirRowsAndAlternateTheirColours)
{
    const auto csv = [this](const char* lista) {
        QString caminho;
        onPreview = [&](fw::report::ReportPreview& preview) { caminho = exportFromPreview(preview, fw::report::ExportFormat::Csv, "l.csv"); };
        openList(QString::fromLatin1(lista), QStringLiteral("Lista"));
        QFile file(caminho);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(csv("TFrm_Relatorio63"), (QStringList{QStringLiteral("Declaração;Ano;Data de Emissão"), "T O T A L"}));
    for (int i = 1; i <= 7; ++i)
        exec("INSERT INTO OFICIOS (IDOFICIO, ANO, D_EMISSAO) VALUES (?, '2022', '2022-03-05')", {QString::number(i).rightJustified(6, '0')});
    const QStringList sete = csv("TFrm_Relatorio64");
    ASSERT_EQ(sete.size(), 9);
    EXPECT_EQ(sete[0], "Ofício;Ano;Data de Emissão");
    EXPECT_EQ(sete[1], "000001;2022;05/03/2022");
    EXPECT_EQ(sete.last(), "Total de Registros : 007");
    std::vector<QColor> cores;
    for (const auto& b : pages.at(0).bands)
        if (b.name == "DetailBand1") cores.push_back(b.color);
    ASSERT_GE(cores.size(), 2u);
    EXPECT_EQ(cores[0], fw::report::namedColor(core::CorFaixa1));
    EXPECT_EQ(cores[1], fw::report::namedColor(core::CorFaixa2));

    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
         "INSERT INTO REQUERIMENTOS (IDREQUERIMENTO, ANO) VALUES (LPAD(:I, 6, '0'), '2022'); I = I + 1; END END");
    const QStringList mil = csv("TFrm_Relatorio65");
    EXPECT_EQ(mil.first(), "Requerimento;Ano;Data de Emissão");
    EXPECT_EQ(mil.last(), "Total de Registros : 1.000");
}
