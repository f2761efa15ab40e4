#include "agreements/Frm_SUPER.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/debts/Frm_ProximoVencimento.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include <QAction>
#include "framework/ui/DateEdit.h"
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>

using namespace agreements;
using namespace core::testing;
using fw::Money;

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");
const QDate kHoje{2023, 6, 15};

// Agreement 000001 of 2023 of a TLF inscription with instalments written straight into the table, its wizard
// open on "3º Passo", and the modal dialogs the popup opens worked by a script, one step per dialog.
class ParcelaPopup : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2023";
        core::AnoDivida1 = "2018";
        core::DefineHoje(kHoje);
        user("0001", "SEGREDO", "AVANÇADO");
        user("0002", "SEGREDO", "MÉDIO");
        // Index rows: January 2022 0.50 (IGPM) and February 0.25 (IPCA), December 2022 1.00, January 2023 0.10,
        // February 2023 5.00.
        for (const char* s : {"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 0.50)",
                              "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('02', '2022', 0.25)",
                              "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('12', '2022', 1.00)",
                              "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('01', '2023', 0.10)",
                              "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('02', '2023', 5.00)",
                              "INSERT INTO SUPER_TLF (IDREGISTRO, IDINSCRICAO) VALUES ('000001', '000123')",
                              "INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO, I_PARCELAS) VALUES ('000001', '000123', '2023', 3)"})
            exec(QString::fromUtf8(s));
        parcela("001", "100.00", QDate(2022, 1, 10));
        parcela("002", "100.00", QDate(2022, 1, 10));
        parcela("003", "12.50", QDate(2022, 3, 10));
        QObject::connect(&piloto, &QTimer::timeout, &guard, [this] { pilota(); });
        piloto.start(2);
    }
    void TearDown() override
    {
        piloto.stop();
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }

    void parcela(const char* numero, const char* valor, const QDate& vencimento)
    {
        exec("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, "
             "D_VENCIMENTO, N_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC, BB_BANCOBAIXA) VALUES ('000001', '2023', :P, :V, "
             "5.00, 0, 0, 0, :F, :D, 0, 'NOSSO', 'BARRAS', 'LINHA', 'ASC', '00104')",
             {{"P", QString::fromLatin1(numero)}, {"V", QString::fromLatin1(valor)},
              {"F", (Money::fromString(QString::fromLatin1(valor)) + Money(5)).toString(2)}, {"D", vencimento}});
    }
    // The instalment's columns as the database holds them, amounts and dates as texts.
    QMap<QString, QString> linha(const char* numero)
    {
        QSqlQuery q(dm.KDConnection->database());
        EXPECT_TRUE(q.prepare("SELECT * FROM TLF_PARCELAS WHERE PARCELAMENTO = '000001' AND PARCELA = ?"));
        q.addBindValue(QString::fromLatin1(numero));
        EXPECT_TRUE(q.exec() && q.next());
        QMap<QString, QString> colunas;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            const QString nome = q.record().fieldName(i);
            colunas[nome] = v.isNull() ? QStringLiteral("<null>")
                            : nome.startsWith("N_") ? Money::fromVariant(v).toString(2)
                            : nome.startsWith("D_") ? v.toDate().toString("dd/MM/yyyy")
                                                    : v.toString().trimmed();
        }
        return colunas;
    }
    static QMap<QString, QString> sem(QMap<QString, QString> colunas, const QStringList& nomes)
    {
        for (const QString& n : nomes) colunas.remove(n);
        return colunas;
    }

    std::unique_ptr<FormularioParcelamento> assistente()
    {
        auto f = std::make_unique<TFrm_SUPER_TLF>();
        f->show();
        f->PageControl1->setCurrentWidget(f->TabPasso3);
        return f;
    }
    void mostra(FormularioParcelamento& f, const char* numero)
    {
        ASSERT_TRUE(f.modulo()->cdsParcelas->locate("PARCELA", QString::fromLatin1(numero)));
    }
    void item(FormularioParcelamento& f, const char* nome)
    {
        f.PopupMenu1->findChild<QAction*>(QLatin1String(nome))->trigger();
    }

    // The next dialogs, one step each, in the order they open.
    std::deque<std::function<void(QWidget&)>> passos;
    int passosDados = 0;
    void pilota()
    {
        QPointer<QWidget> janela = QApplication::activeModalWidget();
        if (!janela || janela->property("pilotada").toBool() || passos.empty()) return;
        janela->setProperty("pilotada", true);
        auto passo = std::move(passos.front());
        passos.pop_front();
        ++passosDados;
        passo(*janela);
        if (janela && janela->isVisible()) static_cast<QDialog*>(janela.data())->reject();
    }
    // The fine-and-interest or due-date dialog: the new date typed and its button pressed.
    void novaData(const QDate& data)
    {
        passos.push_back([data](QWidget& w) {
            auto& dialogo = dynamic_cast<core::DialogoVencimentos&>(w);
            dialogo.Vencimento2->setDate(data);
            if (auto* mj = qobject_cast<core::TFrm_MultaJuros*>(&w)) mj->Botao_CalcularClick();
            else static_cast<core::TFrm_ProximoVencimento&>(w).Botao_VencimentoNovoClick();
        });
    }
    // An authorisation dialog answered with a code and password, or cancelled (empty code).
    void autoriza(const QString& codigo = "0001", const QString& senha = "SEGREDO")
    {
        passos.push_back([codigo, senha](QWidget& w) {
            auto& dialogo = dynamic_cast<core::SenhaAdministradorDialog&>(w);
            if (codigo.isEmpty()) return dialogo.Botao_Cancelar->click();
            dialogo.Campo1->setText(codigo);
            dialogo.Campo1Exit();
            dialogo.Campo2->setText(senha);
            dialogo.Botao_Entrar->click();
        });
    }
    // Fine and interest to `data`: the dialog's question and the confirmation answered Yes, then authorised.
    void renova(FormularioParcelamento& f, const char* numero, const QDate& data)
    {
        mostra(f, numero);
        messages.clear();
        messages.answer(true);
        messages.answer(true);
        novaData(data);
        autoriza();
        item(f, "CalcularMultaeJuros1");
    }

    ConfiguracaoBancariaDeTeste banco;
    QTimer piloto;
};

