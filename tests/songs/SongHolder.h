#pragma once
// Another process that holds a song's write lock, as another write of the song (another copy
// of the program, a tagger) holds it while it writes: a child that takes the lock and keeps
// it until it is let go or killed.

#include <QByteArray>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sv::test {

class SongHolder {
public:
    // Holds path from another process once the constructor has returned (held() says whether
    // it does).
    explicit SongHolder(const QString& path) {
        const QByteArray file = path.toLocal8Bit();
        int ready[2];
        if (::pipe(ready) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            // Only system calls here: the child shares the test's memory as it was at the fork.
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 'n';
        held_ = child_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~SongHolder() { letGo(); }
    SongHolder(const SongHolder&) = delete;
    SongHolder& operator=(const SongHolder&) = delete;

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
