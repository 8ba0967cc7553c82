#include "tags/ReplacementFile.h"

#include "core/Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

std::function<int(const char*)>& stepHook() {
    static std::function<int(const char*)> hook;
    return hook;
}

constexpr std::int64_t kCopyChunk = 8 << 20;
// The temporary files of a folder's songs start with this; the rest is six characters.
constexpr const char* kTempMark = ".sv-";
constexpr std::size_t kTempSuffix = 6;  // the XXXXXX of mkostemp
// How a killed rebuild's file is found without a listing of a folder of thousands. A rebuild
// takes the folder's first name when no live one holds it, so that every write finds what a
// killed one left with one look-up, of a name that the system keeps at hand for the next
// write in the folder (one name per song would be a look-up of a new name each time). Beside
// a live one it takes a random name and sets the mark (of four characters, so that it is
// never a random name); the live one, once it is done, finds the mark and leaves an empty,
// unlocked file under the first name. A stale file there, that one or a killed rebuild's,
// makes the next write look through the folder for random names.
constexpr const char* kFirstSuffix = "000000";
constexpr const char* kMarkSuffix = "more";

enum class Stale { Gone, Live, Held };

// Opens and locks the file name in dirFd when it is a regular file that no live replacement
// holds (a live one keeps a lock on it; a dead one's lock went with its process): Held, with
// fd set. Gone when there is no such name, Live otherwise. A file is held only while the name
// still leads to it: another write may have removed it meanwhile and a live replacement taken
// the name, and removing that one's name would make it put someone else's half-written file
// in place of its song when it renames the name.
Stale holdIfStale(int dirFd, const std::string& name, int& fd) {
    fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Stale::Gone : Stale::Live;
    struct stat st {}, now {};
    Stale result = Stale::Live;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            result = errno == ENOENT ? Stale::Gone : Stale::Live;
        else if (now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return Stale::Held;
    }
    ::close(fd);
    fd = -1;
    return result;
}

// Removes the file name in dirFd unless a live replacement holds it: false when one does.
bool removeIfStale(int dirFd, const std::string& name) {
    int fd = -1;
    const Stale stale = holdIfStale(dirFd, name, fd);
    if (stale != Stale::Held)
        return stale == Stale::Gone;
    const bool gone = ::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT;
    ::close(fd);
    return gone;
}

bool exists(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// Creates an empty file; false when it cannot (an existing one is left as it is unless open
// says otherwise through flags).
bool touch(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Creates the file path and takes its lock, filling own with its status. A sweep may have
// found it between the two and removed it: then, as when the name is in use, -1 with errno
// EEXIST.
int createLocked(const std::string& path, struct stat& own) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

// The file a name leads to (the name itself unless it is a symbolic link) and its status.
bool resolve(const std::string& path, std::string& target, struct stat& st) {
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return false;
    target = resolved;
    return ::stat(target.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder's temporary files start with this: where they go for a file path.
std::string tempBase(const std::string& path) { return folderOf(path) + "/" + kTempMark; }

// Copies the extended attributes that the caller may set (user attributes, and as root every
// other namespace too); the others stay behind, as an owner the caller cannot give away does.
void copyAttributes(const std::string& from, int to) {
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size <= 0)
        return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t n = ::getxattr(from.c_str(), name, nullptr, 0);
        if (n < 0)
            continue;
        value.resize(static_cast<std::size_t>(n));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0)
            (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
    }
}

// Removes the random names beside base + kFirstSuffix that no live replacement holds; true
// when one holds one. Beside a live one the mark is set again and the first name given an
// empty file (unless a file is there), so that what the live one may yet leave is found too.
// The mark goes before the listing, and a replacement that takes a random name sets it after
// the file is there: so a file the listing misses has the mark set after it.
bool sweep(const std::string& base) {
    const std::string mark = base + kMarkSuffix;
    ::unlink(mark.c_str());
    const std::string folder = folderOf(base);
    const std::string prefix = kTempMark;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return true;  // nothing known: as if a live one were there
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(dirFd), ::closedir);
    if (!dir) {
        ::close(dirFd);
        return true;
    }
    bool live = false;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + kTempSuffix && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(prefix.size(), std::string::npos, kFirstSuffix) != 0)
            live |= !removeIfStale(dirFd, name);
    }
    if (live) {
        touch(mark, 0);
        touch(base + kFirstSuffix, O_EXCL);
    }
    return live;
}

// Frees the first name of base when no live replacement holds it: true when it is free. A
// stale file there is what a killed replacement left, or the empty file that sends a write
// looking for more: the folder is looked through first, with the file kept (and locked) so
// that a write killed meanwhile leaves it for the next one, and it stays when a live
// replacement's file was found, to send the write after that one looking again. One look-up
// when nothing is there.
bool clearFirst(const std::string& base) {
    const std::string first = base + kFirstSuffix;
    int fd = -1;
    const Stale stale = holdIfStale(AT_FDCWD, first, fd);
    if (stale != Stale::Held)
        return stale == Stale::Gone;
    const bool gone = !sweep(base) && (::unlink(first.c_str()) == 0 || errno == ENOENT);
    ::close(fd);
    return gone;
}

}  // namespace

