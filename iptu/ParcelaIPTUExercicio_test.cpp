#include "iptu/ParcelaIPTUExercicio.h"
#include "core/debts/DivisaoParcelas.h"
#include "core/debts/Frm_Super1.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "core/EdicaoDialogo.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DBGrid.h"
#include "registers/PesquisaImovel.h"
#include "registers/testing/ImovelSeed.h"
#include <QLineEdit>

using namespace core;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

const QString kImovel = QStringLiteral("1.001.002.0003.0004");

// A property of IPTU 100.00 and fees 10.00, its unpaid single payment of the working year and a row of last year;
// an expedient fee of 3.50 in force.
class ParcelaIPTUExercicio : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        AnoTrabalho = QString::number(hoje.year());
        ReceitaIPTU = QStringLiteral("1112020000");
        fw::data::Connection& c = *dm.KDConnection;
        semeiaImovel(c, kImovel);
        exec("UPDATE IMOVEIS SET N_TAXAS = 10, N_IPTUTOTAL = 100 WHERE IDIMOVEL = :I", {{"I", kImovel}});
        core::testing::valorDatado(c, "TEXPEDIENTE", "N_VALOR", 1, "3.50", QDate(2020, 1, 1));
        semeiaIPTU(c, kImovel, "00", AnoTrabalho, hoje, "100.00");
        semeiaIPTU(c, kImovel, "00", QString::number(hoje.year() - 1), hoje.addYears(-1), "90.00");
    }
    void TearDown() override
    {
        ReceitaIPTU.clear();
        RecordFormFixture::TearDown();
    }
    // Step 1 picks the property through the search; step 2 gives `parcelas` from `vencimento`.
    void passo1(TFrm_ParcelaIPTUExercicio& janela)
    {
        QTimer::singleShot(0, &guard, [] {
            auto* d = qobject_cast<TFrm_PesquisaImovel*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            core::testing::type(d->Procura, kImovel);
            core::testing::key(d->Procura, Qt::Key_Return);
        });
        janela.SpeedButton2Click();
    }
    void passos1e2(TFrm_ParcelaIPTUExercicio& janela, int parcelas, const QDate& vencimento)
    {
        passo1(janela);
        QTimer::singleShot(0, &guard, [=] {
            auto* d = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->preenche(fw::Money::fromString("7.00"), parcelas, vencimento, hoje);
            d->Botao_Lancar->click();
        });
        janela.SpeedButton3Click();
    }
    QString linhas()
    {
        QStringList l;
        fw::data::Connection& c = *dm.KDConnection;
        QSqlQuery q = c.database().exec(
            QStringLiteral("SELECT PARCELA, N_VALOR, N_TEXPEDIENTE, N_VALORFINAL, N_TAXAS, D_VENCIMENTO, D_PAGAMENTO FROM IPTU "
                           "WHERE ANO = '%1' ORDER BY PARCELA").arg(AnoTrabalho));
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4 %5 %6%7")
                     .arg(q.value(0).toString())
                     .arg(q.value(1).toDouble(), 0, 'f', 2)
                     .arg(q.value(2).toDouble(), 0, 'f', 2)
                     .arg(q.value(3).toDouble(), 0, 'f', 2)
                     .arg(q.value(4).toDouble(), 0, 'f', 2)
                     .arg(q.value(5).toDate().toString("dd/MM/yyyy"))
                     .arg(q.value(6).isNull() ? "" : " pago");
        return l.join(" | ");
    }
    QString data(int k) { return core::VencimentoMensal(primeiro, k).toString("dd/MM/yyyy"); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    const QDate hoje = QDate::currentDate();
    const QDate primeiro = QDate::currentDate().addDays(3);
};

}  // namespace