QString confirmacao(const char* multa, const char* juros, const char* vencimento)
{
    return QStringLiteral("Multa : ") + core::AlinhaDireita(QString::fromLatin1(multa), 32) + QStringLiteral("\rJuros : ") +
           core::AlinhaDireita(QString::fromLatin1(juros), 32) + QStringLiteral("\rDt.Vencimento : ") + QString::fromLatin1(vencimento) +
           QStringLiteral("\rConfirma multa, juros e nova data de vencimento ?");
}

}  // namespace

TEST_F(ParcelaPopup, RenewalStoresFineInterestAndCorrectionInCentsWithANewDueDateAndCode)
{
    auto f = assistente();
    const auto antes = linha("001");

    // 60 days: no fine, 2 % interest, the correction of January and February 2022 (0.75 on 100.00).
    renova(*f, "001", QDate(2022, 3, 11));
    EXPECT_EQ(messages.texts(), (QStringList{"Calcular Multa e Juros ?", confirmacao("0,00", "2,75", "11/03/2022")}));
    EXPECT_EQ(passosDados, 2);
    auto depois = linha("001");
    EXPECT_EQ(depois["N_MULTA"], "0.00");
    EXPECT_EQ(depois["N_JUROS"], "2.75");
    EXPECT_EQ(depois["N_VALORFINAL"], "107.75");
    EXPECT_EQ(depois["D_VENCIMENTO"], "11/03/2022");
    for (const char* banco : {"BB_CBARRAS", "BB_CBARRASN", "BB_ASC"}) EXPECT_NE(depois[banco], antes[banco]) << banco;
    EXPECT_EQ(depois["BB_CBARRAS"].size(), 44);
    EXPECT_EQ(sem(depois, {"N_MULTA", "N_JUROS", "N_VALORFINAL", "D_VENCIMENTO", "BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC"}),
              sem(antes, {"N_MULTA", "N_JUROS", "N_VALORFINAL", "D_VENCIMENTO", "BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC"}));
    EXPECT_EQ((*f->modulo()->cdsParcelas)["N_VALORFINAL"].asDecimal(), Money::fromString("107.75"));  // the grid shows it

    // 396 days: one whole year's fine, 13 whole 30 days, the correction of January 2022 to January 2023.
    renova(*f, "002", QDate(2023, 2, 10));
    EXPECT_EQ(messages.texts().value(1), confirmacao("2,00", "14,85", "10/02/2023"));
    EXPECT_EQ(linha("002")["N_MULTA"], "2.00");
    EXPECT_EQ(linha("002")["N_JUROS"], "14.85");
    EXPECT_EQ(linha("002")["N_VALORFINAL"], "121.85");

    // Renewing again measures from the due date the first renewal set and replaces its fine and interest.
    renova(*f, "001", QDate(2023, 2, 10));
    depois = linha("001");
    EXPECT_EQ(depois["N_MULTA"], "0.00");
    EXPECT_EQ(depois["N_JUROS"], "12.10");  // 11 whole 30 days and March 2022 to January 2023
    EXPECT_EQ(depois["N_VALORFINAL"], "117.10");
    EXPECT_EQ(depois["D_VENCIMENTO"], "10/02/2023");

    // 30 days on 12.50: interest 0.125 goes to 0.13, half away from zero.
    renova(*f, "003", QDate(2022, 4, 9));
    EXPECT_EQ(messages.texts().value(1), confirmacao("0,00", "0,13", "09/04/2022"));
    EXPECT_EQ(linha("003")["N_JUROS"], "0.13");
    EXPECT_EQ(linha("003")["N_VALORFINAL"], "17.63");
}

