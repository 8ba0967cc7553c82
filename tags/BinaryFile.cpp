#include "tags/BinaryFile.h"

#include "core/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

Error BinaryFile::failure(int err, const std::string& path, const std::string& source) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return Error(53, "File not found: " + path, source);
    case EACCES:
    case EPERM:
    case EROFS:
        return Error(70, "Permission denied: " + path, source);
    case EISDIR:
        return Error(75, "Path/File access error: " + path, source);
    case ENOSPC:
        return Error(61, "Disk full: " + path, source);
    default:
        return Error(57, std::string("Device I/O error (") + std::strerror(err) + "): " + path,
                     source);
    }
}

BinaryFile::BinaryFile(const std::string& path, Mode mode, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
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
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        raise(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        raise(EISDIR);
    }
    length_ = static_cast<std::int64_t>(st.st_size);
    identity_ = FileIdentity::of(st);
}

FileIdentity FileIdentity::of(const struct ::stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    id.ctimeSec = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    id.ctimeNsec = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return id;
}

FileIdentity FileIdentity::atPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? of(st) : FileIdentity{};
}

FileIdentity BinaryFile::currentIdentity() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        raise(errno);
    return FileIdentity::of(st);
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
        if (r == 0)
            raise(EIO);
        done += static_cast<std::size_t>(r);
    }
    headRead_ = false;
    head_.clear();
    length_ = std::max<std::int64_t>(length_, offset + static_cast<std::int64_t>(n));
}

const std::vector<std::uint8_t>& BinaryFile::head() {
    if (!headRead_) {
        head_.resize(static_cast<std::size_t>(std::min<std::int64_t>(length_, kHeadSize)));
        head_.resize(readAt(0, head_.data(), head_.size()));
        headRead_ = true;
    }
    return head_;
}

}  // namespace sv
