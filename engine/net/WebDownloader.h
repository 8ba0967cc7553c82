#pragma once
// Downloads of script pages, candidate pages, covers and release files over the HTTP client,
// with the byte counters and progress texts the import runner shows.

#include "engine/PageDownloader.h"
#include "engine/net/DownloadDisplay.h"
#include "engine/net/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sv {

class WebDownloader : public PageDownloader {
public:
    using Clock = std::chrono::steady_clock;

    // Without a client of its own it uses the limits of the settings store.
    explicit WebDownloader(HttpClient client = HttpClient::fromSettings(),
                           DownloadDisplay* display = nullptr);

    void setDisplay(DownloadDisplay* display);
    HttpClient& client() { return client_; }

    // Downloads the address into the target file. An empty address or target does nothing
    // and leaves WebError clear. Any failure (address refused or not reachable, HTTP error,
    // broken transfer, size cap, stop request, target not writable) sets WebError and leaves
    // the target as an empty file; a target is never left half written.
    void CopyURLToFile(const std::string& address, const std::filesystem::path& target);

    // The address's body as text, empty when nothing could be read; sets WebError like
    // CopyURLToFile. No counters and no progress texts.
    std::string ReadURLText(const std::string& address);

    bool webError() const { return webError_; }

    // The engine's download interface: CopyURLToFile, answering the web error.
    bool copyUrlToFile(const QByteArray& address, const QString& target) override;

    // Counters of the current download and of the batch.
    std::int64_t downloadBytes() const { return downloadBytes_; }
    std::int64_t downloadTotalBytes() const { return downloadTotalBytes_; }
    void setDownloadTotalBytes(std::int64_t bytes) { downloadTotalBytes_ = bytes; }
    Clock::time_point downloadStartTime() const { return downloadStartTime_; }
    void setDownloadStartTime(Clock::time_point when) { downloadStartTime_ = when; }
    // A batch starts: the total goes back to 0 and the clock restarts.
    void startBatch();

    // Display switches read at every chunk.
    bool showEngineProgress = false;
    bool showDownloadMonitor = false;

private:
    void pump();
    void reportProgress(const std::string& address);

    HttpClient client_;
    DownloadDisplay* display_;
    DownloadDisplay silent_;
    bool webError_ = false;
    std::int64_t downloadBytes_ = 0;
    std::int64_t downloadTotalBytes_ = 0;
    Clock::time_point downloadStartTime_;
};

}  // namespace sv
