#pragma once
// A process of its own that holds a library while the test, another process, works on it: it
// makes its start, then runs its steps one at a time when the test asks. It can be killed (as a
// crash or a power cut ends a program) or let go. Most often it is the program itself, with the
// library open as its start opens it (the six connections of LibraryDatabase).

#include "core/Globale.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"

#include <QString>
#include <sqlite3.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace svtest {

class SteppedProcess {
public:
    using Step = std::function<bool()>;

    SteppedProcess(const Step& start, std::vector<Step> steps) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // Nothing the child raises may reach the test's frames, which the child shares.
            const auto answer = [&](const Step& step) {
                bool done = false;
                try {
                    done = step();
                } catch (...) {
                }
                const char byte = done ? 'y' : 'n';
                return ::write(fromChild[1], &byte, 1) == 1;
            };
            if (!answer(start)) ::_exit(1);
            unsigned char asked = 0;
            while (::read(toChild[0], &asked, 1) == 1)
                if (asked >= steps.size() || !answer(steps[asked])) ::_exit(2);
            // Let go: ended as a kill ends it, without a step of its own.
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        ask_ = toChild[1];
        told_ = fromChild[0];
        started_ = pid_ > 0 && told();
    }
    ~SteppedProcess() {
        if (pid_ > 0) kill();
        closePipes();
    }
    SteppedProcess(const SteppedProcess&) = delete;
    SteppedProcess& operator=(const SteppedProcess&) = delete;

    // Whether the start went through.
    bool started() const { return started_; }
    // Runs steps[step] there: whether it went through.
    bool run(std::size_t step) {
        const unsigned char byte = static_cast<unsigned char>(step);
        return pid_ > 0 && ::write(ask_, &byte, 1) == 1 && told();
    }
    // Kills it as kill -9 does: 1000 plus the signal that ended it.
    int kill() {
        ::kill(pid_, SIGKILL);
        return wait();
    }
    // Lets it go: its exit status (0 when it ended by itself).
    int letGo() {
        closePipes();
        return wait();
    }

private:
    bool told() {
        char byte = 0;
        return ::read(told_, &byte, 1) == 1 && byte == 'y';
    }
    int wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    void closePipes() {
        for (int* fd : {&ask_, &told_})
            if (*fd >= 0) ::close(std::exchange(*fd, -1));
    }

    pid_t pid_ = -1;
    int ask_ = -1;
    int told_ = -1;
    bool started_ = false;
};

// The program with the library at path open as its start opens it.
inline SteppedProcess::Step programStart(const QString& path) {
    return [path] {
        sv::globale().databasePath = path;
        sv::libraryDatabase().open();
        return sv::libraryDatabase().isOpen();
    };
}

// The program's save of a song's title, through the recordsets as the song edit window saves.
inline SteppedProcess::Step programSaves(qint64 id, const QString& title) {
    return [id, title] {
        const auto rs = sv::libraryDatabase().rsSongs;
        rs->open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        if (rs->eof()) return false;
        rs->setValue("Title", title);
        rs->update();
        rs->close();
        return true;
    };
}

// The program's addition of a song, through the recordsets as the folder import adds one.
inline SteppedProcess::Step programAdds(qint64 id, const QString& title) {
    return [id, title] {
        const auto rs = sv::libraryDatabase().rsSongs;
        rs->open(QStringLiteral("Select * from MP3 where [ID] = %1").arg(id));
        if (!rs->eof()) return false;
        rs->addNew();
        rs->setValue("ID", id);
        rs->setValue("Title", title);
        rs->update();
        rs->close();
        return true;
    };
}

// The program's clean end: every connection of it closed.
inline bool programEnds() {
    sv::libraryDatabase().release();
    return true;
}

// Another program (the caller's process, which has the library nowhere else open) opens the
// library at path, runs sql (waiting for a lock at most busyMs) and closes it: the first column
// of the first row, "" when there is none, "error: " and the engine's message when it fails.
inline std::string otherProgram(const QString& path, const char* sql, int busyMs = 5000) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("error: ") + (db ? sqlite3_errmsg(db) : "cannot open");
    } else {
        sqlite3_busy_timeout(db, busyMs);
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            result = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace svtest
