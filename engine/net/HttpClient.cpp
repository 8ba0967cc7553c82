/*
 * Runs one blocking libcurl easy transfer per call and turns its end into an HttpResult. The
 * request is checked for its scheme and for line breaks, then a fresh handle is set up whose
 * callbacks share one Transfer on the stack. Body chunks are counted and passed to the sink, while
 * the progress callback looks for a stall or a cancel. A callback that ends the transfer leaves a
 * flag there, because curl's code alone cannot tell the reasons apart, and the outcome is chosen
 * after curl returns.
 */
#include "engine/net/HttpClient.h"

#include "core/Settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>

namespace sv {
namespace {

// curl's global setup has to come before the first easy handle. When several threads build their
// first client at once, call_once runs it in one of them and makes the others wait until it is
// done.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The length test keeps std::equal from reading past the end of a short text. The casts are needed
// because std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Tells a stalled transfer: fewer than minBytes moved in the last `window`. It keeps a few
// (time, bytes) points, at most one per tenth of a second, and compares against the newest
// one that is at least a window old.
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    // The first point, zero bytes at the start, keeps points_ from being empty while the watch is
    // active; stalled() relies on that for back() and front(). It also makes the wait for the
    // answer count.
    StallWatch(std::int64_t minBytes, long seconds)
        : minBytes_(minBytes), window_(std::chrono::seconds(seconds)) {
        if (active()) points_.push_back({Clock::now(), 0});
    }
    bool active() const { return minBytes_ > 0 && window_.count() > 0; }

    // Example with 1000 bytes in 10 seconds: points (0 s, 0) and (5 s, 600), then a call at 10 s
    // with 900 bytes. The point at 0 s is a full window old and 900 - 0 is below 1000, so the
    // transfer is stalled. Before one window has passed the answer is false.
    bool stalled(std::int64_t bytes) {
        if (!active()) return false;
        const Clock::time_point now = Clock::now();
        if (now - points_.back().when >= kSpacing) points_.push_back({now, bytes});
        // A point is dropped only when its successor is a full window old too, so one point is
        // left to compare against.
        const Clock::time_point edge = now - window_;
        while (points_.size() > 1 && points_[1].when <= edge) points_.pop_front();
        return points_.front().when <= edge && bytes - points_.front().bytes < minBytes_;
    }

private:
    struct Point {
        Clock::time_point when;
        std::int64_t bytes;
    };
    static constexpr auto kSpacing = std::chrono::milliseconds(100);
    std::int64_t minBytes_;
    Clock::duration window_;
    std::deque<Point> points_;
};

// State shared by the curl callbacks of one perform call. The pointers borrow that call's
// arguments, which outlive the blocking transfer.
struct Transfer {
    explicit Transfer(const HttpLimits& limits) : stall(limits.stallBytes, limits.stallSeconds) {}
    const HttpClient::Sink* sink = nullptr;
    const HttpClient::Progress* progress = nullptr;
    const HttpClient::Sink* headerSink = nullptr;
    std::int64_t maxBytes = 0;
    std::int64_t bytes = 0;
    bool tooLarge = false;
    bool sinkStopped = false;
    bool cancelled = false;
    StallWatch stall;
    bool stalled = false;
};

// Returning a count other than n makes curl end the transfer with a write error. A chunk that
// would pass the cap is refused whole: with a cap of 100 and 90 bytes counted, a chunk of 20
// leaves the count at 90.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->bytes + static_cast<std::int64_t>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->bytes += static_cast<std::int64_t>(n);
    // An empty sink is permitted; the bytes are then counted and dropped.
    if (*t->sink && !(*t->sink)(data, n)) {
        t->sinkStopped = true;
        return 0;
    }
    return n;
}

// The header sink's return value is ignored, so unlike the body sink it cannot stop the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->headerSink && *t->headerSink) (*t->headerSink)(data, n);
    return n;
}

// A non-zero return makes curl end with CURLE_ABORTED_BY_CALLBACK. The stall is tested first, so
// it wins when the caller would cancel in the same call.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->stall.stalled(t->bytes)) {
        t->stalled = true;
        return 1;
    }
    if (t->progress && *t->progress && (*t->progress)(now, total)) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

const char* schemeList(TransferSchemes schemes) {
    return schemes == TransferSchemes::WebAndFtp ? "http,https,ftp,ftps" : "http,https";
}

// The schemes a redirect may lead to: those of the set, only its secure ones when the
// transfer started on a secure scheme.
const char* redirectSchemes(const std::string& address, TransferSchemes schemes) {
    // Decided once from the starting address; curl then applies the one list to every hop.
    const bool secure = startsWithNoCase(address, "https://") || startsWithNoCase(address, "ftps://");
    if (!secure) return schemeList(schemes);
    return schemes == TransferSchemes::WebAndFtp ? "https,ftps" : "https";
}

// Headers and FTP commands are sent as lines, so a CR or LF inside one would end it early and turn
// the rest into another line.
bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Blanks, control bytes and bytes above ASCII are not valid in an address on the wire; pages
// and scripts write them anyway, so they are sent percent-encoded as browsers do.
std::string wireAddress(const std::string& address) {
    // A blank (0x20) becomes "%20" and the byte 0xC3 becomes "%C3". The percent sign passes
    // unchanged, so an address that is already encoded is not encoded twice.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// A value that is absent, not a number, zero or negative leaves the default, so the setting cannot
// switch the overall limit off.
HttpLimits HttpLimits::fromSettings() {
    HttpLimits limits;
    bool ok = false;
    const long seconds = Settings::option(kTotalSecondsKey).toLong(&ok);
    if (ok && seconds > 0) limits.totalTimeoutSeconds = seconds;
    return limits;
}

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) { initCurlOnce(); }

