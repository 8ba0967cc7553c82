// New, Open and Save-as with a scripted file dialog.
#include "tests/windows/MainWindowFixture.h"

#include "app/DatabaseCommands.h"
#include "core/database/Recordset.h"

#include "core/database/DbError.h"
#include "core/ProgramSignals.h"
#include "core/QtServices.h"
#include "core/StaleFiles.h"
#include "core/database/Connection.h"
#include "tests/ChildProcess.h"
#include "tests/core/ProgramProcess.h"

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using sv::DatabaseCommands;
using Kind = sv::ServiceRecorder::Kind;

int songCount(const QString& file) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from MP3", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

bool execSql(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class DatabaseCommandsTest : public svtest::MainWindowFixture {
protected:
    int reloads = 0;
    DatabaseCommands commands{[this] { ++reloads; }};
};

TEST_F(DatabaseCommandsTest, NewCopiesTheTemplateThenSwitchesAndReloads) {
    const QString target = dir->path() + "/mine.mdb";
    recorder.fileReplies.push_back(target);
    EXPECT_TRUE(commands.newDatabase());
    EXPECT_EQ(sv::globale().databasePath, target);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(songCount(target), 0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const auto& call = recorder.calls[0];
    EXPECT_EQ(call.kind, Kind::SaveFile);
    EXPECT_EQ(call.title, "Create a New Database");
    EXPECT_EQ(call.text, "*.mdb");
    EXPECT_EQ(call.arguments, (QStringList{"*.mdb", app + "/database"}));
}

TEST_F(DatabaseCommandsTest, OpenSwitchesToTheChosenFile) {
    const QString other = svtest::copyLibrary("database/example.mdb", dir->path(), "other.mdb");
    recorder.fileReplies.push_back(other);
    EXPECT_TRUE(commands.openDatabase());
    EXPECT_EQ(sv::globale().databasePath, other);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(recorder.calls[0].kind, Kind::OpenFile);
    EXPECT_EQ(recorder.calls[0].title, "Open a Database");
}

TEST_F(DatabaseCommandsTest, CancelChangesNothing) {
    using Command = bool (DatabaseCommands::*)();
    for (Command command : {&DatabaseCommands::newDatabase, &DatabaseCommands::openDatabase,
                            &DatabaseCommands::saveDatabaseAs}) {
        for (std::optional<QString> reply : {std::optional<QString>{}, std::optional<QString>{""},
                                             std::optional<QString>{"*.mdb"}}) {
            recorder.fileReplies.push_back(reply);
            EXPECT_FALSE((commands.*command)());
            EXPECT_EQ(sv::globale().databasePath, example);
        }
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(recorder.messages().isEmpty());
    EXPECT_EQ(recorder.calls.size(), 9u);
}

TEST_F(DatabaseCommandsTest, SaveAsCopiesTheOpenLibraryIncludingUncheckpointedChanges) {
    sv::libraryDatabase().open();
    ASSERT_TRUE(sv::libraryDatabase().isOpen());
    const int before = songCount(example);
    // A change that sits in the open library's write-ahead log.
    auto rs = sv::libraryDatabase().rsSongs;
    rs->open("Select * from MP3 where [ID] = 1");
    ASSERT_FALSE(rs->eof());
    rs->setValue("Title", "Changed before the copy");
    rs->update();
    rs->close();

    const QString target = dir->path() + "/copy.mdb";
    recorder.fileReplies.push_back(target);
    EXPECT_TRUE(commands.saveDatabaseAs());
    EXPECT_EQ(sv::globale().databasePath, target);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(songCount(target), before);
    EXPECT_FALSE(QFileInfo::exists(target + "-wal"));
    sv::globale().databasePath = target;
    sv::libraryDatabase().open();
    rs = sv::libraryDatabase().rsSongs;
    rs->open("Select * from MP3 where [ID] = 1");
    EXPECT_EQ(rs->text("Title"), "Changed before the copy");
    rs->close();
    EXPECT_EQ(recorder.calls[0].title, "Save Database As...");
}

TEST_F(DatabaseCommandsTest, TheOpenLibrarysOwnFileIsNeverOverwritten) {
    sv::libraryDatabase().open();
    const QByteArray original = svtest::readFile(example);
    const int songs = songCount(example);
    // Also through another spelling of the same path.
    const QString sameFile = app + "/database/../database/example.mdb";

    recorder.fileReplies.push_back(sameFile);
    EXPECT_FALSE(commands.newDatabase());
    EXPECT_EQ(recorder.messages(), QStringList{DatabaseCommands::kNewOverOpenMessage});

    recorder.fileReplies.push_back(example);
    EXPECT_FALSE(commands.saveDatabaseAs());
    EXPECT_EQ(recorder.messages().size(), 1);  // saving onto itself is quietly nothing

    EXPECT_EQ(sv::globale().databasePath, example);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(songCount(example), songs);
    EXPECT_EQ(svtest::readFile(example).size(), original.size());
}

TEST_F(DatabaseCommandsTest, FailuresAreReportedAndKeepTheLibraryPath) {
    // Save-as of a file that is no library.
    const QString junk = dir->path() + "/junk.mdb";
    svtest::writeFile(junk, "this is not a library");
    sv::globale().databasePath = junk;
    const QString target = dir->path() + "/copy.mdb";
    recorder.fileReplies.push_back(target);
    EXPECT_FALSE(commands.saveDatabaseAs());
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].startsWith("75")) << recorder.messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(sv::globale().databasePath, junk);

    // New without the template.
    QFile::remove(app + "/configuration/empty.mdb");
    recorder.fileReplies.push_back(target);
    EXPECT_FALSE(commands.newDatabase());
    ASSERT_EQ(recorder.messages().size(), 2);
    EXPECT_TRUE(recorder.messages()[1].startsWith("53"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(sv::globale().databasePath, junk);
    EXPECT_EQ(reloads, 0);
}

TEST_F(DatabaseCommandsTest, NewOverAnotherFileReplacesItAndItsStaleJournal) {
    const QString target = svtest::copyLibrary("database/example.mdb", dir->path(), "old.mdb");
    svtest::writeFile(target + "-wal", "stale journal of the old library");
    recorder.fileReplies.push_back(target);
    EXPECT_TRUE(commands.newDatabase());
    EXPECT_FALSE(QFileInfo::exists(target + "-wal"));
    EXPECT_EQ(songCount(target), 0);
}

// The names in folder that a library copy's temporary file or journal would have.
QStringList copyLeftovers(const QString& folder) {
    QStringList names = QDir(folder).entryList({".sv-copy-*"}, QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

int underLimit(rlim_t allowed, bool programSignals, const std::function<void()>& body);

// Copies the library at source to target in a child process under a file-size limit of
// `allowed` bytes: the child's exit status (0 copied, 1 refused with an error), or 1000 plus the
// signal that ended it. With programSignals the child starts as the programs do; without, the
// limit's signal kills it in the middle of the copy, as a kill -9 would.
int copyUnderLimit(const QString& source, const QString& target, rlim_t allowed, bool programSignals) {
    return underLimit(allowed, programSignals, [&] { DatabaseCommands::copyLibrary(source, target); });
}

// The same for any body: 0 when it returned, 1 when it raised.
int underLimit(rlim_t allowed, bool programSignals, const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (programSignals) sv::setProgramSignals();
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = allowed;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            body();
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(DatabaseCommandsTest, SaveAsAndNewRemoveWhatKilledCopiesLeftButNoLiveCopy) {
    const QString folder = dir->path() + "/saves";
    ASSERT_TRUE(QDir().mkpath(folder));
    // A copy that another Save-as is making holds a lock on its file; a journal of a copy that
    // is gone (a failed Save-as of an older build left it) belongs to no live copy.
    const QString liveCopy = ".sv-copy-" + QString::fromStdString(sv::stale::randomPart());
    QStringList live = {liveCopy, liveCopy + "-journal"};
    live.sort();
    const QString loneJournal = ".sv-copy-" + QString::fromStdString(sv::stale::randomPart()) + "-journal";
    for (const QString& name : live + QStringList{loneJournal}) svtest::writeFile(folder + "/" + name, "x");
    const int held = ::open(QFile::encodeName(folder + "/" + liveCopy).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A user's files with names near a copy's: none is a copy's, whatever its lock.
    QStringList notCopies = {".sv-copy-notes.txt", "sv-copy-Ab12Cd", ".sv-copy-backup", ".sv-copy-backup-journal",
                             ".sv-copy-my.old", ".sv-copy-0123456789ab"};
    notCopies.sort();
    for (const QString& name : notCopies) svtest::writeFile(folder + "/" + name, "mine");

    using Command = bool (DatabaseCommands::*)();
    for (const Command command : {&DatabaseCommands::saveDatabaseAs, &DatabaseCommands::newDatabase}) {
        SCOPED_TRACE(command == &DatabaseCommands::newDatabase ? "New" : "Save-as");
        // A Save-as killed half way leaves a copy of part of the library.
        ASSERT_EQ(copyUnderLimit(example, folder + "/killed.mdb", 40000, false), 1000 + SIGXFSZ);
        ASSERT_GT(copyLeftovers(folder).size(), 4) << copyLeftovers(folder).join(' ').toStdString();

        sv::globale().databasePath = example;
        recorder.fileReplies.push_back(folder + "/next.mdb");
        EXPECT_TRUE((commands.*command)());
        QStringList left = live + notCopies.filter(QRegularExpression("^\\.sv-copy-"));
        left.sort();
        EXPECT_EQ(copyLeftovers(folder), left) << "the killed copy and the lone journal go, the live copy stays";
        EXPECT_EQ(svtest::readFile(folder + "/" + liveCopy), "x");
        EXPECT_FALSE(QFileInfo::exists(folder + "/killed.mdb"));
        EXPECT_EQ(songCount(folder + "/next.mdb"), command == &DatabaseCommands::newDatabase ? 0 : songCount(example));
        for (const QString& name : notCopies) EXPECT_EQ(svtest::readFile(folder + "/" + name), "mine") << name.toStdString();
    }
    // Once the other copy is gone, the next one removes what it left.
    ::close(held);
    sv::globale().databasePath = example;
    recorder.fileReplies.push_back(folder + "/last.mdb");
    EXPECT_TRUE(commands.saveDatabaseAs());
    EXPECT_EQ(copyLeftovers(folder), notCopies.filter(QRegularExpression("^\\.sv-copy-")));
}

// Puts the system-call filter on this process (and on the children it makes).
template <std::size_t N>
bool installFilter(sock_filter (&filter)[N]) {
    sock_fprog program{static_cast<unsigned short>(N), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Makes this process's file system refuse unnamed temporary files (open with O_TMPFILE), as
// some do: whatever a writer makes then has a name from the start. False where that cannot be
// done.
bool withoutUnnamedFiles() {
#if defined(__x86_64__)
    constexpr std::uint32_t kTmpFile = 020000000;  // __O_TMPFILE
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 7),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kTmpFile),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kTmpFile, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return installFilter(filter);
#else
    return false;
#endif
}

TEST_F(DatabaseCommandsTest, WhatANewKilledPartWayLeftIsRemovedByTheNextNewOrSaveAs) {
    // A New killed while it copies the empty library into place (by the file-size limit's
    // signal, as kill -9 would), on a file system without unnamed temporary files, leaves a
    // part of its copy; the next New or Save-as into the folder leaves the library it made
    // and nothing else there.
    const QString folder = dir->path() + "/fresh";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto everything = [&] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    using Command = bool (DatabaseCommands::*)();
    for (const Command command : {&DatabaseCommands::newDatabase, &DatabaseCommands::saveDatabaseAs}) {
        SCOPED_TRACE(command == &DatabaseCommands::newDatabase ? "New" : "Save-as");
        for (const QString& name : everything()) QFile::remove(folder + "/" + name);
        sv::globale().databasePath = example;
        recorder.fileReplies.push_back(folder + "/killed.mdb");
        const int status = underLimit(4096, false, [&] {
            if (!withoutUnnamedFiles()) ::_exit(2);
            commands.newDatabase();
        });
        if (status == 2) GTEST_SKIP() << "*** SKIPPED: unnamed temporary files could not be refused here ***";
        ASSERT_EQ(status, 1000 + SIGXFSZ);
        ASSERT_FALSE(everything().isEmpty()) << "the kill left nothing";
        recorder.fileReplies.clear();

        sv::globale().databasePath = example;
        recorder.fileReplies.push_back(folder + "/next.mdb");
        EXPECT_TRUE((commands.*command)());
        EXPECT_EQ(everything().join(" ").toStdString(), "next.mdb");
    }
}

TEST_F(DatabaseCommandsTest, ASaveAsThatFailsPartWayRemovesItsCopyAndItsJournal) {
    // A disk that fills up during the copy, made with the file-size limit. A library larger
    // than the database engine's page cache (2 MB) is written to the copy in several steps,
    // and a failure then leaves the copy's journal behind.
    const QString large = svtest::copyLibrary("database/example.mdb", dir->path(), "large.mdb");
    ASSERT_TRUE(execSql(large, "CREATE TABLE Filler(Data); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < 4000) INSERT INTO Filler SELECT randomblob(1000) FROM n"));
    const QString folder = dir->path() + "/saves";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const rlim_t allowed : {rlim_t(0), rlim_t(4096), rlim_t(40000), rlim_t(3000000)}) {
        SCOPED_TRACE(allowed);
        EXPECT_EQ(copyUnderLimit(large, folder + "/full.mdb", allowed, true), 1);
        EXPECT_EQ(copyLeftovers(folder), QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder + "/full.mdb"));
    }
}

TEST_F(DatabaseCommandsTest, ANameWithoutSuffixGetsTheLibrarySuffixInAllThreeDialogs) {
    sv::libraryDatabase().open();
    recorder.fileReplies.push_back(dir->path() + "/fresh");
    EXPECT_TRUE(commands.newDatabase());
    EXPECT_EQ(sv::globale().databasePath, dir->path() + "/fresh.mdb");
    EXPECT_EQ(songCount(dir->path() + "/fresh.mdb"), 0);
    EXPECT_FALSE(QFileInfo::exists(dir->path() + "/fresh"));

    recorder.fileReplies.push_back(dir->path() + "/saved");
    EXPECT_TRUE(commands.saveDatabaseAs());
    EXPECT_EQ(sv::globale().databasePath, dir->path() + "/saved.mdb");
    EXPECT_EQ(songCount(dir->path() + "/saved.mdb"), 0);

    svtest::copyLibrary("database/example.mdb", dir->path(), "typed.mdb");
    recorder.fileReplies.push_back(dir->path() + "/typed");
    EXPECT_TRUE(commands.openDatabase());
    EXPECT_EQ(sv::globale().databasePath, dir->path() + "/typed.mdb");
    // An existing library named without a suffix is opened as named.
    svtest::copyLibrary("database/example.mdb", dir->path(), "plain");
    recorder.fileReplies.push_back(dir->path() + "/plain");
    EXPECT_TRUE(commands.openDatabase());
    EXPECT_EQ(sv::globale().databasePath, dir->path() + "/plain");
    // A name that has a suffix, or an existing file named as typed, is taken as it is.
    EXPECT_EQ(DatabaseCommands::withLibrarySuffix("/x/lib.db", false), "/x/lib.db");
    EXPECT_EQ(DatabaseCommands::withLibrarySuffix(example, true), example);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

TEST_F(DatabaseCommandsTest, AFailedOpenKeepsTheOpenLibraryAndSaysWhyReadably) {
    sv::libraryDatabase().open();
    ASSERT_TRUE(sv::libraryDatabase().isOpen());
    const QString notes = dir->path() + "/notes.mdb";
    svtest::writeFile(notes, "this is no library");
    for (const QString& chosen : {notes, dir->path() + "/missing.mdb"}) {
        recorder.fileReplies.push_back(chosen);
        EXPECT_FALSE(commands.openDatabase());
    }
    EXPECT_EQ(sv::globale().databasePath, example);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(sv::libraryDatabase().isOpen());
    EXPECT_EQ(sv::libraryDatabase().connSongs->path(), example);
    ASSERT_EQ(recorder.messages().size(), 2);
    for (const QString& m : recorder.messages()) {
        // "<number> <text>": the number stands apart from the text that names the file.
        EXPECT_TRUE(m.startsWith(QString::number(sv::db::kErrProvider) + " ")) << m.toStdString();
    }
    EXPECT_TRUE(recorder.messages()[0].contains("notes.mdb"));
}

TEST_F(DatabaseCommandsTest, SaveAsGivesTheCopyTheModeOfANewFile) {
    sv::libraryDatabase().open();
    const mode_t old = ::umask(022);
    recorder.fileReplies.push_back(dir->path() + "/copy.mdb");
    const bool saved = commands.saveDatabaseAs();
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir->path() + "/copy.mdb").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A name typed without ".mdb" that leads to an existing library gets the same replace question
// as the name typed whole, in New and in Save-as; No keeps the file as it was.
TEST_F(DatabaseCommandsTest, ANameWithoutSuffixIsAskedAboutBeforeItReplacesALibrary) {
    using Command = bool (DatabaseCommands::*)();
    struct Case {
        Command command;
        const char* title;
    };
    sv::libraryDatabase().open();
    const QString full = dir->path() + "/full.mdb";
    const int songs = songCount(example);
    ASSERT_GT(songs, 0);
    for (const Case& c : {Case{&DatabaseCommands::newDatabase, DatabaseCommands::kNewTitle},
                          Case{&DatabaseCommands::saveDatabaseAs, DatabaseCommands::kSaveTitle}}) {
        SCOPED_TRACE(c.title);
        QFile::remove(full);
        svtest::copyLibrary("database/example.mdb", dir->path(), "full.mdb");
        sv::globale().databasePath = example;
        // Another library beside it, so a Save-as copy is told from the file it replaced.
        ASSERT_TRUE(execSql(example, "DELETE FROM MP3 WHERE ID > 3"));
        recorder.calls.clear();

        recorder.fileReplies.push_back(dir->path() + "/full");
        recorder.messageReplies.push_back(sv::MsgAnswer::No);
        EXPECT_FALSE((commands.*c.command)());
        ASSERT_EQ(recorder.messages(), QStringList{full + " already exists.\r\nDo you want to replace it?"});
        EXPECT_EQ(recorder.calls.back().buttons, sv::MsgButtons::YesNo);
        EXPECT_EQ(recorder.calls.back().title, c.title);
        EXPECT_EQ(songCount(full), songs);
        EXPECT_EQ(sv::globale().databasePath, example);

        recorder.fileReplies.push_back(dir->path() + "/full");
        recorder.messageReplies.push_back(sv::MsgAnswer::Yes);
        EXPECT_TRUE((commands.*c.command)());
        EXPECT_EQ(sv::globale().databasePath, full);
        EXPECT_EQ(songCount(full), c.command == &DatabaseCommands::newDatabase ? 0 : 3);
        EXPECT_EQ(recorder.messages().size(), 2);
        // The dialog itself is told the suffix, so it asks about a name it completes.
        EXPECT_EQ(recorder.lastFileRequest.defaultSuffix, "mdb");
    }
    // The open library typed without its suffix: New refuses it without a replace question.
    recorder.calls.clear();
    recorder.fileReplies.push_back(dir->path() + "/full");
    EXPECT_FALSE(commands.newDatabase());
    EXPECT_EQ(recorder.messages(), QStringList{DatabaseCommands::kNewOverOpenMessage});
}

// Once the real file dialog is up: types `name` into it and clicks `button` (when the button
// is enabled). `clicked` tells whether it was; the dialog is closed after in any case. The
// look for the dialog gives up only after a minute, which no load on the machine reaches.
void typeAndClick(const QString& name, QDialogButtonBox::StandardButton button, bool& clicked) {
    auto tries = std::make_shared<int>(0);
    auto drive = std::make_shared<std::function<void()>>();
    *drive = [=, &clicked] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries < 6000) QTimer::singleShot(10, *drive);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* push = buttons ? buttons->button(button) : nullptr;
        if (edit) edit->setText(name);
        clicked = edit && push && push->isEnabled();
        if (clicked) push->click();
        if (dialog->isVisible()) dialog->reject();
    };
    QTimer::singleShot(0, *drive);
}

// The real open dialog takes "example" for the existing "example.mdb": its Open button is
// enabled and the file chosen is the library.
TEST_F(DatabaseCommandsTest, TheOpenDialogTakesANameWithoutSuffix) {
    sv::QtServices qt;
    bool clicked = false;
    typeAndClick("example", QDialogButtonBox::Open, clicked);
    const QString chosen = qt.openFileName(DatabaseCommands::dialogRequest(DatabaseCommands::kOpenTitle));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(example).canonicalFilePath()) << chosen.toStdString();
}

// The program's file dialogs as they are, every other service recorded: what a user types
// into the dialog reaches the library commands through the dialog's own handling.
class RealFileDialogs : public sv::ServiceRecorder {
public:
    QString openFileName(const sv::FileDialogRequest& request) override {
        ServiceRecorder::openFileName(request);
        return qt.openFileName(request);
    }
    QString saveFileName(const sv::FileDialogRequest& request) override {
        ServiceRecorder::saveFileName(request);
        return qt.saveFileName(request);
    }
    sv::QtServices qt;
};

// The user at the next file dialog: types `name` into its file name box and presses Enter. A
// message box the dialog shows of its own (not through the services) is read into `told` and
// closed; a dialog still open after the Enter is cancelled.
class DialogUser {
public:
    explicit DialogUser(QString name) : name_(std::move(name)) {
        watch_.setInterval(10);
        QObject::connect(&watch_, &QTimer::timeout, [this] { step(); });
        watch_.start();
        boxes_.setInterval(10);
        QObject::connect(&boxes_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told << box->text();
                box->reject();
            }
        });
        boxes_.start();
    }
    QStringList told;
    bool typed = false;
    bool acceptEnabled = false;  // the Open or Save button, once the name was typed

private:
    void step() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || typed) return;
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit) return;
        typed = true;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name_);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        for (auto which : {QDialogButtonBox::Open, QDialogButtonBox::Save})
            if (QPushButton* button = buttons ? buttons->button(which) : nullptr) acceptEnabled = button->isEnabled();
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) dialog->reject();
    }
    QString name_;
    QTimer watch_, boxes_;
};

