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
    if (watch_->calls_++ == 0) watch_->since_ = std::chrono::steady_clock::now();
}

ServerWatch::Call::~Call()
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    --watch_->calls_;
}

void ServerWatch::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        if (stopping_ || calls_ == 0 || std::chrono::steady_clock::now() - since_ < patience_) continue;
        lock.unlock();
        const bool working = worksOnTheCall_();
        lock.lock();
        // A server working on the call is only slow: asked again after another spell of patience.
        since_ = std::chrono::steady_clock::now();
        // Cut only while a call is marked. A call whose answer arrives just as the cut goes may still lose its
        // link: the client library aborts the attachment, not one call, and the mark ends only after the call
        // returned. Its connection then learns of it at its next call, told as a lost link, which it is by then.
        if (!working && calls_ > 0 && !stopping_) cut_();
    }
}

}  // namespace fw::data
