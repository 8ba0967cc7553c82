#pragma once
// A download is written to "<target>.part" and renamed to its target when whole, so a web
// import killed in the middle of one leaves that file in the program's TempDir. The next batch
// removes every such file that no download can still be writing: one left untouched for longer
// than a page download may last. Another program using the folder (Quillpad) keeps the file
// it is writing.

#include <QDateTime>
#include <QString>

#include <chrono>

namespace sv {

class PartFileSweep {
public:
    // Removes the "*.part" files directly inside `folder` (not below it) last modified more than
    // `age` before `now`; returns how many were removed.
    static int removeStale(const QString& folder, std::chrono::seconds age,
                           const QDateTime& now = QDateTime::currentDateTimeUtc());
    // How long a download of a client with this overall limit (seconds, 0: none) may last.
    static std::chrono::seconds longestDownload(long totalTimeoutSeconds);
};

}  // namespace sv
