#pragma once
#include "framework/money/Decimal.h"
#include "iptu/JanelaExecucao.h"
#include <QList>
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

// A property's assessed IPTU amounts, or one instalment's share of them.
struct ValoresIPTU {
    fw::Money iptu, desconto, liquido, expediente, limpeza, melhoria, taxas, total;
};

// The property's amounts in `parcelas` instalments, each instalment adding up on its own: the IPTU, the discount
// and the fees are each split by the instalment rule (the first instalment takes the rest of each); the three fees
// of an instalment are then evened by single cents so that they make its fees; its net IPTU is its IPTU less its
// discount, and its final value the net IPTU plus the fees. Every column's shares add up to the property's column.
// A property whose stored fees or net IPTU do not match their parts has that column split on its own.
QList<ValoresIPTU> DivideValoresIPTU(const ValoresIPTU& imovel, int parcelas);

// The taxable properties the generation goes over.
int ImoveisParaGeracao(fw::data::Connection& conexao, const PedidoGeracaoIPTU& pedido);

// Writes, inside the run's transaction, each property's instalments: its eight amounts each split on its own, the
// monthly due dates, and the bank document through the IPTU descriptor (no PIX request). A property whose total is
// 0,00 or less gets none and is counted and named as skipped. A key already in IPTU is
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