// Open, New and Save-as through the real dialog, a name typed without ".mdb" in the program's
// database folder, where the dialog starts: Open takes an existing file named so as it is (an
// existing "NAME.mdb" when there is no "NAME"); New and Save-as give the name ".mdb". A name
// typed with an ending of its own is taken as typed, so a journal's or log's is refused.
TEST_F(DatabaseCommandsTest, WhatTheUserTypesIntoTheFileDialogReachesTheCommandAsTheReadmeSays) {
    using Command = bool (DatabaseCommands::*)();
    const QString folder = app + "/database";
    svtest::copyLibrary("database/example.mdb", folder, "plainlib");
    svtest::copyLibrary("database/example.mdb", folder, "suffixed.mdb");
    svtest::copyLibrary("database/example.mdb", folder, "both");
    svtest::copyLibrary("configuration/empty.mdb", folder, "both.mdb");
    const struct {
        const char* typed;
        Command command;
        QString library;   // empty: the library stays
        const char* told;  // what the user is told
    } cases[] = {
        {"plainlib", &DatabaseCommands::openDatabase, folder + "/plainlib", nullptr},
        {"suffixed", &DatabaseCommands::openDatabase, folder + "/suffixed.mdb", nullptr},
        {"both", &DatabaseCommands::openDatabase, folder + "/both", nullptr},
        {"nowhere", &DatabaseCommands::openDatabase, {}, "File not found"},
        {"fresh", &DatabaseCommands::newDatabase, folder + "/fresh.mdb", nullptr},
        {"copied", &DatabaseCommands::saveDatabaseAs, folder + "/copied.mdb", nullptr},
        // A name with the ending of a library's journal or log gets no ".mdb" from the dialog,
        // and is refused as it stands.
        {"other.mdb-journal", &DatabaseCommands::newDatabase, {}, "A library cannot have such a name"},
        {"kept.mdb-wal", &DatabaseCommands::saveDatabaseAs, {}, "A library cannot have such a name"},
    };
    RealFileDialogs dialogs;
    sv::ScopedServices real(dialogs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sv::globale().databasePath = example;
        sv::libraryDatabase().open();
        dialogs.calls.clear();
        DialogUser user(QString::fromLatin1(c.typed));
        const bool switched = (commands.*c.command)();
        EXPECT_TRUE(user.typed);
        EXPECT_EQ(switched, !c.library.isEmpty());
        EXPECT_EQ(sv::globale().databasePath.toStdString(), (c.library.isEmpty() ? example : c.library).toStdString());
        // What was said, by the dialog or through the services.
        const QStringList told = user.told + dialogs.messages();
        if (c.told) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(c.typed) && told[0].contains(c.told)) << told[0].toStdString();
            EXPECT_TRUE(user.told.isEmpty()) << "a box of the dialog's own, past the services";
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
            EXPECT_TRUE(user.acceptEnabled);
        }
    }
}

