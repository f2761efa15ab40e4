#pragma once
#include "iptu/JanelaExecucao.h"
#include <QString>
#include <QStringList>
#include <optional>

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
class JanelaExclusaoIPTU : public iptu::JanelaParcelaAno {
    Q_OBJECT
public:
    void FormShow() override;  // instalment "00"
    void Botao_SalvarClick() override;

protected:
    JanelaExclusaoIPTU(QWidget* owner, const QString& titulo, bool porFaixa);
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
