#pragma once
// The song files of a folder import, read on a thread of their own while the caller's thread
// stores the rows of the files before them. Files are read in the order they are handed in
// and at most kAhead results wait to be taken, so memory stays flat however large the walk.
// The reader touches neither the library nor any window: it only opens and reads files.

#include "songs/SongFileReader.h"

#include <condition_variable>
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
    // An open folder, closed when the last file handed in from it has been read.
    class Folder {
    public:
        explicit Folder(int fd) : fd_(fd) {}
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        int fd() const { return fd_; }

    private:
        int fd_;
    };

    struct Job {
        std::shared_ptr<const Folder> folder;
        std::string folderPath;  // UTF-8, ending in "/"
        std::string name;        // UTF-8
        std::string cover;       // UTF-8 full path or empty
    };

    static constexpr std::size_t kAhead = 64;

    // stop: asked on the reading thread while a long tag is read; true ends that read.
    explicit ReadAhead(std::function<bool()> stop);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void submit(Job job);
    // The next result in the order handed in; false when it is not there within millis. What
    // out held before goes back to the reading thread, which made it and frees it: memory
    // freed by the thread that made it costs no lock between the two.
    bool next(SongFileRead& out, int millis);
    // Drops every file not yet taken, waiting for the one being read.
    void drop();

private:
    void work();

    std::function<bool()> stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::deque<SongFileRead> done_;
    std::vector<SongFileRead> spent_;  // taken results, freed on the reading thread
    bool busy_ = false;
    // Who sleeps on changed_: a wake-up is sent only to a side that waits, so a steady
    // stream of files costs no system call per file.
    bool takerWaiting_ = false;
    bool readerWaiting_ = false;
    bool quit_ = false;
    unsigned generation_ = 0;  // a result read before the last drop() is not kept
    std::thread thread_;
};

}  // namespace sv
