/*
 * Downloads addresses on one thread per read, each into its own spool file, and reports on the
 * reader's thread. start checks the request, records a Read and launches its worker. The worker
 * never touches the list of reads: it holds copies, shares the cancel flag, and posts queued calls
 * to onProgress and onFinished, which find the read by its id. onFinished joins the worker,
 * removes the read and, unless it was cancelled, emits completed.
 */
#include "controls/fetchwell/AsyncReader.h"

#include "engine/net/HttpClient.h"
#include "controls/fetchwell/InternetTransfer.h"
#include "controls/fetchwell/SpoolFile.h"

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <chrono>
#include <limits>

namespace sv::fetchwell {

namespace {
// Limits the reports to about ten a second for each read, so a fast transfer doesn't flood the
// event queue.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
}

AsyncReader::AsyncReader(QObject* parent) : QObject(parent) {}

AsyncReader::~AsyncReader() {
    // All flags are raised before the first join, so the workers wind down side by side instead of
    // one after another. The joins must come before the clear, since destroying a joinable
    // std::thread ends the program.
    for (Read& r : reads_) r.cancel->store(true);
    for (Read& r : reads_)
        if (r.worker.joinable()) r.worker.join();
    reads_.clear();  // each spool goes with its read
}

AsyncReader::Read* AsyncReader::find(std::uint64_t id) {
    for (Read& r : reads_)
        if (r.id == id) return &r;
    return nullptr;
}

bool AsyncReader::start(const Request& request, QString& error) {
    const std::string address = request.target.trimmed().toStdString();
    if (!HttpClient::isAllowedAddress(address, TransferSchemes::WebAndFtp)) {
        error = QStringLiteral("only http, https, ftp and ftps addresses can be read");
        return false;
    }
    if (request.type != Picture && request.type != File && request.type != ByteArray) {
        error = QStringLiteral("unknown read type %1").arg(request.type);
        return false;
    }
    const QString folder = request.spoolFolder.isEmpty() ? QDir::tempPath() : request.spoolFolder;
    std::shared_ptr<SpoolFile> spool = SpoolFile::create(folder, error);
    if (!spool) return false;

    // Nothing is recorded until the checks and the spool have succeeded, so a failed start leaves
    // no read behind.
    Read& read = reads_.emplace_back();
    read.id = nextId_++;
    read.request = request;
    read.spool = spool;
    read.cancel = std::make_shared<std::atomic<bool>>(false);

    TransferRequest transfer;
    transfer.address = address;
    transfer.schemes = TransferSchemes::WebAndFtp;
    transfer.bufferBytes = kBufferBytes;
    if (request.options & FetchAfresh) transfer.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    const HttpClient client(
        InternetTransfer::limitsFor(request.timeoutSeconds, std::numeric_limits<std::int64_t>::max()));

    // The worker holds the spool too, so it writes into an open file until its last byte.
    read.worker = std::thread([this, id = read.id, client, transfer, spool, cancel = read.cancel] {
        // Set one interval back so that the first report isn't delayed; the -1 below differs from
        // any count, so even 0 bytes are reported.
        auto last = std::chrono::steady_clock::now() - kProgressInterval;
        std::int64_t reported = -1;
        bool written = true;
        const HttpResult result = client.perform(
            transfer, [&](const char* data, std::size_t size) { return written = spool->write(data, size); },
            [&](std::int64_t now, std::int64_t total) {
                // Returning true asks the client to stop, so a cancel takes effect the next time
                // progress is called.
                if (cancel->load()) return true;
                const auto t = std::chrono::steady_clock::now();
                if (now != reported && t - last >= kProgressInterval) {
                    last = t;
                    reported = now;
                    QMetaObject::invokeMethod(this, [this, id, now, total] { onProgress(id, now, total); },
                                              Qt::QueuedConnection);
                }
                return false;
            });
        const bool ok = result.ok();
        // The last count is always reported, however quick the transfer was.
        if (ok && result.bytes != reported)
            QMetaObject::invokeMethod(this, [this, id, bytes = result.bytes] { onProgress(id, bytes, bytes); },
                                      Qt::QueuedConnection);
        const QString message =
            written ? QString::fromStdString(result.message) : QStringLiteral("cannot write the received data");
        // A flag raised after the last byte but before this point still counts as cancelled.
        const bool cancelled = cancel->load() || result.outcome == HttpOutcome::Cancelled;
        // The reader outlives its workers (its destructor joins them); a notification still
        // queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, id, ok, cancelled, bytes = result.bytes, message] { onFinished(id, ok, cancelled, bytes, message); },
            Qt::QueuedConnection);
    });
    return true;
}

int AsyncReader::cancel(const QString& name) {
    int count = 0;
    for (Read& r : reads_) {
        // Names needn't be unique: every read with the name is cancelled, ignoring case. One
        // already cancelled isn't counted again, though it stays listed until onFinished removes
        // it.
        if (r.request.name.compare(name, Qt::CaseInsensitive) == 0 && !r.cancel->load()) {
            r.cancel->store(true);
            ++count;
        }
    }
    return count;
}

QVariantMap AsyncReader::object(const Read& read, std::int64_t bytes, std::int64_t total, int code,
                                const QString& status) const {
    return {{kTarget, read.request.target},
            {kType, read.request.type},
            {kName, read.request.name},
            {kBytesRead, qint64(bytes)},
            {kBytesMax, qint64(total)},
            {kStatus, status},
            {kStatusCode, code}};
}

void AsyncReader::onProgress(std::uint64_t id, std::int64_t bytes, std::int64_t total) {
    const Read* read = find(id);
    // Drops a report that was still queued when its read was cancelled or removed.
    if (!read || read->cancel->load()) return;
    emit progress(object(*read, bytes, total, DownloadingData, read->request.target));
}

void AsyncReader::onFinished(std::uint64_t id, bool ok, bool cancelled, std::int64_t bytes, const QString& message) {
    auto it = reads_.begin();
    while (it != reads_.end() && it->id != id) ++it;
    if (it == reads_.end()) return;
    // Posting this call was the worker's last act, so the join hardly waits.
    if (it->worker.joinable()) it->worker.join();
    // The copy keeps the spool until the handlers have returned; it goes with the copy.
    const Read read = {it->id, it->request, it->spool, it->cancel, {}};
    // Removed before completed is emitted, so a handler can start or cancel reads without
    // disturbing the iterator or meeting this one again.
    reads_.erase(it);
    if (!cancelled) {
        QVariantMap done = object(read, bytes, bytes, ok ? EndDownloadData : StatusError, ok ? QString() : message);
        // A picture is loaded into memory; the other types deliver the spool's path, so a handler
        // must use the file before it returns.
        if (ok) {
            if (read.request.type == Picture)
                done.insert(kValue, QImage(read.spool->path()));
            else
                done.insert(kValue, read.spool->path());
        }
        emit completed(done);
    }
}

}  // namespace sv::fetchwell