TEST_F(ParcelaIPTUExercicio, SplitsIPTUAndFeesWithTheFeeOnEachAndRemovesTheSinglePayment)
{
    TFrm_ParcelaIPTUExercicio janela;
    passos1e2(janela, 2, primeiro);
    EXPECT_EQ(janela.LImovel->text(), kImovel);
    EXPECT_EQ(janela.LN_IPTU->text(), "100,00");
    EXPECT_EQ(janela.LN_Taxas->text(), "10,00");
    EXPECT_EQ(janela.F1->text(), "110,00");
    EXPECT_EQ(janela.F4->text(), "7,00");
    EXPECT_EQ(janela.F6->text(), "3,50");
    EXPECT_EQ(janela.F7->text(), "00002");

    messages.answer(false);
    janela.SpeedButton4Click();
    EXPECT_EQ(linhas(), "00 100.00 0.00 100.00 0.00 " + hoje.toString("dd/MM/yyyy"));
    EXPECT_EQ(messages.last(), "Confirma procedimento (3 - Gera Parcelamento) ?");

    messages.answer(true);
    janela.SpeedButton4Click();
    // The discount typed in step 2 changes no instalment.
    // The expedient fee is each instalment's fees, so the stub adds up: 55,00 + 3,50 = 58,50.
    EXPECT_EQ(linhas(), "01 55.00 3.50 58.50 3.50 " + data(1) + " | 02 55.00 3.50 58.50 3.50 " + data(2));
    EXPECT_EQ(count("IPTU", "ANO = :A AND PARCELA <> '00' AND N_IPTULIQUIDO = N_VALOR AND "
                            "N_VALOR - N_DESCONTO + N_TAXAS + N_MULTA + N_JUROS = N_VALORFINAL", {{"A", AnoTrabalho}}), 2);
    EXPECT_EQ(count("IPTU", "ANO = :A", {{"A", QString::number(hoje.year() - 1)}}), 1);
    EXPECT_EQ(scalar("SELECT DIGITADO FROM IPTU WHERE PARCELA = '01' AND ANO = :A", {{"A", AnoTrabalho}}).toString(),
              "123.456.789-09 - MARIA");
    EXPECT_FALSE(scalar("SELECT BB_CBARRAS FROM IPTU WHERE PARCELA = '02' AND ANO = :A", {{"A", AnoTrabalho}}).toString().isEmpty());
    EXPECT_TRUE(messages.last().startsWith("Procedimento realizado com sucesso!")) << messages.last().toStdString();
    EXPECT_EQ(janela.cdsDados->recordCount(), 3);
}

TEST_F(ParcelaIPTUExercicio, APaidSinglePaymentStays)
{
    exec("UPDATE IPTU SET D_PAGAMENTO = :D, N_PAGAMENTO = 100 WHERE PARCELA = '00' AND ANO = :A", {{"D", hoje}, {"A", AnoTrabalho}});
    TFrm_ParcelaIPTUExercicio janela;
    passos1e2(janela, 3, primeiro);
    messages.answer(true);
    janela.SpeedButton4Click();
    EXPECT_EQ(linhas(), "00 100.00 0.00 100.00 0.00 " + hoje.toString("dd/MM/yyyy") + " pago | 01 36.66 3.50 40.16 3.50 " + data(1)
                            + " | 02 36.67 3.50 40.17 3.50 " + data(2) + " | 03 36.67 3.50 40.17 3.50 " + data(3));
}

TEST_F(ParcelaIPTUExercicio, ARefusedInstalmentKeepsTheSinglePaymentAndSaysWhy)
{
    const QString antes = linhas();
    {
        // The database refuses the second instalment.
        exec("CREATE EXCEPTION TESTE_RECUSA 'recusado pelo teste'");
        exec("CREATE TRIGGER TESTE_IPTU FOR IPTU BEFORE INSERT AS BEGIN "
             "IF (NEW.PARCELA = '02') THEN EXCEPTION TESTE_RECUSA; END");
        TFrm_ParcelaIPTUExercicio janela;
        passos1e2(janela, 3, primeiro);
        messages.answer(true);
        janela.SpeedButton4Click();
        EXPECT_EQ(linhas(), antes);
        EXPECT_TRUE(messages.last().startsWith("problema no procedimento, contacte a manutenção. Cód.(1)")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains("recusado pelo teste")) << messages.last().toStdString();
        exec("DROP TRIGGER TESTE_IPTU");
    }
    {
        // Under Bradesco instalment 11 would carry instalment 01's bank number.
        core::testing::ConfiguracaoBancariaDeTeste banco;
        CodigoBanco = QStringLiteral("237");
        TFrm_ParcelaIPTUExercicio janela;
        passos1e2(janela, 11, primeiro);
        messages.answer(true);
        janela.SpeedButton4Click();
        EXPECT_EQ(linhas(), antes);
        EXPECT_TRUE(messages.last().startsWith("problema no procedimento, contacte a manutenção. Cód.(2)")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains("Parcela 11")) << messages.last().toStdString();
    }
}