// The real save dialog of New, given the name of an existing library: the question whether to
// replace it is the services' message box, titled as the dialog ("Create a New Database"), and
// that box is wide enough for the title to read whole; No keeps the dialog open.
TEST_F(DatabaseCommandsTest, TheReplaceQuestionOfTheSaveDialogShowsItsTitleWhole) {
    const QString title = QString::fromLatin1(DatabaseCommands::kNewTitle);
    const std::unique_ptr<QMessageBox> box =
        sv::QtServices::messageBox(sv::replaceQuestion("a.mdb"), sv::MsgButtons::YesNo, sv::MsgIcon::Exclamation, title);
    box->show();
    EXPECT_EQ(box->windowTitle(), title);
    // Its title bar shows the title in bold beside the window's icon and three buttons, each
    // taken as at least 24 pixels wide: a box sized to its short question alone is narrower.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * 24);
    box->close();

    sv::QtServices qt;
    bool clicked = false;
    // A question box of the dialog's own would wait for an answer: it is dismissed.
    QTimer::singleShot(3000, [] {
        if (auto* own = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) own->reject();
    });
    recorder.messageReplies.push_back(sv::MsgAnswer::No);
    recorder.calls.clear();
    typeAndClick("example.mdb", QDialogButtonBox::Save, clicked);
    const auto request = DatabaseCommands::dialogRequest(DatabaseCommands::kNewTitle);
    // No: the dialog stays open (closed here afterwards), so nothing is chosen.
    EXPECT_EQ(qt.saveFileName(request), request.fileName);
    EXPECT_TRUE(clicked);
    ASSERT_EQ(recorder.messages(), QStringList{sv::replaceQuestion(example)});
    EXPECT_EQ(recorder.calls.back().title, title);
    EXPECT_EQ(recorder.calls.back().buttons, sv::MsgButtons::YesNo);
}

