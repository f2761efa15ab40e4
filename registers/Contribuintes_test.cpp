#include "core/menu/Selecao.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/Typing.h"
#include "registers/Contribuintes.h"
#include <QRegularExpression>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

using namespace core::testing;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QString kNaoAutorizado = QStringLiteral("Atenção, procedimento não autorizado.");
const QString kNemAdministrador = QStringLiteral("Atenção, procedimento não autorizado(nem mesmo para o Administrador)");
const QString kSemCPF =
    QStringLiteral("Contribuinte Pessoa Física sem CPF, deseja solicitar autorização ao ADMINISTRADOR ?");
const QString kSemCNPJ =
    QStringLiteral("Contribuinte Pessoa Jurídica sem CNPJ, deseja solicitar autorização ao ADMINISTRADOR ?");
const QString kCPFDuplicado =
    QStringLiteral("Contribuinte Pessoa Física com CPF já cadastrado, deseja solicitar autorização ao ADMINISTRADOR ?");
const QString kCNPJDuplicado = QStringLiteral(
    "Contribuinte Pessoa Jurídica com CNPJ já cadastrado, deseja solicitar autorização ao ADMINISTRADOR ?");

class TaxpayerForm : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::CEPPrefeitura = QStringLiteral("57000-000");
        core::BairroPrefeitura = QStringLiteral("CENTRO");
        core::CidadePrefeitura = QStringLiteral("BERLAVIA");
        core::UFPrefeitura = QStringLiteral("AL");
        user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    }
    void taxpayer(int id, const QString& name, const QString& cpf, const QString& cnpj = {},
                  const QString& tipo = QStringLiteral("F"))
    {
        dm.KDConnection->execute(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) "
                                                "VALUES (:ID, :NOME, :TIPO, :CPF, :CNPJ)"),
                                 {{"ID", id}, {"NOME", name}, {"TIPO", tipo},
                                  {"CPF", cpf.isEmpty() ? QVariant() : QVariant(cpf)},
                                  {"CNPJ", cnpj.isEmpty() ? QVariant() : QVariant(cnpj)}});
    }
    QWidget* c(TFrm_Contribuintes& form, const char* name) { return form.findChild<QWidget*>(name); }
    // A new natural person named and with this CPF typed, ready to save.
    void novo(TFrm_Contribuintes& form, const QString& cpf, const QString& cnpj = {})
    {
        form.Botao_Novo->click();
        typeAndLeave(c(form, "C1J"), QStringLiteral("fulano"), c(form, "C5"));
        if (!cpf.isEmpty()) typeAndLeave(c(form, "C3"), cpf, c(form, "C5"));
        if (!cnpj.isEmpty()) typeAndLeave(c(form, "C4"), cnpj, c(form, "C5"));
    }
};

}  // namespace

TEST_F(TaxpayerForm, NewTaxpayerTakesKeyTypeCandidateDateAndTheOrganisationsAddress)
{
    TFrm_Contribuintes form;
    showActive(form);
    form.Botao_Novo->click();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row["I_IDCONTRIBUINTE"].asInteger(), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(c(form, "ddd"))->text(), QStringLiteral("000001"));
    EXPECT_EQ(row["TIPO"].asString(), "F");
    EXPECT_EQ(row["CANDIDATO"].asString(), "N");
    EXPECT_EQ(row["D_CADASTRO"].asDate(), QDate::currentDate());
    EXPECT_EQ(row["BAIRRO"].asString(), "CENTRO");
    EXPECT_EQ(row["CIDADE"].asString(), "BERLAVIA");
    EXPECT_EQ(row["UF"].asString(), "AL");
    EXPECT_EQ(row["CEP"].asString(), "57000-000");
    EXPECT_EQ(QApplication::focusWidget(), c(form, "C1J"));
    form.Botao_Cancelar->click();

    taxpayer(41, "A", "529.982.247-25");
    form.Botao_Novo->click();
    EXPECT_EQ(row["I_IDCONTRIBUINTE"].asInteger(), 42);
}

