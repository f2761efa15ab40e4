#include "framework/data/ServerWatch.h"

namespace fw::data {

ServerWatch::ServerWatch(std::chrono::milliseconds patience, std::function<bool()> worksOnTheCall,
                         std::function<void()> cut)
    : patience_(patience), worksOnTheCall_(std::move(worksOnTheCall)), cut_(std::move(cut))
{
    thread_ = std::thread([this] { watch(); });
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

ServerWatch::Call::Call(ServerWatch* watch) : watch_(watch)
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    ++watch_->calls_;
    ++watch_->roundTrip_;
    watch_->since_ = std::chrono::steady_clock::now();
    watch_->caller_ = thisThread();
}

ServerWatch::Call::~Call()
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    --watch_->calls_;
    // What an outer mark does next is another round trip.
    ++watch_->roundTrip_;
    watch_->since_ = std::chrono::steady_clock::now();
}

void ServerWatch::noteAnswers()
{
    for (const OpenSocket& socket : socketsWaitedOn(caller_))
        if (socket != link_ && bytesReceived(socket)) {
            link_ = socket;
            received_ = *bytesReceived(socket);
        }
    const auto received = bytesReceived(link_);
    if (!received || *received == received_) return;
    received_ = *received;
    ++roundTrip_;
    since_ = std::chrono::steady_clock::now();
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
        lock.unlock();
        const bool working = worksOnTheCall_();
        lock.lock();
        noteAnswers();
        // The answer is about the round trip it was asked for: one that ended meanwhile (a slow link's answer came)
        // is neither cut nor given more patience for the next.
        if (roundTrip_ != asked || stopping_) continue;
        // A server working on the call is only slow: asked again after another spell of patience.
        since_ = std::chrono::steady_clock::now();
        // A call whose answer arrives just as the cut goes may still lose its link: the client library aborts the
        // attachment, not one call, and the mark ends only after the call returned. Its connection then learns of
        // it at its next call, told as a lost link, which it is by then.
        if (!working && calls_ > 0) cut_();
    }
}

}  // namespace fw::data