TEST_F(ParcelaIPTUExercicio, StepsOutOfOrderOrWithBadTermsWriteNothing)
{
    const QString antes = linhas();
    TFrm_ParcelaIPTUExercicio janela;
    janela.SpeedButton3Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado! \rprimeiro escolha imóvel para parcelamento.");
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rNão existe valor total a parcelar.");
    passos1e2(janela, 0, primeiro);
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rQuantidade de parcelas inválida.");
    passos1e2(janela, 100, primeiro);
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rQuantidade de parcelas inválida.");
    passos1e2(janela, 2, hoje.addDays(-1));
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rData do 1º Vencimento menor que a data atual.");
    EXPECT_EQ(linhas(), antes);
}

// The year generated already: the property is refused at step 1, naming its instalments, and nothing is written.
TEST_F(ParcelaIPTUExercicio, APropertyWhoseYearHasInstalmentsIsRefusedAtStepOne)
{
    semeiaIPTU(*dm.KDConnection, kImovel, "01", AnoTrabalho, hoje, "36.68");
    semeiaIPTU(*dm.KDConnection, kImovel, "02", AnoTrabalho, hoje.addMonths(1), "36.66");
    exec("UPDATE IPTU SET D_PAGAMENTO = :D WHERE PARCELA = '02' AND ANO = :A", {{"D", hoje}, {"A", AnoTrabalho}});
    const QString antes = linhas();
    TFrm_ParcelaIPTUExercicio janela;
    passo1(janela);
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rO imóvel " + kImovel + " já possui a(s) parcela(s) 01, 02 do exercício "
                                   + AnoTrabalho + ".\rExclua essas parcelas antes de parcelar o exercício.");
    janela.SpeedButton3Click();  // no dialog: the property was not taken
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado! \rprimeiro escolha imóvel para parcelamento.");
    EXPECT_TRUE(janela.LImovel->text().isEmpty());
    EXPECT_EQ(janela.LN_IPTU->text(), "0,00");
    messages.answer(true);
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\r\rNão existe valor total a parcelar.");
    EXPECT_EQ(linhas(), antes);
}

// Instalments written by another station between the steps stop step 3 before it asks.
TEST_F(ParcelaIPTUExercicio, InstalmentsThatAppearAfterStepOneStopStepThree)
{
    TFrm_ParcelaIPTUExercicio janela;
    passos1e2(janela, 2, primeiro);
    semeiaIPTU(*dm.KDConnection, kImovel, "01", AnoTrabalho, hoje, "55.00");
    const QString antes = linhas();
    messages.answer(true);
    messages.clear();
    janela.SpeedButton4Click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rO imóvel " + kImovel
                                            + " já possui a(s) parcela(s) 01 do exercício " + AnoTrabalho
                                            + ".\rExclua essas parcelas antes de parcelar o exercício."});
    EXPECT_EQ(linhas(), antes);
}

// The terms dialog is read however it was closed: closed by its window button, what its fields hold are the terms,
// and a figure or date that does not read leaves the terms as they were.
TEST_F(ParcelaIPTUExercicio, StepTwoClosedByItsWindowButtonTakesWhatItsFieldsHold)
{
    TFrm_ParcelaIPTUExercicio janela;
    passo1(janela);
    ASSERT_EQ(janela.LImovel->text(), kImovel);
    const auto fecha = [&](std::function<void(core::TFrm_Super1&)> preenche) {
        QTimer::singleShot(0, &guard, [preenche] {
            auto* d = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            preenche(*d);
            d->close();
        });
        messages.clear();
        janela.SpeedButton3Click();
    };
    const struct {
        const char* campo;
        const char* digitado;
    } recusas[] = {{"E_Desconto", "10,0,0"}, {"E_Parcelas", "x"}, {"E_Vencimento", "31062023"}, {"E_Emissao", "31062023"}};
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.campo);
        fecha([&](core::TFrm_Super1& d) {
            auto* campo = d.findChild<QWidget*>(r.campo);
            campo->setFocus();
            if (auto* valor = qobject_cast<core::EditValor*>(campo)) valor->setText(r.digitado);
            else EXPECT_TRUE(fw::testing::typeInto(campo, r.digitado));
        });
        EXPECT_EQ(messages.texts().size(), 1) << core::testing::joined(messages.texts());
        EXPECT_TRUE(janela.F1->text().isEmpty());
        EXPECT_TRUE(janela.F7->text().isEmpty());
    }

    fecha([&](core::TFrm_Super1& d) { d.preenche(fw::Money(), 3, primeiro, hoje); });
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(janela.F1->text(), "110,00");
    EXPECT_EQ(janela.F6->text(), "3,50");
    EXPECT_EQ(janela.F7->text(), "00003");
    EXPECT_EQ(janela.F8->text(), primeiro.toString("dd/MM/yyyy"));
    messages.answer(true);
    janela.SpeedButton4Click();
    EXPECT_EQ(linhas(), "01 36.66 3.50 40.16 3.50 " + data(1) + " | 02 36.67 3.50 40.17 3.50 " + data(2)
                            + " | 03 36.67 3.50 40.17 3.50 " + data(3));
}

