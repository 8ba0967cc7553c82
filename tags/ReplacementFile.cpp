#include "tags/ReplacementFile.h"

#include "core/Error.h"
#include "core/StaleFiles.h"
#include "core/WaitBound.h"
#include "tags/SongLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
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

int hookAt(const char* step) { return stepHook() ? stepHook()(step) : 0; }

constexpr std::int64_t kCopyChunk = 8 << 20;
// The temporary files of a folder's songs start with this.
constexpr const char* kTempMark = ".sv-";
// How a killed rebuild's file is found without a listing of a folder of thousands. A rebuild
// takes the folder's first name when no live one holds it, so that every write finds what a
// killed one left with one look-up, of a name that the system keeps at hand for the next
// write in the folder (one name per song would be a look-up of a new name each time). Beside
// a live one it takes a random name (see stale::randomPart) and writes it into the folder's
// list before it makes the file, and takes it off the list once the file is gone (renamed
// over its song, or dropped). Every write looks up the list too: a listed file that no live
// rebuild holds is removed, and a list that then names no file is removed. So a normal write
// leaves nothing, and a killed one leaves files that the next write finds. The first name has
// the shape of a random one, so that a user's file is never taken for it.
const std::string& firstSuffix() {
    static const std::string suffix = stale::checkedPart("00000000");
    return suffix;
}
constexpr const char* kListSuffix = "more";
// A list begins with this line, written before the list has its name where the file system
// makes unnamed files. Where it does not, the list has its name from its making, and a kill
// before its header is whole leaves an empty file, or one that holds the start of the header
// (see kindOf); any other ".sv-more" is a user's file, which is neither read, written nor
// removed.
constexpr char kListHeader[] = "Sonavelle: temporary files of tag writes in this folder\n";
constexpr std::size_t kHeaderSize = sizeof kListHeader - 1;
// A name takes a fixed-size record, so that a name is taken off the list by one small write
// over it, which a kill cannot split, and never by writing the list anew.
constexpr std::size_t kRecord = stale::kRandomLength + 1;  // the name and a line end
constexpr char kDropped = '-';
constexpr int kListWaits = 200;  // times 10 ms: how long a write waits for the list's lock