// "Candidato/Direção Partidária?" follows the row's state as the other fields do: while the row is only browsed it
// is a read-only box (silver, passed by Tab and clicks); while a row is typed it is picked from as designed.
TEST_F(TaxpayerForm, TheCandidateListIsAReadOnlyBoxWhileTheRowIsBrowsed)
{
    taxpayer(1, "A", "529.982.247-25");
    TFrm_Contribuintes form;
    showActive(form);
    auto* candidato = static_cast<fw::ui::DBComboBox*>(c(form, "DBComboBox1"));
    const QComboBox asDesigned;
    const struct {
        const char* state;
        QPushButton* TFrm_Contribuintes::*button;
        bool readOnly;
    } cases[] = {{"browsing", nullptr, true},
                 {"inserting", &TFrm_Contribuintes::Botao_Novo, false},
                 {"browsing again", &TFrm_Contribuintes::Botao_Cancelar, true},
                 {"editing", &TFrm_Contribuintes::Botao_Alterar, false}};
    for (const auto& s : cases) {
        SCOPED_TRACE(s.state);
        if (s.button) (form.*s.button)->click();
        EXPECT_EQ(candidato->isReadOnlyState(), s.readOnly);
        EXPECT_EQ(candidato->palette().color(QPalette::Button), s.readOnly ? fw::ui::CorBloqueado : asDesigned.palette().color(QPalette::Button));
        EXPECT_EQ(candidato->focusPolicy(), s.readOnly ? Qt::NoFocus : asDesigned.focusPolicy());
        if (s.readOnly) {
            QTest::mouseClick(candidato, Qt::LeftButton);
            EXPECT_NE(QApplication::focusWidget(), candidato);
        }
    }
}