// ---- A library replaced by New or Save-as, with what a killed writer left beside it ----

// What the program's next open of file finds: the engine plays a hot journal or reads a log
// beside it first. "ok" for a whole database, else what the check or the open said.
std::string integrity(const QString& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// The songs of the library at file titled title (-1 when it cannot be read).
int titled(const QString& file, const char* title) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from MP3 where Title = ?", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, title, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

// The companions of a library file that are there.
QStringList companionsOf(const QString& file) {
    QStringList there;
    for (const char* ending : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(file + ending)) there << QFileInfo(file).fileName() + ending;
    return there;
}

// A writer of file in another process, killed (as kill -9 kills) once sql ran, with the
// journal mode given and no checkpoint of its own.
void killedWriter(const QString& file, const char* journalMode, const char* sql) {
    const int status = sv::test::inChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 3;
        const std::string setUp = std::string("PRAGMA journal_mode=") + journalMode +
                                  "; PRAGMA wal_autocheckpoint=0; PRAGMA cache_size=4";
        if (sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return 4;
        ::raise(SIGKILL);
        return 5;
    });
    ASSERT_EQ(status, 1000 + SIGKILL);
}

// A journal the next open plays back: there, and its header not zeroed.
bool hotJournal(const QString& file) {
    const QByteArray head = svtest::readFile(file + "-journal").left(8);
    return head == QByteArray::fromHex("d9d505f920a163d7");
}

constexpr const char* kNotALibrary = "notes that are no library";
constexpr int kOldSongs = 5;   // songs titled "old library", committed in its main file
constexpr int kLogSongs = 7;   // songs titled "old log", committed in its log only

// What a library at a name may have beside it when New or Save-as replaces it.
enum class Leftover {
    HotJournal,   // a writer in rollback-journal mode killed in the middle of a transaction
    LogWithRows,  // a writer in write-ahead mode killed after its commits, before a checkpoint
    JunkWithJournal,  // a file that is no library, with the hot journal of one beside it
};

const char* nameOf(Leftover leftover) {
    switch (leftover) {
    case Leftover::HotJournal: return "hot journal";
    case Leftover::LogWithRows: return "log with committed rows";
    case Leftover::JunkWithJournal: return "no library, a journal beside it";
    }
    return "";
}

