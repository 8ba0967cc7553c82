#include "core/StaleFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv::stale {

namespace {
std::function<void()>& lockTakenHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void setLockTakenHook(std::function<void()> hook) { lockTakenHook() = std::move(hook); }

State hold(int dirFd, const std::string& name, int& fd) {
    fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? State::Gone : State::Live;
    struct stat st {}, now {};
    State result = State::Live;
    // Held only while the name still leads to the file locked: another writer may have removed
    // it meanwhile and a live one taken the name, and removing that one's name would make it
    // put someone else's half-written file in place when it renames the name.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (lockTakenHook())
            lockTakenHook()();
        if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            result = errno == ENOENT ? State::Gone : State::Live;
        else if (now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return State::Held;
    }
    ::close(fd);
    fd = -1;
    return result;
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

int createLocked(std::string& pattern, int suffixLength) {
    const std::string templ = pattern;
    // A sweep can take a new file for a stale one in the moment between its making and its
    // lock; the name is then gone (or another file's) and another one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        pattern = templ;
        const int fd = ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat own {}, byName {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &own) == 0 &&
            ::lstat(pattern.c_str(), &byName) == 0 && own.st_dev == byName.st_dev && own.st_ino == byName.st_ino)
            return fd;
        ::close(fd);
    }
    pattern = templ;
    errno = EAGAIN;
    return -1;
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
    constexpr std::size_t kRandom = 6;
    if (name.size() != prefix.size() + kRandom + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(prefix.size() + kRandom, std::string::npos, suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandom; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

}  // namespace sv::stale
