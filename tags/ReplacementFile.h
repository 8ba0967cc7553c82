#pragma once
// A new version of a file, built beside it and put in its place in one step: written to a
// temporary file in the same folder, flushed to disk, given the original's permissions, owner
// and extended attributes, then renamed over the original. Until commit() has succeeded the
// original is untouched; a replacement that is dropped or fails removes its temporary file.
// A crash at any moment leaves either the old file or the new one under the name, and at most
// a temporary file that the next write in the same folder removes (removeStale).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/StaleFiles.h"
#include "tags/BinaryFile.h"

namespace sv {

class ReplacementFile {
public:
    // path: the file to replace (a symbolic link is followed, so the link stays a link). A
    // failure raises sv::Error naming the file, with the given error source.
    ReplacementFile(const std::string& path, std::string errorSource);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(const void* data, std::size_t n);
    // Appends the bytes of the open file fd from offset to end (its length; a file that has
    // got shorter since gives what it still holds).
    void copyFrom(int fd, std::int64_t offset, std::int64_t end);
    // Flushes the new file to disk, then renames it over the original.
    void commit();
    // The new file as commit left it.
    const FileIdentity& committed() const { return committedIdentity_; }

    // Removes what replacements left in path's folder when their process died (a new
    // replacement does the same in the folder of the file a symbolic link leads to); the file
    // a live replacement holds stays. A replacement takes the folder's first name (see
    // firstName) when no live one holds it, so that one look-up finds what a killed one left;
    // that name has the shape of a random one, so a user's file never has it. Beside a live one
    // it takes ".sv-" and a random part (see stale::randomPart), written into the list
    // ".sv-more" before the file is made and taken off once the file is gone; only the files
    // such a list names are looked at, and only a list that begins with this program's own
    // header line is read, written or removed: a user's ".sv-backup", ".sv-more" or
    // ".sv-next" stays. A ".sv-more" that is empty or holds only the start of that line, and
    // whose lock no live write holds, is what a kill left while the list was made (where the
    // file system makes no unnamed files): its header is completed and it is used, or removed,
    // as a list. The list goes when it names no live file, so writes that end leave nothing
    // behind.
    static void removeStale(const std::string& path);

    // The first temporary name a replacement takes in a folder (".sv-" and this).
    static std::string firstName();

    // Takes the write lock of the open file fd that every write of a file takes before it
    // looks at what it will change, and holds until its change is in place (its descriptor
    // closed); a write of the same file waits meanwhile. The lock of a file put in place by a
    // replacement is held by the replacement until commit() has ended (and then by a SongLock
    // that held the file replaced). 0, or an errno value: EWOULDBLOCK when another write still
    // holds the lock after the lock wait (a writer stopped halfway keeps it), so that a write
    // never freezes the window that asked for it; whileWaiting is called every hundredth of a
    // second or so while it waits. Inside an action that bounds its waits (a WaitBound, as a
    // save opens one) the wait is part of that bound, and the bound's own whileWaiting runs. A
    // file system that keeps no locks gives 0: the write goes on unlocked, its checks of the
    // song still made. A file that a SongLock of this thread holds gives 0 at once; beside a
    // SongLock, another file is tried once, without a wait. stillWanted, when given, is asked
    // before each try of a wait: once it says false (the file is no longer the song asked
    // for) the wait ends at once with EWOULDBLOCK. waited, when given, gets how long the
    // waits of the bound it waited in took, by the bound's clock (0 when it did not wait).
    static int lockTarget(int fd, const std::function<void()>& whileWaiting = {},
                          const std::function<bool()>& stillWanted = {},
                          std::chrono::milliseconds* waited = nullptr);
    // lockTarget on a song opened for a write; a failure raises it as the song's (error 57
    // with lockFailure's reason, or the lock's own failure).
    static void lockSong(const BinaryFile& song, const std::string& errorSource);
    // How long a write waits for another write of the song to let go of it: long enough for
    // another write's rebuild of a large song to end, short enough that the window that asked
    // for the write says why it could not within a few seconds.
    static constexpr int kLockWaitMs = 5000;
    // For tests: the lock wait in milliseconds.
    static void setLockWait(int milliseconds);
    static int lockWait();
    // The reason a write gives when lockTarget failed with err, told with how long was waited
    // for the lock (by the lock itself, or in all by the action that asked for the write, as its
    // WaitBound measured it): the time it names is the time waited, and none where there was no
    // wait.
    static std::string lockFailure(int err, std::chrono::steady_clock::duration waited);

    // For tests: called with "copy" once the copy is under way, with "fsync" and "rename" just
    // before those calls, with "stale" once a temporary file found is locked, before its
    // name is checked and removed, with "list" once the folder's list is locked, before its
    // name is checked, with "create" before a listed name's file is made, with "xattr" before
    // an extended attribute is copied, with "drop" before a failed replacement's file is
    // removed, with "unlocked" the moment a temporary file's lock is let go (once it is
    // removed, or renamed into place), with "tmpfile" before the folder's list is made as an
    // unnamed file, with "header" once a new list is locked, before its header is written,
    // with "lock" before a song's lock or a new temporary file's is first tried (a file system
    // without locks makes the temporary file unlocked), and with "wait" when lockTarget finds
    // the lock held, before it waits. A hook that returns an errno value makes the copy,
    // create, tmpfile, xattr, fsync, rename or lock step fail with it as the system call would;
    // a hook may also throw.
    static void setStepHook(std::function<int(const char* step)> hook);
    // The hook for a writer's own steps (see cMP3ID3v2::Update).
    static int hookStep(const char* name);

private:
    // Drops the new file and raises, with what blocked the write when it is known.
    [[noreturn]] void raise(int err, const std::string& reason = {});
    // Removes the new file unless it was put in place, lets go of its lock, and takes its
    // name off the folder's list.
    void release();
    void copyAttributes();

    std::string path_;    // the name given, for messages
    std::string target_;  // the file the name leads to
    std::string base_;    // the folder and the start of its temporary files' names
    stale::LockedFile temp_;
    std::string source_;
    bool committed_ = false;
    bool listed_ = false;  // temp_ is a random name, written into the folder's list
    FileIdentity committedIdentity_;
};

}  // namespace sv