// A pause in a wait for the folder's list or its first name: within the bound of the action
// that asked for the write (a save), its window painting meanwhile; false once that bound is
// spent. A write asked alone sleeps.
bool pauseForList() {
    if (WaitBound* bound = WaitBound::current())
        return bound->pause();
    ::usleep(10'000);
    return true;
}

enum class ListKind {
    List,      // a list of this program's: its header is whole
    Leftover,  // what a kill left of a list in the making: empty, or the start of the header
    Other,     // a file of another program or user
};

// What the open file fd under the list's name is. A leftover is this program's only while no
// live write holds its lock: the write that makes a list locks it before its header.
ListKind kindOf(int fd) {
    struct stat st {};
    char head[kHeaderSize];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return ListKind::Other;
    const ssize_t n = ::pread(fd, head, kHeaderSize, 0);
    if (n < 0 || std::memcmp(head, kListHeader, static_cast<std::size_t>(n)) != 0)
        return ListKind::Other;
    if (n == static_cast<ssize_t>(kHeaderSize))
        return ListKind::List;
    return st.st_size == n ? ListKind::Leftover : ListKind::Other;
}

// Whether the open file fd is a list of this program's, or what a kill left of one.
bool isList(int fd) { return kindOf(fd) != ListKind::Other; }

// Writes the header into the locked list fd, over what a kill left of it (the same bytes):
// whether it is a whole list now. A file that is no list by now is left as it is.
bool wholeList(int fd) {
    switch (kindOf(fd)) {
    case ListKind::List:
        return true;
    case ListKind::Leftover:
        if (const ssize_t n = ::pwrite(fd, kListHeader, kHeaderSize, 0); n != static_cast<ssize_t>(kHeaderSize)) {
            if (n >= 0)
                errno = ENOSPC;
            return false;
        }
        return true;
    case ListKind::Other:
        break;
    }
    errno = EEXIST;
    return false;
}

// Makes the list of base in folder, lock and header in place before it has its name, so that
// no kill leaves a ".sv-more" that is not recognisably a list; -1 with errno (EEXIST when the
// name is taken meanwhile). A file system without unnamed files gets the list made under its
// name, then locked, then its header: a kill before the header is whole leaves a leftover
// that the next write completes (or removes, as a list that names nothing).
int makeList(const std::string& folder, const std::string& list) {
    // 0 when fd is locked, or the file system keeps no locks; else flock's errno.
    const auto lockOf = [](int fd) {
        const int err = stale::tryLock(fd);
        return err == 0 || stale::noLocks(err) ? 0 : err;
    };
    // 0 once the header is written, else the errno of the write.
    const auto header = [](int fd) {
        (void)hookAt("header");
        const ssize_t n = ::write(fd, kListHeader, kHeaderSize);
        return n == static_cast<ssize_t>(kHeaderSize) ? 0 : n < 0 ? errno : ENOSPC;
    };
    int err = hookAt("tmpfile");
    int fd = err ? -1 : ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && err == 0)
        err = errno;
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if ((err = lockOf(fd)) == 0 && (err = header(fd)) == 0 &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, list.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        if (err == 0)
            err = errno;
        ::close(fd);
        if (err != ENOENT || ::faccessat(AT_FDCWD, "/proc/self/fd", F_OK, 0) == 0) {
            errno = err;
            return -1;
        }
    } else if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) {
        errno = err;
        return -1;
    }
    fd = ::open(list.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const int lockErr = stale::tryLock(fd);
    if (lockErr != 0 && !stale::noLocks(lockErr)) {
        // Another write took the new file for a killed one's leftover in the moment before
        // its lock, and makes it a list now: it is that write's to use or remove.
        ::close(fd);
        errno = lockErr == EWOULDBLOCK || lockErr == EINTR ? EEXIST : lockErr;
        return -1;
    }
    if ((err = header(fd)) != 0) {
        // Removed while this write's lock holds it; unlocked, it is a leftover that the next
        // write completes or removes.
        if (lockErr == 0 && stale::sameFile(fd, list))
            ::unlink(list.c_str());
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

enum class ListState { Locked, Missing, NotOurs, Failed };

// Opens the list of base and takes its lock (made first when there is none and make is set):
// Locked with fd set, or why not (Failed with errno). The lock is held only for moments, and
// a list is used only while its name still leads to it: between the opening and the lock, a
// write may have removed it as naming no file, and another one made a new list. A name
// written into a list no name leads to is one that no later write reads.
ListState lockList(const std::string& base, bool make, int& fd) {
    const std::string list = base + kListSuffix;
    const std::string folder = base.substr(0, base.size() - std::strlen(kTempMark));
    for (int wait = 0; wait < kListWaits; ++wait) {
        fd = ::open(list.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                return ListState::NotOurs;
            if (errno != ENOENT)
                return ListState::Failed;
            if (!make)
                return ListState::Missing;
            if ((fd = makeList(folder, list)) < 0) {
                if (errno == EEXIST)
                    continue;
                return ListState::Failed;
            }
        } else if (!isList(fd)) {
            ::close(fd);
            fd = -1;
            return ListState::NotOurs;
        } else if (const int err = stale::tryLock(fd); err != 0 && !stale::noLocks(err)) {
            ::close(fd);
            fd = -1;
            if (err != EWOULDBLOCK && err != EINTR) {
                errno = err;
                return ListState::Failed;
            }
            if (!pauseForList())
                break;
            continue;
        }
        if (stepHook())
            stepHook()("list");
        if (stale::sameFile(fd, list)) {
            if (wholeList(fd))
                return ListState::Locked;
            const int err = errno;
            ::close(fd);
            fd = -1;
            errno = err;
            return err == EEXIST ? ListState::NotOurs : ListState::Failed;
        }
        ::close(fd);
        fd = -1;
    }
    errno = EWOULDBLOCK;
    return ListState::Failed;
}

// Removes the listed files that no live rebuild holds and takes them off the list (list: its
// descriptor, locked); the names of live ones stay. Returns how many stay, -1 when the list
// cannot be read. A name comes off the list only once its file is gone, so a kill leaves
// every file that may still be there listed.
int sweep(const std::string& base, int list) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::pread(list, buffer, sizeof buffer, static_cast<off_t>(kHeaderSize + text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0)
        return -1;
    int live = 0;
    std::size_t end = 0;  // the end of the last record that stays
    for (std::size_t at = 0; at + kRecord <= text.size(); at += kRecord) {
        const std::string name = text.substr(at, stale::kRandomLength);
        if (text[at + stale::kRandomLength] != '\n' || !stale::isRandomPart(name))
            continue;  // taken off already
        if (stale::removeIfStale(AT_FDCWD, base + name)) {
            const std::string dropped(stale::kRandomLength, kDropped);
            (void)::pwrite(list, dropped.data(), dropped.size(), static_cast<off_t>(kHeaderSize + at));
        } else {
            ++live;
            end = at + kRecord;
        }
    }
    // Records taken off at the end go; the list stays as short as its live names allow.
    if (live > 0 && end < text.size())
        (void)::ftruncate(list, static_cast<off_t>(kHeaderSize + end));
    return live;
}

// Sweeps the list of base (list: its descriptor, locked), removes it when it names no live
// file, and closes it.
void closeList(const std::string& base, int list) {
    if (sweep(base, list) == 0)
        ::unlink((base + kListSuffix).c_str());
    ::close(list);
}

// The same for the list of base, if there is one.
void tidyList(const std::string& base) {
    int list = -1;
    if (lockList(base, false, list) == ListState::Locked)
        closeList(base, list);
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

// Makes a file under a new random name of base, written into the list first (list: its
// descriptor, locked), and takes its lock; invalid with errno when it cannot (the name,
// without a file, comes off the list at its next sweep).
stale::LockedFile createListed(const std::string& base, int list) {
    struct stat st {};
    if (::fstat(list, &st) != 0)
        return {};
    // At the end of the last whole record: what a write cut short left after it is no name.
    const off_t size = static_cast<off_t>(
        kHeaderSize + (static_cast<std::size_t>(st.st_size) - kHeaderSize) / kRecord * kRecord);
    const std::string record = stale::randomPart() + '\n';
    const ssize_t written = ::pwrite(list, record.data(), record.size(), size);
    if (written == static_cast<ssize_t>(record.size())) {
        if (const int err = hookAt("create")) {
            errno = err;
            return {};
        }
        return stale::LockedFile::create(base + record.substr(0, stale::kRandomLength));
    }
    if (written >= 0)
        errno = ENOSPC;
    return {};
}

// Removes what a killed replacement left under the first name of base, unless a live one
// holds it: true when the name is free.
bool clearFirst(const std::string& base) {
    int fd = -1;
    const stale::State state = stale::hold(AT_FDCWD, base + firstSuffix(), fd);
    if (state != stale::State::Held)
        return state == stale::State::Gone;
    const bool gone = ::unlink((base + firstSuffix()).c_str()) == 0 || errno == ENOENT;
    ::close(fd);
    return gone;
}

}  // namespace

void ReplacementFile::setStepHook(std::function<int(const char*)> hook) {
    // The steps of the temporary files themselves ("stale", "unlocked") are steps of the write,
    // and the lock of a new temporary file is a "lock" step as the song's is.
    if (hook) {
        stale::setStepHook([](const char* step) { (void)hookAt(step); });
        stale::setLockHook([] { return hookAt("lock"); });
    } else {
        stale::setStepHook({});
        stale::setLockHook({});
    }
    stepHook() = std::move(hook);
}

std::string ReplacementFile::firstName() { return kTempMark + firstSuffix(); }

void ReplacementFile::removeStale(const std::string& path) {
    const std::string base = tempBase(path);
    clearFirst(base);
    tidyList(base);
}

ReplacementFile::ReplacementFile(const std::string& path, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
    struct stat st {};
    if (!resolve(path, target_, st))
        raise(errno);

    base_ = tempBase(target_);
    const std::string list = base_ + kListSuffix;
    // What killed replacements left: listed files now, a file under the first name when that
    // name is found taken.
    tidyList(base_);
    int err = 0;
    std::string why;
    for (int attempt = 0; !temp_.valid(); ++attempt) {
        temp_ = stale::LockedFile::create(base_ + firstSuffix());
        err = temp_.valid() ? 0 : errno;
        if (err != EEXIST) {
            why = "cannot make the temporary file " + base_ + firstSuffix();
            break;
        }
        // A file under the first name that no live replacement holds: removed, and the name
        // tried again.
        if (clearFirst(base_) && attempt < 8)
            continue;
        // A live replacement holds the first name: a random one then, listed before the file
        // is made, both under the list's lock.
        int listFd = -1;
        const ListState state = lockList(base_, true, listFd);
        if (state == ListState::NotOurs && attempt < kListWaits && pauseForList()) {
            // A file of the user's has the list's name: no name can be listed, and an unlisted
            // file would be one that a kill leaves for good. The first name is waited for.
            continue;
        }
        if (state != ListState::Locked) {
            err = state == ListState::NotOurs ? EEXIST : errno;
            why = "another write holds the temporary file " + base_ + firstSuffix() + ", and the list " + list +
                  (state == ListState::NotOurs ? " is a file of another program or user"
                   : err == EWOULDBLOCK    ? " is held by another write"
                   : err == EISDIR         ? " is a folder"
                   : err == EACCES || err == EPERM ? " may not be written by this user"
                                           : " cannot be opened");
            break;
        }
        temp_ = createListed(base_, listFd);
        err = temp_.valid() ? 0 : errno;
        if (temp_.valid()) {
            listed_ = true;
            ::close(listFd);
        } else {
            closeList(base_, listFd);  // the name goes, and a list made for it alone
            why = "another write holds the temporary file " + base_ + firstSuffix() +
                  ", and no other temporary file can be made beside it";
        }
        if (err != EEXIST || attempt >= 8)
            break;
    }
    if (!temp_.valid())
        raise(err, why);
    struct stat own {};
    if (::fstat(temp_.fd(), &own) != 0)
        raise(errno);
    // The owner first: changing it may clear the set-ID bits that the mode then restores. A
    // user may not give a file away; the file is then theirs, as any file they write.
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) && ::fchown(temp_.fd(), st.st_uid, st.st_gid) != 0)
        (void)::fchown(temp_.fd(), static_cast<uid_t>(-1), st.st_gid);
    if ((own.st_mode & 07777) != (st.st_mode & 07777) && ::fchmod(temp_.fd(), st.st_mode & 07777) != 0)
        raise(errno, "cannot give the temporary file " + temp_.path() + " the song's permissions");
    copyAttributes();
}

