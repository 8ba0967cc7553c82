/*
 * Reads and writes a file at absolute offsets and tells whether it has changed in the meantime.
 * Both constructors end in takeStatus, which records the length and the identity that isStill
 * later compares with the file at the path. Reads go through readAt, which can serve from memory
 * once head() has filled its copy; writeAt drops that copy. Failed system calls become an Error
 * through raise and failure. ByteSum does the summing for sumOf, and FileIdentity can also be
 * taken from a path without opening the file.
 */
#include "tags/BinaryFile.h"

#include "core/Error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

Error BinaryFile::changedSinceRead(const std::string& path, const std::string& source) {
    constexpr std::int64_t kFileChanged = 75;  // the tag classes' number for it
    return Error(kFileChanged, "Path/File access error: " + path + " changed after its tag was read; nothing was written", source);
}

// ENOENT on a.mp3 without a reason gives number 53 and "File not found: a.mp3". A code with no
// case of its own keeps number 57.
Error BinaryFile::failure(int err, const std::string& path, const std::string& source, const std::string& reason) {
    std::int64_t number = 57;
    std::string text;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        number = 53, text = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = 70, text = "Permission denied";
        break;
    case EISDIR:
        number = 75, text = "Path/File access error";
        break;
    case ENOSPC:
        number = 61, text = "Disk full";
        break;
    default:
        // Without a reason the system's word is all that tells what went wrong.
        text = reason.empty() ? std::string("Device I/O error (") + std::strerror(err) + ")" : "Device I/O error";
    }
    return Error(number, text + ": " + path + (reason.empty() ? "" : ": " + reason), source);
}

BinaryFile::BinaryFile(const std::string& path, Mode mode, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    do {
        fd_ = ::open(path.c_str(), flags);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        raise(errno);
    takeStatus();
}

BinaryFile::BinaryFile(int fd, const std::string& path, std::string errorSource)
    : fd_(fd), path_(path), source_(std::move(errorSource)) {
    takeStatus();
}

void BinaryFile::takeStatus() {
    struct stat st {};
    // The destructor does not run when a constructor raises, so the descriptor has to be closed
    // here. errno is saved first because close may overwrite it.
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        raise(err);
    }
    // Opening a directory read-only succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        raise(EISDIR);
    }
    length_ = static_cast<std::int64_t>(st.st_size);
    identity_ = FileIdentity::of(st);
}

namespace {
std::atomic<std::int64_t> clockStep{0};

// A time stamp as a clock moving in the set steps gives it.
void toStep(std::int64_t& sec, std::int64_t& nsec) {
    constexpr std::int64_t kBillion = 1'000'000'000;
    const std::int64_t step = clockStep.load();
    if (step <= 0)
        return;
    // 128 bits, because seconds times a billion can exceed 64. With a step of 10,000,000, 5 s and
    // 123,456,789 ns make 5,123,456,789; the remainder 3,456,789 is taken off, leaving 5 s and
    // 120,000,000 ns.
    const __int128 t = static_cast<__int128>(sec) * kBillion + nsec;
    const __int128 stepped = t - t % step;
    sec = static_cast<std::int64_t>(stepped / kBillion);
    nsec = static_cast<std::int64_t>(stepped % kBillion);
}
}  // namespace

void FileIdentity::setClockStep(std::int64_t nanoseconds) { clockStep = nanoseconds; }

FileIdentity FileIdentity::of(const struct ::stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    id.ctimeSec = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    id.ctimeNsec = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    toStep(id.mtimeSec, id.mtimeNsec);
    toStep(id.ctimeSec, id.ctimeNsec);
    return id;
}

FileIdentity FileIdentity::atPath(const std::string& path) {
    struct stat st {};
    // The default identity has size -1, which no existing file has, so a missing file cannot match
    // an opened one.
    return ::stat(path.c_str(), &st) == 0 ? of(st) : FileIdentity{};
}

FileIdentity BinaryFile::currentIdentity() const {
    struct stat st {};
    // Asks the descriptor, not the path, so the answer is about the opened file even after its
    // name was moved to another.
    if (::fstat(fd_, &st) != 0)
        raise(errno);
    return FileIdentity::of(st);
}

bool BinaryFile::isStill(const FileIdentity& read) const {
    // Two comparisons: the file opened here must be the one read before, and the path must still
    // lead to it unchanged. The second catches a replacement made after the open.
    return identity_ == read && FileIdentity::atPath(path_) == identity_;
}

namespace {
constexpr std::uint64_t kSumFactor = 0x9e3779b97f4a7c15ull;
std::uint64_t mixed(std::uint64_t h, std::uint64_t word) {
    // The multiplication carries low bits upwards only; the shift then brings high bits back down,
    // so that both halves affect the next word.
    h = (h ^ word) * kSumFactor;
    return h ^ (h >> 29);
}
}  // namespace

