// Declarations, letters and requests: numbering, defaults, the body text, the taxpayer, the search pages,
// deleting, and printing from the popup.
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "core/testing/RecordFormFixture.h"
#include "documents/Documentos.h"
#include "framework/forms/SearchPages.h"
#include "framework/report/Preview.h"
#include <QAction>
#include <QPlainTextEdit>
#include <memory>

using documents::FormularioDocumento;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");

class DocumentosOficiais : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::DefineHoje(QDate(2022, 3, 5));
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ, TIPO) VALUES (2, 'BETA', '12.345.678/0001-95', 'J')");
        anterior = fw::report::ReportPreview::setInterceptor([this](fw::report::ReportPreview& p) { previas << p.report().title; });
    }
    void TearDown() override
    {
        fw::report::ReportPreview::setInterceptor(anterior);
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    // A new document of taxpayer 1 with its body, saved through the form.
    void escreve(FormularioDocumento& form, const QString& texto = QStringLiteral("TEXTO"))
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        row["B_TEXTO"] = texto;
        form.Botao_SalvarClick();
    }

    QStringList previas;
    fw::report::ReportPreview::Interceptor anterior;
};

struct Especie {
    const char *classe, *tabela, *chave, *nome, *titulo;
};
const Especie kEspecies[] = {
    {"TFrm_Declaracoes", "DECLARACOES", "IDDECLARACAO", "Declaração", "Declarações"},
    {"TFrm_Oficios", "OFICIOS", "IDOFICIO", "Ofício", "Ofícios"},
    {"TFrm_Requerimentos", "REQUERIMENTOS", "IDREQUERIMENTO", "Requerimento", "Requerimentos"},
};

std::unique_ptr<FormularioDocumento> abre(const char* classe)
{
    return std::unique_ptr<FormularioDocumento>(
        qobject_cast<FormularioDocumento*>(core::FeatureRegistry::create(QString::fromLatin1(classe), nullptr)));
}

}  // namespace

TEST_F(DocumentosOficiais, NumbersRunOnOverTheYearsAndTheNumberDrawnAtTheSaveIsStored)
{
    for (const Especie& e : kEspecies) {
        SCOPED_TRACE(e.classe);
        core::AnoTrabalho = "2022";
        auto form = abre(e.classe);
        ASSERT_TRUE(form);
        form->Botao_NovoClick();
        EXPECT_EQ(shown(*form, "ddd"), "000001");
        const ClientDataset& row = *form->cdsDados();
        EXPECT_EQ(row.field("ANO").asString(), "2022");
        EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate(2022, 3, 5));
        EXPECT_EQ(row.field("DIGITADO").asString(), "123.456.789-09 - MARIA");
        form->Botao_CancelarClick();

        exec(QStringLiteral("INSERT INTO %1 (%2, ANO) VALUES ('000009', '2021')").arg(e.tabela, e.chave));
        core::AnoTrabalho = "2023";  // a new working year continues the numbers
        form->Botao_NovoClick();
        EXPECT_EQ(row.field(e.chave).asString(), "000010");
        EXPECT_EQ(row.field("ANO").asString(), "2023");
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO) VALUES ('000010', '2023')").arg(e.tabela, e.chave));  // another workstation
        form->cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);
        form->cdsDados()->field("B_TEXTO").setValue(QStringLiteral("PRIMEIRA LINHA\nSEGUNDA LINHA"));
        form->Botao_SalvarClick();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        EXPECT_EQ(scalar(QStringLiteral("SELECT ANO FROM %1 WHERE %2 = '000011'").arg(e.tabela, e.chave)).toString(), "2023");
        EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(B_TEXTO AS VARCHAR(100)) FROM %1 WHERE %2 = '000011'").arg(e.tabela, e.chave)).toString(),
                  "PRIMEIRA LINHA\nSEGUNDA LINHA");

        exec(QStringLiteral("INSERT INTO %1 (%2, ANO) VALUES ('999999', '2020')").arg(e.tabela, e.chave));
        messages.clear();
        form->Botao_NovoClick();  // past six digits: refused, nothing inserted
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.last().contains("1000000")) << messages.last().toStdString();
        EXPECT_EQ(form->cdsDados()->state(), State::Browse);
        messages.clear();
    }
}

TEST_F(DocumentosOficiais, ANewLetterIsAddressedToExmoSrAndABlankBodyStopsTheSave)
{
    TFrm_Oficios form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C21J"));
    EXPECT_EQ(shown(form, "C22"), "Exmo. Sr.");
    EXPECT_TRUE(shown(form, "C21").isEmpty());
    form.cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);

    auto* memo = static_cast<QPlainTextEdit*>(control(form, "C100J"));
    memo->setFocus();
    core::testing::type(memo, "  ");
    core::testing::key(memo, Qt::Key_Return, "\r");  // Enter adds a line there
    EXPECT_EQ(QApplication::focusWidget(), memo);
    core::testing::type(memo, " ");
    EXPECT_EQ(memo->toPlainText(), "  \n ");
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("OFICIOS"), 0);

    core::testing::type(memo, "A");
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("OFICIOS", "DESTINO_EXMO = 'Exmo. Sr.'"), 1);

    // Enter elsewhere moves on; the mandatory fields in their order.
    form.Botao_NovoClick();
    form.cdsDados()->field("D_EMISSAO").clear();
    form.cdsDados()->field("B_TEXTO").setValue("X");
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    form.cdsDados()->field("I_IDCONTRIBUINTE").setValue(1);  // a blank masked date passes
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("OFICIOS", "D_EMISSAO IS NULL"), 1);
}