// Copies every extended attribute of the target: a new file without one of them would put
// the song in place with less than it had. One that the system has given the new file
// already, with the same value, needs no copy.
void ReplacementFile::copyAttributes() {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::listxattr(target_.c_str(), nullptr, 0);
        if (size < 0 && (errno == ENOTSUP || errno == ENOSYS))
            return;  // no attributes on this file system
        if (size < 0)
            raise(errno, "cannot read the extended attributes of " + target_);
        if (size == 0)
            return;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(target_.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)  // one added meanwhile: the list is asked again
            raise(errno, "cannot read the extended attributes of " + target_);
    }
    std::vector<char> value, present;
    for (const char* name = names.data(); name < names.data() + names.size(); name += std::strlen(name) + 1) {
        ssize_t n = ::getxattr(target_.c_str(), name, nullptr, 0);
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            n = ::getxattr(target_.c_str(), name, value.data(), value.size());
        }
        if (n < 0) {
            if (errno == ENODATA)
                continue;  // removed meanwhile
            raise(errno, std::string("cannot read the extended attribute ") + name + " of " + target_);
        }
        value.resize(static_cast<std::size_t>(n));
        int err = hookAt("xattr");
        if (err == 0 && ::fsetxattr(temp_.fd(), name, value.data(), value.size(), 0) != 0)
            err = errno;
        if (err == 0)
            continue;
        present.resize(value.size() + 1);
        const ssize_t has = ::fgetxattr(temp_.fd(), name, present.data(), present.size());
        if (has != static_cast<ssize_t>(value.size()) || !std::equal(value.begin(), value.end(), present.begin()))
            raise(err, std::string("cannot copy its extended attribute ") + name + " to the new file");
    }
}

