// A year of 20,000 TLF value-table items copied into a new year with +10 % and then deleted, through the two
// year tools, each against the plain driver doing the same rows in one transaction (one prepared statement per
// row), same database; median of three with min and max. Neither side reads the deleted year again: the engine
// clears the deleted rows at the next reading of the table, which is done untimed after each side's deletion, so
// both are timed to the same state and neither side's timing pays for the other's rows.
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "framework/ui/CalcEdit.h"
#include "tlf/AnoCalculoTLF.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

using fw::Decimal;

namespace {

const QString kSenha = QStringLiteral("KRAVOTELMINO");

struct Linha {
    QVariantList valores;  // ITEM, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO
};

[[noreturn]] void falha(const char* onde, const QSqlQuery& q) { falha(onde, q.lastError().text()); }

qint64 copiaDireta(QSqlDatabase db, const QString& origem, const QString& destino)
{
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery leitura(db);
    leitura.setForwardOnly(true);
    leitura.prepare(QStringLiteral("SELECT ITEM, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO FROM CALCULO_TLF WHERE ANO = ?"));
    leitura.addBindValue(origem);
    if (!leitura.exec()) falha("select", leitura);
    QSqlQuery insercao(db);
    if (!insercao.prepare(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)")))
        falha("prepare", insercao);
    while (leitura.next()) {
        const Decimal valor = fw::data::decimalValue(leitura.value(2), 2);
        insercao.bindValue(0, leitura.value(0));
        insercao.bindValue(1, destino);
        insercao.bindValue(2, leitura.value(1));
        insercao.bindValue(3, ValorReajustado(valor, Decimal(10)).toDouble());
        insercao.bindValue(4, leitura.value(3));
        insercao.bindValue(5, leitura.value(4));
        insercao.bindValue(6, leitura.value(5));
        if (!insercao.exec()) falha("insert", insercao);
    }
    db.commit();
    return t.elapsed();
}

qint64 exclusaoDireta(QSqlDatabase db, const QString& ano)
{
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery leitura(db);
    leitura.setForwardOnly(true);
    leitura.prepare(QStringLiteral("SELECT ITEM FROM CALCULO_TLF WHERE ANO = ?"));
    leitura.addBindValue(ano);
    if (!leitura.exec()) falha("select", leitura);
    QStringList itens;
    while (leitura.next()) itens << leitura.value(0).toString();
    QSqlQuery exclusao(db);
    if (!exclusao.prepare(QStringLiteral("DELETE FROM CALCULO_TLF WHERE ITEM = ? AND ANO = ?"))) falha("prepare", exclusao);
    for (const QString& item : itens) {
        exclusao.bindValue(0, item);
        exclusao.bindValue(1, ano);
        if (!exclusao.exec()) falha("delete", exclusao);
    }
    db.commit();
    return t.elapsed();
}

qint64 copiaPelaJanela(const QString& origem, const QString& destino)
{
    TFrm_RepeteCalculoTLF janela;
    janela.show();
    janela.Senha->setText(kSenha);
    janela.E_AnoOrigem->setText(origem);
    janela.E_AnoDestino->setText(destino);
    janela.E_Reajuste->setText(QStringLiteral("10,00"));
    QElapsedTimer t;
    t.start();
    janela.B_ImportarClick();
    return t.elapsed();
}

qint64 exclusaoPelaJanela(fw::testing::MessageRecorder& mensagens, const QString& ano)
{
    TFrm_ExcluiCalculoTLF janela;
    janela.show();
    janela.Senha->setText(kSenha);
    janela.E_Ano->setText(ano);
    mensagens.answer(true);
    QElapsedTimer t;
    t.start();
    janela.B_ImportarClick();
    return t.elapsed();
}

int contagem(fw::data::Connection& c, const QString& ano)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM CALCULO_TLF WHERE ANO = :A"), {{"A", ano}}).toInt();
}

// A reading of every row, through which the engine clears the rows deleted before it.
void limpaExcluidos(fw::data::Connection& c) { c.scalar(QStringLiteral("SELECT COUNT(*) FROM CALCULO_TLF")); }

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? std::atoi(argv[1]) : 20000;
    fw::testing::SystemDatabase db;
    core::TdmPrincipal dm;
    db.openWith(*dm.KDConnection);
    fw::testing::MessageRecorder mensagens;
    core::SenhaManutencao = kSenha;
    fw::data::Connection& c = *dm.KDConnection;
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO) "
                             "VALUES (LPAD(:I, 6, '0'), '2024', 'ATIVIDADE ECONOMICA NUMERO ' || :I, MOD(:I, 997) + 0.45, 1, "
                             "'000.000.000-00 - CLERK NAME', NULL); I = I + 1; END END")
                  .arg(itens));
    QSqlDatabase direto = c.database();

    // each round the driver's copy and deletion first, then the windows'
    Turns copia, exclusao;
    for (int rodada = 0; rodada < 3; ++rodada) {
        copia.driver.push_back(copiaDireta(direto, QStringLiteral("2024"), QStringLiteral("2030")));
        exclusao.driver.push_back(exclusaoDireta(direto, QStringLiteral("2030")));
        limpaExcluidos(c);
        copia.program.push_back(copiaPelaJanela(QStringLiteral("2024"), QStringLiteral("2025")));
        const int copiados = contagem(c, QStringLiteral("2025"));
        exclusao.program.push_back(exclusaoPelaJanela(mensagens, QStringLiteral("2025")));
        limpaExcluidos(c);
        if (copiados != itens || contagem(c, QStringLiteral("2025")) != 0 || contagem(c, QStringLiteral("2030")) != 0) {
            std::fprintf(stderr, "run %d: %d copied, %d left; last message: %s\n", rodada, copiados,
                         contagem(c, QStringLiteral("2025")), qPrintable(mensagens.last()));
            return 1;
        }
    }
    std::printf("items: %d\n", itens);
    const bool copiou = judge("year copy +10 % (TFrm_RepeteCalculoTLF; driver: select + prepared insert per row, one "
                              "transaction)", copia, 2.0);
    const bool excluiu = judge("year deletion (TFrm_ExcluiCalculoTLF; driver: prepared delete per row, one transaction)",
                               exclusao, 1.5);
    printLoad();
    return copiou && excluiu ? 0 : 1;
}