// Makes the library `file` (the example's songs and kOldSongs more) with the leftover beside it.
void libraryWithLeftover(const QString& file, Leftover leftover) {
    for (const QString& name : QStringList{file} + companionsOf(file)) QFile::remove(QFileInfo(file).dir().filePath(name));
    const QString folder = QFileInfo(file).absolutePath();
    svtest::copyLibrary("database/example.mdb", folder, QFileInfo(file).fileName());
    ASSERT_TRUE(execSql(file, "PRAGMA journal_mode=DELETE; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 5) INSERT INTO MP3 (ID, Title) SELECT 1000 + i, 'old library' FROM n"));
    ASSERT_EQ(titled(file, "old library"), kOldSongs);
    // A transaction larger than the writer's cache: pages of the main file are overwritten
    // before the commit, so only its journal gives the library back.
    const char* bigTransaction =
        "BEGIN; DELETE FROM MP3; CREATE TABLE Filler(Data); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 600) INSERT INTO Filler SELECT randomblob(1000) FROM n;";
    switch (leftover) {
    case Leftover::HotJournal: {
        const QByteArray before = svtest::readFile(file);
        killedWriter(file, "DELETE", bigTransaction);
        ASSERT_TRUE(hotJournal(file));
        ASSERT_NE(svtest::readFile(file), before) << "the main file alone is not the library";
        break;
    }
    case Leftover::LogWithRows:
        killedWriter(file, "WAL", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
                                  "INSERT INTO MP3 (ID, Title) SELECT 2000 + i, 'old log' FROM n");
        ASSERT_GT(QFileInfo(file + "-wal").size(), 32);
        ASSERT_EQ(companionsOf(file).size(), 2);
        break;
    case Leftover::JunkWithJournal: {
        const QString other = folder + "/other.mdb";
        svtest::copyLibrary("database/example.mdb", folder, "other.mdb");
        killedWriter(other, "DELETE", bigTransaction);
        ASSERT_TRUE(hotJournal(other));
        ASSERT_TRUE(QFile::rename(other + "-journal", file + "-journal"));
        QFile::remove(other);
        svtest::writeFile(file, kNotALibrary);
        ASSERT_TRUE(hotJournal(file));
        break;
    }
    }
}

// Whether the name holds the old library whole: its songs, with those its log held; a file
// that is no library, its bytes as they were (read before the engine could touch them).
bool oldLibraryWhole(const QString& file, Leftover leftover) {
    if (leftover == Leftover::JunkWithJournal) return svtest::readFile(file) == kNotALibrary;
    return integrity(file) == "ok" && titled(file, "old library") == kOldSongs &&
           (leftover != Leftover::LogWithRows || titled(file, "old log") == kLogSongs);
}

// Open of a file that is no library, with another library's hot journal beside it: refused as
// any file that is no library is, and its bytes stay as they were (the engine would play the
// journal into it on its first read).
TEST_F(DatabaseCommandsTest, AnOpenOfAFileThatIsNoLibraryNeverPlaysAJournalBesideItIntoIt) {
    sv::libraryDatabase().open();
    ASSERT_TRUE(sv::libraryDatabase().isOpen());
    const QString notes = dir->path() + "/notes.mdb";
    libraryWithLeftover(notes, Leftover::JunkWithJournal);
    recorder.fileReplies.push_back(notes);
    EXPECT_FALSE(commands.openDatabase());
    EXPECT_EQ(svtest::readFile(notes), kNotALibrary);
    EXPECT_EQ(sv::globale().databasePath, example);
    EXPECT_TRUE(sv::libraryDatabase().isOpen());
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.messages()[0].contains("notes.mdb") && recorder.messages()[0].contains("not a Sonavelle library"))
        << recorder.messages()[0].toStdString();
}

using Command = bool (DatabaseCommands::*)();
struct CommandCase {
    Command command;
    const char* name;
};
constexpr CommandCase kReplacingCommands[] = {{&DatabaseCommands::newDatabase, "New"},
                                              {&DatabaseCommands::saveDatabaseAs, "Save-as"}};

// New over any leftover, and Save-as (of a library whose own log holds rows a killed writer
// committed): the library at the name afterwards is the new one, whole as the program opens it,
// with nothing of the old one beside it, and nothing is said.
TEST_F(DatabaseCommandsTest, NewAndSaveAsGiveAWholeLibraryWhateverTheReplacedOneLeftBesideIt) {
    const QString folder = dir->path() + "/libraries";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/old.mdb";
    killedWriter(example, "WAL", "INSERT INTO MP3 (ID, Title) VALUES (3000, 'source log')");
    const int sourceSongs = songCount(example);
    for (const CommandCase& c : kReplacingCommands) {
        for (const Leftover leftover : {Leftover::HotJournal, Leftover::LogWithRows, Leftover::JunkWithJournal}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(leftover));
            libraryWithLeftover(target, leftover);
            sv::globale().databasePath = example;
            recorder.calls.clear();
            recorder.fileReplies.push_back(target);
            ASSERT_TRUE((commands.*c.command)());
            EXPECT_EQ(companionsOf(target).join(' ').toStdString(), "");
            // The library as the library window opens it.
            EXPECT_NO_THROW(sv::libraryDatabase().open());
            EXPECT_TRUE(sv::libraryDatabase().isOpen());
            sv::libraryDatabase().release();
            EXPECT_EQ(integrity(target), "ok");
            const bool isNew = c.command == &DatabaseCommands::newDatabase;
            EXPECT_EQ(songCount(target), isNew ? 0 : sourceSongs);
            EXPECT_EQ(titled(target, "source log"), isNew ? 0 : 1) << "the open library's log is copied";
            EXPECT_EQ(titled(target, "old library"), 0);
            EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
        }
    }
}

// Kills this process at the n-th change of a name in the file system (a removal or a rename),
// before it is made: every other such call is made as asked. False where that cannot be set up.
// For a child process only.
int g_nameChanges = 0;
int g_killAtNameChange = 0;
// Run before each name change is made, with the call's number and registers (in the signal
// handler: only what a handler may do).
#if defined(__x86_64__)
void (*g_beforeNameChange)(long call, const greg_t* regs) = nullptr;
#endif
constexpr std::uint32_t kPassMark = 0x5eca11edu;  // a call the handler makes itself carries it

void onNameChange(int, siginfo_t* info, void* context) {
#if defined(__x86_64__)
    greg_t* regs = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (++g_nameChanges == g_killAtNameChange) ::syscall(SYS_kill, ::getpid(), SIGKILL);
    if (g_beforeNameChange) g_beforeNameChange(info->si_syscall, regs);
    const int saved = errno;
    const long rc = ::syscall(info->si_syscall, regs[REG_RDI], regs[REG_RSI], regs[REG_RDX], regs[REG_R10],
                              regs[REG_R8], long(kPassMark));
    regs[REG_RAX] = rc == -1 ? -errno : rc;
    errno = saved;
#else
    (void)info;
    (void)context;
#endif
}

bool trapNameChanges();

bool killAtNameChange(int n) {
    g_nameChanges = 0;
    g_killAtNameChange = n;
    return trapNameChanges();
}

// Sends every removal and rename of a name through onNameChange.
bool trapNameChanges() {
#if defined(__x86_64__)
    struct sigaction action {};
    action.sa_sigaction = onNameChange;
    action.sa_flags = SA_SIGINFO;
    if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 8),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[5])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kPassMark, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    return installFilter(filter);
#else
    return false;
#endif
}

// Run in the signal handler after each descriptor this process closes, once it is closed.
void (*g_afterClose)() = nullptr;

