#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace fw::data {
class Connection;
}

namespace core {

// The tables a new installation takes over with their rows: users, the organisation, the rate, fee, factor,
// price and index tables and the revenue accounts. Compared with the catalogue's names exactly.
const QStringList& TabelasMantidas();

// Empties every user table of the database but the kept ones, all in one transaction: either every table is
// emptied or, when a delete is refused, nothing is and fw::Error says "Problema ao Excluir dados da Tabela "
// with the table and the database's message. A delete refused only because of the order (a row still referred
// to by a table emptied later) is tried again after the others. `passo` is called once per table of the
// catalogue, kept or not. Returns the number of tables emptied.
int LimpaBanco(fw::data::Connection& conexao, const std::function<void(int feitas, int total)>& passo = {});

// "Limpa Banco de Dados": clears the database of a previous client, guarded by SenhaManutencaoAvancada.
class TFrm_LimpaBancoGeral : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_LimpaBancoGeral(QWidget* owner = nullptr);

    QLineEdit* Senha;
    QProgressBar* Gauge1;
    QPushButton* BitBtn1;  // "Limpa Banco"
    QPushButton* BitBtn2;  // "Fechar"

    void limpa();
};

}  // namespace core
