#include "tags/ReplacementFile.h"

#include "core/Error.h"
#include "core/StaleFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/random.h>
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
// How a killed rebuild's file is found without a listing of a folder of thousands. A rebuild
// takes the folder's first name when no live one holds it, so that every write finds what a
// killed one left with one look-up, of a name that the system keeps at hand for the next
// write in the folder (one name per song would be a look-up of a new name each time). Beside
// a live one it takes a random name and writes it into the list (of four characters, so that
// it is never a random name); the live one, once it is done, finds the list and leaves an
// empty, unlocked file under the first name. A stale file there, that one or a killed
// rebuild's, makes the next write look at the files the list names. Only those, and the first
// name, are taken for a rebuild's: a user's ".sv-backup" is none.
constexpr const char* kFirstSuffix = "000000";
constexpr const char* kListSuffix = "more";
constexpr const char* kNextListSuffix = "next";  // the list's next version, renamed over it
constexpr int kListWaits = 200;  // times 10 ms: how long a write waits for the list's lock

// The list's names: six letters or digits, as the random names are made.
bool isRandomName(const std::string& name) {
    return name != kFirstSuffix && stale::isTemporaryName(std::string(kTempMark) + name, kTempMark, "");
}

// Opens the list of base (made when there is none) and takes its lock; -1 with errno when it
// cannot. The lock is held only for moments (see sweep and the random names' making), and a
// list is used only while its name still leads to it: a sweep may have removed it.
int lockList(const std::string& base) {
    const std::string list = base + kListSuffix;
    for (int wait = 0; wait < kListWaits; ++wait) {
        const int fd = ::open(list.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat own {}, byName {};
            if (::fstat(fd, &own) == 0 && ::lstat(list.c_str(), &byName) == 0 && own.st_dev == byName.st_dev &&
                own.st_ino == byName.st_ino)
                return fd;
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        ::close(fd);
        ::usleep(10'000);
    }
    errno = EWOULDBLOCK;
    return -1;
}

bool appendName(int listFd, const std::string& name) {
    const std::string line = name + "\n";
    return ::write(listFd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// A random name for a rebuild beside a live one, free when it is picked (a name in use is
// never listed: it may be a user's file).
std::string randomName(const std::string& base) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(6, '0');
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            std::random_device device;
            for (unsigned char& r : random)
                r = static_cast<unsigned char>(device());
        }
        for (std::size_t i = 0; i < name.size(); ++i)
            name[i] = kChars[random[i] % (sizeof kChars - 1)];
        struct stat st {};
        if (isRandomName(name) && ::lstat((base + name).c_str(), &st) != 0)
            break;  // free, or the folder cannot be looked at: the file's making says why
    }
    return name;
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

// Removes the files the list of base names (list: its descriptor, locked) that no live
// replacement holds; true when one holds one, or when the list cannot be read. The list then
// keeps the live ones' names only: a new one is written beside it and renamed over it, so
// that a kill leaves the old list or the new one, never one without a live name.
bool sweep(const std::string& base, int list) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::pread(list, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0)
        return true;
    std::string live;
    bool dropped = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(at, end - at);
        at = end + 1;
        if (isRandomName(name) && live.find(name + '\n') == std::string::npos &&
            !stale::removeIfStale(AT_FDCWD, base + name))
            live += name + '\n';
        else
            dropped = true;
    }
    const std::string next = base + kNextListSuffix;
    if (live.empty()) {
        ::unlink((base + kListSuffix).c_str());
        ::unlink(next.c_str());
        return false;
    }
    if (dropped) {
        const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool written = ::write(fd, live.data(), live.size()) == static_cast<ssize_t>(live.size());
            ::close(fd);
            if (written)
                ::rename(next.c_str(), (base + kListSuffix).c_str());
        }
    }
    return true;
}

// Frees the first name of base when no live replacement holds it: true when it is free. A
// stale file there is what a killed replacement left, or the empty file that sends a write
// looking for more: the listed files are looked at first, with the file kept (and locked) so
// that a write killed meanwhile leaves it for the next one, and it stays when a live
// replacement's file was found, to send the write after that one looking again. The list is
// locked until the first name is gone: a replacement that finds the first name taken lists a
// random name under that lock, so it either sees the first name free or is seen by this.
// One look-up when nothing is there.
bool clearFirst(const std::string& base) {
    const std::string first = base + kFirstSuffix;
    int fd = -1;
    const stale::State state = stale::hold(AT_FDCWD, first, fd);
    if (state != stale::State::Held)
        return state == stale::State::Gone;
    const int list = lockList(base);
    const bool gone = list >= 0 && !sweep(base, list) && (::unlink(first.c_str()) == 0 || errno == ENOENT);
    if (list >= 0)
        ::close(list);
    ::close(fd);
    return gone;
}

}  // namespace

void ReplacementFile::setStepHook(std::function<int(const char*)> hook) {
    // The moment a stale file's lock is taken, before its name is looked at again, is the step
    // "stale".
    if (hook)
        stale::setLockTakenHook([] {
            if (stepHook())
                stepHook()("stale");
        });
    else
        stale::setLockTakenHook({});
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
    // A live replacement holds the first name: a random one then, written into the list and
    // made while the list is locked (see sweep()), and the first name given an empty file
    // when the live one is gone already (else the live one does that when it is done). With
    // the list there the first name is tried again: the live one may have ended before it
    // could see the list.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const int list = lockList(base_);
        if (list < 0) {
            err = errno;
            temp_.clear();
            raise(err);  // without the list a kill would leave a file that no write finds
        }
        temp_ = base_ + kFirstSuffix;
        fd_ = createLocked(temp_, own);
        err = 0;
        if (fd_ < 0) {
            const std::string name = randomName(base_);
            const off_t listed = ::lseek(list, 0, SEEK_END);
            temp_ = base_ + name;
            if (listed < 0 || !appendName(list, name))
                err = errno ? errno : EIO;
            else if ((fd_ = createLocked(temp_, own)) < 0)
                err = errno;
            if (fd_ >= 0)
                touch(base_ + kFirstSuffix, O_EXCL);
            else if (listed >= 0)
                (void)::ftruncate(list, listed);  // the name is not this write's: off the list
        }
        ::close(list);
        if (fd_ >= 0)
            break;
        temp_.clear();
        if (err != EEXIST || attempt == 8)
            raise(err != EEXIST ? err : EAGAIN);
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
    // A replacement of the same file that took a random name beside this one listed it:
    // the first name is free now and tells the next write to look for what that one leaves.
    if (exists(base_ + kListSuffix))
        touch(base_ + kFirstSuffix, O_EXCL);
    // The folder is not flushed: until it reaches the disk a crash leaves the old file under
    // the name, which is as safe as the new one and costs a second flush per file less.
}

}  // namespace sv
