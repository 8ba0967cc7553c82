#pragma once
// The write lock of one song (see ReplacementFile::lockTarget), held by a save that writes
// more than one of its tags: taken once, with at most one wait, before either tag is looked
// at, and held until the last one is in place. The tag writers of the same thread take it for
// theirs: they neither wait for it nor take it again, so another program's write can come
// neither between them nor between a check and a write. A rebuild that puts a new file in
// place hands the lock of that file on to the holder, so that the next tag write of the save
// is still under it.

#include "tags/BinaryFile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace sv {

class SongLock {
public:
    // Opens path and takes its lock, waiting at most the lock wait for another write of the
    // song to let go of it; whileWaiting is called every few hundredths of a second meanwhile.
    // loaded, when given, is the file the song was loaded from (as its identity was then): a
    // name that leads to another file, or to that file changed, is a replaced song, told at
    // once rather than waited for, whichever write holds the file there.
    explicit SongLock(const std::string& path, const std::optional<FileIdentity>& loaded = std::nullopt,
                      const std::function<void()>& whileWaiting = {});
    ~SongLock();
    SongLock(const SongLock&) = delete;
    SongLock& operator=(const SongLock&) = delete;

    // Another write had replaced the song (or changed it since its load, or removed its name):
    // found before its lock was waited for, during the wait, or once it was taken. The song is
    // not held then.
    bool replaced() const { return replaced_; }
    // When the song was not replaced: 0 when it is held (or its file system keeps no locks),
    // otherwise an errno value: EWOULDBLOCK when another write still held it after the lock
    // wait, the open's failure when the file could not be opened.
    int error() const { return error_; }
    // How long the lock was waited for (see ReplacementFile::lockTarget), for the message of
    // a lock not had.
    std::chrono::milliseconds waited() const { return waited_; }

    // Whether a song lock of this thread holds the file open as fd; the same for any file.
    static bool holds(int fd);
    static bool anyHeld();
    // The file old (a song held) was replaced by the open file fd: a dup of fd keeps its lock
    // for the holder from now on.
    static void replaced(const struct ::stat& old, int fd);

private:
    struct Held {
        int fd;
        std::uint64_t device, inode;
    };
    void keep(int fd);
    std::vector<Held> held_;
    int error_ = 0;
    bool replaced_ = false;
    std::chrono::milliseconds waited_{};
};

}  // namespace sv
