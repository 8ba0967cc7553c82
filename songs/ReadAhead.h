#pragma once
// The song files of a folder import, read on threads of their own while the caller's thread
// stores the rows of the files before them. Results come back in the order the files were
// handed in, whichever reader finished first, and at most kAhead files are read ahead of the
// one the caller takes next, so memory stays flat however large the walk. The readers touch
// neither the library nor any window: they only open and read files.

#include "songs/SongFileReader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sv {

class ReadAhead {
public:
    // An open folder, closed when the last file handed in from it has been read, with the
    // texts every file of it shares.
    class Folder {
    public:
        // path: UTF-8, ending in "/"; cover: UTF-8 full path or empty.
        Folder(int fd, std::string path, std::string cover)
            : fd_(fd), path_(std::move(path)), cover_(std::move(cover)) {}
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        int fd() const { return fd_; }
        const std::string& path() const { return path_; }
        const std::string& cover() const { return cover_; }

    private:
        int fd_;
        std::string path_;
        std::string cover_;
    };

    struct Job {
        std::shared_ptr<const Folder> folder;
        std::string name;  // UTF-8
    };

    static constexpr std::size_t kAhead = 64;
    // Reading a file costs about as much as storing its row: two readers keep the caller's
    // thread busy, more would only wait.
    static constexpr unsigned kMaxReaders = 2;

    // stop: asked on the reading threads while a long tag is read; true ends that read.
    explicit ReadAhead(std::function<bool()> stop);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void submit(Job job);
    // The next result in the order handed in; false when it is not there within millis. What
    // out held before goes back to a reading thread, which frees it there.
    bool next(SongFileRead& out, int millis);
    // Drops every file not yet taken, waiting for the ones being read.
    void drop();

private:
    void work();

    // A file taken by a reader, in the order handed in; done once its result is in.
    struct Slot {
        bool done = false;
        SongFileRead read;
    };

    std::function<bool()> stop_;
    std::mutex mutex_;
    std::condition_variable readerWake_;  // a file to read, room to read it, or the end
    std::condition_variable takerWake_;   // the next result is in, or no file is being read
    std::deque<Job> jobs_;
    std::deque<Slot> slots_;  // from the next result to take on
    std::uint64_t firstSlot_ = 0;  // the number of the file whose result is taken next
    std::vector<SongFileRead> spent_;  // taken results, freed on a reading thread
    unsigned busy_ = 0;
    // Who sleeps: a wake-up is sent only to a side that waits, so a steady stream of files
    // costs no system call per file.
    bool takerWaiting_ = false;
    unsigned readersWaiting_ = 0;
    bool quit_ = false;
    unsigned generation_ = 0;  // a result read before the last drop() is not kept
    std::vector<std::thread> threads_;
};

}  // namespace sv
