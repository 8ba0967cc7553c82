#pragma once
// Temporary files that a writer keeps beside the file it makes, told from what a killed writer
// left behind. A live writer holds an exclusive lock (flock) on its temporary file for as long
// as the file has its temporary name; the lock goes with the process, so a temporary file on
// which the lock can be taken is one whose writer is gone. Every check is made again under
// the lock: the name may meanwhile lead to another file (one a live writer has just made).
// Plain C++ and system calls, for the tag writer, the download spools and the library copies.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace sv::stale {

enum class State {
    Gone,  // no such name
    Live,  // a live writer holds it (or it is no regular file, or it cannot be looked at)
    Held,  // stale: fd now holds its lock, and the name still leads to it
};

// Opens and locks the file name in the folder dirFd (AT_FDCWD for a path) when it is a regular
// file that no live writer holds: Held, with fd set (the caller closes it). Links are never
// followed.
State hold(int dirFd, const std::string& name, int& fd);

// For tests: called with "stale" in hold() once a stale file's lock is taken, before its name
// is looked at again, and with "unlocked" the moment a LockedFile lets go of its lock (its
// descriptor closed, by drop() or release()) (an empty function for none).
void setStepHook(std::function<void(const char* step)> hook);
// One try at the exclusive lock of the open file fd, as every lock of a writer's files is
// taken: 0, or flock's errno.
int tryLock(int fd);
// Whether a lock's failure err says that the file system keeps no locks (a network or
// user-space file system without a lock service). A writer there goes on unlocked: its new
// temporary file is its own all the same, a sweep cannot tell a killed writer's file from a
// live one's and leaves it, and its checks still refuse a file changed meanwhile.
bool noLocks(int err);
// For tests: asked before each tryLock; an errno value it returns makes the try fail with it as
// flock would (an empty function for none).
void setLockHook(std::function<int()> hook);

// Whether the name path leads to the open file fd (a link is not followed).
bool sameFile(int fd, const std::string& path);

// Removes the file name in dirFd unless a live writer holds it; false when one does.
bool removeIfStale(int dirFd, const std::string& name);

// The random part of a temporary file's name: twelve lowercase hexadecimal digits, eight
// random ones and four that a hash of those gives. A name a user gives a file practically
// never has that shape, so a file of such a name (under a writer's prefix, and unlocked) is
// one a writer made and may be removed.
constexpr std::size_t kRandomLength = 12;
std::string randomPart();
// The same shape for eight given hexadecimal digits: a fixed name a writer takes first.
std::string checkedPart(const std::string& eightDigits);
bool isRandomPart(const std::string& text);

// A temporary file in the making, with its lock. Its name is removed only while the lock
// still holds the file: between a release of the lock and a removal by name, another writer
// could take the name, and the removal would drop that writer's file. Every writer's
// temporary file (tag rebuilds, library copies, download spools) is one of these.
class LockedFile {
public:
    LockedFile() = default;
    // Makes the file path (never through a link) and takes its lock. Invalid with errno set
    // when it cannot be made; EEXIST also when a sweep took the new file for a stale one
    // between its making and its lock.
    static LockedFile create(const std::string& path);
    // Makes prefix (its folder included), a random part and suffix the same way; EAGAIN when
    // every one of a few names was lost to sweeps.
    static LockedFile createRandom(const std::string& prefix, const std::string& suffix);
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { drop(); }

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Writes all n bytes at the file's offset; false with errno set when it cannot.
    bool write(const void* data, std::size_t n);
    // Removes the companions (the name followed by each ending) and then the file, while the
    // lock holds it and its name still leads to it; then lets go of the lock. A kill in between
    // leaves the file, which decides about its companions at the next sweep.
    void drop(std::initializer_list<const char*> companions = {});
    // The file has another name now (it was renamed into place): the lock goes, nothing is
    // removed.
    void release();

private:
    LockedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

// Looks through folder for what killed writers left: ownerOf gives for a name the temporary
// file whose lock decides about it (the name itself for a temporary file, its temporary file
// for a companion such as a journal), or an empty string for a name that is not a writer's.
// A temporary file is removed when it is stale, a companion when its temporary file is stale
// or gone. Returns how many files were removed.
int sweep(const std::string& folder, const std::function<std::string(const std::string& name)>& ownerOf);

// Whether name is prefix, then a random part as randomPart makes it, then suffix.
bool isTemporaryName(const std::string& name, const std::string& prefix, const std::string& suffix);

}  // namespace sv::stale