TEST_F(ParcelaPopup, RenewalAndDueDateChangeOnlyForAnOpenInstalmentConfirmedAndAuthorised)
{
    auto f = assistente();
    const auto antes = linha("001");

    // Not later than the due date: "Não existe atraso.", the dialog stays open; closing it changes nothing.
    mostra(*f, "001");
    for (const char* acao : {"CalcularMultaeJuros1", "AlterardatadeVencimento1"}) {
        SCOPED_TRACE(acao);
        messages.clear();
        novaData(QDate(2022, 1, 10));
        item(*f, acao);
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Não existe atraso."});
        EXPECT_EQ(passosDados, 0 + (acao[0] == 'C' ? 1 : 2));
    }
    // The confirmation answered No, the authorisation cancelled or refused to a lower level: nothing changes,
    // and only the dialog itself speaks.
    messages.clear();
    messages.answer(true);
    messages.answer(false);
    novaData(QDate(2022, 3, 11));
    item(*f, "CalcularMultaeJuros1");
    EXPECT_EQ(messages.texts().size(), 2);
    for (const QString& codigo : {QString(), QStringLiteral("0002")}) {
        messages.clear();
        messages.answer(true);
        messages.answer(true);
        novaData(QDate(2022, 3, 11));
        autoriza(codigo);
        item(*f, "CalcularMultaeJuros1");
        EXPECT_EQ(messages.texts().size(), codigo.isEmpty() ? 2 : 3) << joined(messages.texts());
        if (!codigo.isEmpty()) EXPECT_EQ(messages.last(), "Atenção, este usuário não é ADMINISTRADOR / Usuário Avançado.");
        messages.clear();
        messages.answer(true);
        messages.answer(true);
        novaData(QDate(2022, 3, 11));
        autoriza(codigo);
        item(*f, "AlterardatadeVencimento1");
        EXPECT_EQ(messages.texts().value(1), "Dt.Vencimento : 11/03/2022\rConfirma nova data de vencimento ?");
        EXPECT_EQ(messages.messages().at(1).preselected, fw::Button::No);
    }
    EXPECT_TRUE(passos.empty());
    EXPECT_EQ(linha("001"), antes);

    // A paid instalment is refused by both items before any dialog; an empty grid too.
    exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = '2023-06-01' WHERE PARCELA = '002'");
    f->recarregaDependentes();
    mostra(*f, "002");
    for (const char* acao : {"CalcularMultaeJuros1", "AlterardatadeVencimento1"}) {
        messages.clear();
        item(*f, acao);
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Documento pago."});
    }
    exec("DELETE FROM TLF_PARCELAS WHERE PARCELA <> '001'");
    exec("UPDATE SUPER_TLF2 SET ANO = '2022'");
    f->recarregaDependentes();
    for (const char* acao : {"CalcularMultaeJuros1", "AlterardatadeVencimento1"}) {
        messages.clear();
        item(*f, acao);
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado."});
    }
    EXPECT_EQ(passosDados, 11);
}