void ReplacementFile::setStepHook(std::function<int(const char*)> hook) {
    stepHook() = std::move(hook);
}

void ReplacementFile::removeStale(const std::string& path) {
    clearFirst(tempBase(path));
}

ReplacementFile::ReplacementFile(const std::string& path, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
    struct stat st {};
    if (!resolve(path, target_, st))
        raise(errno);

    base_ = tempBase(target_);
    struct stat own {};
    temp_ = base_ + kFirstSuffix;
    fd_ = createLocked(temp_, own);
    int err = fd_ < 0 ? errno : 0;
    // A file under the first name that no live replacement holds: removed (see clearFirst)
    // and the name taken.
    if (err == EEXIST && clearFirst(base_)) {
        fd_ = createLocked(temp_, own);
        err = fd_ < 0 ? errno : 0;
    }
    if (err != 0 && err != EEXIST) {
        temp_.clear();
        raise(err);
    }
    // A live replacement holds the first name: a random one then, with the mark set before
    // the file is there (see sweep()) and after it, and the first name given an empty file
    // when the live one is gone already (else the live one does that when it is done). Once
    // the mark is set the first name is tried again: the live one may have ended before it
    // could see the mark.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        if (!touch(base_ + kMarkSuffix, 0)) {
            err = errno;
            temp_.clear();
            raise(err);  // without the mark a kill would leave a file that no write finds
        }
        temp_ = base_ + kFirstSuffix;
        fd_ = createLocked(temp_, own);
        if (fd_ >= 0)
            break;
        temp_ = base_ + "XXXXXX";
        const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            temp_.clear();
            raise(err);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
            ::close(fd);  // a sweep took it before the lock
            if (attempt == 8) {
                temp_.clear();
                raise(EAGAIN);
            }
            continue;
        }
        fd_ = fd;
        if (!touch(base_ + kMarkSuffix, 0))
            raise(errno);
        touch(base_ + kFirstSuffix, O_EXCL);
    }
    // The owner first: changing it may clear the set-ID bits that the mode then restores. A
    // user may not give a file away; the file is then theirs, as any file they write.
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) && ::fchown(fd_, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
    if ((own.st_mode & 07777) != (st.st_mode & 07777) && ::fchmod(fd_, st.st_mode & 07777) != 0)
        raise(errno);
    copyAttributes(target_, fd_);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void ReplacementFile::raise(int err) {
    // A failure drops the new file at once, also where the constructor raises (and so no
    // destructor runs).
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    throw BinaryFile::failure(err, path_, source_);
}

int ReplacementFile::step(const char* name) { return stepHook() ? stepHook()(name) : 0; }

void ReplacementFile::write(const void* data, std::size_t n) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_, in, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (w == 0)
            raise(EIO);
        in += w;
        n -= static_cast<std::size_t>(w);
    }
}

void ReplacementFile::copyFrom(int fd, std::int64_t offset, std::int64_t end) {
    std::int64_t left = end - offset;
    // The kernel copies between the two files without passing the bytes through here where
    // it can; otherwise plain reads and writes through a buffer made only then.
    loff_t in = offset;
    bool first = true;
    auto copied = [&](std::int64_t n) {
        left -= n;
        if (first) {
            first = false;
            if (const int err = step("copy"))
                raise(err);
        }
    };
    while (left > 0) {
        const ssize_t n = ::copy_file_range(fd, &in, fd_, nullptr,
                                            static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyChunk)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                break;
            raise(errno);
        }
        if (n == 0)
            return;  // the file is shorter than it was: the rest is gone already
        copied(n);
    }
    if (left <= 0)
        return;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[1 << 20]);
    while (left > 0) {
        const ssize_t n = ::pread(fd, buffer.get(), static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20)), in);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (n == 0)
            break;
        write(buffer.get(), static_cast<std::size_t>(n));
        in += n;
        copied(n);
    }
}

void ReplacementFile::commit() {
    int err = step("fsync");
    if (err != 0 || ::fsync(fd_) != 0)
        raise(err ? err : errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        raise(errno);
    committedIdentity_ = FileIdentity::of(st);
    err = step("rename");
    if (err != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0)
        raise(err ? err : errno);
    committed_ = true;
    // The rename changed the file's status time: the identity is the file's after it.
    if (::fstat(fd_, &st) == 0)
        committedIdentity_ = FileIdentity::of(st);
    // Closed only now, so that its lock marks it live until it has its name. The data is on
    // the disk already: a failing close loses nothing.
    ::close(fd_);
    fd_ = -1;
    // A replacement of the same file that took a random name beside this one set the mark:
    // the first name is free now and tells the next write to look for what that one leaves.
    if (exists(base_ + kMarkSuffix))
        touch(base_ + kFirstSuffix, O_EXCL);
    // The folder is not flushed: until it reaches the disk a crash leaves the old file under
    // the name, which is as safe as the new one and costs a second flush per file less.
}

}  // namespace sv
