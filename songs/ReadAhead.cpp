#include "songs/ReadAhead.h"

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
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReadAhead::submit(Job job) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        wake = readerWaiting_;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });  // started by the first file
    if (wake) changed_.notify_all();
}

bool ReadAhead::next(SongFileRead& out, int millis) {
    std::unique_lock lock(mutex_);
    if (done_.empty()) {
        takerWaiting_ = true;
        changed_.wait_for(lock, std::chrono::milliseconds(millis), [this] { return !done_.empty(); });
        takerWaiting_ = false;
        if (done_.empty()) return false;
    }
    spent_.push_back(std::move(out));
    out = std::move(done_.front());
    done_.pop_front();
    const bool wake = readerWaiting_;  // room for the reader again
    lock.unlock();
    if (wake) changed_.notify_all();
    return true;
}

void ReadAhead::drop() {
    std::unique_lock lock(mutex_);
    jobs_.clear();
    ++generation_;
    takerWaiting_ = true;
    changed_.wait(lock, [this] { return !busy_; });
    takerWaiting_ = false;
    done_.clear();
    const bool wake = readerWaiting_;
    lock.unlock();
    if (wake) changed_.notify_all();
}

void ReadAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        readerWaiting_ = true;
        changed_.wait(lock, [this] { return quit_ || (!jobs_.empty() && done_.size() < kAhead); });
        readerWaiting_ = false;
        if (quit_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        const unsigned generation = generation_;
        std::vector<SongFileRead> spent = std::move(spent_);
        spent_.clear();
        lock.unlock();
        spent.clear();
        SongFileRead read;
        try {
            read = SongFileReader::readIn(job.folder->fd(), job.folderPath, job.name, job.cover, stop_);
        } catch (const std::exception& e) {
            read.errors.emplace_back(0, e.what(), errorSource("FrmImportMP3"));  // out of memory, say
        }
        job.folder.reset();  // the last file of a folder closes it here
        lock.lock();
        busy_ = false;
        if (generation == generation_) done_.push_back(std::move(read));
        if (takerWaiting_) changed_.notify_all();
    }
}

}  // namespace sv
