#include "core/StaleFiles.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::stale {

namespace {
std::function<void(const char*)>& stepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

void hookAt(const char* step) {
    if (stepHook())
        stepHook()(step);
}

std::function<int()>& lockHook() {
    static std::function<int()> hook;
    return hook;
}
}  // namespace

void setStepHook(std::function<void(const char*)> hook) { stepHook() = std::move(hook); }
void setLockHook(std::function<int()> hook) { lockHook() = std::move(hook); }

int tryLock(int fd) {
    if (lockHook())
        if (const int err = lockHook()())
            return err;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

bool noLocks(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS; }

State hold(int dirFd, const std::string& name, int& fd) {
    fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? State::Gone : State::Live;
    struct stat st {}, now {};
    State result = State::Live;
    // Held only while the name still leads to the file locked: another writer may have removed
    // it meanwhile and a live one taken the name, and removing that one's name would make it
    // put someone else's half-written file in place when it renames the name.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && tryLock(fd) == 0) {
        hookAt("stale");
        if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            result = errno == ENOENT ? State::Gone : State::Live;
        else if (now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return State::Held;
    }
    ::close(fd);
    fd = -1;
    return result;
}

bool sameFile(int fd, const std::string& path) {
    struct stat own {}, byName {};
    return ::fstat(fd, &own) == 0 && ::lstat(path.c_str(), &byName) == 0 && own.st_dev == byName.st_dev &&
           own.st_ino == byName.st_ino;
}

bool removeIfStale(int dirFd, const std::string& name) {
    int fd = -1;
    const State state = hold(dirFd, name, fd);
    if (state != State::Held)
        return state == State::Gone;
    const bool gone = ::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT;
    ::close(fd);
    return gone;
}

namespace {
constexpr std::size_t kRandomDigits = 8;
constexpr char kHex[] = "0123456789abcdef";

// The four check digits of eight random ones.
std::string checkDigits(const char* random) {
    std::uint32_t h = 2166136261u;  // FNV-1a, salted so that plain sequences do not pass
    for (const char c : std::string("Sonavelle") + std::string(random, kRandomDigits)) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    h ^= h >> 16;
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = kHex[h & 15];
    return out;
}
}  // namespace

std::string randomPart() {
    unsigned char random[kRandomDigits / 2] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        std::random_device device;
        for (unsigned char& r : random)
            r = static_cast<unsigned char>(device());
    }
    std::string part;
    for (const unsigned char r : random) {
        part += kHex[r >> 4];
        part += kHex[r & 15];
    }
    return checkedPart(part);
}

std::string checkedPart(const std::string& eightDigits) { return eightDigits + checkDigits(eightDigits.data()); }

bool isRandomPart(const std::string& text) {
    if (text.size() != kRandomLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return text.compare(kRandomDigits, std::string::npos, checkDigits(text.data())) == 0;
}

LockedFile LockedFile::create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const int err = tryLock(fd);
    if ((err == 0 || noLocks(err)) && sameFile(fd, path))
        return LockedFile(fd, path);
    ::close(fd);
    errno = EEXIST;
    return {};
}

LockedFile LockedFile::createRandom(const std::string& prefix, const std::string& suffix) {
    // A sweep can take a new file for a stale one in the moment between its making and its
    // lock; the name is then gone (or another file's) and another one is made.
    for (int attempt = 0; attempt < 16; ++attempt) {
        LockedFile file = create(prefix + randomPart() + suffix);
        if (file.valid() || errno != EEXIST)
            return file;
    }
    errno = EAGAIN;
    return {};
}

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        drop();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

bool LockedFile::write(const void* data, std::size_t n) {
    const auto* in = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_, in, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        in += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void LockedFile::drop(std::initializer_list<const char*> companions) {
    if (fd_ < 0)
        return;
    const int err = errno;
    if (sameFile(fd_, path_)) {
        for (const char* ending : companions)
            ::unlink((path_ + ending).c_str());
        ::unlink(path_.c_str());
    }
    release();
    errno = err;
}

void LockedFile::release() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    // The lock is gone with the descriptor: from here on another writer may take the file for
    // a killed one's, remove it and make its own under the name.
    hookAt("unlocked");
}

int sweep(const std::string& folder, const std::function<std::string(const std::string&)>& ownerOf) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(dirFd), ::closedir);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        const std::string owner = ownerOf(name);
        if (owner.empty())
            continue;
        if (owner == name) {
            int fd = -1;
            if (hold(dirFd, name, fd) == State::Held) {
                removed += ::unlinkat(dirFd, name.c_str(), 0) == 0;
                ::close(fd);
            }
            continue;
        }
        // A companion goes under its temporary file's lock, or when that file is gone (a kill
        // after the file's removal left it).
        int fd = -1;
        const State state = hold(dirFd, owner, fd);
        if (state != State::Live)
            removed += ::unlinkat(dirFd, name.c_str(), 0) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    return removed;
}

bool isTemporaryName(const std::string& name, const std::string& prefix, const std::string& suffix) {
    return name.size() == prefix.size() + kRandomLength + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(prefix.size() + kRandomLength, std::string::npos, suffix) == 0 &&
           isRandomPart(name.substr(prefix.size(), kRandomLength));
}

}  // namespace sv::stale