// The expedient fee is read as each instalment is written: a fee that changes during the split reaches the
// instalments written after it.
TEST_F(ParcelaIPTUExercicio, EachInstalmentTakesTheExpedientFeeInForceAsItIsWritten)
{
    exec("CREATE TRIGGER TESTE_TAXA FOR IPTU AFTER INSERT AS BEGIN "
         "IF (NEW.PARCELA = '01') THEN UPDATE TEXPEDIENTE SET N_VALOR = 4.00; END");
    TFrm_ParcelaIPTUExercicio janela;
    passos1e2(janela, 3, primeiro);
    EXPECT_EQ(janela.F6->text(), "3,50");
    messages.answer(true);
    janela.SpeedButton4Click();
    EXPECT_EQ(linhas(), "01 36.66 3.50 40.16 3.50 " + data(1) + " | 02 36.67 4.00 40.67 4.00 " + data(2)
                            + " | 03 36.67 4.00 40.67 4.00 " + data(3));
}

// The grid shows every column of the property's rows, the amounts as money and the dates as dd/mm/yyyy.
TEST_F(ParcelaIPTUExercicio, TheGridShowsEveryColumnOfThePropertysRows)
{
    exec("UPDATE IPTU SET N_VALORFINAL = 1234.5, D_PAGAMENTO = :D WHERE ANO = :A", {{"D", QDate(2024, 3, 5)},
                                                                                   {"A", QString::number(hoje.year() - 1)}});
    TFrm_ParcelaIPTUExercicio janela;
    passo1(janela);
    ASSERT_EQ(janela.cdsDados->recordCount(), 2);
    const fw::ui::DBGrid& grade = *janela.DBGrid1;
    ASSERT_EQ(grade.columnCount(), janela.cdsDados->fieldCount());
    QStringList colunas;
    for (int i = 0; i < grade.columnCount(); ++i) colunas << grade.columnField(i);
    for (const char* c : {"IDIMOVEL", "PARCELA", "ANO", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTULIQUIDO", "N_ORIGINAL",
                          "D_ORIGINAL", "D_LIBERACAO", "BB_NOSSONUM", "BB_CBARRAS", "BB_ASC", "BB_CEDENTE", "IDRECEITA",
                          "DIGITADO", "ALTERADO", "I_IDCONTRIBUINTE", "LOGRADOURO", "CONTRIBUINTE", "CPF", "RECEITA"})
        EXPECT_TRUE(colunas.contains(c)) << c;
    const auto celula = [&](int linha, const char* campo) {
        return grade.model()->index(linha, colunas.indexOf(campo)).data().toString();
    };
    // Ordered by year: last year's row first.
    const struct {
        const char* campo;
        QString texto;
    } esperados[] = {
        {"IDIMOVEL", kImovel},
        {"PARCELA", "00"},
        {"ANO", QString::number(hoje.year() - 1)},
        {"N_VALOR", "90,00"},
        {"N_TAXAS", "0,00"},
        {"N_VALORFINAL", "1.234,50"},
        {"D_VENCIMENTO", hoje.addYears(-1).toString("dd/MM/yyyy")},
        {"D_PAGAMENTO", "05/03/2024"},
        {"D_ORIGINAL", ""},
    };
    for (const auto& e : esperados) EXPECT_EQ(celula(0, e.campo), e.texto) << e.campo;
    EXPECT_EQ(celula(1, "ANO"), AnoTrabalho);
    EXPECT_EQ(celula(1, "N_VALOR"), "100,00");
}
