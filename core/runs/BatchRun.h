#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace fw::data {
class Connection;
}

namespace core {

// What a batch run really did. The rows refused or skipped are all counted, and the first of them named: a run
// of a million refused rows keeps no more of their texts than a message can show.
struct BatchCounts {
    static constexpr int kNamedRows = 100;
    int done = 0;          // rows written
    int alreadyThere = 0;  // rows found already written and left alone
    int refused = 0;       // rows not written, the first kNamedRows named in refusals
    QStringList refusals;  // "row: reason", in the order met
    int skipped = 0;       // rows the run's own rule leaves out, the first kNamedRows named in skips
    QStringList skips;     // "row: reason", in the order met
};

// What a message lists of rows a run counted and named: the first `shown` names, one a line, then for the rest of
// `count` "… e mais 89.900" and `one` or `many` after it ("recusa", "recusas"), or a full stop without them.
QStringList listedRows(const QStringList& named, int count, int shown, const QString& one = {}, const QString& many = {});

// The row that stopped a run and the database's reason.
struct BatchFailure {
    QString row;
    QString reason;
    QString detail;  // shown in the message's details (fw::Error::detail)
    bool connectionLost = false;  // the link to the database broke: reading anything now would wait for it again
    bool commitUnknown = false;   // it broke while the server committed: the run may have been saved
};

// The frame every batch run of the system stands on (yearly calculations and generations, removals, agreement
// moves, bank settlement, revenue tools):
// - the window's buttons are disabled for the run and restored as they were on every exit; closing the window
//   waits until the run has ended;
// - the work runs in one transaction: committed when the work returns, rolled back when it throws;
// - the gauge moves per row while the window keeps painting (repaints at most every 50 ms);
// - the counts say what was done, what was already there, what was left out by rule and what was refused;
// - a failure shows the row being worked on and the database's reason, and that nothing was written; a commit
//   whose answer was lost says instead that it cannot be known whether the run was saved.
//
//     BatchRun run(this, Gauge1, *conexao);
//     const bool gravou = run.execute(int(imoveis.size()), [&](BatchRun& r) {
//         for (const auto& imovel : imoveis) {
//             r.row(imovel.chave);
//             if (jaExiste(imovel)) r.alreadyThere(); else { grava(imovel); r.done(); }
//             r.advance();
//         }
//     });
class BatchRun {
public:
    BatchRun(QWidget* window, QProgressBar* gauge, fw::data::Connection& connection);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Asks "Confirma a exclusão de <count> <what> ?" before a mass deletion, No preselected.
    static bool confirmDeletion(int count, const QString& what);

    // The closing line of the failure message; "Nenhuma alteração foi gravada." unless the window words it. A link
    // that broke under the run is told in the connection's words, which say it, and gets no closing line.
    void setNothingWrittenText(const QString& text) { nothingWritten_ = text; }

    // Runs `work` over a gauge of `steps` steps in one transaction. True when it was committed; false when the
    // work or the commit threw: everything is rolled back, the failure message is shown and failure() tells it.
    // The counts start afresh with every call.
    bool execute(int steps, const std::function<void(BatchRun&)>& work);

    // Called by the work:
    void row(const QString& name);       // the row now worked on, named in a failure
    void advance(int steps = 1);         // moves the gauge
    void done(int rows = 1);
    void alreadyThere(int rows = 1);
    void refuse(const QString& reason);  // the current row is not written, and the run goes on
    void skip(const QString& reason);    // the current row is left out by the run's rule, and the run goes on

    const BatchCounts& counts() const { return counts_; }
    const std::optional<BatchFailure>& failure() const { return failure_; }
    // Whether the window may read the database again to show what the run left: not after a lost link, which was
    // told once; reading now would make the clerk wait for the server again.
    bool mayReadAgain() const;
    fw::data::Connection& connection() const { return connection_; }

    // For tests: called after every step of every run with the steps taken so far (to break a run mid-way).
    static void setStepObserver(std::function<void(int step)> observer);

private:
    class Guard;
    void showProgress();
    QString named(const QString& reason) const;  // "row: reason"

    QPointer<QWidget> window_;
    QPointer<QProgressBar> gauge_;
    fw::data::Connection& connection_;
    QString nothingWritten_;
    QString currentRow_;
    BatchCounts counts_;
    std::optional<BatchFailure> failure_;
    int step_ = 0;
    QElapsedTimer sincePaint_;
};

}  // namespace core
