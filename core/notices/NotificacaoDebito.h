#pragma once
#include "core/debts/AtualizaValorDebito.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <optional>
#include <vector>

namespace fw::data {
class Connection;
}

// Debt notices: one letter per debtor of a range who owes overdue debts of the working year and the five years
// before it, directly or through the instalments of an agreement, each debt updated by the notices' rule.
// A family of notices (TLF, ISSQN, taxi …) declares where its debts lie; the data are prepared once per run and
// the letter report only places them.
namespace core {

// Where the open debts of a family lie. The agreement totals and the charges name the debtor in `chave`.
struct DividasNotificacao {
    QString chave;           // debtor column of the charges (and of the totals), e.g. "IDINSCRICAO"
    QString chaveAcordo;     // debtor column of the totals when it is named otherwise
    QString totaisAcordo;    // e.g. "SUPER_TLF2" (the agreement number in IDREGISTRO)
    QString parcelasAcordo;  // e.g. "TLF_PARCELAS" (the agreement number in PARCELAMENTO)
    QString cobrancas;       // e.g. "TLF"
    // The instalment shown for a direct charge: its own PARCELA read as a number ("01" shows 1), or this text.
    QString parcelaDireta;   // empty: the charge's PARCELA as a number
};

// The SQL test "the debtor `chaveDevedor` owes an open debt, overdue at :AGORA, of the six years (:ANO1 … :ANO6) whose base
// value is above zero, directly or through an agreement", for the WHERE of a family's debtor query.
QString ExisteDebitoAberto(const DividasNotificacao& dividas, const QString& chaveDevedor);

// The open debts (overdue at :AGORA) of every debtor of the range :PONTO1 … :PONTO2, agreement instalments (DIRETA 0) and direct
// charges (DIRETA 1), with the debtor's key in CHAVE_DEVEDOR.
QString ConsultaDividasNotificacao(const DividasNotificacao& dividas);

// A family of notices.
struct FonteNotificacao {
    // Debtors in their printing order, with the range :PONTO1 … :PONTO2 and ExisteDebitoAberto in its WHERE; the
    // debtor's key is the column named `dividas.chave` (aliased so when the table names it otherwise).
    QString consultaDevedores;
    DividasNotificacao dividas;
    // Lateness counted to this date; without it to the database server's today.
    std::optional<QDate> dataReferencia;
    // A debt due before this moment is overdue (:AGORA in the queries); without it, before the database server's now.
    std::optional<QDateTime> momento;
    // How every debt line is updated (the notices': fine once, correction cut at April 2013, fee 2,00).
    ParametrosAtualizacao regra = ParametrosNotificacaoDebito();
    // When the range selects the debtors on another column than the debts' key (the TLF inscriptions of a range
    // of taxpayers), the debts are read for the keys of the debtors found, from the lowest to the highest.
    bool dividasDosDevedores = false;
};

struct LinhaNotificacao {
    QString parcelamento;  // "0" for a direct charge
    QString parcela;
    QString ano;
    QDate vencimento;
    DebitoAtualizado valores;
    DebitoAtualizado acumulado;  // the notice's sums through this line
};

struct Notificacao {
    QVector<QVariant> devedor;  // the debtor row, in the order of Notificacoes::campos
    std::vector<LinhaNotificacao> linhas;
};

struct Notificacoes {
    QStringList campos;  // the debtor query's columns
    std::vector<Notificacao> itens;
    QDate referencia;    // the date lateness was counted to
    int indiceCampo(const QString& campo) const { return campos.indexOf(campo.toUpper()); }
};

// The fixed date the ISSQN and taxi notices count lateness to: 30/04/2013.
QDate DataFixaNotificacao();

// The six years of the notices: ANO6 the working year, ANO5 … ANO1 the five debt years.
QVariantMap AnosNotificacao();

// Reads the debtors of the range, their debts (one read for the whole range, in year, instalment and agreement
// order) and the index months, and updates every line with the notices' parameters. `parametros` holds PONTO1,
// PONTO2 and ANO1 … ANO6. Throws fw::data::DatabaseError.
Notificacoes PreparaNotificacoes(fw::data::Connection& conexao, const FonteNotificacao& fonte, const QVariantMap& parametros);

}  // namespace core
