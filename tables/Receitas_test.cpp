#include "core/charges/NomeReceita.h"
#include "core/menu/Selecao.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include "tables/Receitas.h"
#include <QLineEdit>

using core::testing::retype;
using core::testing::type;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

class RevenueAccounts : public core::testing::RecordFormFixture {
protected:
    void account(const QString& code, const QString& name, const QString& para = {})
    {
        dm.KDConnection->execute(
            QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA, RECEITA_PARA) VALUES (:C, :N, :P)"),
            {{"C", code}, {"N", name}, {"P", para.isEmpty() ? QVariant() : QVariant(para)}});
    }
    static QLineEdit* edit(QWidget& form, const char* name) { return form.findChild<QLineEdit*>(name); }
};

}  // namespace

TEST_F(RevenueAccounts, ReceitaParaCopiesTheCodeAtEverySave)
{
    TFrm_Receitas form;
    core::testing::showActive(form);
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);  // opened on 1, a code the mask cannot produce
    form.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), edit(form, "K1"));
    EXPECT_EQ(form.cdsDados()->field("D_CADASTRO").asDate(), QDate::currentDate());
    type(edit(form, "K1"), "111801100");
    type(edit(form, "C2J"), "iptu");
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("RECEITAS", "IDRECEITA = '1.1.1.8.01.1.0.0' AND RECEITA_PARA = IDRECEITA AND RECEITA = 'IPTU' "
                                "AND DIGITADO = '123.456.789-09 - MARIA'"),
              1);

    // A row whose RECEITA_PARA was set apart is put right by the next save.
    account(QStringLiteral("1.1.2.2.01.1.0.0"), QStringLiteral("TAXA"), QStringLiteral("9.9.9.9.99.9.9.9"));
    form.module()->openRow({QStringLiteral("1.1.2.2.01.1.0.0")});
    EXPECT_TRUE(edit(form, "TTTT")->isReadOnly());
    form.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), edit(form, "C2J"));
    EXPECT_TRUE(edit(form, "K1")->isReadOnly());
    EXPECT_TRUE(edit(form, "TTTT")->isReadOnly());
    form.Botao_Salvar->click();
    EXPECT_EQ(count("RECEITAS", "RECEITA_PARA = IDRECEITA"), 2);
}

TEST_F(RevenueAccounts, SaveMessagesOfTheTwoRefusals)
{
    account(QStringLiteral("1.1.1.8.01.1.0.0"), QStringLiteral("IPTU"));
    TFrm_Receitas form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    type(edit(form, "K1"), "111801100");
    type(edit(form, "C2J"), "outra");
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, esse registro já existe, confirme informações!")})
        << core::testing::joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);

    messages.clear();
    retype(edit(form, "K1"), QString());
    form.cdsDados()->field("IDRECEITA").clear();
    form.Botao_Salvar->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(
        QStringLiteral("Atenção, esse registro tem informações confusas, confirme informações ou cancele procedimento!")));
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("RECEITAS"), 1);
}

TEST_F(RevenueAccounts, DeletingNeedsAnAdministrator)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    user(QStringLiteral("0002"), QStringLiteral("PERITO"), QStringLiteral("AVANÇADO"));
    account(QStringLiteral("1.1.1.8.01.1.0.0"), QStringLiteral("IPTU"));
    TFrm_Receitas form;
    form.module()->openRow({QStringLiteral("1.1.1.8.01.1.0.0")});
    form.show();
    authoriseWith(QStringLiteral("2"), QStringLiteral("PERITO"));
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Atenção, este usuário não é ADMINISTRADOR."),
                                             QStringLiteral("Atenção, procedimento não autorizado.")}));
    EXPECT_EQ(count("RECEITAS"), 1);

    messages.clear();
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    EXPECT_EQ(count("RECEITAS"), 0);
}

TEST_F(RevenueAccounts, PickerCopiesTheCodeIntoTheCallersRow)
{
    account(QStringLiteral("1.1.2.2.01.1.0.0"), QStringLiteral("TAXA"));
    fw::data::Query query(dm.KDConnection);
    query.setSql(QStringLiteral("SELECT IDTAXA, ANO, IDRECEITA FROM OUTRASTAXAS WHERE 1 = 0"));
    fw::data::Provider provider(&query);
    ClientDataset taxa(&provider);
    taxa.open();
    taxa.append();
    messages.answer(true);
    QTimer::singleShot(0, &guard, [] {
        auto* form = qobject_cast<TFrm_Receitas*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->module()->openRow({QStringLiteral("1.1.2.2.01.1.0.0")});
        form->Botao_Fechar->click();
    });
    EXPECT_TRUE(core::usaRegistro(QStringLiteral("TFrm_Receitas"), nullptr, taxa, QStringLiteral("IDRECEITA"),
                                  QStringLiteral("IDRECEITA")));
    EXPECT_EQ(taxa["IDRECEITA"].asString(), QStringLiteral("1.1.2.2.01.1.0.0"));
    EXPECT_EQ(core::NomeReceita(taxa["IDRECEITA"].asString()), QStringLiteral("TAXA"));
}

TEST_F(RevenueAccounts, NameLookUpBindsTheCode)
{
    account(QStringLiteral("1.1.1.8.01.1.0.0"), QStringLiteral("IPTU"));
    struct Case {
        const char* code;
        const char* name;
    } cases[] = {{"1.1.1.8.01.1.0.0", "IPTU"}, {"1.1.1.8.01.1.0.9", ""}, {"x' OR '1'='1", ""}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(core::NomeReceita(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;
}

// The dialogs' picker: the register opens browsing, the question is always asked with Yes preselected, and Yes
// gives the shown account (empty texts when none is shown) while No gives nothing.
TEST_F(RevenueAccounts, DialogPickerGivesTheShownAccountOnYesAndNothingOnNo)
{
    account(QStringLiteral("1.1.2.1.01.1.1.9"), QStringLiteral("TAXA DE EXEMPLO"));
    const struct {
        bool mostraConta;
        bool sim;
        std::optional<QStringList> esperado;
    } casos[] = {
        {true, true, QStringList{QStringLiteral("1.1.2.1.01.1.1.9"), QStringLiteral("TAXA DE EXEMPLO")}},
        {false, true, QStringList{QString(), QString()}},
        {true, false, std::nullopt},
    };
    for (const auto& caso : casos) {
        messages.clear();
        messages.answer(caso.sim);
        bool pesquisaVisivel = false;
        QTimer::singleShot(0, &guard, [&] {
            auto* form = qobject_cast<TFrm_Receitas*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            pesquisaVisivel = form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabPesquisaS));
            if (caso.mostraConta) form->module()->openRow({QStringLiteral("1.1.2.1.01.1.1.9")});
            form->Botao_Fechar->click();
        });
        EXPECT_EQ(core::escolheRegistro(QStringLiteral("TFrm_Receitas"), nullptr, {QStringLiteral("IDRECEITA"), QStringLiteral("RECEITA")}),
                  caso.esperado);
        EXPECT_TRUE(pesquisaVisivel);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.last(), QStringLiteral("Deseja usar registro incluido ou selecionado ?"));
        EXPECT_EQ(messages.messages().back().preselected, fw::Button::Yes);
    }
}