ReplacementFile::~ReplacementFile() { release(); }

void ReplacementFile::release() {
    if (temp_.valid() && !committed_) {
        // Removed while its lock still holds it: once the lock goes, another write may take
        // the name, and a removal then would drop that write's file.
        (void)hookAt("drop");
        temp_.drop();
    }
    temp_.release();
    // The name comes off the list only once its file is gone: a kill in between leaves a
    // listed name without a file, never an unlisted file.
    if (listed_)
        tidyList(base_);
    listed_ = false;
}

void ReplacementFile::raise(int err, const std::string& reason) {
    // A failure drops the new file at once, also where the constructor raises (and so no
    // destructor runs).
    release();
    throw BinaryFile::failure(err, path_, source_, reason);
}

int ReplacementFile::hookStep(const char* name) { return hookAt(name); }

namespace {
std::atomic<int> lockWaitMs{ReplacementFile::kLockWaitMs};
}  // namespace

int ReplacementFile::lockTarget(int fd, const std::function<void()>& whileWaiting,
                                const std::function<bool()>& stillWanted, std::chrono::milliseconds* waited) {
    if (waited)
        *waited = std::chrono::milliseconds::zero();
    // A save that holds the song's lock for all its tag writes (SongLock) has taken it: its
    // writers neither wait nor lock again. Another file than the one it holds is tried once.
    if (SongLock::holds(fd))
        return 0;
    const bool mayWait = !SongLock::anyHeld();
    // Where the file system keeps no locks the write goes on as writes did before there were
    // locks, still refused by its checks when the song has changed since it was read.
    int err = stale::tryLock(fd);
    if (err == 0 || stale::noLocks(err))
        return 0;
    if (err != EWOULDBLOCK || !mayWait)
        return err;
    (void)hookAt("wait");
    // Polled rather than blocked on, against a clock that only moves forward: a write of the
    // song by another process that never ends must end this one with a message, not hang it.
    // The wait is part of the bound of the action that asked for the write (a save, whose
    // other waits share it); a write asked alone waits the lock wait.
    std::optional<WaitBound> own;
    WaitBound* bound = WaitBound::current();
    if (!bound)
        bound = &own.emplace(lockWaitMs.load(), whileWaiting);
    while (bound->pause()) {
        if (stillWanted && !stillWanted())
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return stale::noLocks(errno) ? 0 : errno;
    }
    if (waited)
        *waited = std::chrono::duration_cast<std::chrono::milliseconds>(bound->waited());
    return EWOULDBLOCK;
}

