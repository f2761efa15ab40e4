// TLF debt notices for 2,000 inscriptions with six open debts each (four charges, two agreement instalments):
// preparing the report's data (debtors, debts, index months, every line updated) against the plain driver
// reading the same rows. Judged: ratio at most 2.
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/LeituraDriver.h"
#include "core/Globals.h"
#include "core/notices/NotificacaoDebito.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Query.h"
#include "framework/testing/SystemDatabase.h"
#include "tlf/NotificacaoTLF.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

namespace {

// The fixture, the driver's expected row total and the check on the notices all derive from this
// count, so it can be changed here alone, up to the 999999 that six-digit codes allow.
const int kInscricoes = 2000;

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::testing::SystemDatabase banco;
    core::TdmPrincipal dm;
    banco.openWith(*dm.KDConnection);
    ParaNaMensagem::instala();
    core::AnoTrabalho = QStringLiteral("2024");
    core::CNPJPrefeitura = QStringLiteral("12.345.678/0001-90");
    core::AnoDivida5 = "2023", core::AnoDivida4 = "2022", core::AnoDivida3 = "2021", core::AnoDivida2 = "2020",
    core::AnoDivida1 = "2019";
    fw::data::Connection& c = *dm.KDConnection;
    c.execute(QStringLiteral("INSERT INTO ORGAO (CNPJ, ORGAO, SETOR) VALUES ('12.345.678/0001-90', 'PREFEITURA', 'ARRECADACAO')"));
    // Inscription 7 becomes '000007', and its agreement carries the same padded number, tied to it
    // through SUPER_TLF2. Its six debts are two charges of 2024, one each of 2022 and 2020, and
    // two instalments of 2023. Adding or dropping a debt here changes the 7 and the 6 used in the
    // counts below.
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, ENDERECO) VALUES (:I, 'CONTRIBUINTE ' || :I, 'RUA ' || :I); "
        "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, TIPOATIVIDADE) "
        "VALUES (LPAD(:I, 6, '0'), :I, DATE '2015-01-02', 'COMERCIO'); "
        "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '01', '2024', 100, 100, DATE '2024-03-10'); "
        "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '02', '2024', 100, 100, DATE '2024-06-10'); "
        "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '01', '2022', 90, 90, DATE '2022-03-10'); "
        "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '01', '2020', 80, 80, DATE '2020-03-10'); "
        "INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO) VALUES (LPAD(:I, 6, '0'), LPAD(:I, 6, '0')); "
        "INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '2023', '001', 50, 50, DATE '2023-05-10'); "
        "INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '2023', '002', 50, 50, DATE '2023-06-10'); "
        "I = I + 1; END END").arg(kInscricoes));
    // Integer division turns M into a year: 0 gives 01/2013 and 155 gives 12/2025. That makes 156
    // months in each index table, 312 rows together, reaching back before the oldest due date,
    // March 2020.
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE M INTEGER = 0; BEGIN WHILE (M < 156) DO BEGIN "
        "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES (LPAD(MOD(:M, 12) + 1, 2, '0'), 2013 + :M / 12, 0.35); "
        "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES (LPAD(MOD(:M, 12) + 1, 2, '0'), 2013 + :M / 12, 0.42); "
        "M = M + 1; END END"));

    QVariantMap parametros = core::AnosNotificacao();
    parametros.insert(QStringLiteral("AGORA"), QDateTime::currentDateTime());  // what the notices bind for "overdue"
    // The padded codes run from 000001 to 002000, so these two values enclose every inscription
    // even when compared as text.
    parametros.insert(QStringLiteral("PONTO1"), QStringLiteral("000001"));
    parametros.insert(QStringLiteral("PONTO2"), QStringLiteral("999999"));
    TFrm_Notificacao_TLF carta(nullptr, 1);
    // The debtor and debt queries come from the notice's own source, so the driver reads what the
    // report reads and follows any change to those queries.
    const QStringList textos{carta.fonte().consultaDevedores, core::ConsultaDividasNotificacao(carta.fonte().dividas),
                             QStringLiteral("SELECT MES, ANO, N_PERCENTUAL FROM IGPM UNION ALL SELECT MES, ANO, N_PERCENTUAL FROM IPCA")};

    // The expected total is one debtor and six debts per inscription plus the index months: 2,000
    // * 7 + 312 = 14,312 rows.
    const Turns turnos = alternating(5, [&] { return tempoDoDriver(c, textos, parametros, kInscricoes * 7 + 312); }, [&] {
        QElapsedTimer t;
        t.start();
        carta.prepara(parametros);
        // The clock is read before the lines are counted, so the check below costs the program
        // side nothing.
        const qint64 ms = t.elapsed();
        size_t linhas = 0;
        for (const auto& n : carta.notificacoes().itens) linhas += n.linhas.size();
        // The same object is prepared again in each turn, so this also stops the run if notices
        // pile up from one turn to the next: it must hold 2,000 notices and 12,000 lines every
        // time.
        if (carta.notificacoes().itens.size() != size_t(kInscricoes) || linhas != size_t(kInscricoes) * 6)
            qFatal("prepared %d notices", int(carta.notificacoes().itens.size()));
        return ms;
    });

    std::printf("notices of %d inscriptions, %d debt lines:\n", kInscricoes, kInscricoes * 6);
    const bool preparo = judge("  prepared data / plain driver", turnos, 2.0);
    printLoad();
    return preparo ? 0 : 1;
}
