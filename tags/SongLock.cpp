#include "tags/SongLock.h"

#include "tags/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

// The song locks the thread holds: a save and its tag writers run on one thread, and a writer
// on another thread is another write that waits for the lock as any other does.
std::vector<SongLock*>& heldHere() {
    thread_local std::vector<SongLock*> locks;
    return locks;
}

// Whether path still leads to the open file fd and, where the file loaded is known, fd is that
// file as it was then. A file whose status cannot be read is left to the writers' own checks.
bool stillTheSong(const std::string& path, int fd, const std::optional<FileIdentity>& loaded) {
    struct stat held {}, now {};
    if (::fstat(fd, &held) != 0)
        return true;
    if (::stat(path.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino)
        return false;
    return !loaded || FileIdentity::of(held) == *loaded;
}

}  // namespace

SongLock::SongLock(const std::string& path, const std::optional<FileIdentity>& loaded,
                   const std::function<void()>& whileWaiting) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a pipe never holds it up
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    // A song replaced since its load is told as such at once: the write that holds the file
    // there now may hold it to its end. The same while the lock is waited for (a write that
    // replaced the song keeps the old file's lock, and may hold it to its end), and once it is
    // taken (that write let go of the old file, whose lock is then no lock of the song's).
    replaced_ = !stillTheSong(path, fd, loaded);
    if (!replaced_) {
        const auto stillWanted = [&] {
            replaced_ = !stillTheSong(path, fd, loaded);
            return !replaced_;
        };
        error_ = ReplacementFile::lockTarget(fd, whileWaiting, stillWanted, &waited_);
        if (!replaced_ && (error_ == 0 || error_ == EWOULDBLOCK))
            replaced_ = !stillTheSong(path, fd, loaded);
    }
    if (replaced_ || error_ != 0) {
        ::close(fd);
        return;
    }
    keep(fd);
    heldHere().push_back(this);
}

SongLock::~SongLock() {
    auto& locks = heldHere();
    locks.erase(std::remove(locks.begin(), locks.end(), this), locks.end());
    for (const Held& h : held_)
        ::close(h.fd);
}

void SongLock::keep(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    held_.push_back({fd, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

bool SongLock::holds(int fd) {
    struct stat st {};
    if (heldHere().empty() || ::fstat(fd, &st) != 0)
        return false;
    for (const SongLock* lock : heldHere())
        for (const Held& h : lock->held_)
            if (h.device == static_cast<std::uint64_t>(st.st_dev) && h.inode == static_cast<std::uint64_t>(st.st_ino))
                return true;
    return false;
}

bool SongLock::anyHeld() { return !heldHere().empty(); }

void SongLock::replaced(const struct ::stat& old, int fd) {
    for (SongLock* lock : heldHere()) {
        const bool holdsOld = std::any_of(lock->held_.begin(), lock->held_.end(), [&](const Held& h) {
            return h.device == static_cast<std::uint64_t>(old.st_dev) && h.inode == static_cast<std::uint64_t>(old.st_ino);
        });
        if (!holdsOld)
            continue;
        // The lock belongs to the open file, not to the descriptor: a copy of the descriptor
        // keeps it once the replacement has closed its own.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0)
            lock->keep(copy);
        return;
    }
}

}  // namespace sv
