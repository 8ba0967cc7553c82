#pragma once
// Texts that a download shows while it runs: kilobytes, transfer speed and elapsed time.

#include <cstdint>
#include <optional>
#include <string>

namespace sv {

class ProgressText {
public:
    // Bytes / 1000 rounded to a whole number, halves to the even number, then " KBytes".
    static std::string kilobytes(std::int64_t bytes);

    // Kilobytes per whole second elapsed with two decimals and no digit before the point when
    // the value is below 1 (".50"), then " KByte/Sec". Nothing in the first second.
    static std::optional<std::string> speed(std::int64_t totalBytes, std::int64_t elapsedSeconds);

    // "hh:mm:ss"; hours go past 23 rather than wrapping.
    static std::string elapsed(std::int64_t elapsedSeconds);
};

}  // namespace sv