TEST_F(ParcelaPopup, DueDateChangeMovesTheDateAndTheBankColumnsOnly)
{
    auto f = assistente();
    const auto antes = linha("001");
    mostra(*f, "001");
    messages.answer(true);
    messages.answer(true);
    novaData(QDate(2023, 7, 20));
    autoriza();
    item(*f, "AlterardatadeVencimento1");
    EXPECT_EQ(messages.texts(), (QStringList{"Deseja mudar data de vencimento ?",
                                             "Dt.Vencimento : 20/07/2023\rConfirma nova data de vencimento ?"}));
    const auto depois = linha("001");
    EXPECT_EQ(depois["D_VENCIMENTO"], "20/07/2023");
    EXPECT_NE(depois["BB_CBARRAS"], antes["BB_CBARRAS"]);
    EXPECT_TRUE(depois["BB_CBARRAS"].contains("0000010500")) << depois["BB_CBARRAS"].toStdString();  // the unchanged 105.00
    const QStringList movidas{"D_VENCIMENTO", "BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC"};
    EXPECT_EQ(sem(depois, movidas), sem(antes, movidas));
}

TEST_F(ParcelaPopup, ARenewalOfAnInstalmentSettledElsewhereWritesNothing)
{
    auto f = assistente();
    {
        fw::data::Connection outraEstacao;
        db.openWith(outraEstacao);
        outraEstacao.execute("UPDATE TLF_PARCELAS SET D_PAGAMENTO = '2023-06-14', N_PAGAMENTO = 105, BB_BANCOBAIXA = '00001' "
                             "WHERE PARCELA = '001'");
    }
    const auto pago = linha("001");
    for (const char* acao : {"CalcularMultaeJuros1", "AlterardatadeVencimento1"}) {
        SCOPED_TRACE(acao);
        f->recarregaDependentes();
        exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = NULL WHERE PARCELA = '001'");
        f->modulo()->abreParcelas("000001", "2023");  // the grid reads it open
        exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = '2023-06-14' WHERE PARCELA = '001'");
        mostra(*f, "001");
        messages.clear();
        messages.answer(true);
        messages.answer(true);
        novaData(QDate(2023, 7, 20));
        autoriza();
        item(*f, acao);
        EXPECT_EQ(messages.last(), kCancelado + "Documento pago.");
        EXPECT_EQ(linha("001"), pago);
        EXPECT_FALSE((*f->modulo()->cdsParcelas)["D_PAGAMENTO"].isNull());  // the grid read the instalment again
    }
}