TEST_F(TaxpayerForm, IdentityNumbersAreCheckedWhenTheEditIsLeft)
{
    TFrm_Contribuintes form;
    showActive(form);
    form.Botao_Novo->click();
    const ClientDataset& row = *form.cdsDados();
    struct Case {
        const char* edit;
        QString typed;
        QString stored;
        QStringList messages;
    } cases[] = {
        {"C3", "52998224725", "529.982.247-25", {}},
        {"C3", "52998224724", "", {"CPF incorreto!"}},
        {"C3", "5299822", "", {"CPF incorreto!"}},  // incomplete
        {"C4", "11222333000181", "11.222.333/0001-81", {}},
        {"C4", "1122233300", "", {"CNPJ incorreto!"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        messages.clear();
        QWidget* edit = c(form, k.edit);
        retype(edit, k.typed);
        EXPECT_TRUE(messages.texts().isEmpty()) << "no check while typing";
        c(form, "C5")->setFocus();
        EXPECT_EQ(joined(messages.texts()), joined(k.messages));
        EXPECT_EQ(row[k.edit == QLatin1String("C3") ? "CPF" : "CNPJ"].asString(), k.stored);
        if (k.stored.isEmpty()) {
            // The refused number keeps the focus until the clerk mends it.
            EXPECT_EQ(QApplication::focusWidget(), edit);
            messages.clear();
            typeAndLeave(edit, QString(), c(form, "C5"));
            EXPECT_TRUE(messages.texts().isEmpty()) << "an emptied number is not checked";
        }
    }
    // Letters never reach the number edits.
    messages.clear();
    typeAndLeave(c(form, "C3"), QStringLiteral("ab"), c(form, "C5"));
    EXPECT_TRUE(row["CPF"].isNull());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TaxpayerForm, DuplicateNumbersAreWarnedWhileEditingOnly)
{
    taxpayer(1, "JOSE", "529.982.247-25", "11.222.333/0001-81", "J");
    TFrm_Contribuintes form;
    showActive(form);
    c(form, "C3")->setFocus();
    c(form, "C5")->setFocus();
    EXPECT_TRUE(messages.texts().isEmpty()) << "leaving the CPF edit while browsing runs no look-up";

    form.Botao_Novo->click();
    typeAndLeave(c(form, "C3"), QStringLiteral("52998224725"), c(form, "C5"));
    typeAndLeave(c(form, "C4"), QStringLiteral("11222333000181"), c(form, "C5"));
    EXPECT_EQ(joined(messages.texts()), joined((QStringList{"Atenção, CPF já cadastrado", "Atenção, CNPJ já cadastrada"})));
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);

    // The row's own numbers are not duplicates of itself.
    form.Botao_Cancelar->click();
    messages.clear();
    form.Botao_Alterar->click();
    typeAndLeave(c(form, "C3"), QStringLiteral("52998224725"), c(form, "C5"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(TaxpayerForm, PersonWithoutItsNumberNeedsTheAdministrator)
{
    struct Case {
        const char* name;
        int client;
        QString tipo;
        bool yes;
        QString code;  // the administrator's answer; empty: no dialog expected or cancelled
        QStringList texts;
        int dialogs;
        bool saved;
    } cases[] = {
        {"No refuses", 1, "F", false, "", {kSemCPF, kNaoAutorizado}, 0, false},
        {"granted saves", 1, "F", true, "1", {kSemCPF}, 1, true},
        {"cancelled dialog refuses", 1, "F", true, "", {kSemCPF, kNaoAutorizado}, 1, false},
        {"client 21 refuses at once", 21, "F", true, "", {kSemCPF, kNemAdministrador}, 0, false},
        {"legal person without CNPJ", 1, "J", true, "1", {kSemCNPJ}, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dm.KDConnection->execute(QStringLiteral("DELETE FROM CONTRIBUINTES"));
        messages.clear();
        dialogsShown = 0;
        core::CodigoCliente = k.client;
        TFrm_Contribuintes form;
        showActive(form);
        novo(form, {});
        if (k.tipo == QLatin1String("J")) (*form.cdsDados())["TIPO"] = QStringLiteral("J");
        messages.answer(k.yes);
        authoriseWith(k.code, QStringLiteral("CHEFE"));
        form.Botao_Salvar->click();
        EXPECT_EQ(joined(messages.texts()), joined(k.texts));
        EXPECT_EQ(messages.messages().front().preselected, fw::Button::Yes);
        EXPECT_EQ(dialogsShown, k.dialogs);
        EXPECT_EQ(count("CONTRIBUINTES"), k.saved ? 1 : 0);
        EXPECT_EQ(form.cdsDados()->state(), k.saved ? State::Browse : State::Insert);
        EXPECT_FALSE(core::AutorizacaoConcedida);
    }
}

TEST_F(TaxpayerForm, NumberOfAnotherTaxpayerNeedsTheAdministrator)
{
    struct Case {
        const char* name;
        int client;
        QString cpf, cnpj;
        QString code;
        QStringList texts;
        int dialogs;
        bool saved;
    } cases[] = {
        {"CPF, granted", 1, "529.982.247-25", "", "1", {kCPFDuplicado}, 1, true},
        {"CPF, client 0 refuses at once", 0, "529.982.247-25", "", "", {kCPFDuplicado, kNemAdministrador}, 0, false},
        {"CPF, client 21 asks the dialog", 21, "529.982.247-25", "", "1", {kCPFDuplicado}, 1, true},
        {"CNPJ of a natural person, client 21 refuses", 21, "123.456.789-09", "11.222.333/0001-81", "",
         {kCNPJDuplicado, kNemAdministrador}, 0, false},
        {"CNPJ, client 0 asks the dialog", 0, "123.456.789-09", "11.222.333/0001-81", "1", {kCNPJDuplicado}, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dm.KDConnection->execute(QStringLiteral("DELETE FROM CONTRIBUINTES"));
        taxpayer(1, "JOSE", "529.982.247-25", "11.222.333/0001-81", "J");
        core::CodigoCliente = k.client;
        TFrm_Contribuintes form;
        showActive(form);
        novo(form, k.cpf, k.cnpj);
        messages.clear();
        dialogsShown = 0;
        messages.answer(true);
        authoriseWith(k.code, QStringLiteral("CHEFE"));
        form.Botao_Salvar->click();
        EXPECT_EQ(joined(messages.texts()), joined(k.texts));
        EXPECT_EQ(dialogsShown, k.dialogs);
        EXPECT_EQ(count("CONTRIBUINTES"), k.saved ? 2 : 1);
    }
}

TEST_F(TaxpayerForm, UnchangedRowAndElevenDigitCPFAreNoDuplicates)
{
    taxpayer(1, "JOSE", "529.982.247-25");
    taxpayer(2, "ANTIGO", "12345678909");
    taxpayer(3, "OUTRO ANTIGO", "12345678909");
    TFrm_Contribuintes form;
    showActive(form);
    form.Botao_Alterar->click();
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);

    // An imported CPF without punctuation counts as no CPF: only the missing-CPF question, no duplicate one.
    form.module()->openRow({2});
    form.Botao_Alterar->click();
    messages.answer(true);
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    form.Botao_Salvar->click();
    EXPECT_EQ(joined(messages.texts()), joined(QStringList{kSemCPF}));
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
}

// Alterar enters the name as the window's opening or Tab would: selected, so what is typed replaces it, whether the
// keys come after the form is ready or were typed ahead of it.
TEST_F(TaxpayerForm, AlterarEntersTheNameReadyToBeTypedOver)
{
    taxpayer(1, "JOSE", "529.982.247-25");
    TFrm_Contribuintes form;
    showActive(form);
    form.Botao_Alterar->click();
    auto* nome = qobject_cast<QLineEdit*>(c(form, "C1J"));
    ASSERT_TRUE(nome);
    ASSERT_EQ(QApplication::focusWidget(), nome);
    EXPECT_EQ(nome->selectedText(), QStringLiteral("JOSE"));
    QTest::keyClicks(nome, QStringLiteral("MARIA"));
    form.Botao_Salvar->click();
    EXPECT_EQ(form.cdsDados()->field("CONTRIBUINTE").asString().toStdString(), "MARIA");
}

TEST_F(TaxpayerForm, SimpleSearchMasksCPFAndCNPJ)
{
    taxpayer(1, "A", "987.654.321-00", "13.000.000/0001-33", "J");
    taxpayer(2, "B", "123.456.789-09", "09.876.543/0001-41", "J");
    taxpayer(3, "C", "450.000.000-30", "12.345.678/0001-95", "J");
    TFrm_Contribuintes form;
    showActive(form);
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    const ClientDataset& list = *form.module()->cdsPesquisa;
    EXPECT_EQ(page->DBGrid1->columnTitle(0), QStringLiteral("Código"));
    EXPECT_EQ(list["I_IDCONTRIBUINTE"].displayText(), QStringLiteral("000001"));
    page->DBGrid1TitleClick(3);
    type(page->Procura, QStringLiteral("12"));
    EXPECT_EQ(list["I_IDCONTRIBUINTE"].asInteger(), 3);
    page->DBGrid1TitleClick(2);
    type(page->Procura, QStringLiteral("123"));
    EXPECT_EQ(list["I_IDCONTRIBUINTE"].asInteger(), 2);
    page->DBGrid1TitleClick(0);
    type(page->Procura, QStringLiteral("3"));
    EXPECT_EQ(list["I_IDCONTRIBUINTE"].asInteger(), 3);
}

// A company of the CNPJs given since July 2026: typed in small letters, it shows and is stored in capitals with the
// same punctuation, the simple search finds it by what is typed, and a second taxpayer typing it is warned.
TEST_F(TaxpayerForm, AnAlphanumericCnpjIsTypedSavedFoundAndWarnedAsADuplicate)
{
    taxpayer(1, "A", "", "12.345.678/0001-95", "J");
    taxpayer(2, "B", "", "13.000.000/0001-33", "J");
    TFrm_Contribuintes form;
    showActive(form);
    QTest::keyClick(form.Botao_Novo, Qt::Key_Return);
    ASSERT_EQ(form.cdsDados()->state(), State::Insert);
    ASSERT_TRUE(fw::testing::typeInto(c(form, "C1J"), QStringLiteral("empresa nova")));
    ASSERT_TRUE(fw::testing::typeInto(c(form, "C2"), QStringLiteral("J")));
    ASSERT_TRUE(fw::testing::typeInto(c(form, "C4"), QStringLiteral("12abc34501de35")));
    EXPECT_EQ(static_cast<QLineEdit*>(c(form, "C4"))->text(), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    form.Botao_Salvar->setFocus();
    QTest::keyClick(form.Botao_Salvar, Qt::Key_Return);
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIPO || ' ' || CNPJ FROM CONTRIBUINTES WHERE CONTRIBUINTE = 'EMPRESA NOVA'")).toString(),
              QStringLiteral("J 12.ABC.345/01DE-35"));

    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    const ClientDataset& list = *form.module()->cdsPesquisa;
    page->DBGrid1TitleClick(3);
    type(page->Procura, QStringLiteral("12abc"));
    EXPECT_EQ(list["CONTRIBUINTE"].asString(), QStringLiteral("EMPRESA NOVA"));

    form.PageControl1->setCurrentIndex(0);
    messages.clear();
    QTest::keyClick(form.Botao_Novo, Qt::Key_Return);
    ASSERT_TRUE(fw::testing::typeInto(c(form, "C4"), QStringLiteral("12ABC34501de35")));
    EXPECT_EQ(joined(messages.texts()), "Atenção, CNPJ já cadastrada");
    EXPECT_EQ((*form.cdsDados())["CNPJ"].asString(), QStringLiteral("12.ABC.345/01DE-35"));
}

TEST_F(TaxpayerForm, DeletionAsksAnAdvancedUser)
{
    user(QStringLiteral("0002"), QStringLiteral("AVANCA"), QStringLiteral("AVANÇADO"));
    taxpayer(1, "JOSE", "529.982.247-25");
    TFrm_Contribuintes form;
    showActive(form);
    authoriseWith(QStringLiteral("2"), QStringLiteral("AVANCA"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(joined(messages.texts()), joined(QStringList{QStringLiteral("Confirma a exclusão ?")}));
    EXPECT_EQ(count("CONTRIBUINTES"), 0);
}

// A taxpayer who holds a register, a charge or an agreement is not deleted; each is named and nothing goes.
TEST_F(TaxpayerForm, ATaxpayerWithRegistersDebtsOrAgreementsIsNotDeleted)
{
    user(QStringLiteral("0002"), QStringLiteral("AVANCA"), QStringLiteral("AVANÇADO"));
    taxpayer(1, "JOSE", "529.982.247-25");
    const struct {
        const char* caso;
        const char* insercao;
        const char* tabela;
        const char* motivo;
    } casos[] = {
        {"property", "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)", "IMOVEIS", "1 imóvel(is)"},
        {"fair stall", "INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000001', 1)", "FEIRA_INSCRICAO",
         "1 inscrição(ões) de feira"},
        {"ISSQN charge", "INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, N_VALORFINAL) VALUES ('000001', '2024', 1, 5)", "ISSQN",
         "1 lançamento(s) de ISSQN"},
        {"other-fee agreement", "INSERT INTO SUPER_OUTRASTAXAS2 (IDREGISTRO, I_IDCONTRIBUINTE) VALUES ('000001', 1)",
         "SUPER_OUTRASTAXAS2", "1 total(is) de parcelamento de outras taxas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QString::fromUtf8(c.insercao));
        TFrm_Contribuintes form;
        showActive(form);
        messages.clear();
        authoriseWith(QStringLiteral("2"), QStringLiteral("AVANCA"));
        messages.answer(true);
        form.Botao_Excluir->click();
        EXPECT_EQ(count("CONTRIBUINTES"), 1);
        EXPECT_EQ(count(QString::fromLatin1(c.tabela)), 1);
        EXPECT_TRUE(messages.last().startsWith("Atenção, exclusão cancelada!")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.motivo))) << messages.last().toStdString();
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.tabela)));
    }
}

TEST_F(TaxpayerForm, PickerCopiesTheKeyOfTheTaxpayerLeftOnTheForm)
{
    taxpayer(1, "JOSE", "529.982.247-25");
    taxpayer(7, "MARIA", "123.456.789-09");
    // A feature form's own row, being inserted.
    fw::data::Query query(dm.KDConnection);
    query.setSql(QStringLiteral("SELECT IDIMOVEL, I_IDCONTRIBUINTE FROM IMOVEIS WHERE 1 = 0"));
    fw::data::Provider provider(&query);
    ClientDataset imovel(&provider);
    imovel.open();

    auto pick = [&](int key, bool yes) {
        if (imovel.state() != State::Browse) messages.answer(yes);
        QTimer::singleShot(0, &guard, [key] {
            auto* form = qobject_cast<TFrm_Contribuintes*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->module()->openRow({key});
            form->Botao_Fechar->click();
        });
        return core::usaRegistro(QStringLiteral("TFrm_Contribuintes"), nullptr, imovel, QStringLiteral("I_IDCONTRIBUINTE"),
                                 QStringLiteral("I_IDCONTRIBUINTE"));
    };
    EXPECT_FALSE(pick(7, true));  // browsing: nothing asked
    EXPECT_TRUE(messages.texts().isEmpty());

    imovel.append();
    EXPECT_FALSE(pick(7, false));
    EXPECT_TRUE(imovel["I_IDCONTRIBUINTE"].isNull());
    EXPECT_TRUE(pick(7, true));
    EXPECT_EQ(imovel["I_IDCONTRIBUINTE"].asInteger(), 7);
    EXPECT_EQ(messages.last(), QStringLiteral("Deseja usar registro incluido ou selecionado ?"));
    EXPECT_EQ(messages.messages().back().preselected, fw::Button::Yes);
}
