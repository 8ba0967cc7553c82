/*
 * Fetches web addresses into files or strings and keeps the byte counters shown meanwhile. A file
 * download is written to a ".part" file beside the target and takes the target's name by a rename
 * once complete, so a broken transfer does not pass for a page. The display is pumped around and
 * during the transfer and is asked whether to stop. The outcome stays in webError_, which the next
 * download or read clears first.
 */
#include "engine/net/WebDownloader.h"

#include "engine/net/ProgressText.h"

#include <fstream>
#include <system_error>

namespace sv {

WebDownloader::WebDownloader(HttpClient client, DownloadDisplay* display)
    : client_(std::move(client)), display_(display ? display : &silent_),
      downloadStartTime_(Clock::now()) {}

void WebDownloader::setDisplay(DownloadDisplay* display) { display_ = display ? display : &silent_; }

void WebDownloader::startBatch() {
    downloadTotalBytes_ = 0;
    downloadStartTime_ = Clock::now();
}

void WebDownloader::pump() { display_->pumpEvents(); }

void WebDownloader::reportProgress(const std::string& address) {
    // Whole seconds, cut off: 0.9 s counts as 0, so the texts must cope with a zero time. The
    // clock and the speed cover the batch, not this one file.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - downloadStartTime_).count();
    DownloadProgress p;
    p.address = address;
    p.currentKBytes = ProgressText::kilobytes(downloadBytes_);
    p.totalKBytes = ProgressText::kilobytes(downloadTotalBytes_);
    p.speed = ProgressText::speed(downloadTotalBytes_, seconds);
    p.elapsed = ProgressText::elapsed(seconds);
    p.showElapsed = showEngineProgress;
    p.toMonitor = showDownloadMonitor;
    display_->downloadProgress(p);
}

void WebDownloader::CopyURLToFile(const std::string& address, const std::filesystem::path& target) {
    pump();
    webError_ = false;
    if (address.empty() || target.empty()) return;

    std::error_code ec;
    std::filesystem::path partial = target;
    partial += ".part";
    // The old file goes first, so an earlier page is not taken for the new one while the transfer
    // runs.
    std::filesystem::remove(target, ec);
    downloadBytes_ = 0;
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        display_->downloadActivity(true);
        if (out) {
            const HttpResult r = client_.get(
                address,
                [&](const char* data, std::size_t size) {
                    // Two files of 300 and 500 bytes end with downloadBytes_ at 500 and
                    // downloadTotalBytes_ at 800.
                    downloadBytes_ += static_cast<std::int64_t>(size);
                    downloadTotalBytes_ += static_cast<std::int64_t>(size);
                    reportProgress(address);
                    pump();
                    out.write(data, static_cast<std::streamsize>(size));
                    return static_cast<bool>(out);
                },
                [&] {
                    pump();
                    return display_->stopRequested();
                });
            reportProgress(address);
            // close() writes out what is still buffered and marks the stream failed if it cannot,
            // so the test has to come after it.
            out.close();
            written = r.ok() && static_cast<bool>(out);
        }
        display_->downloadActivity(false);
    }
    if (written) {
        std::filesystem::rename(partial, target, ec);
        written = !ec;
    }
    // A failed rename ends here too, like a failed transfer.
    if (!written) {
        webError_ = true;
        std::filesystem::remove(partial, ec);
        std::ofstream empty(target, std::ios::binary | std::ios::trunc);
    }
    pump();
}

// True means failure, so callers negate it to learn of success.
bool WebDownloader::copyUrlToFile(const QByteArray& address, const QString& target) {
    CopyURLToFile(address.toStdString(), std::filesystem::path(target.toStdString()));
    return webError_;
}

std::string WebDownloader::ReadURLText(const std::string& address) {
    pump();
    webError_ = false;
    if (address.empty()) return {};
    std::string text;
    const HttpResult r = client_.get(
        address,
        [&](const char* data, std::size_t size) {
            pump();
            text.append(data, size);
            return true;
        },
        [&] {
            pump();
            return display_->stopRequested();
        });
    if (!r.ok()) {
        webError_ = true;
        text.clear();
    }
    return text;
}

}  // namespace sv
