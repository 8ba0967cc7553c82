#pragma once
// A song file opened once for raw reading (or reading and writing), with reads at absolute
// offsets. The first 4096 bytes are read once and served from memory, so the tag search, the
// frame walk and the MPEG header reader that all look at the file's start share one read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace sv {

class Error;

// What tells one file from another at a path: the file a name leads to, its length, the time
// of its last change and the time its status last changed, to the nanosecond. A file replaced
// or rewritten under the name gets another identity, also when the writer put the old
// modification time back (which it may set, but not the status change time).
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    std::int64_t ctimeSec = 0, ctimeNsec = 0;
    static FileIdentity of(const struct ::stat& st);
    // The file at path now (links followed); the default identity, of no file, when there is
    // none there.
    static FileIdentity atPath(const std::string& path);
    // For tests: identities as a file system whose clock moves in steps of this many
    // nanoseconds gives them (times rounded down to the step; 0, the default: as the system
    // gives them). A change within one step leaves a file's identity as it was.
    static void setClockStep(std::int64_t nanoseconds);
    bool operator==(const FileIdentity&) const = default;
};

// A checksum of bytes fed to it in pieces of any size, in four independent lanes of eight
// bytes (a tag is summed at its read and again at its write): tells whether bytes read once
// are still the same, not proof against a deliberate forgery.
class ByteSum {
public:
    void add(const void* data, std::size_t n);
    std::uint64_t value() const;

private:
    static constexpr std::size_t kBlock = 32;
    void block(const std::uint8_t* p);
    std::uint64_t lanes_[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull,
                               0x082efa98ec4e6c89ull};
    std::uint8_t pending_[kBlock] = {};  // the bytes of a block begun
    std::size_t pendingBytes_ = 0;
    std::uint64_t total_ = 0;
};

class BinaryFile {
public:
    enum class Mode { Read, ReadWrite };

    // Opens the file; a failure raises sv::Error with a file-system number and description
    // ("File not found", "Permission denied", ...) and the given error source.
    BinaryFile(const std::string& path, Mode mode, std::string errorSource);
    // Takes over a descriptor the caller opened for reading (a walk opens beside the folder it
    // holds open); it is closed with this object, also when the constructor raises. path names
    // the file in failures.
    BinaryFile(int fd, const std::string& path, std::string errorSource);
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    std::int64_t length() const { return length_; }
    // The file's last change (seconds since the epoch), as the open descriptor's status gave it.
    std::int64_t modifiedSeconds() const { return identity_.mtimeSec; }
    int descriptor() const { return fd_; }
    const std::string& path() const { return path_; }
    // The file as it was opened.
    const FileIdentity& identity() const { return identity_; }
    // The file as it is now (after writes through this object).
    FileIdentity currentIdentity() const;
    // Whether the file is the one a read took the identity of, as it was then, with its name
    // still leading to it: a write that would wait for the lock of another file (another
    // write put in place, or changed, and may hold to its end) is refused at once instead.
    bool isStill(const FileIdentity& read) const;

    // The failure for an errno value on a file, in the numbers and texts the rest of the
    // program knows ("Permission denied: <path>", ...); a reason, when given, follows the
    // path and says what blocked the operation.
    static Error failure(int err, const std::string& path, const std::string& source,
                         const std::string& reason = {});
    // The failure of a tag write into a file that is not the one its tag was read from, as it
    // was read (error 75).
    static Error changedSinceRead(const std::string& path, const std::string& source);

    // Reads up to n bytes at offset into dst and returns how many were there (fewer at the end
    // of the file, 0 past it). A read failure raises sv::Error.
    std::size_t readAt(std::int64_t offset, void* dst, std::size_t n);

    // Writes n bytes at offset; a failure or a short write raises sv::Error.
    void writeAt(std::int64_t offset, const void* src, std::size_t n);

    // The checksum (ByteSum) of the file's first n bytes as they are now, of fewer when it is
    // shorter.
    std::uint64_t sumOf(std::int64_t n);

    // The first min(4096, length) bytes of the file.
    const std::vector<std::uint8_t>& head();

    static constexpr std::size_t kHeadSize = 4096;

private:
    [[noreturn]] void raise(int err) const;
    void takeStatus();  // length and time from the open descriptor; closes it and raises on failure

    int fd_ = -1;
    std::int64_t length_ = 0;
    FileIdentity identity_;
    std::string path_;
    std::string source_;
    std::vector<std::uint8_t> head_;
    bool headRead_ = false;
};

}  // namespace sv
