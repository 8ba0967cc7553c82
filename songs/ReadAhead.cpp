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
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });  // started by the first file
    changed_.notify_all();
}

bool ReadAhead::next(SongFileRead& out, int millis) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(millis), [this] { return !done_.empty(); })) return false;
    out = std::move(done_.front());
    done_.pop_front();
    lock.unlock();
    changed_.notify_all();  // room for the reader again
    return true;
}

void ReadAhead::drop() {
    std::unique_lock lock(mutex_);
    jobs_.clear();
    ++generation_;
    changed_.wait(lock, [this] { return !busy_; });
    done_.clear();
    lock.unlock();
    changed_.notify_all();
}

void ReadAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || (!jobs_.empty() && done_.size() < kAhead); });
        if (quit_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        const unsigned generation = generation_;
        lock.unlock();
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
        changed_.notify_all();
    }
}

}  // namespace sv
