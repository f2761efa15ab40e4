/*
 * Clears a database for use by a new client: the user tables in the catalogue lose their rows,
 * except those on a fixed list. The dialog checks the password, asks for confirmation and then
 * hands the main connection to LimpaBanco. LimpaBanco reads the table names, deletes in catalogue
 * order, goes back over the refused tables until none is left, and commits once at the end.
 * Progress returns to the dialog through a callback during the first pass.
 */
#include "core/updates/LimpaBancoGeral.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace core {

// The list is built on the first call and handed out by reference, so LimpaBanco can ask for it
// per table without a copy. A table absent from it loses its rows.
const QStringList& TabelasMantidas()
{
    static const QStringList tabelas = {
        QStringLiteral("USUARIOS"),      QStringLiteral("ORGAO"),         QStringLiteral("TAXI_TIPOS"),
        QStringLiteral("CEMITERIOS"),    QStringLiteral("ALIQUOTAE"),     QStringLiteral("ALIQUOTAT"),
        QStringLiteral("ALIQUOTAISSQN"), QStringLiteral("CALCULO_CEMITERIO"), QStringLiteral("CALCULO_TAXI"),
        QStringLiteral("CALCULO_TLF"),   QStringLiteral("DESCONTOIPTU"),  QStringLiteral("DESCONTOTAXI"),
        QStringLiteral("DESCONTOTLF"),   QStringLiteral("FCONSERVACAO"),  QStringLiteral("FLOCALIZACAO"),
        QStringLiteral("FPEDOLOGIA"),    QStringLiteral("FSITUACAO"),     QStringLiteral("FTIPOIMOVEL"),
        QStringLiteral("FTOPOGRAFIA"),   QStringLiteral("IGPM"),          QStringLiteral("IPCA"),
        QStringLiteral("IRRF"),          QStringLiteral("RECEITAS"),      QStringLiteral("TEXPEDIENTE"),
        QStringLiteral("TLIMPEZA"),      QStringLiteral("TMELHORIA"),     QStringLiteral("VFCONSERVACAO"),
        QStringLiteral("VFLOCALIZACAO"), QStringLiteral("VFPEDOLOGIA"),   QStringLiteral("VFSITUACAO"),
        QStringLiteral("VFTIPOIMOVEL"),  QStringLiteral("VFTOPOGRAFIA"),
    };
    return tabelas;
}