void ByteSum::block(const std::uint8_t* p) {
    // Word i of the block goes to lane i, so the 32 bytes feed each lane once.
    for (int i = 0; i < 4; ++i) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * i, 8);
        lanes_[i] = mixed(lanes_[i], word);
    }
}

void ByteSum::add(const void* data, std::size_t n) {
    if (n == 0)
        return;  // nothing to sum, and an empty buffer may have no address to copy from
    const auto* p = static_cast<const std::uint8_t*>(data);
    total_ += n;
    // A block begun by the piece before is filled first, so that how the bytes were cut into
    // pieces changes nothing.
    if (pendingBytes_ != 0) {
        // With 8 bytes pending, a piece of 30 gives 24 to complete the block of 32, and the other
        // 6 become the new pending bytes.
        const std::size_t take = std::min(n, kBlock - pendingBytes_);
        std::memcpy(pending_ + pendingBytes_, p, take);
        pendingBytes_ += take;
        p += take;
        n -= take;
        if (pendingBytes_ < kBlock)
            return;
        block(pending_);
        pendingBytes_ = 0;
    }
    for (; n >= kBlock; n -= kBlock, p += kBlock)
        block(p);
    std::memcpy(pending_, p, n);
    pendingBytes_ = n;
}

std::uint64_t ByteSum::value() const {
    // Works on a copy, so more bytes can be added after the value was taken.
    ByteSum last = *this;
    if (last.pendingBytes_ != 0) {
        std::memset(last.pending_ + last.pendingBytes_, 0, kBlock - last.pendingBytes_);
        last.block(last.pending_);
    }
    // The byte count starts the final mix, because zero padding alone would make one zero byte and
    // two zero bytes look alike.
    std::uint64_t h = total_;
    for (const std::uint64_t lane : last.lanes_)
        h = mixed(h, lane);
    return h;
}

std::uint64_t BinaryFile::sumOf(std::int64_t n) {
    ByteSum sum;
    // A tag within the head is summed from the bytes read already.
    if (n <= static_cast<std::int64_t>(kHeadSize)) {
        const std::vector<std::uint8_t>& bytes = head();
        // A negative n counts as 0 and gives the sum of no bytes.
        sum.add(bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(std::max<std::int64_t>(n, 0))));
        return sum.value();
    }
    constexpr std::int64_t kPiece = 1 << 20;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[static_cast<std::size_t>(std::min(n, kPiece))]);
    for (std::int64_t at = 0; at < n;) {
        const std::size_t want = static_cast<std::size_t>(std::min(n - at, kPiece));
        const std::size_t got = readAt(at, buffer.get(), want);
        sum.add(buffer.get(), got);
        // readAt comes back short only at the end of the file, so there is nothing more to sum.
        if (got < want)
            break;
        at += static_cast<std::int64_t>(got);
    }
    return sum.value();
}

BinaryFile::~BinaryFile() {
    if (fd_ >= 0)
        ::close(fd_);  // a failure to close changes nothing that was read
}

void BinaryFile::raise(int err) const { throw failure(err, path_, source_); }

std::size_t BinaryFile::readAt(std::int64_t offset, void* dst, std::size_t n) {
    if (offset < 0 || n == 0 || offset >= length_)
        return 0;
    // Served from the head when it covers the request.
    if (headRead_ && static_cast<std::uint64_t>(offset) + n <= head_.size()) {
        std::memcpy(dst, head_.data() + offset, n);
        return n;
    }
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. It
        // leaves the descriptor's own position alone.
        const ssize_t r = ::pread(fd_, out + done, n - done, offset + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void BinaryFile::writeAt(std::int64_t offset, const void* src, std::size_t n) {
    const auto* in = static_cast<const std::uint8_t*>(src);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, in + done, n - done, offset + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        // Without this a write that makes no progress would loop forever.
        if (r == 0)
            raise(EIO);
        done += static_cast<std::size_t>(r);
    }
    // The write may have touched the first bytes, so the next head() has to read them again.
    headRead_ = false;
    head_.clear();
    // Only a write past the end lengthens the file: with length 1000, 200 bytes at 900 give 1100,
    // while 200 at 100 leave 1000.
    length_ = std::max<std::int64_t>(length_, offset + static_cast<std::int64_t>(n));
}

const std::vector<std::uint8_t>& BinaryFile::head() {
    if (!headRead_) {
        head_.resize(static_cast<std::size_t>(std::min<std::int64_t>(length_, kHeadSize)));
        // headRead_ is still false here, so readAt goes to the file and not to this buffer. The
        // second resize cuts the buffer to what was really read.
        head_.resize(readAt(0, head_.data(), head_.size()));
        headRead_ = true;
    }
    return head_;
}

}  // namespace sv
