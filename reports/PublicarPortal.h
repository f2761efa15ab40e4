#pragma once
#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
namespace fw::data {
class Connection;
}

namespace reports {

// A value of a portal statement: empty or "NULL" gives the bare keyword NULL, anything else goes between single
// quotes with its quotes doubled; `semAcentos` columns lose their accents.
QString ValorScript(const QString& texto, bool semAcentos = false);
// A date of a portal statement: 'yyyy-mm-dd', or NULL when there is none.
QString DataScript(const QDate& data);

// The TLF script: the DELETE line of the organisation's rows of `alvaras`, then one INSERT per TLF charge.
QByteArray ScriptTLF(fw::data::Connection& conexao, int codigoCliente);

// "<stem>_<ddmmyyyy>_<municipality>.sql"; only what a path cannot hold ("/" and NUL) becomes "-".
QString NomeScriptPortal(const QString& radical, const QDate& hoje, const QString& prefeitura);

}  // namespace reports

// "Publicar TLFs ON-LINE": the script that loads every TLF charge into the web portal's licence table.
class TFrm_PublicarTLF : public QDialog {
public:
    explicit TFrm_PublicarTLF(QWidget* owner = nullptr);

    QLabel* LInformando;
    QProgressBar* Gauge1;
    QPushButton* BBota;
    QPushButton* Botao_Fechar;

    void BBotaClick();
    QString arquivoGerado() const { return arquivoGerado_; }

private:
    QString arquivoGerado_;
};