void onClose(int, siginfo_t* info, void* context) {
#if defined(__x86_64__)
    greg_t* regs = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const int saved = errno;
    const long rc = ::syscall(info->si_syscall, regs[REG_RDI], 0L, 0L, 0L, 0L, long(kPassMark));
    regs[REG_RAX] = rc == -1 ? -errno : rc;
    if (g_afterClose) g_afterClose();
    errno = saved;
#else
    (void)info;
    (void)context;
#endif
}

// Sends every close of a descriptor through onClose. False where that cannot be set up.
bool trapCloses() {
#if defined(__x86_64__)
    struct sigaction action {};
    action.sa_sigaction = onClose;
    action.sa_flags = SA_SIGINFO;
    if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[5])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kPassMark, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return installFilter(filter);
#else
    return false;
#endif
}

// New and Save-as over a library with a hot journal or a log with rows, or over a file that is
// no library with another's hot journal beside it, killed before each removal or rename of a
// file (of the command, of the database engine) in turn: the name holds the old library whole
// (with what its journal or log held; the file that is no library as it was, nothing played
// into it) or the new one whole, never one with the other's journal or log. The next New or
// Save-as there then leaves the new library alone in the folder.
TEST_F(DatabaseCommandsTest, NewOrSaveAsKilledAtAnyStepLeavesTheOldLibraryOrTheNewOneWhole) {
    const QString folder = dir->path() + "/libraries";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/old.mdb";
    const int sourceSongs = songCount(example);
    const auto everything = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(' ');
    };
    for (const CommandCase& c : kReplacingCommands) {
        const bool isNew = c.command == &DatabaseCommands::newDatabase;
        const auto newLibraryWhole = [&] {
            return integrity(target) == "ok" && songCount(target) == (isNew ? 0 : sourceSongs);
        };
        for (const Leftover leftover : {Leftover::HotJournal, Leftover::LogWithRows, Leftover::JunkWithJournal}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(c.name) + ", " + nameOf(leftover) + ", killed at name change " +
                             std::to_string(step));
                ASSERT_LT(step, 100);
                for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                    QFile::remove(folder + "/" + name);
                libraryWithLeftover(target, leftover);
                sv::globale().databasePath = example;
                recorder.calls.clear();
                recorder.fileReplies.push_back(target);
                const int status = sv::test::inChild([&] {
                    if (!killAtNameChange(step)) return 2;
                    return (commands.*c.command)() ? 0 : 1;
                });
                if (status == 2) GTEST_SKIP() << "*** SKIPPED: name changes could not be intercepted here ***";
                if (status == 0) {
                    // The whole command ran before the step was reached: every step was tried.
                    EXPECT_GT(step, 3);
                    EXPECT_TRUE(newLibraryWhole());
                    EXPECT_EQ(companionsOf(target).join(' ').toStdString(), "");
                    recorder.fileReplies.clear();
                    break;
                }
                ASSERT_EQ(status, 1000 + SIGKILL);
                // What the next open finds (it plays any journal or log still beside the name).
                const bool oldWhole = oldLibraryWhole(target, leftover);
                EXPECT_TRUE(oldWhole || newLibraryWhole())
                    << "integrity " << integrity(target) << ", songs " << songCount(target) << ", old "
                    << titled(target, "old library") << ", log " << titled(target, "old log");

                // The command again, in this process, completes and leaves nothing else.
                if (oldWhole) libraryWithLeftover(target, leftover);
                ASSERT_TRUE((commands.*c.command)());
                EXPECT_TRUE(newLibraryWhole());
                EXPECT_EQ(everything().toStdString(), "old.mdb");
                EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
            }
        }
    }
}

// The handle of a program that holds a library in a process of its own.
sqlite3* g_held = nullptr;

