#pragma once
// The container's asynchronous read of a URL as the download control uses it: a read is
// started with a target address, a type (0 picture, 1 file, 2 byte array), a name and
// options, runs on a worker thread through the engine's HTTP client (http, https, ftp and
// ftps; the scheme of the address decides), and reports progress and completion on the
// window thread as a read-progress object (a QVariantMap, see the keys below).
//
// The received bytes never sit in memory: they stream into a spool file (SpoolFile), created
// in the folder the starter names (beside the file it will become) or in the temporary
// folder. The completion's "Value" is the spool file's path for types 1 and 2 and the picture
// for type 0; a completion handler may move the spool file away, and whatever is left of it
// is removed once the handlers return. A cancelled read reports nothing further and leaves no
// file; the spool of a read killed with its process is removed by the next read into its folder.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <thread>

namespace sv::fetchwell {

class SpoolFile;

class AsyncReader : public QObject {
    Q_OBJECT
public:
    enum AsyncType { Picture = 0, File = 1, ByteArray = 2 };
    enum Options { FetchAfresh = 16 };
    // The read-progress object's StatusCode values.
    enum StatusCode { StatusError = 0, Connecting = 2, DownloadingData = 5, EndDownloadData = 6 };

    struct Request {
        QString target;
        int type = ByteArray;
        QString name;
        int options = 0;
        QString spoolFolder;     // empty: the temporary folder
        int timeoutSeconds = 60; // connect and stall limit
    };

    explicit AsyncReader(QObject* parent = nullptr);
    ~AsyncReader() override;  // cancels and waits for the reads still running

    // Starts a read; false with the reason in error when it cannot start (an address outside
    // http, https, ftp and ftps, an unknown type, no spool file).
    bool start(const Request& request, QString& error);
    // Cancels every running read of that name (letter case ignored); returns how many.
    int cancel(const QString& name);
    int running() const { return int(reads_.size()); }

    // Keys of the read-progress object.
    static constexpr const char* kTarget = "Target";
    static constexpr const char* kType = "AsyncType";
    static constexpr const char* kName = "PropertyName";
    static constexpr const char* kValue = "Value";
    static constexpr const char* kBytesRead = "BytesRead";
    static constexpr const char* kBytesMax = "BytesMax";
    static constexpr const char* kStatus = "Status";
    static constexpr const char* kStatusCode = "StatusCode";

    // Receive-buffer size of a read.
    static constexpr long kBufferBytes = 256 * 1024;

signals:
    void progress(const QVariantMap& asyncProp);
    void completed(const QVariantMap& asyncProp);

private:
    struct Read {
        std::uint64_t id = 0;
        Request request;
        std::shared_ptr<SpoolFile> spool;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::thread worker;
    };
    QVariantMap object(const Read& read, std::int64_t bytes, std::int64_t total, int code, const QString& status) const;
    void onProgress(std::uint64_t id, std::int64_t bytes, std::int64_t total);
    void onFinished(std::uint64_t id, bool ok, bool cancelled, std::int64_t bytes, const QString& message);
    Read* find(std::uint64_t id);

    std::list<Read> reads_;
    std::uint64_t nextId_ = 1;
};

}  // namespace sv::fetchwell
