#pragma once
#include "core/charges/DocumentoCobranca.h"
#include <QStringList>
#include <QVariant>
#include <functional>

namespace fw::data {
class ClientDataset;
}

// What one charge module (TLF, ISSQN, service invoice, income tax, permits, IPTU row, agreement instalments …)
// says about the bank document of its rows; the rest of the save is the same for all of them.
namespace core {

// A column's text, or the part of it from `Inicio` (0-based) on, `Tamanho` characters long (-1: to the end).
struct TrechoIdentificacao {
    QString Coluna;
    int Inicio = 0;
    int Tamanho = -1;
};

// Reads a column of the row being charged (a client dataset's current row, or a row a batch run builds).
using LeColuna = std::function<QVariant(const QString& coluna)>;

struct DescritorCobranca {
    QString Tabela;                  // the charge table: the twin-code guard looks for open rows there
    QStringList ColunasChave;        // the row's key, which names the document holding a twin code
    QString CodigoTributo;           // two digits: "05" TLF …
    // After the tribute code in the document key and the Caixa nosso número: the record id, year and,
    // where the tribute is split, the instalment (TLF: IDINSCRICAO, ANO, PARCELA).
    QList<TrechoIdentificacao> Identificacao;
    // After the tribute code in the Bradesco nosso número: the record id and the module's tail
    // (TLF: PARCELA and the 4th character of ANO; the others the two-digit year).
    QList<TrechoIdentificacao> IdentificacaoBradesco;
    PoliticaCaixa Caixa = PoliticaCaixa::TresVias;
    QString DescricaoPix;            // "TLF", "Nota Fiscal Avulsa" …
    // Modules whose identification digits are composed (the IPTU row): the identification of the row, in place
    // of the pieces above; tribute code and description are taken from here when it leaves them empty, due date
    // and value always from the columns below.
    std::function<DadosCobranca(const LeColuna& linha)> Dados;
    QString ColunaVencimento = QStringLiteral("D_VENCIMENTO");
    QString ColunaValor = QStringLiteral("N_VALORFINAL");
    QString ColunaPagamento = QStringLiteral("D_PAGAMENTO");  // filled once the charge is paid
    int LarguraNossoNumero = 0;      // the stored nosso número is cut to this many characters (0: as built)
    // An edited row keeps its bank columns unless one of their inputs (key, identification, due date, value)
    // changed: a post of the settlement columns alone leaves a printed slip payable.
    bool MantemAoEditar = false;
    // Columns whose pieces above only mean something in one layout ('#' a digit, any other character itself,
    // e.g. the lot "##.###.####"): a row whose text does not follow it gets no document.
    struct Formato {
        QString Coluna, Padrao, Nome;  // Nome: how the message names the column ("O lote")
    };
    QList<Formato> Formatos;
};

// The usual tails of the Bradesco nosso número.
TrechoIdentificacao AnoDoisDigitos(const QString& coluna = QStringLiteral("ANO"));
TrechoIdentificacao QuartoDigitoAno(const QString& coluna = QStringLiteral("ANO"));

LeColuna LinhaAtual(const fw::data::ClientDataset& dataset);

// The charge data of a row as the descriptor reads it.
DadosCobranca DadosDaLinha(const DescritorCobranca& descritor, const LeColuna& linha);
// The row's bank document for the configured bank (throws fw::Error when something does not fit; nothing built).
DocumentoGerado DocumentoDaLinha(const DescritorCobranca& descritor, const LeColuna& linha);
// Writes the document's columns into the current row of a dataset being inserted or edited.
void EscreveColunas(fw::data::ClientDataset& dataset, const DocumentoGerado& documento);
// The row's key as a clerk reads it: "000123/01/2022".
QString DescricaoChave(const DescritorCobranca& descritor, const LeColuna& linha);

}  // namespace core