// A program other than this one, holding the library at target once sql ran on it.
svtest::SteppedProcess::Step engineHolder(const QString& target, const char* sql) {
    return [target, sql] {
        return sqlite3_open_v2(target.toUtf8().constData(), &g_held, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
               sqlite3_exec(g_held, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
}

// Its end: a write in hand is committed, and the library closed.
bool engineHolderEnds() {
    if (!sqlite3_get_autocommit(g_held) && sqlite3_exec(g_held, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    return sqlite3_close(g_held) == SQLITE_OK;
}

// A library another program has open is not replaced: as this program keeps it (in
// write-ahead mode, a row just written, as another running copy of this program holds it), or
// in the middle of a write in rollback-journal mode; also after a third program opened it, read
// it and closed it. New and Save-as say so and leave it, its log or journal and the other
// program's write as they were.
TEST_F(DatabaseCommandsTest, NewOrSaveAsOverALibraryInUseElsewhereLeavesIt) {
    const QString target = dir->path() + "/inuse.mdb";
    const struct {
        const char* name;
        svtest::SteppedProcess::Step hold;  // what the other program did and holds
        svtest::SteppedProcess::Step end;
        int rowWhileHeld;                   // the row it wrote, as others see it meanwhile
    } holders[] = {
        {"open in write-ahead mode",
         engineHolder(target, "PRAGMA journal_mode=WAL; INSERT INTO MP3 (ID, Title) VALUES (4000, 'other program')"),
         engineHolderEnds, 1},
        {"writing in rollback-journal mode",
         engineHolder(target, "PRAGMA journal_mode=DELETE; BEGIN IMMEDIATE; "
                              "INSERT INTO MP3 (ID, Title) VALUES (4000, 'other program')"),
         engineHolderEnds, 0},
        {"another running copy of this program",
         [&] { return svtest::programStart(target)() && svtest::programAdds(4000, "other program")(); },
         svtest::programEnds, 1},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        QFile::remove(target);
        svtest::copyLibrary("database/example.mdb", dir->path(), "inuse.mdb");
        const int songs = songCount(target);
        svtest::SteppedProcess holder(h.hold, {h.end});
        ASSERT_TRUE(holder.started());
        EXPECT_EQ(svtest::otherProgram(target, "select count(*) from MP3"), std::to_string(songs + h.rowWhileHeld));
        for (const CommandCase& c : kReplacingCommands) {
            SCOPED_TRACE(c.name);
            recorder.calls.clear();
            recorder.fileReplies.push_back(target);
            EXPECT_FALSE((commands.*c.command)());
            EXPECT_EQ(sv::globale().databasePath.toStdString(), example.toStdString());
            ASSERT_EQ(recorder.messages().size(), 1);
            EXPECT_TRUE(recorder.messages()[0].startsWith("75 ")) << recorder.messages()[0].toStdString();
            EXPECT_TRUE(recorder.messages()[0].contains("in use by another program")) << recorder.messages()[0].toStdString();
            EXPECT_EQ(copyLeftovers(dir->path()).join(' ').toStdString(), "");
            EXPECT_EQ(titled(target, "other program"), h.rowWhileHeld);
        }
        EXPECT_TRUE(holder.run(0));
        EXPECT_EQ(holder.letGo(), 0);
        EXPECT_EQ(integrity(target), "ok");
        EXPECT_EQ(songCount(target), songs + 1);
        EXPECT_EQ(titled(target, "other program"), 1);
    }
    EXPECT_EQ(reloads, 0);
}

// The process that reads the library whenever it is asked (another program).
svtest::SteppedProcess* g_reader = nullptr;
void anotherProgramReads() { (void)g_reader->run(0); }

// New, Open and Save-as of this program, while it has its library open as its start opens it,
// leave the engine's locks on that library held: whatever they read of it or of a file that is
// the same file by another name, another program that opens the library, reads it and closes
// it (after each descriptor the command closes, and after the command) leaves the program's
// log, and reads what the program saves next at once. (A reload would open the library chosen;
// here the program goes on with the one it had.)
TEST_F(DatabaseCommandsTest, NewOpenAndSaveAsLeaveTheLocksOnTheOpenLibraryHeld) {
    const QString empty = app + "/configuration/empty.mdb";
    const QString link = dir->path() + "/same.mdb";
    ASSERT_TRUE(QFile::link(example, dir->path() + "/symlink.mdb"));
    const struct {
        const char* name;
        QString library;  // the library open
        Command command;
        QString chosen;
        bool switched;
        const char* message;  // how the message said begins; none when null
    } cases[] = {
        {"Open of the open library", example, &DatabaseCommands::openDatabase, example, true, nullptr},
        {"Open of the open library by a link", example, &DatabaseCommands::openDatabase, dir->path() + "/symlink.mdb", true,
         nullptr},
        {"New onto another name of the open library", example, &DatabaseCommands::newDatabase, link, false, "75 "},
        {"Save-as onto another name of the open library", example, &DatabaseCommands::saveDatabaseAs, link, false, "75 "},
        {"New while the template is the open library", empty, &DatabaseCommands::newDatabase, dir->path() + "/new.mdb",
         true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : companionsOf(c.library)) QFile::remove(QFileInfo(c.library).dir().filePath(name));
        svtest::copyLibrary(c.library == empty ? "configuration/empty.mdb" : "database/example.mdb",
                            QFileInfo(c.library).absolutePath());
        QFile::remove(link);
        ASSERT_TRUE(::link(QFile::encodeName(example).constData(), QFile::encodeName(link).constData()) == 0);
        svtest::SteppedProcess reader([] { return true; }, {[&] {
                                          // Refused at once while the command holds the library
                                          // for a moment: it was opened and closed all the same.
                                          svtest::otherProgram(c.library, "select count(*) from MP3", 0);
                                          return true;
                                      }});
        ASSERT_TRUE(reader.started());
        g_reader = &reader;
        const auto command = [&] {
            recorder.calls.clear();
            recorder.fileReplies.push_back(c.chosen);
            if (trapCloses()) g_afterClose = anotherProgramReads;
            const bool switched = (commands.*c.command)();
            g_afterClose = nullptr;
            const QString said = recorder.messages().join('\n');
            const bool asExpected = switched == c.switched && (c.message ? said.startsWith(c.message) : said.isEmpty());
            if (!asExpected) std::fprintf(stderr, "%s: switched %d, said \"%s\"\n", c.name, switched, qPrintable(said));
            return asExpected;
        };
        svtest::SteppedProcess program(svtest::programStart(c.library),
                                       {svtest::programAdds(4000, "saved before"), command,
                                        svtest::programAdds(5000, "saved after"), svtest::programEnds});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.run(0));
        ASSERT_TRUE(QFileInfo::exists(c.library + "-wal"));
        EXPECT_TRUE(program.run(1));
        EXPECT_EQ(svtest::otherProgram(c.library, "select count(*) from MP3 where Title = 'saved before'"), "1");
        EXPECT_EQ(companionsOf(c.library).join(' ').toStdString(),
                  (QFileInfo(c.library).fileName() + "-wal " + QFileInfo(c.library).fileName() + "-shm").toStdString())
            << "the program's log was taken away";
        ASSERT_TRUE(program.run(2));
        EXPECT_EQ(svtest::otherProgram(c.library, "select count(*) from MP3 where Title = 'saved after'"), "1");
        EXPECT_TRUE(program.run(3));
        EXPECT_EQ(program.letGo(), 0);
        EXPECT_EQ(integrity(c.library), "ok");
    }
}

// ---- Names and modes New, Open and Save-as give a library ----

// A name the database engine gives a library's journal, log or log index is refused by New,
// Open and Save-as before anything is written: whether the library of the name without the
// ending is the one open (whose log is there), closed beside it, or not there at all, and when
// a link leads to such a name. The open library, its log, the library beside and the folder
// stay as they were. A name typed with such an ending but no suffix gets ".mdb" and is a
// library's name like any other.
TEST_F(DatabaseCommandsTest, ANameOfALibrarysJournalOrLogIsNeverALibrary) {
    const QString folder = app + "/database";
    svtest::copyLibrary("database/example.mdb", folder, "closed.mdb");
    const int closedSongs = songCount(folder + "/closed.mdb");
    // A library someone made under such a name with another program.
    svtest::copyLibrary("database/example.mdb", folder, "made.mdb-journal");
    ASSERT_TRUE(QFile::link(folder + "/closed.mdb-wal", folder + "/to-log.mdb"));
    svtest::copyLibrary("database/example.mdb", folder, "upper.mdb-JOURNAL");
    ASSERT_TRUE(QFile::link(folder + "/made.mdb-journal", folder + "/to-made.mdb"));
    ASSERT_TRUE(QFile::link(folder + "/closed.mdb-Wal", folder + "/to-upper-log.mdb"));
    sv::libraryDatabase().open();
    auto rs = sv::libraryDatabase().rsSongs;
    rs->open("Select * from MP3 where [ID] = 1");
    ASSERT_FALSE(rs->eof());
    rs->setValue("Title", "Written to the log");
    rs->update();
    rs->close();
    ASSERT_TRUE(QFileInfo::exists(example + "-wal"));

    const struct {
        Command command;
        const char* name;
    } cases[] = {
        {&DatabaseCommands::newDatabase, "example.mdb-wal"},      {&DatabaseCommands::newDatabase, "example.mdb-shm"},
        {&DatabaseCommands::newDatabase, "example.mdb-journal"},  {&DatabaseCommands::newDatabase, "closed.mdb-journal"},
        {&DatabaseCommands::newDatabase, "absent.mdb-wal"},       {&DatabaseCommands::newDatabase, "to-log.mdb"},
        {&DatabaseCommands::saveDatabaseAs, "example.mdb-wal"},   {&DatabaseCommands::saveDatabaseAs, "example.mdb-journal"},
        {&DatabaseCommands::saveDatabaseAs, "closed.mdb-journal"}, {&DatabaseCommands::saveDatabaseAs, "closed.mdb-shm"},
        {&DatabaseCommands::saveDatabaseAs, "to-log.mdb"},        {&DatabaseCommands::saveDatabaseAs, "made.mdb-journal"},
        {&DatabaseCommands::openDatabase, "made.mdb-journal"},    {&DatabaseCommands::openDatabase, "to-made.mdb"},
        {&DatabaseCommands::openDatabase, "example.mdb-wal"},
        // The endings in any case: on a volume that ignores case they name the same files.
        {&DatabaseCommands::newDatabase, "example.mdb-WAL"},      {&DatabaseCommands::newDatabase, "closed.mdb-Journal"},
        {&DatabaseCommands::newDatabase, "absent.mdb-SHM"},       {&DatabaseCommands::newDatabase, "to-upper-log.mdb"},
        {&DatabaseCommands::saveDatabaseAs, "example.mdb-Shm"},   {&DatabaseCommands::saveDatabaseAs, "closed.mdb-JOURNAL"},
        {&DatabaseCommands::saveDatabaseAs, "upper.mdb-JOURNAL"}, {&DatabaseCommands::saveDatabaseAs, "to-upper-log.mdb"},
        {&DatabaseCommands::openDatabase, "upper.mdb-JOURNAL"},   {&DatabaseCommands::openDatabase, "example.mdb-wAL"},
    };
    const auto snapshot = [&] {
        QStringList files;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            files << f.fileName() + (f.isSymLink() ? " -> " + f.symLinkTarget() : " " + QString::number(f.size()));
        return files.join('\n').toStdString();
    };
    const QByteArray made = svtest::readFile(folder + "/made.mdb-journal");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot();
        recorder.calls.clear();
        recorder.fileReplies.push_back(folder + "/" + c.name);
        EXPECT_FALSE((commands.*c.command)());
        EXPECT_EQ(recorder.messages().join('\n').toStdString(),
                  QString::fromLatin1(DatabaseCommands::kCompanionNameMessage).arg(folder + "/" + c.name).toStdString());
        EXPECT_EQ(sv::globale().databasePath.toStdString(), example.toStdString());
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(svtest::readFile(folder + "/made.mdb-journal") == made) << "the library named as a journal changed";
    EXPECT_TRUE(svtest::readFile(folder + "/upper.mdb-JOURNAL") == made) << "the library named as a journal changed";
    EXPECT_EQ(songCount(folder + "/closed.mdb"), closedSongs);
    // The open library goes on with what its log holds.
    rs->open("Select * from MP3 where [ID] = 1");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("Title"), "Written to the log");
    rs->close();

    recorder.calls.clear();
    recorder.fileReplies.push_back(folder + "/notes-journal");
    EXPECT_TRUE(commands.newDatabase());
    EXPECT_EQ(sv::globale().databasePath, folder + "/notes-journal.mdb");
    EXPECT_EQ(songCount(folder + "/notes-journal.mdb"), 0);
    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
}

// New and Save-as, onto a new name or over a file of any mode: the library they leave can be
// read and written by its owner, whatever the replaced file allowed; who else may read or write
// it stays as the replaced file said, and a new name gets the mode of any new file.
TEST_F(DatabaseCommandsTest, NewAndSaveAsGiveALibraryItsOwnerCanReadAndWrite) {
    const struct {
        const char* replaced;  // the mode of the file replaced, in octal; empty for none
        const char* library;
    } modes[] = {{"", "644"}, {"0", "600"}, {"444", "644"}, {"400", "600"}, {"640", "640"}, {"606", "606"}};
    const QString target = dir->path() + "/moded.mdb";
    const mode_t umask = ::umask(022);
    for (const CommandCase& c : kReplacingCommands) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(c.name) + ", replaced mode " + m.replaced);
            QFile::remove(target);
            if (*m.replaced) {
                svtest::copyLibrary("database/example.mdb", dir->path(), "moded.mdb");
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(std::stoul(m.replaced, nullptr, 8))), 0);
            }
            sv::globale().databasePath = example;
            recorder.calls.clear();
            recorder.fileReplies.push_back(target);
            EXPECT_TRUE((commands.*c.command)());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(QString::number(st.st_mode & 07777, 8).toStdString(), m.library);
            EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join("\n").toStdString();
            // Opened as the library window opens it, and written (binding where the test does
            // not run as root).
            EXPECT_NO_THROW(sv::libraryDatabase().open());
            EXPECT_TRUE(sv::libraryDatabase().isOpen());
            EXPECT_TRUE(execSql(target, "INSERT INTO MP3 (ID, Title) VALUES (6000, 'written')"));
            sv::libraryDatabase().release();
        }
    }
    ::umask(umask);
}

