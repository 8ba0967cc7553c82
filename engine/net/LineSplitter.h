#pragma once
// First-generation scripts read a downloaded page one line per line feed: the splitter
// rewrites the page so that every line feed becomes a carriage return and line feed.

#include "engine/net/DownloadDisplay.h"

#include <filesystem>

namespace sv {

class LineSplitter {
public:
    // File names of the page files in the program's "TempDir" folder.
    static constexpr const char* kMainDownload = "html.txt";
    static constexpr const char* kMainPage = "html1.txt";
    static constexpr const char* kSecondDownload = "FileWebB.txt";
    static constexpr const char* kSecondPage = "FileWeb.txt";

    // Appends two lines of two blanks to the source (so it ends with a line feed), then writes
    // each line feed-ended line of it to the target with a carriage return and line feed.
    // Carriage returns stay inside the lines. Throws sv::Error when a file cannot be opened.
    static void split(const std::filesystem::path& source, const std::filesystem::path& target,
                      DownloadDisplay* display = nullptr);

    // "html.txt" into "html1.txt" in the given page folder.
    static void SplitWebLines(const std::filesystem::path& tempDir);
    // "FileWebB.txt" into "FileWeb.txt"; the display shows that a page is being processed.
    static void SplitSecondPage(const std::filesystem::path& tempDir, DownloadDisplay& display);
};

}  // namespace sv
