#pragma once
// A new version of a file, built beside it and put in its place in one step: written to a
// temporary file in the same folder, flushed to disk, given the original's permissions, owner
// and extended attributes, then renamed over the original. Until commit() has succeeded the
// original is untouched; a replacement that is dropped or fails removes its temporary file.
// A crash at any moment leaves either the old file or the new one under the name, and at most
// a temporary file that the next replacement of the same file removes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tags/BinaryFile.h"

namespace sv {

class ReplacementFile {
public:
    // path: the file to replace (a symbolic link is followed, so the link stays a link). A
    // failure raises sv::Error naming the file, with the given error source.
    ReplacementFile(const std::string& path, std::string errorSource);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(const void* data, std::size_t n);
    // Appends the bytes of the open file fd from offset to its end.
    void copyFrom(int fd, std::int64_t offset);
    // Flushes the new file to disk, then renames it over the original.
    void commit();
    // The new file as commit left it.
    const FileIdentity& committed() const { return committedIdentity_; }

    // Removes the temporary file that a replacement of path left behind when its process died
    // (".<name>.sv-000000" beside the file, the name a replacement takes first) unless a live
    // replacement holds it. A new replacement removes every stale one, under any name (and
    // beside the file that a symbolic link leads to).
    static void removeStale(const std::string& path);

    // For tests: called with "copy" once the copy is under way, with "fsync" and "rename" just
    // before those calls. A hook that returns an errno value makes that step fail with it as
    // the system call would; a hook may also throw.
    static void setStepHook(std::function<int(const char* step)> hook);

private:
    [[noreturn]] void raise(int err) const;
    int step(const char* name);
    // Removes the temporary files of the song named prefix + six characters in the folder
    // that no live replacement holds.
    static void removeAllStale(int dirFd, const std::string& prefix);

    std::string path_;    // the name given, for messages
    std::string target_;  // the file the name leads to
    std::string temp_;
    std::string source_;
    int fd_ = -1;
    bool committed_ = false;
    FileIdentity committedIdentity_;
};

}  // namespace sv
