#pragma once
// Connection: one open handle on a library file (a SQLite database holding table MP3).
//
// open(path) never creates a file: a missing path, a folder, a file that is not a database
// or a database without table MP3 is refused with error kErrProvider and a clear description,
// and the connection stays closed. An opened library is switched to WAL with a busy timeout,
// so several connections on the same file in one process never block one another (a library
// that cannot take WAL stays in its old journal: see writeAheadLog()).
// Transactions (beginTrans/commitTrans/rollbackTrans) let long writers group their rows.
// Recordsets bound to a connection do their reads and writes through handle().

#include <QString>

#include <functional>

struct sqlite3;

namespace sv::db {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the library file at path; an already open connection is closed first.
    void open(const QString& path);
    void close();
    // False also once the file was found damaged: a damaged library is neither read nor
    // written further (rolling back stays possible).
    bool isOpen() const;
    const QString& path() const { return path_; }
    // Whether the open library took the write-ahead log, so that a read held open keeps no
    // writer waiting. False when it kept its old journal, in which any open read holds every
    // other connection's commit until it ends.
    bool writeAheadLog() const { return wal_; }

    // Damaged library files, by the engine's full name of the file. open() starts afresh.
    static void markDamaged(const QString& engineFileName);
    static bool isDamaged(const QString& engineFileName);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    // The engine handle, or null when closed. For recordsets of this layer only.
    sqlite3* handle() const { return db_; }

    // How long a statement waits for another program's write of the library; a statement of an
    // action that bounds its waits (WaitBound) does not wait at all: the action waits itself.
    static constexpr int kBusyTimeoutMs = 3000;
    // Whether the last statement failed because another connection held the library.
    bool lastFailedBusy() const;

    // A long writer that keeps a transaction open across window events (the folder import)
    // names its connection and how to end its open batch. A write through any other
    // connection of the process ends that batch first: every window runs on the one thread, so
    // a write that waited for the batch's lock would only wait out the busy timeout and fail.
    static void setOpenBatch(const Connection* owner, std::function<void()> release);
    static void clearOpenBatch(const Connection* owner);
    // Ends another connection's open batch, if one is named (this layer's writes call it).
    void releaseOthersBatch() const;

private:
    void exec(const char* sql, const char* what, bool evenIfDamaged = false);

    sqlite3* db_ = nullptr;
    QString path_;
    QString engineFile_;
    bool wal_ = false;
};

}  // namespace sv::db
