#include "songs/MusicImporter.h"

#include "core/database/DbError.h"
#include "songs/FolderLister.h"
#include "songs/ReadAhead.h"
#include "songs/SongFileReader.h"
#include "tags/cMP3ID3v2.h"

#include <QFile>

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

MusicImporter::MusicImporter(std::shared_ptr<db::Connection> connection)
    : store_(std::move(connection)), reader_(std::make_unique<ReadAhead>([this] { return stop_.load(); })) {}

MusicImporter::~MusicImporter() = default;

void MusicImporter::fail(const QString& path, const Error& e) {
    fail(path, e.number(), QString::fromStdString(e.description()));
    // A library found damaged (or gone) takes no further song: the walk ends here, reported once.
    if (e.number() == db::kErrDamaged || e.number() == db::kErrConnectionInvalid) stop_ = true;
}

void MusicImporter::fail(const QString& path, qint64 number, const QString& description) {
    failures_.push_back({path, number, description});
}

void MusicImporter::collectLostRows(const QString& reason, const QString& current) {
    for (const QString& path : store_.takeLostRows()) {
        if (path == current) continue;  // reported by the caller, never counted as added
        --added_;
        fail(path, 0, QStringLiteral("The song was not saved: ") + reason);
    }
}

void MusicImporter::run(const QStringList& folders) {
    stop_ = false;
    visited_.clear();
    sincePump_.invalidate();  // the first file is always followed by a pump
    // A save that a window makes while the walk lets events run ends the open batch first.
    const db::Connection* own = store_.connection().get();
    db::Connection::setOpenBatch(own, [this] { finish(); });
    struct Unregister {
        const db::Connection* own;
        ~Unregister() { db::Connection::clearOpenBatch(own); }
    } unregister{own};
    store_.beginRun();
    struct EndRun {
        ImportStore& store;
        ~EndRun() { store.endRun(); }
    } endRun{store_};
    for (const QString& folder : folders) scanFolder(folder);
    finish();
}

void MusicImporter::finish() {
    try {
        store_.commit();
    } catch (const Error& e) {
        collectLostRows(QString::fromStdString(e.description()));
    }
    collectLostRows(QStringLiteral("the library dropped the batch"));
}

// The walk runs ahead of the rows being stored: the folders that come next are listed, their
// known songs asked for and their new songs handed to the readers while the songs before them
// are stored, so the readers do not run dry at every folder (a collection has hundreds of
// folders of about ten songs). What the walk meets is kept in walk order and acted on only
// when its turn comes, so failures, rows and Cancel fall exactly as a walk one folder at a
// time has them.
struct MusicImporter::Step {
    // A failure to report (folder listing, bad name), or one folder's songs (songs not empty).
    QString path;
    qint64 number = 0;
    QString description;
    QString folder;
    QStringList songs;
    QString cover;
    std::optional<std::vector<char>> known;
    std::vector<char> ahead;
};

struct MusicImporter::Walk {
    struct Frame {
        QString folder;
        FolderListing listing;
        qsizetype nextFolder = 0;
    };
    std::vector<Frame> frames;
    std::deque<Step> steps;
    qsizetype songsAhead = 0;  // songs of the steps not taken yet
};

void MusicImporter::enter(Walk& walk, QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    FolderListing listing = FolderLister::list(folder);
    if (!listing.ok) {
        walk.steps.push_back({folder, listing.errorCode, listing.errorText, {}, {}, {}, {}, {}});
        return;
    }
    // A folder met again (a link to a folder above, or two links to one folder) is walked
    // once, so a link loop cannot recurse forever.
    if (!visited_.insert({listing.device, listing.inode}).second) return;
    for (const QString& name : listing.badNames)
        walk.steps.push_back({folder + name, 0, QString::fromLatin1(kBadNameText), {}, {}, {}, {}, {}});
    walk.frames.push_back({std::move(folder), std::move(listing), 0});
}

