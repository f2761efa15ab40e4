// Fair activities and inscriptions: numbering, the memo and name rules, searches, the taxpayer's documents, the
// fee buttons' refusals, and what a deletion keeps.
#include "core/testing/RecordFormFixture.h"
#include "fairs/Feira_Atividades.h"
#include "fairs/Feira_Inscricao.h"
#include "fairs/Feira_Taxas.h"
#include "framework/forms/SearchPages.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::retype;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");

class Cadastros : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        user("0001", "SENHA", "AVANÇADO");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ) VALUES (2, 'MERCADO LTDA', '11.222.333/0001-81')");
    }
    void atividade(int codigo, const QString& nome = QStringLiteral("HORTIFRUTI"))
    {
        exec("INSERT INTO FEIRA_ATIVIDADES (I_ATIVIDADE, ATIVIDADE, B_DETALHEATIVIDADE) VALUES (:C, :N, 'VENDA')",
             {{"C", codigo}, {"N", nome}});
    }
    void inscricao(const QString& id, int atividade = 1)
    {
        exec("INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, D_FIMATIVIDADES, I_ATIVIDADE) "
             "VALUES (:ID, 1, '2024-01-01', '2024-12-31', :A)",
             {{"ID", id}, {"A", atividade}});
    }
    void taxa(const char* tabela, const QString& id, const QString& parcela, bool paga)
    {
        exec(QStringLiteral("INSERT INTO %1 (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                            "VALUES (:ID, :P, '2024', 10, 10, '2024-03-10', :PG)")
                 .arg(QLatin1String(tabela)),
             {{"ID", id}, {"P", parcela}, {"PG", paga ? QVariant(QDate(2024, 3, 1)) : QVariant()}});
    }
    void exclui(fw::forms::RecordForm& f, std::initializer_list<bool> respostas)
    {
        authoriseWith("0001", "SENHA");
        for (bool r : respostas) messages.answer(r);
        f.Botao_Excluir->click();
    }
};

TEST_F(Cadastros, ActivityCodesNameAndDescription)
{
    for (int c : {1, 2, 7}) atividade(c);
    TFrm_Feira_Atividades f;
    core::testing::showActive(f);
    EXPECT_EQ(f.windowTitle(), "Feira - Atividades");
    EXPECT_EQ(f.cdsDados()->field("I_ATIVIDADE").asInteger(), 1);
    EXPECT_EQ(shown(f, "ddd"), "000001");

    f.Botao_NovoClick();
    EXPECT_EQ(shown(f, "ddd"), "000008");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C100J"));
    retype(control(f, "C100J"), "feira");
    auto* memo = static_cast<QPlainTextEdit*>(control(f, "C200J"));
    EXPECT_FALSE(memo->isReadOnly());
    memo->setPlainText(QString::fromUtf8("  \r\n\t \x01\n  "));
    f.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), kObrigatorio);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);
    memo->setPlainText("Venda de Frutas\nE verduras");
    messages.clear();
    f.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(scalar("SELECT ATIVIDADE FROM FEIRA_ATIVIDADES WHERE I_ATIVIDADE = 8").toString(), "FEIRA");
    EXPECT_EQ(scalar("SELECT CAST(B_DETALHEATIVIDADE AS VARCHAR(100)) FROM FEIRA_ATIVIDADES WHERE I_ATIVIDADE = 8").toString(),
              "Venda de Frutas\nE verduras");
    EXPECT_TRUE(memo->isReadOnly());

    // 7 and 8 deleted (no inscription names them): the freed greatest code comes back, the gap stays.
    for (int c : {8, 7}) {
        f.module()->openRow({c});
        f.Botao_AtivaDesativa->click();
        exclui(f, {true});
    }
    EXPECT_EQ(count("FEIRA_ATIVIDADES"), 2) << core::testing::joined(messages.texts());
    f.Botao_NovoClick();
    EXPECT_EQ(shown(f, "ddd"), "000003");
    f.Botao_CancelarClick();
}

TEST_F(Cadastros, ActivityNamedByAnInscriptionIsNotDeleted)
{
    atividade(1);
    atividade(2, "PEIXES");
    inscricao("000001", 2);
    TFrm_Feira_Atividades f;
    f.module()->openRow({2});
    exclui(f, {true});
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\nA atividade é usada por 1 inscrição(ões) da feira.");
    EXPECT_EQ(count("FEIRA_ATIVIDADES", "I_ATIVIDADE = 2"), 1);

    // The simple search goes by what is typed, the name in capitals.
    exec("UPDATE FEIRA_ATIVIDADES SET ATIVIDADE = 'peixes frescos' WHERE I_ATIVIDADE = 2");
    auto* page = f.TabPesquisaS;
    f.PageControl1->setCurrentWidget(page);
    page->DBGrid1TitleClick(1);
    page->Procura->setText("PEI");
    page->ProcuraChange();
    EXPECT_EQ(f.module()->cdsPesquisa->field("ATIVIDADE").asString(), "PEIXES FRESCOS");
    EXPECT_EQ(page->normalised("I_ATIVIDADE", "2"), "2");
}

