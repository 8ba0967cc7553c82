#pragma once
// A new version of a file, built beside it and put in its place in one step: written to a
// temporary file in the same folder, flushed to disk, given the original's permissions and
// owner, then renamed over the original. Until commit() has succeeded
// the original is untouched; a replacement that is dropped or fails removes its temporary
// file. A crash at any moment leaves either the old file or the new one under the name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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

    // For tests: called with "copy" while the copy is under way and with "rename" just before
    // the rename; a hook that throws makes that step fail.
    static void setStepHook(std::function<void(const char* step)> hook);

private:
    [[noreturn]] void raise(int err) const;
    void step(const char* name);

    std::string path_;    // the name given, for messages
    std::string target_;  // the file the name leads to
    std::string temp_;
    std::string source_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace sv
