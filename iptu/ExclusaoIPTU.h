#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace core {
class BatchRun;
}
namespace fw::data {
class Connection;
}

namespace iptu {

// The unpaid IPTU rows of one instalment and year, of every property or of a range of keys compared as texts.
struct PedidoExclusaoIPTU {
    QString parcela;
    QString ano;
    std::optional<std::pair<QString, QString>> faixa;
};

// The properties whose row the removal would delete, in key order.
QStringList ParcelasParaExclusao(fw::data::Connection& conexao, const PedidoExclusaoIPTU& pedido);

// Deletes those rows inside the run's transaction, in blocks, the gauge moving per row; a row paid or gone since
// it was read stays and is counted as refused. A row the database refuses throws to the run, which undoes it all.
void ExcluiParcelasIPTU(core::BatchRun& execucao, const PedidoExclusaoIPTU& pedido, const QStringList& imoveis);

}  // namespace iptu

// The removal windows: every property, or (TFrm_ExcluirIPTU_2) a range of keys picked with the property search.
class JanelaExclusaoIPTU : public QDialog {
    Q_OBJECT
public:
    QLineEdit* iParcelas;  // "00" when shown
    QLineEdit* iAno;       // AnoTrabalho when shown
    QLineEdit* sInicio = nullptr;
    QLineEdit* sFim = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;

    void FormShow();
    void iParcelasExit();
    void Botao_SalvarClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    JanelaExclusaoIPTU(QWidget* owner, const QString& titulo, bool porFaixa);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool porFaixa_;
};

class TFrm_ExcluirIPTU : public JanelaExclusaoIPTU {
    Q_OBJECT
public:
    explicit TFrm_ExcluirIPTU(QWidget* owner = nullptr);
};

class TFrm_ExcluirIPTU_2 : public JanelaExclusaoIPTU {
    Q_OBJECT
public:
    explicit TFrm_ExcluirIPTU_2(QWidget* owner = nullptr);
};