TEST_F(DocumentosOficiais, TheTextColumnIsCarriedUntouchedAndTheTaxpayerLookUpFollowsTheCode)
{
    exec("INSERT INTO DECLARACOES (IDDECLARACAO, ANO, D_EMISSAO, I_IDCONTRIBUINTE, DECLARACAO, B_TEXTO) "
         "VALUES ('000001', '2021', '2021-06-01', 1, 'TEXTO ANTIGO', 'CORPO')");
    TFrm_Declaracoes form;
    EXPECT_EQ(shown(form, "ddd"), "000001");  // opens on the first document
    EXPECT_EQ(shown(form, "TTTT"), "111.444.777-35");
    form.Botao_AlterarClick();
    ClientDataset& row = *form.cdsDados();
    row["I_IDCONTRIBUINTE"] = 2;
    EXPECT_TRUE(row.field("CPF").isNull());
    EXPECT_EQ(row.field("CNPJ").asString(), "12.345.678/0001-95");
    row["I_IDCONTRIBUINTE"] = QVariant();  // emptied: no look-up, no error
    EXPECT_TRUE(row.field("CNPJ").isNull());
    EXPECT_TRUE(messages.texts().isEmpty());
    row["I_IDCONTRIBUINTE"] = 2;
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("DECLARACOES", "DECLARACAO = 'TEXTO ANTIGO' AND I_IDCONTRIBUINTE = 2 AND ALTERADO = '123.456.789-09 - MARIA'"), 1);
}

TEST_F(DocumentosOficiais, SearchPagesCaptionsAndTheDeletionUnderAnAdvancedUser)
{
    for (const Especie& e : kEspecies) {
        SCOPED_TRACE(e.classe);
        auto form = abre(e.classe);
        EXPECT_EQ(form->windowTitle().section(' ', 0, 0), QString::fromUtf8(e.titulo));
        EXPECT_EQ(form->AlvardeConstruo1->text(), QString::fromUtf8(e.nome));
        QStringList titulos;
        for (int i = 0; i < 6; ++i) titulos << form->TabPesquisaS->DBGrid1->columnTitle(i);
        EXPECT_EQ(titulos, (QStringList{"Contribuinte", "CPF", "CNPJ", QString::fromUtf8(e.nome), "Ano", "Dt.Emissão"}));
        EXPECT_EQ(form->TabPesquisaC->DBGrid2->columnTitle(0), QString::fromUtf8(e.nome));
        EXPECT_EQ(form->TabPesquisaC->DBGrid2->columnTitle(2), "Data de Emissão");
        EXPECT_EQ(form->TabPesquisaS->normalised(e.chave, "12"), "000012");
        EXPECT_EQ(form->TabPesquisaS->normalised("CPF", "123"), "123");
        EXPECT_TRUE(core::FeatureRegistry::has(e.classe));
        EXPECT_LE(form->sizeHint().height(), 740);
        EXPECT_LE(form->sizeHint().width(), 1366);
    }
    exec("INSERT INTO REQUERIMENTOS (IDREQUERIMENTO, ANO) VALUES ('000001', '2022')");
    user("0002", "AV", "AVANÇADO");
    TFrm_Requerimentos form;
    authoriseWith("0002", "AV");
    messages.answer(true);
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("REQUERIMENTOS"), 0);
}

TEST_F(DocumentosOficiais, PrintsInEveryStateButARequestNeedsItsTaxpayer)
{
    for (const Especie& e : kEspecies) {
        SCOPED_TRACE(e.classe);
        auto form = abre(e.classe);
        previas.clear();
        messages.clear();
        if (QString(e.classe) != "TFrm_Requerimentos") {  // an empty table: the document's frame, no error
            form->AlvardeConstruo1->trigger();
            EXPECT_EQ(previas.size(), 1);
            EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
            previas.clear();
        }
        form->Botao_NovoClick();  // not yet saved
        form->AlvardeConstruo1->trigger();
        if (QString(e.classe) == "TFrm_Requerimentos") {
            EXPECT_TRUE(previas.isEmpty());
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.last().contains("contribuinte")) << messages.last().toStdString();
            form->cdsDados()->field("I_IDCONTRIBUINTE").setValue(2);
            form->AlvardeConstruo1->trigger();
        }
        EXPECT_EQ(previas.size(), 1);
        form->Botao_CancelarClick();
    }
}

TEST_F(DocumentosOficiais, TheDocumentsMenuOpensTheThreeForms)
{
    for (const Especie& e : kEspecies) {
        const core::menu::MenuItem* item = nullptr;
        for (const auto& i : core::menu::menuItems())
            if (i.caption == QString::fromUtf8(e.nome)) item = &i;
        ASSERT_NE(item, nullptr) << e.nome;
        EXPECT_TRUE(core::menu::isAvailable(*item)) << e.nome;
    }
}
