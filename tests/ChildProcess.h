#pragma once
// Part of a test run in a child process: a kill there, or an exit, leaves the test running,
// and the child may give up root to be a user whom permissions refuse.

#include <csignal>
#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sv::test {

// Runs body in a child process: its exit status (99 when it raised), or 1000 plus the signal
// that ended it.
inline int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing the child raises may reach the caller's frames, which the child shares.
        try {
            ::_exit(body());
        } catch (...) {
            ::_exit(99);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The status of inChildAsUser when a test run as root could not become another user.
constexpr int kNoOtherUser = 98;

// inChild, with body run as a user whom file permissions bind: as the user "nobody" (without
// root's groups) when the test runs as root, who may write any file; as the test's user
// otherwise.
inline int inChildAsUser(const std::function<int()>& body) {
    return inChild([&] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return kNoOtherUser;
        return body();
    });
}

// Another process that holds a file's write lock, as another write of a song (another copy of
// the program, a tagger) holds it while it writes: a child that opens the file the path leads
// to, takes its lock and keeps it until it is let go or killed, also once another file has
// taken the name.
class LockHolder {
public:
    // Holds the file from another process once the constructor has returned (held() says
    // whether it does).
    explicit LockHolder(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            // Only system calls here: the child shares the test's memory as it was at the fork.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 'n';
        held_ = child_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    // Ends the child, and with it its lock.
    void letGo() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        held_ = false;
    }

private:
    pid_t child_ = -1;
    bool held_ = false;
};

}  // namespace sv::test
