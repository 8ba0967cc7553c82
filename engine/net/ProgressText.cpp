/*
 * Formats the figures of a running download as display text; the functions keep no state and do
 * not call each other.
 */
#include "engine/net/ProgressText.h"

#include <cmath>
#include <cstdio>

namespace sv {

std::string ProgressText::kilobytes(std::int64_t bytes) {
    std::int64_t whole = bytes / 1000;
    const std::int64_t rest = bytes % 1000;
    // 1500 bytes give 2 and 2500 also give 2, since a half goes to the even number; 2501 give 3.
    if (rest > 500 || (rest == 500 && whole % 2 != 0)) ++whole;
    return std::to_string(whole) + " KBytes";
}

std::optional<std::string> ProgressText::speed(std::int64_t totalBytes, std::int64_t elapsedSeconds) {
    if (elapsedSeconds <= 0) return std::nullopt;
    const double perSecond = static_cast<double>(totalBytes) / 1000.0 / static_cast<double>(elapsedSeconds);
    // Hundredths rounded half away from zero, as the display pattern rounds.
    const auto hundredths = static_cast<std::int64_t>(std::floor(perSecond * 100.0 + 0.5));
    // 1234567 bytes in 10 seconds are 12346 hundredths, shown as "123.46"; 500 bytes in one second
    // are 50, shown as ".50".
    const std::int64_t whole = hundredths / 100;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", static_cast<int>(hundredths % 100));
    return (whole > 0 ? std::to_string(whole) : std::string()) + fraction + " KByte/Sec";
}

std::string ProgressText::elapsed(std::int64_t elapsedSeconds) {
    // A negative time shows as zero. 90061 seconds give "25:01:01".
    if (elapsedSeconds < 0) elapsedSeconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                  static_cast<long long>(elapsedSeconds / 3600),
                  static_cast<long long>(elapsedSeconds / 60 % 60),
                  static_cast<long long>(elapsedSeconds % 60));
    return text;
}

}  // namespace sv
