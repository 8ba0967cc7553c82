#include "tags/ReplacementFile.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

std::function<void(const char*)>& stepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

constexpr std::int64_t kCopyChunk = 8 << 20;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void ReplacementFile::setStepHook(std::function<void(const char*)> hook) {
    stepHook() = std::move(hook);
}

ReplacementFile::ReplacementFile(const std::string& path, std::string errorSource)
    : path_(path), source_(std::move(errorSource)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        raise(errno);
    target_ = resolved;

    struct stat st {};
    if (::stat(target_.c_str(), &st) != 0)
        raise(errno);

    const auto slash = target_.rfind('/');
    std::string pattern = folderOf(target_) + "/." + target_.substr(slash + 1) + ".sv-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        raise(errno);
    temp_ = pattern;
    // The owner first: changing it may clear the set-ID bits that the mode then restores. A
    // user may not give a file away; the file is then theirs, as any file they write.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(fd_, st.st_mode & 07777) != 0)
        raise(errno);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void ReplacementFile::raise(int err) const { throw BinaryFile::failure(err, path_, source_); }

void ReplacementFile::step(const char* name) {
    if (stepHook())
        stepHook()(name);
}

void ReplacementFile::write(const void* data, std::size_t n) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_, in, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (w == 0)
            raise(EIO);
        in += w;
        n -= static_cast<std::size_t>(w);
    }
}

void ReplacementFile::copyFrom(int fd, std::int64_t offset) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        raise(errno);
    std::int64_t left = static_cast<std::int64_t>(st.st_size) - offset;
    // The kernel copies between the two files without passing the bytes through here where
    // it can; otherwise plain reads and writes.
    loff_t in = offset;
    bool first = true;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(fd, &in, fd_, nullptr,
                                            static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyChunk)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                break;
            raise(errno);
        }
        if (n == 0)
            break;  // the file is shorter than it was: the rest is gone already
        left -= n;
        if (first) {
            first = false;
            step("copy");
        }
    }
    std::vector<std::uint8_t> buffer(1 << 20);
    while (left > 0) {
        const ssize_t n = ::pread(fd, buffer.data(),
                                  static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()))), in);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (n == 0)
            break;
        write(buffer.data(), static_cast<std::size_t>(n));
        in += n;
        left -= n;
        if (first) {
            first = false;
            step("copy");
        }
    }
}

void ReplacementFile::commit() {
    if (::fsync(fd_) != 0)
        raise(errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        raise(errno);
    }
    fd_ = -1;
    step("rename");
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        raise(errno);
    // The folder is not flushed: until it reaches the disk a crash leaves the old file under
    // the name, which is as safe as the new one and costs a second flush per file less.
    committed_ = true;
}

}  // namespace sv
