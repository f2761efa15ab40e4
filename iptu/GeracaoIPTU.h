#pragma once
#include "iptu/JanelaExecucao.h"
#include <QDate>
#include <QString>
#include <optional>

namespace core {
class BatchRun;
}
namespace fw::data {
class Connection;
}

namespace iptu {

// A yearly generation of IPTU instalments over the taxable properties (neither void nor exempt), all or a range
// of keys compared as texts.
struct PedidoGeracaoIPTU {
    int parcelas = 1;
    QString ano;                  // ANO of every row, as typed
    QDate primeiroVencimento;
    bool parcelaUnicaZero = false;  // a single instalment is "00", the single payment
    std::optional<std::pair<QString, QString>> faixa;
};

// The taxable properties the generation goes over.
int ImoveisParaGeracao(fw::data::Connection& conexao, const PedidoGeracaoIPTU& pedido);

// Writes, inside the run's transaction, each property's instalments: its eight amounts each split on its own, the
// monthly due dates, and the bank document through the IPTU descriptor (no PIX request). A key already in IPTU is
// left alone and counted as already there; a row whose document the charge layer refuses (a code an open row
// holds) is not written and is counted and named as refused; anything else the database refuses throws to the
// run, which rolls everything back. The gauge moves per property.
void GeraParcelasIPTU(core::BatchRun& execucao, const PedidoGeracaoIPTU& pedido);

}  // namespace iptu

// The window of the yearly generation; the range window adds the two property searches.
class JanelaGeracaoIPTU : public iptu::JanelaParcelaAno {
    Q_OBJECT
public:
    void Botao_SalvarClick() override;

protected:
    JanelaGeracaoIPTU(QWidget* owner, const QString& titulo, bool porFaixa);
};

class TFrm_GerarIPTU : public JanelaGeracaoIPTU {
    Q_OBJECT
public:
    explicit TFrm_GerarIPTU(QWidget* owner = nullptr);
};

class TFrm_GerarIPTU_Inscricao : public JanelaGeracaoIPTU {
    Q_OBJECT
public:
    explicit TFrm_GerarIPTU_Inscricao(QWidget* owner = nullptr);
};