// ---- Another program writing the library New or Save-as replaces ----

// The rename that puts a new library at g_renameTarget: before it is made, the other program
// is told to write (one byte down g_goFd) and its answer waited for (one byte from g_toldFd).
const char* g_renameTarget = nullptr;
int g_goFd = -1;
int g_toldFd = -1;

#if defined(__x86_64__)
void letTheOtherProgramWrite(long call, const greg_t* regs) {
    const char* newName = call == __NR_rename ? reinterpret_cast<const char*>(regs[REG_RSI])
                          : call == __NR_renameat || call == __NR_renameat2 ? reinterpret_cast<const char*>(regs[REG_R10])
                                                                           : nullptr;
    if (!newName || std::strcmp(newName, g_renameTarget) != 0) return;
    char byte = 'g';
    if (::write(g_goFd, &byte, 1) == 1) (void)::read(g_toldFd, &byte, 1);
}
#endif

// Another program has the library open (in rollback-journal mode, no transaction) when New or
// Save-as replaces it, and commits a song at the last moment before the new library takes the
// name, once at once and, if that is refused, again waiting for the lock. Whatever it is told
// of its write holds: a song committed is in the library at the name, or it is told that it
// could not write; a write it is told was made is never lost with the file replaced.
TEST_F(DatabaseCommandsTest, AWriteOfAnotherProgramIntoTheReplacedLibraryIsKeptOrRefused) {
    const QString target = dir->path() + "/shared.mdb";
    const QByteArray targetName = QFile::encodeName(target);
    const int sourceSongs = songCount(example);
    for (const CommandCase& c : kReplacingCommands) {
        SCOPED_TRACE(c.name);
        const bool isNew = c.command == &DatabaseCommands::newDatabase;
        QFile::remove(target);
        svtest::copyLibrary("database/example.mdb", dir->path(), "shared.mdb");
        ASSERT_TRUE(execSql(target, "PRAGMA journal_mode=DELETE"));
        int go[2], told[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(told), 0);
        // The other program: 0 when each write was refused, 1 when one was committed, 4 when it
        // was never asked to write.
        const pid_t other = ::fork();
        if (other == 0) {
            ::close(go[1]);
            ::close(told[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(targetName.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(3);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1) ::_exit(4);
            const char* write = "BEGIN IMMEDIATE; INSERT INTO MP3 (ID, Title) VALUES (5000, 'other program'); COMMIT";
            bool committed = sqlite3_exec(db, write, nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!committed) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            byte = committed ? 'c' : 'r';
            if (::write(told[1], &byte, 1) != 1) ::_exit(5);
            if (!committed) {
                sqlite3_busy_timeout(db, 60000);
                committed = sqlite3_exec(db, write, nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            sqlite3_close_v2(db);
            ::_exit(committed ? 1 : 0);
        }
        ::close(go[0]);
        ::close(told[1]);
        sv::globale().databasePath = example;
        recorder.calls.clear();
        recorder.fileReplies.push_back(target);
        const int status = sv::test::inChild([&] {
#if defined(__x86_64__)
            g_renameTarget = targetName.constData();
            g_goFd = go[1];
            g_toldFd = told[0];
            g_beforeNameChange = letTheOtherProgramWrite;
            if (!trapNameChanges()) return 2;
            return (commands.*c.command)() ? 0 : 1;
#else
            return 2;
#endif
        });
        ::close(go[1]);
        ::close(told[0]);
        int otherStatus = 0;
        ::waitpid(other, &otherStatus, 0);
        if (status == 2) GTEST_SKIP() << "*** SKIPPED: name changes could not be intercepted here ***";
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(WIFEXITED(otherStatus)) << otherStatus;
        ASSERT_NE(WEXITSTATUS(otherStatus), 4) << "the other program was never asked to write";
        const bool committed = WEXITSTATUS(otherStatus) == 1;
        if (committed)
            EXPECT_EQ(titled(target, "other program"), 1) << "the other program's committed song is lost";
        else
            EXPECT_EQ(WEXITSTATUS(otherStatus), 0);
        EXPECT_EQ(integrity(target), "ok");
        EXPECT_EQ(songCount(target), (isNew ? 0 : sourceSongs) + (committed ? 1 : 0));
    }
}

}  // namespace
