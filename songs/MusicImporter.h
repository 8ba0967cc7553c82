#pragma once
// The folder import without its window: walks folders recursively (subfolders before the
// files of a folder, names in listing order), skips files already in the library (exact
// path), reads each new file's tags and MPEG header into a row with the next ID, and appends
// the rows in batches. The files are read on two threads of their own, ahead of the rows
// being stored and handed back in walk order; everything else (callbacks, library) stays on
// the caller's thread. Failures of single files or folders are collected, not shown; the rows
// already imported are kept. The walk can be stopped between two files.

#include "core/Error.h"
#include "core/database/Connection.h"
#include "songs/ImportStore.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace sv {

class ReadAhead;
struct SongFileRead;

struct ImportFailure {
    QString path;         // the file or folder
    qint64 number = 0;    // error number (0 when the failure has none)
    QString description;
};

class MusicImporter {
public:
    enum class Outcome { Added, Duplicate, Failed };

    // Why a song file or folder whose name is not valid UTF-8 is left out.
    static constexpr const char* kBadNameText =
        "The name is not valid UTF-8 text: the library could not store it so that Play and the tag "
        "writing find the file again. Rename it to import it.";

    explicit MusicImporter(std::shared_ptr<db::Connection> connection);
    ~MusicImporter();

    // Look for a cover picture in each song's folder.
    void setSearchPictures(bool on) { searchPictures_ = on; }
    // Called with the full path of each file before it is imported.
    void setFileStarted(std::function<void(const QString&)> f) { fileStarted_ = std::move(f); }
    // Called after a file to let pending window messages through: after every file, or, with
    // everyMillis > 0, after the first file of a run and then after the first file that ends
    // that long after the last call (a stop request is still seen before each file).
    void setPump(std::function<void()> f, int everyMillis = 0) {
        pump_ = std::move(f);
        pumpMillis_ = everyMillis;
    }
    // Called when a file has no MPEG frame header ("Not a MP3 file...").
    void setNoFrameHeader(std::function<void()> f) { noFrameHeader_ = std::move(f); }
    void setBatchLimits(int rows, int millis) { store_.setBatchLimits(rows, millis); }

    // Asks the walk to stop; the file being imported is finished, nothing further starts.
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_.load(); }

    // Walks every folder in list order, then commits the last batch. Clears the stop request
    // first. Never throws for a file or folder: those failures are collected.
    void run(const QStringList& folders);

    // One folder and everything under it.
    void scanFolder(const QString& folder);

    // One file: skipped when the library has its exact path, else appended as a new row.
    // cover: the picture path to store in Cover, empty for none.
    Outcome importFile(const QString& path, const QString& cover = {});

    // Commits the batch in flight; a failure lands in failures().
    void finish();

    int added() const { return added_; }
    int duplicates() const { return duplicates_; }
    const std::vector<ImportFailure>& failures() const { return failures_; }

private:
    struct Step;
    struct Walk;
    // Lists a folder into the walk (a failure to list it becomes a step to report).
    void enter(Walk& walk, QString folder);
    // One step of the walk: the next subfolder entered, or a folder's songs handed on.
    // False when the walk is over.
    bool advance(Walk& walk);
    void fail(const QString& path, const Error& e);
    void fail(const QString& path, qint64 number, const QString& description);
    void collectLostRows(const QString& reason, const QString& current = {});
    Outcome importNew(const QString& path, const QString& cover);
    // Stores what was read of one file (its failures, or its new row).
    Outcome store(const QString& path, SongFileRead& read);
    // The next file handed to the reader, letting window messages through while it is read.
    void awaitRead(SongFileRead& read);
    void pumpIfDue();

    ImportStore store_;
    bool searchPictures_ = false;
    // Also asked on the reading threads, while a long tag is read.
    std::atomic<bool> stop_{false};
    std::unique_ptr<ReadAhead> reader_;
    std::function<void(const QString&)> fileStarted_;
    std::function<void()> pump_;
    int pumpMillis_ = 0;
    QElapsedTimer sincePump_;
    std::function<void()> noFrameHeader_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    int added_ = 0;
    int duplicates_ = 0;
    std::vector<ImportFailure> failures_;
};

}  // namespace sv
