#include "core/runs/BatchRun.h"
#include "framework/Error.h"
#include "framework/ErrorText.h"
#include "framework/data/Connection.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Messages.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWidget>

namespace core {

namespace {

constexpr int kPaintIntervalMs = 50;

std::function<void(int)>& stepObserver()
{
    static std::function<void(int)> observer;
    return observer;
}

}  // namespace

// Disables the window's enabled buttons and holds back closing it (the close button, Escape) for the
// length of a run; puts both back on every exit.
class BatchRun::Guard : public QObject {
public:
    explicit Guard(QWidget* window) : window_(window)
    {
        if (!window_) return;
        for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
            if (!button->isEnabled()) continue;
            button->setEnabled(false);
            disabled_ << button;
        }
        window_->installEventFilter(this);
    }
    ~Guard() override
    {
        for (const QPointer<QAbstractButton>& button : disabled_)
            if (button) button->setEnabled(true);
        if (window_) window_->removeEventFilter(this);
    }
    bool closeRequested() const { return closeRequested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_) {
            const bool escape = event->type() == QEvent::KeyPress
                                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
            if (event->type() == QEvent::Close || escape) {
                closeRequested_ = true;
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QList<QPointer<QAbstractButton>> disabled_;
    bool closeRequested_ = false;
};

BatchRun::BatchRun(QWidget* window, QProgressBar* gauge, fw::data::Connection& connection)
    : window_(window), gauge_(gauge), connection_(connection),
      nothingWritten_(QStringLiteral("Nenhuma alteração foi gravada."))
{
}

BatchRun::~BatchRun() = default;

bool BatchRun::confirmDeletion(int count, const QString& what)
{
    return fw::Messages::ask(QStringLiteral("Confirma a exclusão de %1 %2 ?").arg(count).arg(what), fw::Button::No);
}

bool BatchRun::execute(int steps, const std::function<void(BatchRun&)>& work)
{
    counts_ = {};
    failure_.reset();
    currentRow_.clear();
    step_ = 0;
    if (gauge_) {
        gauge_->setRange(0, qMax(1, steps));
        gauge_->setValue(0);
    }
    bool closeRequested = false;
    bool begun = false;
    bool undoneTold = false;  // the failure's own text says the work in hand was undone
    {
        Guard guard(window_);
        QCoreApplication::processEvents();  // the held buttons and the empty gauge are shown before the work
        sincePaint_.start();
        std::optional<fw::data::Transaction> transaction;
        try {
            transaction.emplace(connection_);
            begun = true;
            work(*this);
            transaction->commit();
        } catch (...) {  // whatever it was, the run is rolled back and the clerk told
            failure_ = BatchFailure{currentRow_, fw::currentErrorText(), fw::currentErrorDetail()};
            try {
                throw;
            } catch (const fw::data::DatabaseError& e) {
                failure_->connectionLost = e.isConnectionLost();
                failure_->commitUnknown = e.isCommitUnknown();
                // The connection's account of a link that broke under the run's transaction says so.
                undoneTold = begun && e.isConnectionLost() && !e.isNothingSent();
            } catch (...) {
            }
            // The rollback of a refused run may meet the server gone: the link it lost is told with the refusal,
            // and says that nothing was written. Any other failure of it is told too, and nothing was written either.
            try {
                if (transaction) transaction->rollback();
            } catch (const fw::data::DatabaseError& e) {
                if (!undoneTold) {
                    failure_->reason += QStringLiteral("\r\r") + e.message();
                    if (!e.detail().isEmpty())
                        failure_->detail += (failure_->detail.isEmpty() ? QString() : QStringLiteral("\n")) + e.detail();
                    undoneTold = e.isConnectionLost();
                }
            }
        }
        // Whatever failed, the connection knows whether its link is gone: a window then reads nothing again.
        if (failure_) failure_->connectionLost = failure_->connectionLost || connection_.isLost();
        closeRequested = guard.closeRequested();
    }

    if (failure_) {
        QString text;
        if (failure_->commitUnknown) {
            // Every row was worked: the last one named would be no cause, and the run may stand written.
            text = QStringLiteral("Atenção, não é possível saber se o procedimento foi gravado!\r\r") + failure_->reason;
        } else {
            text = QStringLiteral("Atenção, procedimento cancelado!\r\r");
            if (!failure_->row.isEmpty()) text += failure_->row + QLatin1Char('\r');
            text += failure_->reason;
            if (!undoneTold) text += QStringLiteral("\r\r") + nothingWritten_;
        }
        fw::Messages::inform(text, failure_->detail, fw::MessageIcon::Error);
    } else if (gauge_) {
        gauge_->setValue(gauge_->maximum());
    }
    if (closeRequested && window_) window_->close();
    return !failure_;
}

bool BatchRun::mayReadAgain() const
{
    return !failure_ || !failure_->connectionLost;
}

void BatchRun::row(const QString& name)
{
    currentRow_ = name;
}

void BatchRun::advance(int steps)
{
    step_ += steps;
    if (stepObserver()) stepObserver()(step_);
    if (sincePaint_.elapsed() >= kPaintIntervalMs) showProgress();
}

void BatchRun::showProgress()
{
    // Setting the gauge repaints it at once, so it is set only as often as the window is painted.
    if (gauge_) gauge_->setValue(qMin(step_, gauge_->maximum()));
    QCoreApplication::processEvents();
    sincePaint_.restart();
}

void BatchRun::done(int rows)
{
    counts_.done += rows;
}

void BatchRun::alreadyThere(int rows)
{
    counts_.alreadyThere += rows;
}

void BatchRun::refuse(const QString& reason)
{
    if (++counts_.refused <= BatchCounts::kNamedRows) counts_.refusals << named(reason);
}

void BatchRun::skip(const QString& reason)
{
    if (++counts_.skipped <= BatchCounts::kNamedRows) counts_.skips << named(reason);
}

QString BatchRun::named(const QString& reason) const
{
    return currentRow_.isEmpty() ? reason : currentRow_ + QStringLiteral(": ") + reason;
}

QStringList listedRows(const QStringList& named, int count, int shown, const QString& one, const QString& many)
{
    QStringList lines = named.mid(0, qMax(0, shown));
    const int more = count - int(lines.size());
    if (more <= 0) return lines;
    const QString number = fw::ptbr::formatNumber(fw::Decimal(more), 0);
    if (one.isEmpty()) lines << QStringLiteral("… e mais %1.").arg(number);
    else lines << QStringLiteral("… e mais %1 %2").arg(number, more == 1 ? one : many);
    return lines;
}

void BatchRun::setStepObserver(std::function<void(int step)> observer)
{
    stepObserver() = std::move(observer);
}

}  // namespace core
