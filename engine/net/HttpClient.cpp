#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace sv {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

struct Transfer {
    const HttpClient::Sink* sink = nullptr;
    const HttpClient::Tick* tick = nullptr;
    std::int64_t maxBytes = 0;
    std::int64_t bytes = 0;
    bool tooLarge = false;
    bool sinkStopped = false;
    bool cancelled = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->bytes + static_cast<std::int64_t>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->bytes += static_cast<std::int64_t>(n);
    if (*t->sink && !(*t->sink)(data, n)) {
        t->sinkStopped = true;
        return 0;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->tick && *t->tick && (*t->tick)()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// Blanks, control bytes and bytes above ASCII are not valid in an address on the wire; pages
// and scripts write them anyway, so they are sent percent-encoded as browsers do.
std::string wireAddress(const std::string& address) {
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

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) { initCurlOnce(); }

bool HttpClient::isAllowedAddress(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

HttpResult HttpClient::get(const std::string& address, const Sink& sink, const Tick& tick) const {
    HttpResult result;
    if (!isAllowedAddress(address)) {
        result.message = "only http and https addresses can be downloaded";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.outcome = HttpOutcome::OpenFailed;
        result.message = "the HTTP client could not be started";
        return result;
    }
    Transfer t;
    t.sink = &sink;
    t.tick = &tick;
    t.maxBytes = limits_.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {0};

    const std::string wire = wireAddress(address);
    curl_easy_setopt(curl, CURLOPT_URL, wire.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent_.c_str());
    // The loopback never goes through a proxy the environment may name.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.status = status;
    result.bytes = t.bytes;
    result.message = errorText[0] ? errorText : curl_easy_strerror(code);
    if (code == CURLE_OK) {
        result.outcome = HttpOutcome::Ok;
        result.message.clear();
    } else if (t.cancelled || code == CURLE_ABORTED_BY_CALLBACK) {
        result.outcome = HttpOutcome::Cancelled;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = HttpOutcome::TooLarge;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        result.outcome = HttpOutcome::NotAllowed;
    } else if (code == CURLE_HTTP_RETURNED_ERROR || (status == 0 && t.bytes == 0)) {
        result.outcome = HttpOutcome::OpenFailed;
    } else {
        result.outcome = HttpOutcome::ReadFailed;
    }
    return result;
}

}  // namespace sv
