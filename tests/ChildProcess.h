#pragma once
// Part of a test run in a child process: a kill there, or an exit, leaves the test running,
// and the child may give up root to be a user whom permissions refuse.

#include <functional>

#include <grp.h>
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

}  // namespace sv::test