namespace {

// User tables in the catalogue's order, names without the catalogue's trailing blanks.
QStringList tabelasDoBanco(fw::data::Connection& conexao)
{
    // System flag 0 leaves out Firebird's own tables, and a null RDB$VIEW_BLR leaves out the
    // views.
    fw::data::Cursor sqlTabelas = conexao.prepareStatement(QStringLiteral(
        "SELECT RDB$RELATION_NAME AS TABELA FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
    sqlTabelas.run();
    // Relation names are blank-padded in the catalogue; untrimmed, USUARIOS would not match the
    // kept list and would be emptied.
    QStringList tabelas;
    while (sqlTabelas.next()) tabelas << sqlTabelas.value(0).toString().trimmed();
    return tabelas;
}

// A catalogue name as a quoted identifier: names come from the database, never from what is typed.
QString identificador(const QString& nome)
{
    // An embedded quote is doubled, so A"B becomes "A""B". Quoting also keeps the exact case of
    // the name and admits reserved words.
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

int LimpaBanco(fw::data::Connection& conexao, const std::function<void(int, int)>& passo)
{
    const QStringList tabelas = tabelasDoBanco(conexao);
    QStringList pendentes;
    for (const QString& tabela : tabelas) {
        if (!TabelasMantidas().contains(tabela)) pendentes << tabela;
    }
    const int total = int(pendentes.size());

    fw::data::Transaction transacao(conexao);
    int indice = 0;
    for (const QString& tabela : tabelas) {
        ++indice;
        if (!TabelasMantidas().contains(tabela)) {
            try {
                conexao.execute(QStringLiteral("DELETE FROM ") + identificador(tabela));
                pendentes.removeOne(tabela);
            } catch (const fw::data::DatabaseError&) {
                // tried again below, once the tables that may still refer to it are empty
            }
        }
        // Kept tables advance the count too, so the last call reports the full total, such as 40
        // of 40, even when refused tables are still to be retried; the retries report nothing.
        if (passo) passo(indice, int(tabelas.size()));
    }
    // Each round has to empty at least one table or end in the error below, so the loop cannot run
    // forever. With A referring to B and B to C, met in the order C, B, A, the first pass empties
    // A, the first round here B and the next one C.
    while (!pendentes.isEmpty()) {
        QStringList recusadas;
        QString mensagem;
        for (const QString& tabela : pendentes) {
            try {
                conexao.execute(QStringLiteral("DELETE FROM ") + identificador(tabela));
            } catch (const fw::data::DatabaseError& erro) {
                // The first refusal's message is kept because the error below names
                // recusadas.first(), and the two must belong together.
                if (recusadas.isEmpty()) mensagem = QString::fromUtf8(erro.what());
                recusadas << tabela;
            }
        }
        // A whole round without progress, for instance because a kept table still refers to one of
        // these, would repeat itself. The throw leaves before the commit.
        if (recusadas.size() == pendentes.size())
            throw fw::Error(QStringLiteral("Problema ao Excluir dados da Tabela %1\n%2").arg(recusadas.first(), mensagem));
        pendentes = recusadas;
    }
    transacao.commit();
    return total;
}

TFrm_LimpaBancoGeral::TFrm_LimpaBancoGeral(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_LimpaBancoGeral"));
    setWindowTitle(QStringLiteral("Limpa Banco de Dados"));
    setModal(true);

    auto* rotulo = new QLabel(QStringLiteral("Senha"), this);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    fw::ui::showAsPassword(Senha);
    rotulo->setBuddy(Senha);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A range of 0 to 0 would show Qt's busy animation, so the idle bar starts at 0 of 1.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    BitBtn1 = new QPushButton(QStringLiteral("&Limpa Banco"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in the
    // password field could press this button.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(rotulo, 0, 0, 1, 2);
    layout->addWidget(Senha, 1, 0, 1, 2);
    layout->addWidget(Gauge1, 2, 0, 1, 2);
    layout->addWidget(BitBtn1, 3, 0);
    layout->addWidget(BitBtn2, 3, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_LimpaBancoGeral::limpa);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TFrm_LimpaBancoGeral::limpa()
{
    if (Senha->text() != SenhaManutencaoAvancada) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado! Senha não confere."));
        return;
    }
    // Everything of the previous client goes at once: ask first, No preselected.
    if (!fw::Messages::ask(QStringLiteral("Atenção, os dados de todas as tabelas serão excluídos, exceto usuários, "
                                          "órgão, tabelas de cálculo, índices e receitas.\nConfirma a limpeza do banco "
                                          "de dados ?"),
                           fw::Button::No))
        return;
    fw::data::Connection* conexao = dmPrincipal() ? dmPrincipal()->KDConnection : nullptr;
    if (!conexao) return;
    Gauge1->setValue(0);
    try {
        const int esvaziadas = LimpaBanco(*conexao, [this](int feitas, int total) {
            Gauge1->setRange(0, total);
            Gauge1->setValue(feitas);
            // Lets the bar repaint while the deletes occupy the event loop; user input is held
            // back so that a second click cannot start another run inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        fw::Messages::inform(QStringLiteral("concluido\n\n%1 tabela(s) esvaziada(s).").arg(esvaziadas));
    } catch (const std::exception& erro) {
        fw::Messages::error(QString::fromUtf8(erro.what()) + QStringLiteral("\n\nNenhuma tabela foi alterada."));
    }
}

FISCORA_REGISTER_WINDOW(TFrm_LimpaBancoGeral)

}  // namespace core