bool MusicImporter::advance(Walk& walk) {
    if (walk.frames.empty()) return false;
    Walk::Frame& top = walk.frames.back();
    if (top.nextFolder < top.listing.folders.size()) {
        enter(walk, top.folder + top.listing.folders.at(top.nextFolder++));
        return true;
    }
    // Every subfolder is walked: the folder's own songs come next.
    Walk::Frame frame = std::move(top);
    walk.frames.pop_back();
    if (frame.listing.songs.isEmpty()) return true;
    Step step;
    step.folder = frame.folder;
    step.songs = std::move(frame.listing.songs);
    step.cover = searchPictures_ && !frame.listing.firstPicture.isEmpty() ? frame.folder + frame.listing.firstPicture
                                                                          : QString();
    // The folder's songs that the library holds, asked once for the whole folder.
    try {
        step.known = store_.songsIn(step.folder, step.songs);
    } catch (const Error&) {
        // Each file then asks for itself (and reports what fails).
    }
    // New songs are read beside the folder, opened once, on the reading thread, while the
    // rows of the files before them are stored here.
    step.ahead.assign(std::size_t(step.songs.size()), 0);
    // A folder whose songs the library holds every one of is not opened at all (a second
    // scan of a collection meets thousands of them).
    if (step.known && std::find(step.known->begin(), step.known->end(), 0) != step.known->end()) {
        const int fd = ::open(QFile::encodeName(step.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            const auto open =
                std::make_shared<const ReadAhead::Folder>(fd, step.folder.toStdString(), step.cover.toStdString());
            for (qsizetype i = 0; i < step.songs.size(); ++i) {
                if ((*step.known)[std::size_t(i)]) continue;
                reader_->submit({open, step.songs.at(i).toStdString()});
                step.ahead[std::size_t(i)] = 1;
            }
        }
    }
    walk.songsAhead += step.songs.size();
    walk.steps.push_back(std::move(step));
    return true;
}

void MusicImporter::scanFolder(const QString& folder) {
    if (stop_) return;
    Walk walk;
    enter(walk, folder);
    SongFileRead read;  // each file's result in turn; the one before goes back to the reader
    while (!stop_) {
        // The walk keeps about as many songs ahead as the readers read ahead.
        while (walk.songsAhead < qsizetype(ReadAhead::kAhead) && advance(walk)) {
        }
        if (walk.steps.empty()) break;
        Step step = std::move(walk.steps.front());
        walk.steps.pop_front();
        walk.songsAhead -= step.songs.size();
        if (step.songs.isEmpty()) {
            fail(step.path, step.number, step.description);
            continue;
        }
        for (qsizetype i = 0; i < step.songs.size(); ++i) {
            if (stop_) break;
            const QString path = step.folder + step.songs.at(i);
            if (fileStarted_) fileStarted_(path);
            if (step.ahead[std::size_t(i)]) {
                awaitRead(read);
                store(path, read);
            } else if (!step.known) {
                importFile(path, step.cover);
            } else if ((*step.known)[std::size_t(i)]) {
                ++duplicates_;
            } else {
                importNew(path, step.cover);  // the folder could not be opened: by path, which reports why
            }
            pumpIfDue();
            // Songs handed to the readers meanwhile are taken after these, in walk order.
            while (walk.songsAhead < qsizetype(ReadAhead::kAhead) && advance(walk)) {
            }
        }
    }
    reader_->drop();  // what a stop left unread
}

void MusicImporter::awaitRead(SongFileRead& read) {
    // A very long tag takes a while: window messages keep coming and Cancel is heard.
    constexpr int kWaitMillis = 50;
    while (!reader_->next(read, kWaitMillis)) pumpIfDue();
}

void MusicImporter::pumpIfDue() {
    if (!pump_) return;
    if (pumpMillis_ > 0 && sincePump_.isValid() && sincePump_.elapsed() < pumpMillis_) return;
    pump_();
    sincePump_.start();
}

MusicImporter::Outcome MusicImporter::importFile(const QString& path, const QString& cover) {
    try {
        if (store_.contains(path)) {
            ++duplicates_;
            return Outcome::Duplicate;
        }
    } catch (const Error& e) {
        // Without the duplicate test the file could be stored twice: leave it for a later scan.
        fail(path, e);
        return Outcome::Failed;
    }
    return importNew(path, cover);
}

MusicImporter::Outcome MusicImporter::importNew(const QString& path, const QString& cover) {
    SongFileRead read;
    try {
        // A very long tag takes a while: window messages keep coming and Cancel is heard.
        read = SongFileReader::read(path, cover, [this] {
            pumpIfDue();
            return stop_.load();
        });
    } catch (const std::exception& e) {
        fail(path, 0, QString::fromLocal8Bit(e.what()));
        return Outcome::Failed;
    }
    return store(path, read);
}

MusicImporter::Outcome MusicImporter::store(const QString& path, SongFileRead& read) {
    for (const Error& e : read.errors) {
        if (stop_ && e.number() == cMP3ID3v2::kInterrupted) return Outcome::Failed;  // cancelled
        fail(path, e);
    }
    if (!read.readable) return Outcome::Failed;
    if (!read.frameHeaderFound && noFrameHeader_) noFrameHeader_();

    try {
        store_.append(read.row);
    } catch (const Error& e) {
        fail(path, e);
        collectLostRows(QString::fromStdString(e.description()), path);
        return Outcome::Failed;
    } catch (const std::exception& e) {
        fail(path, 0, QString::fromLocal8Bit(e.what()));
        return Outcome::Failed;
    }
    ++added_;
    collectLostRows(QStringLiteral("the library dropped the batch"));
    return Outcome::Added;
}

}  // namespace sv