TEST_F(Cadastros, InscriptionNumbersSearchAndTheTaxpayersDocuments)
{
    atividade(1);
    for (int i = 1; i <= 9; ++i) inscricao(QStringLiteral("00000%1").arg(i));
    inscricao("000012");
    exec("DELETE FROM FEIRA_INSCRICAO WHERE IDINSCRICAO = '000012'");
    TFrm_Feira_Inscricao f;
    core::testing::showActive(f);
    EXPECT_EQ(f.windowTitle(), "Feira - Inscrições");
    EXPECT_EQ(f.cdsDados()->field("IDINSCRICAO").asString(), "000001");
    EXPECT_EQ(shown(f, "DBEdit5"), "111.444.777-35");

    f.Botao_NovoClick();
    EXPECT_EQ(shown(f, "ddd"), "000010");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C21J"));
    // Typing order: start, end, taxpayer code and name, activity code and name.
    const char* ordem[] = {"C21J", "C2J", "C1J", "C90J", "C3J", "C91J"};
    for (int i = 1; i < 6; ++i) EXPECT_EQ(control(f, ordem[i - 1])->nextInFocusChain(), control(f, ordem[i])) << ordem[i];

    ClientDataset& row = *f.cdsDados();
    row["I_IDCONTRIBUINTE"] = 2;  // a company: only the CNPJ
    EXPECT_TRUE(row["CPF_CONTRIBUINTE"].isNull());
    EXPECT_EQ(row["CNPJ_CONTRIBUINTE"].asString(), "11.222.333/0001-81");
    row["I_IDCONTRIBUINTE"] = QVariant();  // emptied: both empty
    EXPECT_TRUE(row["CNPJ_CONTRIBUINTE"].isNull());
    row["I_IDCONTRIBUINTE"] = 1;
    EXPECT_EQ(row["CPF_CONTRIBUINTE"].asString(), "111.444.777-35");
    row["I_ATIVIDADE"] = 1;
    row["D_INICIOATIVIDADES"] = QDate(2024, 6, 1);
    row["D_FIMATIVIDADES"] = QDate(2024, 5, 1);  // before the start: kept as the clerk typed it
    f.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("FEIRA_INSCRICAO", "IDINSCRICAO = '000010' AND I_IDCONTRIBUINTE = 1 AND D_FIMATIVIDADES = '2024-05-01'"), 1);

    inscricao("000012");
    auto* page = f.TabPesquisaS;
    f.PageControl1->setCurrentWidget(page);
    page->DBGrid1TitleClick(0);
    page->Procura->setText("12");
    page->ProcuraChange();
    EXPECT_EQ(f.module()->cdsPesquisa->field("IDINSCRICAO").asString(), "000012");
    page->DBGrid1DblClick();
    EXPECT_EQ(row["IDINSCRICAO"].asString(), "000012");
}

TEST_F(Cadastros, FeeButtonsRefuseWhileTypingOrWithoutAnInscription)
{
    atividade(1);
    TFrm_Feira_Inscricao f;
    f.Botao_AtivaDesativa->click();
    for (QPushButton* b : {f.BitBtn5, f.BitBtn6, f.BitBtn7}) {
        messages.clear();
        b->click();
        EXPECT_EQ(messages.last(), "Atenção, primeiro selecione ou cadastre algum Registro!") << b->objectName().toStdString();
    }
    EXPECT_EQ(f.BitBtn5->text(), "A&bate de Animais");
    EXPECT_EQ(f.BitBtn6->text(), "&Metros");
    EXPECT_EQ(f.BitBtn7->text(), "&Tarimba");
    f.Botao_NovoClick();
    messages.clear();
    f.BitBtn6->click();
    EXPECT_EQ(messages.last(), "Atenção, primeiro conclua digitação!");
    f.Botao_CancelarClick();

    // A saved inscription: the button opens its fee form, which fits the screen.
    inscricao("000004");
    f.module()->openRow({"000004"});
    f.Botao_AtivaDesativa->click();
    QString aberto;
    QSize tamanho;
    quandoAparecer<TFrm_Feira_Taxa>([&](TFrm_Feira_Taxa& taxa) {
        aberto = taxa.windowTitle();
        tamanho = taxa.size();
        taxa.Botao_Fechar->click();
    });
    f.BitBtn7->click();
    EXPECT_EQ(aberto, "Tarimba");
    EXPECT_EQ(core::InscricaoSelecionada, "000004");
    EXPECT_LE(tamanho.width(), 1366);
    EXPECT_LE(tamanho.height(), 740);
}

TEST_F(Cadastros, DeletingAnInscriptionKeepsPaidFeesAndAsksForOpenOnes)
{
    atividade(1);
    inscricao("000001");
    inscricao("000002");
    taxa("FEIRA_ABATE", "000001", "001", true);
    taxa("FEIRA_ABATE", "000002", "001", false);
    taxa("FEIRA_METROS", "000002", "001", false);
    TFrm_Feira_Inscricao f;
    f.Botao_AtivaDesativa->click();
    exclui(f, {true});
    EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\r\rA inscrição tem 1 taxa(s) paga(s).");
    EXPECT_EQ(count("FEIRA_INSCRICAO", "IDINSCRICAO = '000001'"), 1);

    f.module()->openRow({"000002"});
    messages.clear();
    exclui(f, {true, false});
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text,
              "A inscrição tem 2 taxa(s) em aberto, que serão excluídas com ela.\r\rConfirma a exclusão ?");
    EXPECT_EQ(messages.messages()[1].preselected, fw::Button::No);
    EXPECT_EQ(count("FEIRA_INSCRICAO", "IDINSCRICAO = '000002'") + count("FEIRA_ABATE", "IDINSCRICAO = '000002'") +
                  count("FEIRA_METROS", "IDINSCRICAO = '000002'"),
              3);

    exclui(f, {true, true});
    EXPECT_EQ(count("FEIRA_INSCRICAO", "IDINSCRICAO = '000002'") + count("FEIRA_ABATE", "IDINSCRICAO = '000002'") +
                  count("FEIRA_METROS", "IDINSCRICAO = '000002'"),
              0);
}

}  // namespace
