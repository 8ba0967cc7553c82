#include "songs/ReadAhead.h"

#include <algorithm>
#include <chrono>

#include <unistd.h>

namespace sv {

ReadAhead::Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

ReadAhead::ReadAhead(std::function<bool()> stop) : stop_(std::move(stop)) {}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        jobs_.clear();
    }
    readerWake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ReadAhead::submit(Job job) {
    bool wake;
    std::size_t waiting;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // A reader asleep because the results ahead are full stays asleep: waking it for every
        // file handed in would cost two system calls per file while a large folder is listed.
        wake = readersWaiting_ > 0 && slots_.size() < kAhead;
        waiting = jobs_.size();
    }
    // Started by the first files: a second reader only once a second file waits.
    static const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxReaders);
    if (threads_.size() < readers && waiting > threads_.size()) threads_.emplace_back([this] { work(); });
    if (wake) readerWake_.notify_one();
}

bool ReadAhead::next(SongFileRead& out, int millis) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return !slots_.empty() && slots_.front().done; };
    if (!ready()) {
        takerWaiting_ = true;
        takerWake_.wait_for(lock, std::chrono::milliseconds(millis), ready);
        takerWaiting_ = false;
        if (!ready()) return false;
    }
    spent_.push_back(std::move(out));
    out = std::move(slots_.front().read);
    slots_.pop_front();
    ++firstSlot_;
    // Room for the readers again: woken once half the results ahead are taken, not for every
    // result, so a reader that keeps ahead sleeps and wakes once per half a window of files.
    const bool wake = readersWaiting_ > 0 && !jobs_.empty() && slots_.size() <= kAhead / 2;
    lock.unlock();
    if (wake) readerWake_.notify_all();
    return true;
}

void ReadAhead::drop() {
    std::unique_lock lock(mutex_);
    jobs_.clear();
    ++generation_;
    takerWaiting_ = true;
    takerWake_.wait(lock, [this] { return busy_ == 0; });
    takerWaiting_ = false;
    slots_.clear();
    firstSlot_ = 0;
}

void ReadAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++readersWaiting_;
        readerWake_.wait(lock, [this] { return quit_ || (!jobs_.empty() && slots_.size() < kAhead); });
        --readersWaiting_;
        if (quit_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The slot is taken now, so results keep the order the files were handed in.
        const std::uint64_t number = firstSlot_ + slots_.size();
        slots_.emplace_back();
        ++busy_;
        const unsigned generation = generation_;
        std::vector<SongFileRead> spent = std::move(spent_);
        spent_.clear();
        // Another file waiting and room for it: a sleeping reader takes it meanwhile.
        if (readersWaiting_ > 0 && !jobs_.empty() && slots_.size() < kAhead) readerWake_.notify_one();
        lock.unlock();
        spent.clear();
        SongFileRead read;
        try {
            read = SongFileReader::readIn(job.folder->fd(), job.folder->path(), job.name, job.folder->cover(), stop_);
        } catch (const std::exception& e) {
            read.errors.emplace_back(0, e.what(), errorSource("FrmImportMP3"));  // out of memory, say
        }
        job.folder.reset();  // the last file of a folder closes it here
        lock.lock();
        --busy_;
        if (generation == generation_) {
            Slot& slot = slots_[std::size_t(number - firstSlot_)];
            slot.read = std::move(read);
            slot.done = true;
        }
        if (takerWaiting_ && (busy_ == 0 || slots_.front().done)) takerWake_.notify_one();
    }
}

}  // namespace sv