TEST_F(ParcelaPopup, ManualSettlementAndItsRemovalWriteTheSettlementColumnsOnly)
{
    auto f = assistente();
    const auto antes = linha("002");
    mostra(*f, "002");
    autoriza();
    item(*f, "BaixaManual2");
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    auto pago = linha("002");
    EXPECT_EQ(pago["D_PAGAMENTO"], "15/06/2023");
    EXPECT_EQ(pago["D_LIBERACAO"], "17/06/2023");
    EXPECT_EQ(pago["N_PAGAMENTO"], "105.00");
    const QStringList baixa{"D_PAGAMENTO", "D_LIBERACAO", "N_PAGAMENTO"};
    EXPECT_EQ(sem(pago, baixa), sem(antes, baixa));  // the settling bank and the bank columns stay

    // Settled: no second settlement by hand.
    messages.clear();
    item(*f, "BaixaManual2");
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Documento pago."});

    // Removal: the settlement and the settling bank go, the rest stays; open, it cannot be removed again.
    messages.clear();
    autoriza();
    item(*f, "RemoverBaixa2");
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    const auto aberto = linha("002");
    EXPECT_EQ(aberto["D_PAGAMENTO"], "<null>");
    EXPECT_EQ(aberto["D_LIBERACAO"], "<null>");
    EXPECT_EQ(aberto["N_PAGAMENTO"], "0.00");
    EXPECT_EQ(aberto["BB_BANCOBAIXA"], "<null>");
    EXPECT_EQ(sem(aberto, baixa + QStringList{"BB_BANCOBAIXA"}), sem(antes, baixa + QStringList{"BB_BANCOBAIXA"}));
    item(*f, "RemoverBaixa2");
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Documento em aberto."});

    // Refused or cancelled: the system's refusal, nothing written. Settled again afterwards.
    for (const QString& codigo : {QString(), QStringLiteral("0002")}) {
        messages.clear();
        autoriza(codigo);
        item(*f, "BaixaManual2");
        EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    }
    EXPECT_EQ(linha("002"), aberto);
    autoriza();
    item(*f, "BaixaManual2");
    EXPECT_EQ(linha("002")["N_PAGAMENTO"], "105.00");
    // Other instalments and the totals stay as they were.
    EXPECT_EQ(linha("001")["D_PAGAMENTO"], "<null>");
    EXPECT_EQ(scalar("SELECT I_PARCELAS FROM SUPER_TLF2").toInt(), 3);

    // Both refuse on an empty grid.
    exec("UPDATE SUPER_TLF2 SET ANO = '2022'");
    f->recarregaDependentes();
    for (const char* acao : {"BaixaManual2", "RemoverBaixa2"}) {
        messages.clear();
        item(*f, acao);
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado."});
    }
}

TEST_F(ParcelaPopup, ASettlementOrReopeningByAnotherStationAfterTheGridWasReadIsNotOverwritten)
{
    auto f = assistente();
    mostra(*f, "001");
    {
        fw::data::Connection outraEstacao;
        db.openWith(outraEstacao);
        outraEstacao.execute("UPDATE TLF_PARCELAS SET D_PAGAMENTO = '2023-06-10', D_LIBERACAO = '2023-06-12', N_PAGAMENTO = 105, "
                             "BB_BANCOBAIXA = '00001' WHERE PARCELA = '001'");
    }
    const auto pelaRede = linha("001");
    autoriza();
    item(*f, "BaixaManual2");
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Documento pago."});
    EXPECT_EQ(linha("001"), pelaRede);
    EXPECT_FALSE((*f->modulo()->cdsParcelas)["D_PAGAMENTO"].isNull());

    // Reopened elsewhere after this grid read it settled.
    exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = NULL, D_LIBERACAO = NULL, N_PAGAMENTO = 0, BB_BANCOBAIXA = NULL WHERE PARCELA = '001'");
    messages.clear();
    mostra(*f, "001");
    autoriza();
    item(*f, "RemoverBaixa2");
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Documento em aberto."});
    EXPECT_TRUE((*f->modulo()->cdsParcelas)["D_PAGAMENTO"].isNull());
}
