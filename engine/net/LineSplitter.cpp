/*
 * Rewrites a downloaded page into a second file with new line ends, holding the whole page in
 * memory. The source is extended first, then read back and converted. The two named methods only
 * choose the files, and the second also switches the display's state on and off around the work.
 */
#include "engine/net/LineSplitter.h"

#include "core/Error.h"

#include <fstream>
#include <iterator>
#include <string>

namespace sv {
namespace {

constexpr std::size_t kPumpEvery = 64 * 1024;

[[noreturn]] void fail(long number, const char* what, const std::filesystem::path& file) {
    throw Error(number, std::string(what) + ": " + file.string(), errorSource("LineSplitter"));
}

}  // namespace

void LineSplitter::split(const std::filesystem::path& source, const std::filesystem::path& target,
                         DownloadDisplay* display) {
    {
        // The block closes the stream, so the added bytes are in the file before it is read back.
        // Each call adds them to the source again.
        std::ofstream tail(source, std::ios::binary | std::ios::app);
        if (!tail) fail(53, "File not found", source);
        tail << "  \r\n  \r\n";
        if (!tail) fail(75, "Path/File access error", source);
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) fail(53, "File not found", source);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string out;
    out.reserve(page.size() + page.size() / 16 + 8);
    std::size_t start = 0;
    while (start < page.size()) {
        std::size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        // Only the line feed is cut off, so "a\r\n" becomes "a\r\r\n".
        out.append(page, start, end - start);
        out += "\r\n";
        // True when the line crosses a 64 KB mark: from 65000 to 66000 the quotient goes from 0 to
        // 1.
        if (display && (end / kPumpEvery != start / kPumpEvery)) display->pumpEvents();
        start = end + 1;
    }
    std::ofstream dest(target, std::ios::binary | std::ios::trunc);
    if (!dest) fail(75, "Path/File access error", target);
    dest.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!dest) fail(75, "Path/File access error", target);
}

void LineSplitter::SplitWebLines(const std::filesystem::path& tempDir) {
    split(tempDir / kMainDownload, tempDir / kMainPage);
}

void LineSplitter::SplitSecondPage(const std::filesystem::path& tempDir, DownloadDisplay& display) {
    display.secondPageSplitting(true);
    try {
        split(tempDir / kSecondDownload, tempDir / kSecondPage, &display);
    } catch (...) {
        // The display must not stay in its splitting state when a file error passes through.
        display.secondPageSplitting(false);
        throw;
    }
    display.secondPageSplitting(false);
}

}  // namespace sv
