#pragma once
// The one HTTP client of the program: libcurl's easy interface limited to what a page or
// picture download needs. Only http and https addresses are accepted, redirects included, so
// a script can never read a local file or reach another scheme. Every transfer has a connect
// timeout, a low-speed timeout and a size cap, and can be cancelled between chunks.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sv {

struct HttpLimits {
    long connectTimeoutSeconds = 20;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    std::int64_t maxBytes = 64LL * 1024 * 1024;
    long maxRedirects = 10;
};

enum class HttpOutcome {
    Ok,
    NotAllowed,    // empty address or a scheme other than http/https (also after a redirect)
    OpenFailed,    // no answer: name lookup, connection, timeout before the response, 4xx/5xx
    ReadFailed,    // the answer broke off after it had begun
    TooLarge,      // more than maxBytes
    Cancelled,     // the cancel hook asked to stop
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::NotAllowed;
    long status = 0;              // last HTTP status received, 0 when none
    std::int64_t bytes = 0;       // body bytes delivered to the sink
    std::string message;          // curl's explanation, for diagnostics only
    bool ok() const { return outcome == HttpOutcome::Ok; }
};

class HttpClient {
public:
    // Receives each body chunk; returns false to stop the transfer (counted as ReadFailed).
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Called often during a transfer (also while waiting); returns true to cancel.
    using Tick = std::function<bool()>;

    explicit HttpClient(HttpLimits limits = {});

    const HttpLimits& limits() const { return limits_; }
    void setLimits(const HttpLimits& limits) { limits_ = limits; }

    // True for an address that starts with "http://" or "https://" (letter case ignored).
    static bool isAllowedAddress(std::string_view address);

    // GET the address; body bytes go to the sink. The tick runs from the transfer's
    // progress callback, so windows can be kept alive and a stop flag honoured.
    HttpResult get(const std::string& address, const Sink& sink, const Tick& tick = {}) const;

    // Agent name sent with every request unless the program names itself.
    static constexpr const char* kUserAgent = "Internet Explorer";
    void setUserAgent(std::string agent) { userAgent_ = std::move(agent); }
    const std::string& userAgent() const { return userAgent_; }

private:
    HttpLimits limits_;
    std::string userAgent_ = kUserAgent;
};

}  // namespace sv
