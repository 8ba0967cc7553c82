#include "tags/ReplacementFile.h"

#include "core/Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <cerrno>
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
constexpr const char* kTempMark = ".sv-";
constexpr std::size_t kTempSuffix = 6;  // the XXXXXX of mkostemp
// The temporary file of a song takes this name when no live write holds it, so that finding
// what a killed write left costs one look-up, not a listing of a folder of thousands; beside
// a live write it takes a random name, which the next rebuild of the song finds.
constexpr const char* kFirstSuffix = "000000";

// Removes the file name in dirFd when it is a regular file that no live replacement holds
// (a live one keeps a lock on it; a dead one's lock went with its process). False when a
// live replacement holds it; true when it is gone or was never there.
bool removeIfStale(int dirFd, const std::string& name) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    bool gone = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        gone = ::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT;
    ::close(fd);
    return gone;
}

// The file a name leads to: the name itself unless it is a symbolic link.
bool resolve(const std::string& path, std::string& target) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return false;
    target = resolved;
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name's temporary files start with this; the rest is the six characters mkostemp chose.
std::string tempPrefix(const std::string& target) { return "." + nameOf(target) + kTempMark; }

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

}  // namespace

void ReplacementFile::setStepHook(std::function<int(const char*)> hook) {
    stepHook() = std::move(hook);
}

void ReplacementFile::removeStale(const std::string& path) {
    // One look-up in the usual case, where nothing was left behind. (Beside the file a
    // symbolic link leads to, only a rebuild looks.)
    const std::string folder = folderOf(path);
    const std::string name = tempPrefix(path) + kFirstSuffix;
    if (::faccessat(AT_FDCWD, (folder + "/" + name).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    removeIfStale(dirFd, name);
    ::close(dirFd);
}

void ReplacementFile::removeAllStale(int dirFd, const std::string& prefix) {
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd), ::closedir);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + kTempSuffix && name.compare(0, prefix.size(), prefix) == 0)
            removeIfStale(dirFd, name);
    }
}

ReplacementFile::ReplacementFile(const std::string& path, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
    if (!resolve(path, target_))
        raise(errno);

    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0)
        raise(errno);

    const std::string folder = folderOf(target_);
    const std::string prefix = tempPrefix(target_);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        raise(errno);
    // What killed rebuilds of this song left, under any name: a rebuild copies the whole song
    // and flushes it, so a look at the folder costs little beside it.
    removeAllStale(dirFd, prefix);
    const std::string name = prefix + kFirstSuffix;
    fd_ = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int err = errno;
    ::close(dirFd);
    if (fd_ >= 0)
        temp_ = folder + "/" + name;
    else if (err != EEXIST)
        raise(err);
    if (fd_ < 0) {
        std::string pattern = folder + "/" + prefix + "XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0)
            raise(errno);
        temp_ = pattern;
    }
    // Held while the file lives, so that a stale-file sweep never takes a live one.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    // The owner first: changing it may clear the set-ID bits that the mode then restores. A
    // user may not give a file away; the file is then theirs, as any file they write.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(fd_, st.st_mode & 07777) != 0)
        raise(errno);
    copyAttributes(target_, fd_);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void ReplacementFile::raise(int err) const { throw BinaryFile::failure(err, path_, source_); }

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

void ReplacementFile::copyFrom(int fd, std::int64_t offset) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        raise(errno);
    std::int64_t left = static_cast<std::int64_t>(st.st_size) - offset;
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
    // Closed only now, so that its lock marks it live until it has its name. The data is on
    // the disk already: a failing close loses nothing.
    ::close(fd_);
    fd_ = -1;
    // The folder is not flushed: until it reaches the disk a crash leaves the old file under
    // the name, which is as safe as the new one and costs a second flush per file less.
}

}  // namespace sv
