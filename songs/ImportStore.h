#pragma once
// The library side of a folder import, on the import connection: the exact-path duplicate
// test, the next song ID and the appending of rows, grouped in transactions of a bounded
// size so a long import neither pays one disk sync per row nor risks more than the batch in
// flight. Its statements are prepared once per scan and take every value as a bound
// parameter; only the fixed field names of a row are written into their text.

#include "core/database/Connection.h"
#include "songs/SongRow.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace sv {

class ImportStore {
public:
    // connection: the open import connection.
    explicit ImportStore(std::shared_ptr<db::Connection> connection);

    const std::shared_ptr<db::Connection>& connection() const { return connection_; }
    ~ImportStore();
    ImportStore(const ImportStore&) = delete;
    ImportStore& operator=(const ImportStore&) = delete;

    // True when a row's File is exactly this path (same bytes, case included).
    bool contains(const QString& path);
    // Which of the names the library holds directly in this folder (a path ending in "/"):
    // for each name, whether a row's File is exactly the folder followed by the name (as
    // text: a stored File that is not valid UTF-8 counts as the text it decodes to). One query
    // for a whole folder, instead of one duplicate test per file.
    std::vector<char> songsIn(const QString& folder, const QStringList& names);

    // Appends the row with the next ID (largest ID + 1, 1 in an empty table) and returns that
    // ID. The row is part of the open batch; a batch that is full is committed.
    qint64 append(const SongRow& row);

    // Commits the batch in flight. When the commit fails the batch's rows are lost: their
    // paths go to takeLostRows() and the failure is raised.
    void commit();

    // Limits of one batch: rows and milliseconds since its first row.
    void setBatchLimits(int rows, int millis) {
        batchRows_ = rows;
        batchMillis_ = millis;
    }

    // Paths of rows lost with a dropped transaction since the last call.
    QStringList takeLostRows();

    // A run of the import (a walk of folders) on the connection. The log is copied into the
    // library file (a checkpoint: a copy of every page changed since the last one and two disk
    // syncs, each up to a second on a busy disk) once it holds kRunCheckpointPages pages rather
    // than the engine's 1,000 (its eleven indexes make every batch change pages all over the
    // file: the engine's default checkpointed every batch or two), and once more at the end of
    // the run, which gives the connection its own setting back. Every commit keeps the library
    // whole: a crash at any point leaves it as it was after a committed batch.
    void beginRun();
    void endRun();
    static constexpr int kRunCheckpointPages = 8192;

private:
    void prepare();
    void loseBatch(std::vector<std::string>& paths);
    void finalize();
    void beginBatchIfNeeded();
    // A read transaction held over the duplicate queries while no batch is open: each query
    // alone takes and drops the library's read lock (two locking calls and a look at the file's
    // size, for every folder of a walk that finds nothing new). It ends before a batch begins,
    // at the run's end and with the store, so a batch always starts from the library as it is.
    // Only a library in the write-ahead log gets it: there a read keeps no writer waiting.
    void beginReadIfNeeded();
    void endRead();
    qint64 nextId();
    sqlite3_stmt* insertFor(const SongRow& row);

    std::shared_ptr<db::Connection> connection_;
    bool reading_ = false;  // the read transaction above is open
    sqlite3_stmt* findFile_ = nullptr;
    sqlite3_stmt* folderFiles_ = nullptr;
    // One insert per set of fields met; when no field the import writes has a default in the
    // table, a field not set is bound as Null and one insert of every field serves all rows.
    struct Insert {
        SongRow::Fields fields;
        sqlite3_stmt* statement = nullptr;
    };
    std::vector<Insert> inserts_;
    bool allFields_ = false;
    sqlite3_stmt* maxId_ = nullptr;
    bool inBatch_ = false;
    qint64 nextId_ = 0;  // 0: ask the table at the next append
    std::vector<std::string> batchPaths_;
    QStringList lost_;
    QElapsedTimer batchClock_;
    bool inRun_ = false;
    int savedCheckpoint_ = 0;
    int batchRows_ = 2000;
    int batchMillis_ = 1000;
};

}  // namespace sv
