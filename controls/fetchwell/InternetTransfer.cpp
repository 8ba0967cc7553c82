/*
 * Runs one request at a time: execute parses the settings and arguments, then hands copies to a
 * worker thread that performs the transfer. The worker collects body and headers in its own
 * buffers and posts them back to the object's thread, where finish stores them and reports the
 * final state. Only the cancel flag is shared while the transfer runs, so the other members need
 * no lock.
 */
#include "controls/fetchwell/InternetTransfer.h"

#include <QMetaObject>
#include <QSaveFile>

namespace sv::fetchwell {

InternetTransfer::InternetTransfer(QObject* parent) : QObject(parent) {}

// The flag comes first so that the join waits only until the transfer notices it; destroying a
// thread that is still joinable would end the program.
InternetTransfer::~InternetTransfer() {
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
}

void InternetTransfer::setUrl(const QString& url) {
    // The remembered FTP folder belongs to the old address; assigning the same address again keeps
    // it.
    if (url != url_) ftpFolder_.clear();
    url_ = url;
}

HttpLimits InternetTransfer::limitsFor(int timeoutSeconds, std::int64_t maxBytes) {
    HttpLimits limits;
    // One value serves as both connect and stall limit: 10 gives 10 seconds for each, 0 gives 60.
    const long seconds = timeoutSeconds > 0 ? timeoutSeconds : 60;
    limits.connectTimeoutSeconds = seconds;
    // The stall check replaces curl's low-speed limit, which acts only below 1 byte a second
    // and some seconds late.
    limits.lowSpeedBytesPerSecond = 0;
    limits.lowSpeedSeconds = 0;
    limits.stallBytes = kStallBytes;
    limits.stallSeconds = seconds;
    limits.totalTimeoutSeconds = 0;  // a large file may take long; a stall still ends it
    limits.maxBytes = maxBytes;
    return limits;
}

void InternetTransfer::setState(short state) { emit StateChanged(state); }

std::optional<InternetTransfer::Failure> InternetTransfer::execute(const QVariant& url, const QVariant& operation,
                                                                   const QVariant& inputData,
                                                                   const QVariant& inputHeaders) {
    if (running_) return Failure{kStillExecuting, QStringLiteral("Still executing last request")};
    // A snapshot of the settings, so setters called during the transfer affect only the next
    // request.
    const TransferOperation::Settings settings{url_, remoteHost_, remotePort_, protocol_, userName_,
                                               password_, proxy_, ftpFolder_};
    TransferOperation::Parsed parsed = TransferOperation::parse(settings, url, operation, inputData, inputHeaders);
    if (!parsed.ok()) return Failure{parsed.errorNumber, parsed.error};
    if (worker_.joinable()) worker_.join();

    response_.clear();
    headers_.clear();
    responseCode_ = 0;
    lastError_.clear();
    if (parsed.kind == TransferOperation::Kind::Nothing) {
        setState(ResponseCompleted);
        return std::nullopt;
    }
    // The running mark and a fresh flag are set before the signal, because a handler of Requesting
    // may call execute, which is then refused, or cancel, which then reaches this request.
    running_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    setState(Requesting);
    const HttpClient client(limitsFor(requestTimeout_, kMaxResponseBytes));
    worker_ = std::thread([this, client, parsed, cancel = cancel_] {
        QByteArray body;
        QByteArray headers;
        bool announced = false;
        const HttpResult result = client.perform(
            parsed.request,
            [&](const char* data, std::size_t size) {
                // The body arrives in many pieces, but the state is announced only with the first.
                // Being queued before the finish call, it is delivered ahead of the final states.
                if (!announced) {
                    announced = true;
                    QMetaObject::invokeMethod(this, [this] { setState(ReceivingResponse); },
                                              Qt::QueuedConnection);
                }
                body.append(data, qsizetype(size));
                return true;
            },
            [cancel](std::int64_t, std::int64_t) { return cancel->load(); },
            [&](const char* data, std::size_t size) {
                headers.append(data, qsizetype(size));
                return true;
            });
        // The object outlives its worker (the destructor joins it); a notification still
        // queued when the object goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, parsed, result, body, headers] { finish(parsed, result, body, headers); },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void InternetTransfer::finish(const TransferOperation::Parsed& parsed, const HttpResult& result,
                              const QByteArray& body, const QByteArray& headers) {
    // Posting this call was the worker's last step, so the join is brief. Clearing running_ before
    // any signal lets a handler of Error or ResponseCompleted start the next request.
    if (worker_.joinable()) worker_.join();
    running_ = false;
    response_ = body;
    headers_ = headers;
    responseCode_ = result.status;
    if (!result.ok()) {
        lastError_ = result.outcome == HttpOutcome::Cancelled ? QStringLiteral("Cancelled")
                                                              : QString::fromStdString(result.message);
        setState(Error);
        return;
    }
    if (parsed.kind == TransferOperation::Kind::ChangeFolder) ftpFolder_ = parsed.newFolder;
    if (!parsed.localFile.isEmpty()) {
        // QSaveFile replaces the local file only at commit, so a failed or short write leaves an
        // existing file as it was.
        QSaveFile file(parsed.localFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(response_) != response_.size() || !file.commit()) {
            lastError_ = QStringLiteral("Cannot write the local file %1").arg(parsed.localFile);
            setState(Error);
            return;
        }
    }
    setState(ResponseReceived);
    setState(ResponseCompleted);
}

// Returns at once; the worker sees the flag at its next progress callback, and the request counts
// as running until finish. Before the first request there is no flag to set.
void InternetTransfer::cancel() {
    if (cancel_) cancel_->store(true);
}

}  // namespace sv::fetchwell
