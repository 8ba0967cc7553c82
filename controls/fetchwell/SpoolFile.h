#pragma once
// The file a read streams into: ".fetchwell-", a random part and ".part", in the folder it is
// made in (beside the file it will become, or the temporary folder). The received bytes are
// written through the descriptor it was created with, never by reopening the name.
//
// A spool holds an exclusive lock (flock) on itself for as long as it is open, so a spool
// without a lock is one whose read is gone: a read killed with its process leaves such a file
// behind. Making a spool first removes the unlocked spools of its folder, so the next read
// into the same folder clears what a crash left there.

#include "core/StaleFiles.h"

#include <QString>
#include <cstddef>
#include <memory>

namespace sv::fetchwell {

class SpoolFile {
public:
    static constexpr const char* kPrefix = ".fetchwell-";
    static constexpr const char* kSuffix = ".part";

    // A new, locked spool in folder; nothing when it cannot be made (error says why).
    static std::unique_ptr<SpoolFile> create(const QString& folder, QString& error);
    // Removes the spools of folder whose read is gone; returns how many.
    static int sweep(const QString& folder);

    // Removes the spool unless it was moved away meanwhile, and gives up its lock.
    ~SpoolFile() = default;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    const QString& path() const { return path_; }
    int fd() const { return file_.fd(); }
    // Appends the bytes; false when they could not all be written.
    bool write(const char* data, std::size_t size);

private:
    SpoolFile(QString path, stale::LockedFile file) : path_(std::move(path)), file_(std::move(file)) {}

    QString path_;
    stale::LockedFile file_;
};

}  // namespace sv::fetchwell
