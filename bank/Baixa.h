#pragma once
#include "bank/RetornoBancario.h"
#include "framework/data/WaitingTransaction.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class BatchRun;
}
namespace fw::data {
class Connection;
}

// Settling the payment lines of a return file into the charge and instalment tables.
namespace bank {

// A table the settlement visits, with the columns that identify one of its rows and its place in the passes of
// each layout.
struct TabelaBaixa {
    QString tabela;
    QStringList chaves;
    int passoCnab400;
    int passoFebraban;
    QString codigoTributo;  // the two digits the program's codes of this table carry in their document key
};

// The 28 charge and instalment tables (TabelaLancamento).
const std::vector<TabelaBaixa>& TabelasBaixa();
// The tables in the order the layout visits them (NOTAAVULSA first under CNAB 400, fifth under FEBRABAN).
std::vector<TabelaBaixa> tabelasNaOrdem(LayoutRetorno layout);
// The tribute code a key carries where the program's own codes hold it: the document key of a collection code
// (bar-code positions 28-29), the nosso número inside a Bradesco or Caixa slip's free field, the first two digits
// of a CNAB 400 nosso número; empty for a key of no known layout.
QString codigoTributoDaChave(LayoutRetorno layout, const QString& chave);
// The column a layout's key is matched with: BB_CBARRAS (bar code) or BRADESCO_11 (nosso número).
QString colunaChave(LayoutRetorno layout);
// IPTU under FEBRABAN settles only a row whose N_VALORFINAL equals the amount received.
bool comparaValor(LayoutRetorno layout, const QString& tabela);
// What a settlement writes: D_PAGAMENTO, D_LIBERACAO, N_PAGAMENTO and BB_BANCOBAIXA.
const QStringList& ColunasBaixa();
// BB_BANCOBAIXA: BancoBaixa masked "00000" (00001, 00104, 00237, 02237, 00004).
QString bancoBaixaMascarado(int bancoBaixa);

enum class Desfecho {
    Baixada,        // settled one open row in each table that holds its key
    JaPaga,         // every row with its key is paid already (by a file, by hand or by another workstation)
    NaoEncontrada,  // no row holds its key (IPTU under FEBRABAN: its key and amount)
    Recusada,       // malformed, or the database refused the update; nothing written
};

struct ResultadoLinha {
    Desfecho desfecho = Desfecho::NaoEncontrada;
    int registros = 0;  // rows settled by the line
    QString motivo;     // why it was not settled (every outcome but Baixada has one)
};

// The reasons of lines that settled nothing.
QString motivoNaoEncontrado();  // "não encontrado"
QString motivoJaBaixado();      // "já baixado"
// "valor pago 200,00 difere do valor da parcela 232,33"
QString motivoValorDifere(const fw::Money& pago, const fw::Money& parcela);

// Settles payment lines in one transaction of its own, all or nothing. A line goes first to the table its key's
// tribute code names and settles the first open row with its key there, or finds that table's rows with its key
// paid; a line found in none of them (a row imported with another key layout, a key of no known layout) settles
// the first open row with its key in each of the 28 tables. A duplicated line therefore settles the next open
// row, or finds them all paid; paid rows are never touched, so a file read twice settles nothing the second time.
// Lines are sent in blocks, each block one statement that settles its lines on the server through the key
// indexes, in the order of the document key their bar code carries (rows of neighbouring keys sit on
// neighbouring pages). When the database refuses a block, its lines are sent one by one and only the refused
// line is left unsettled, with the database's reason; a lost connection ends the run.
// Two workstations may settle one file at once: a block that meets a row the other one holds waits for it (at
// most esperaSegundos) and, once the other has committed, is read again, so the rows it paid show as paid
// already. A wait that runs out ends the run with nothing written.
class Baixa {
public:
    static constexpr int kLinhasPorBloco = 100;
    static constexpr int kEsperaSegundos = 30;

    Baixa(fw::data::Connection& conexao, LayoutRetorno layout, int bancoBaixa, int esperaSegundos = kEsperaSegundos);

    // One result per line, in the lines' order; committed when it returns. Moves the run's gauge a step per
    // line and counts settled lines as done, paid ones as already there and refused ones as refused.
    std::vector<ResultadoLinha> aplica(const std::vector<LinhaPagamento>& linhas, core::BatchRun& execucao);

    // The text of the settling block (lines packed in one parameter).
    QString textoDoBloco() const;
    // Statements sent to the server by this settlement's runs (each block once, each reread again).
    qint64 comandosEnviados() const { return comandos_; }

private:
    struct Retorno {
        int registros = 0;  // rows settled; -1 when every row with the key is paid
        std::optional<fw::Money> valorDaParcela;  // IPTU under FEBRABAN: the open row whose amount differs
    };
    // Runs one block; its result per line.
    std::vector<Retorno> envia(const std::vector<const LinhaPagamento*>& bloco);
    // As envia, reading the block again after another transaction's row it waited for was committed.
    std::vector<Retorno> enviaEsperando(const std::vector<const LinhaPagamento*>& bloco);

    fw::data::Connection& conexao_;
    LayoutRetorno layout_;
    QString banco_;
    int esperaSegundos_;
    std::unique_ptr<fw::data::WaitingTransaction> transacao_;
    fw::data::WaitingTransaction::Statement* bloco_ = nullptr;
    qint64 comandos_ = 0;
};

// Name of a line in messages and lists: "Linha 12 (<key>)".
QString nomeDaLinha(const LinhaPagamento& linha);

}  // namespace bank
