#pragma once
// The one HTTP client of the program: libcurl's easy interface limited to what a page or
// picture download needs. Page and picture downloads (get) accept only http and https
// addresses, redirects included, so a script can never read a local file or reach another
// scheme. The download control's transfer component (perform) names its scheme set
// explicitly: the web, or the web and FTP; never a local file or any other scheme. Every
// transfer has a connect timeout, a low-speed timeout and a size cap, and can be cancelled
// between chunks.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct HttpLimits {
    long connectTimeoutSeconds = 20;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    std::int64_t maxBytes = 64LL * 1024 * 1024;
    long maxRedirects = 10;
    // The whole transfer ends after this many seconds however it trickles (0: no limit), so a
    // server sending a byte now and then cannot hold a page download for hours.
    long totalTimeoutSeconds = kDefaultTotalSeconds;
    // A transfer that moves fewer than stallBytes body bytes in stallSeconds seconds (the wait
    // for the answer included) is stalled and ends at once; 0 leaves this check off. Unlike the
    // low-speed limit it catches a server that keeps a transfer open with a byte now and then.
    std::int64_t stallBytes = 0;
    long stallSeconds = 0;

    static constexpr long kDefaultTotalSeconds = 120;
    // The settings store's value "DownloadTimeLimit" ([Options], seconds) when it is a positive
    // number, otherwise kDefaultTotalSeconds.
    static HttpLimits fromSettings();
    static constexpr const char* kTotalSecondsKey = "DownloadTimeLimit";
};

// The schemes a transfer may use, its address and every redirect alike.
enum class TransferSchemes {
    Web,        // http, https
    WebAndFtp,  // http, https, ftp, ftps
};

// One request of the transfer component. Empty texts leave curl's defaults.
// Redirects stay within the request's scheme set, and a transfer that starts on a secure
// scheme (https, ftps) follows redirects only to secure schemes: no downgrade to clear text.
struct TransferRequest {
    enum class Method { Get, Head, Post };

    std::string address;
    TransferSchemes schemes = TransferSchemes::Web;
    Method method = Method::Get;
    std::string body;                  // sent with Post
    std::vector<std::string> headers;  // extra request header lines ("Name: value")
    std::string userName;
    std::string password;
    std::string proxy;                 // "host:port"; empty: none besides the environment's
    long port = 0;                     // 0: the address's own port
    bool listNamesOnly = false;        // FTP folder listing of names only
    // FTP commands sent instead of a transfer (the address names the folder they run in);
    // each is one line without CR or LF.
    std::vector<std::string> ftpCommands;
    long bufferBytes = 0;              // receive buffer; 0: curl's default
    std::string caFile;                // certificates trusted instead of the system's; empty: the system's
};

enum class HttpOutcome {
    Ok,
    NotAllowed,    // empty address, a scheme outside the allowed set (also after a redirect), a
                   // redirect from a secure scheme to a clear one, or an FTP command holding a
                   // line break
    OpenFailed,    // no answer: name lookup, connection, timeout or stall before the response, 4xx/5xx
    ReadFailed,    // the answer broke off after it had begun, stalled, or outlasted the overall limit
    TooLarge,      // more than maxBytes
    Cancelled,     // the cancel hook asked to stop
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::NotAllowed;
    long status = 0;              // last HTTP status received, 0 when none
    std::int64_t bytes = 0;       // body bytes delivered to the sink
    std::string message;          // curl's explanation, for diagnostics only
    std::string contentType;      // the answer's Content-Type header, empty when none
    bool ok() const { return outcome == HttpOutcome::Ok; }
};

class HttpClient {
public:
    // Receives each body chunk; returns false to stop the transfer (counted as ReadFailed).
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Called often during a transfer (also while waiting); returns true to cancel.
    using Tick = std::function<bool()>;
    // As Tick, with the body bytes received so far and the announced total (0 when unknown).
    using Progress = std::function<bool(std::int64_t received, std::int64_t total)>;

    explicit HttpClient(HttpLimits limits = {});
    // A client with the settings store's limits (HttpLimits::fromSettings): every page and
    // picture download of the program is made by one built here.
    static HttpClient fromSettings();

    const HttpLimits& limits() const { return limits_; }
    void setLimits(const HttpLimits& limits) { limits_ = limits; }

    // True for an address that starts with "http://" or "https://" (letter case ignored).
    static bool isAllowedAddress(std::string_view address);
    // True for an address whose scheme belongs to the set (letter case ignored).
    static bool isAllowedAddress(std::string_view address, TransferSchemes schemes);

    // GET the address; body bytes go to the sink. The tick runs from the transfer's
    // progress callback, so windows can be kept alive and a stop flag honoured.
    HttpResult get(const std::string& address, const Sink& sink, const Tick& tick = {}) const;

    // Runs one request of the transfer component within the request's scheme set; body bytes
    // go to the sink and response header lines to headerSink when given. A status of 400 or
    // above is OpenFailed.
    HttpResult perform(const TransferRequest& request, const Sink& sink, const Progress& progress = {},
                       const Sink& headerSink = {}) const;

    // Agent name sent with every request unless the program names itself.
    static constexpr const char* kUserAgent = "Internet Explorer";
    void setUserAgent(std::string agent) { userAgent_ = std::move(agent); }
    const std::string& userAgent() const { return userAgent_; }

private:
    HttpLimits limits_;
    std::string userAgent_ = kUserAgent;
};

}  // namespace sv