HttpClient HttpClient::fromSettings() { return HttpClient(HttpLimits::fromSettings()); }

bool HttpClient::isAllowedAddress(std::string_view address) {
    return isAllowedAddress(address, TransferSchemes::Web);
}

bool HttpClient::isAllowedAddress(std::string_view address, TransferSchemes schemes) {
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) return true;
    return schemes == TransferSchemes::WebAndFtp &&
           (startsWithNoCase(address, "ftp://") || startsWithNoCase(address, "ftps://"));
}

HttpResult HttpClient::get(const std::string& address, const Sink& sink, const Tick& tick) const {
    TransferRequest request;
    request.address = address;
    // An empty tick never cancels. Capturing it by reference is enough because perform returns
    // before get does.
    const Progress progress = [&tick](std::int64_t, std::int64_t) { return tick && tick(); };
    HttpResult result = perform(request, sink, progress);
    // NotAllowed can also come from a redirect; the text is replaced only when the given address
    // itself was refused, and otherwise curl's message stays.
    if (result.outcome == HttpOutcome::NotAllowed && !isAllowedAddress(address))
        result.message = "only http and https addresses can be downloaded";
    return result;
}

HttpResult HttpClient::perform(const TransferRequest& request, const Sink& sink, const Progress& progress,
                               const Sink& headerSink) const {
    // A new result already says NotAllowed, so the early returns below set only the message.
    HttpResult result;
    if (!isAllowedAddress(request.address, request.schemes)) {
        result.message = "the address's scheme is not allowed for this transfer";
        return result;
    }
    for (const std::string& command : request.ftpCommands) {
        if (hasLineBreak(command)) {
            result.message = "an FTP command must be one line";
            return result;
        }
    }
    for (const std::string& line : request.headers) {
        if (hasLineBreak(line)) {
            result.message = "a request header must be one line";
            return result;
        }
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.outcome = HttpOutcome::OpenFailed;
        result.message = "the HTTP client could not be started";
        return result;
    }
    // Building the Transfer starts the stall clock, so name lookup and connecting count towards
    // the window.
    Transfer t(limits_);
    t.sink = &sink;
    t.progress = &progress;
    t.headerSink = &headerSink;
    t.maxBytes = limits_.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    curl_slist* commands = nullptr;

    const std::string wire = wireAddress(request.address);
    curl_easy_setopt(curl, CURLOPT_URL, wire.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, schemeList(request.schemes));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectSchemes(request.address, request.schemes));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
    // curl reads 0 as no limit, and negative values are mapped to it as well.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits_.totalTimeoutSeconds > 0 ? limits_.totalTimeoutSeconds : 0L);
    // Lets curl refuse an answer whose announced size is over the cap; onBody covers answers that
    // announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    // Makes a status of 400 or above an error, so the server's error page does not reach the sink
    // as content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent_.c_str());
    // The loopback never goes through a proxy the environment may name.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (!request.proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    if (request.port > 0) curl_easy_setopt(curl, CURLOPT_PORT, request.port);
    if (!request.userName.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, request.userName.c_str());
    if (!request.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    if (request.bufferBytes > 0) curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, request.bufferBytes);
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    switch (request.method) {
    case TransferRequest::Method::Get:
        break;
    case TransferRequest::Method::Head:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case TransferRequest::Method::Post:
        // The explicit size lets a body hold zero bytes. curl does not copy POSTFIELDS, so
        // request.body must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        break;
    }
    for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.listNamesOnly) curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    for (const std::string& command : request.ftpCommands) commands = curl_slist_append(commands, command.c_str());
    if (commands) {
        // curl runs these commands ahead of the transfer, and NOBODY then leaves the transfer
        // itself out.
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    if (headerSink) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    }
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // curl calls the progress callback only with this set to 0; without it neither the stall check
    // nor cancelling would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The text belongs to the handle, so it is copied before the cleanup.
    const char* contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        result.contentType = contentType;
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    curl_slist_free_all(commands);

    result.status = status;
    result.bytes = t.bytes;
    result.message = errorText[0] ? errorText : curl_easy_strerror(code);
    // The order matters. A stall ends with the same curl code as a cancel, so it is tested first.
    // The tooLarge flag is needed because curl reports a refused chunk as a write error, not as an
    // exceeded size.
    if (code == CURLE_OK) {
        result.outcome = HttpOutcome::Ok;
        result.message.clear();
    } else if (t.stalled) {
        result.outcome = t.bytes == 0 ? HttpOutcome::OpenFailed : HttpOutcome::ReadFailed;
        result.message = "the transfer stalled: less than " + std::to_string(limits_.stallBytes) + " bytes in " +
                         std::to_string(limits_.stallSeconds) + " seconds";
    } else if (t.cancelled || code == CURLE_ABORTED_BY_CALLBACK) {
        result.outcome = HttpOutcome::Cancelled;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = HttpOutcome::TooLarge;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        result.outcome = HttpOutcome::NotAllowed;
    } else if (code == CURLE_HTTP_RETURNED_ERROR || (status == 0 && t.bytes == 0)) {
        result.outcome = HttpOutcome::OpenFailed;
    } else {
        // Reached after an answer had begun, for example a timeout after status 200, or when the
        // sink stopped the transfer.
        result.outcome = HttpOutcome::ReadFailed;
    }
    return result;
}

}  // namespace sv
