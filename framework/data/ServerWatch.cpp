#include "framework/data/ServerWatch.h"
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>

namespace fw::data {

namespace {

// Shows the busy pointer from a call to the database on the program's main thread until that thread goes back to its
// event loop: however the call ends, and before a message box shown meanwhile (its own loop takes the pointer back).
// A burst of calls sets it once, and a call that ends at once goes unseen.
void showWaiting()
{
    static bool shown = false;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (shown || !application || QThread::currentThread() != application->thread()) return;
    shown = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QTimer::singleShot(0, application, [] {
        shown = false;
        QGuiApplication::restoreOverrideCursor();
    });
}

}  // namespace

ServerWatch::ServerWatch(std::chrono::milliseconds patience, Question worksOnTheCall, std::function<void()> cut)
    : patience_(patience), worksOnTheCall_(std::move(worksOnTheCall)), cut_(std::move(cut))
{
    thread_ = std::thread([this] { watch(); });
}

void ServerWatch::setLockBound(std::chrono::milliseconds bound, std::function<void()> cancel)
{
    std::lock_guard lock(mutex_);
    lockBound_ = bound;
    cancel_ = std::move(cancel);
}

ServerWatch::~ServerWatch()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

ServerWatch::Call::Call(ServerWatch* watch, Kind kind, qint64 transaction) : watch_(watch)
{
    showWaiting();
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    ++watch_->calls_;
    outer_ = watch_->asked_;
    watch_->asked_ = {kind, transaction};
    watch_->beginRoundTrip();
    watch_->caller_ = thisThread();
}

ServerWatch::Call::~Call()
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    if (--watch_->calls_ == 0) watch_->cutMade_ = false;
    watch_->asked_ = outer_;
    // What an outer mark does next is another round trip.
    watch_->beginRoundTrip();
}

void ServerWatch::beginRoundTrip()
{
    ++roundTrip_;
    since_ = doubtSince_ = begun_ = std::chrono::steady_clock::now();
    cancelMade_ = false;
}

void ServerWatch::noteAnswers()
{
    if (answers_.answered(caller_)) beginRoundTrip();
}

void ServerWatch::shutDownWaitedLinks()
{
    for (const OpenSocket& socket : socketsWaitedOn(caller_))
        if (bytesReceived(socket)) ::shutdown(socket.fd, SHUT_RDWR);  // still that socket, not one given its descriptor since
}

void ServerWatch::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        if (stopping_ || calls_ == 0) continue;
        noteAnswers();
        if (std::chrono::steady_clock::now() - since_ < patience_) continue;
        const quint64 asked = roundTrip_;
        const Asked call = asked_;
        lock.unlock();
        // The question is wanted while the round trip it is about waits: an answer to the call ends it.
        const Answer answer = worksOnTheCall_(call, [this, asked] {
            std::lock_guard lock(mutex_);
            if (calls_ > 0 && !stopping_) noteAnswers();
            return roundTrip_ == asked && calls_ > 0 && !stopping_;
        });
        lock.lock();
        noteAnswers();
        // The answer is about the round trip it was asked for: one that ended meanwhile (a slow link's answer came)
        // is neither cut nor given more patience for the next.
        if (roundTrip_ != asked || stopping_) continue;
        // A server working on the call is only slow, and an answer that is no evidence either way is no sign of a
        // dead call: asked again after another spell of patience, until such answers alone have lasted the bound.
        since_ = std::chrono::steady_clock::now();
        if (answer == Answer::Works || (answer == Answer::Waits && !lockBound_)) doubtSince_ = since_;
        // A wait the server shows no work in is one for a row until the lock bound, which cancels it; one that
        // outlasts the cancel is doubted as an answer that tells nothing, since the round trip began.
        const bool pastLockBound = answer == Answer::Waits && lockBound_ && since_ - begun_ >= *lockBound_;
        if (pastLockBound && !cancelMade_ && calls_ > 0) {
            cancelMade_ = true;
            if (cancel_) cancel_();
            continue;
        }
        const bool doubted = answer == Answer::Unknown || (pastLockBound && cancelMade_);
        const bool doubtedTooLong = doubted && since_ - doubtSince_ >= kDoubtInPatiences * patience_;
        // A call whose answer arrives just as the cut goes may still lose its link: the client library aborts the
        // attachment, not one call, and the mark ends only after the call returned. Its connection then learns of
        // it at its next call, told as a lost link, which it is by then.
        if ((answer == Answer::Idle || doubtedTooLong) && calls_ > 0) {
            if (cutMade_) shutDownWaitedLinks();
            else {
                cutMade_ = true;
                cut_();
            }
        }
    }
}

}  // namespace fw::data