void ReplacementFile::lockSong(const BinaryFile& song, const std::string& errorSource) {
    std::chrono::milliseconds waited{};
    if (const int err = lockTarget(song.descriptor(), {}, {}, &waited))
        throw BinaryFile::failure(err, song.path(), errorSource, lockFailure(err, waited));
}

void ReplacementFile::setLockWait(int milliseconds) { lockWaitMs = milliseconds; }
int ReplacementFile::lockWait() { return lockWaitMs; }

std::string ReplacementFile::lockFailure(int err, std::chrono::steady_clock::duration waited) {
    if (err == EWOULDBLOCK) {
        if (waited <= std::chrono::steady_clock::duration::zero())
            return "another write of it holds it; nothing was written";
        return "another write of it holds it and has not let go of it in " + WaitBound::told(waited) +
               "; nothing was written";
    }
    return std::string("cannot lock it against another write (") + std::strerror(err) + "); nothing was written";
}

void ReplacementFile::write(const void* data, std::size_t n) {
    if (!temp_.write(data, n))
        raise(errno);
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
            if (const int err = hookAt("copy"))
                raise(err);
        }
    };
    while (left > 0) {
        const ssize_t n = ::copy_file_range(fd, &in, temp_.fd(), nullptr,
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
    int err = hookAt("fsync");
    if (err != 0 || ::fsync(temp_.fd()) != 0)
        raise(err ? err : errno, "cannot flush the new file " + temp_.path() + " to disk");
    struct stat st {};
    if (::fstat(temp_.fd(), &st) != 0)
        raise(errno);
    committedIdentity_ = FileIdentity::of(st);
    // The file replaced, whose lock a save that writes more than this tag may hold.
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0;
    err = hookAt("rename");
    if (err != 0 || ::rename(temp_.path().c_str(), target_.c_str()) != 0) {
        err = err ? err : errno;
        raise(err, err == ENOENT && !stale::sameFile(temp_.fd(), temp_.path())
                       ? "its temporary file " + temp_.path() + " was removed by another program"
                       : "cannot rename the new file " + temp_.path() + " over it");
    }
    committed_ = true;
    // The rename changed the file's status time: the identity is the file's after it.
    if (::fstat(temp_.fd(), &st) == 0)
        committedIdentity_ = FileIdentity::of(st);
    if (replacing)
        SongLock::replaced(old, temp_.fd());
    // Closed only now, so that its lock marks it live until it has its name, and keeps a
    // write of the same song that waits for the song's lock waiting until then. The data is
    // on the disk already: a failing close loses nothing.
    release();
    // The folder is not flushed: until it reaches the disk a crash leaves the old file under
    // the name, which is as safe as the new one and costs a second flush per file less.
}

}  // namespace sv
