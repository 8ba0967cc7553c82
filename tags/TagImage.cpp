/*
 * Builds the bytes of a tag as a list of pieces laid end to end, then compares them with a file or
 * writes them out. Appends extend the list and advance content_; setSize comes after the last one,
 * because an append continues at content_ and would take the place of zero bytes counted there.
 * Comparing and writing both go through forEach, which turns the list back into spans of bytes.
 */
#include "tags/TagImage.h"

#include "tags/BinaryFile.h"
#include "tags/ReplacementFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sv {

namespace {

constexpr std::size_t kSmallRef = 4096;        // copied rather than referred to
constexpr std::size_t kBuffer = 256 << 10;     // what one write or compare handles at most
const char kZeros[64 << 10] = {};

}  // namespace

void TagImage::append(const char* data, std::size_t n) {
    if (n == 0)
        return;
    // Consecutive held bytes share one piece. After a referred piece a new one must start, as
    // image and held offsets then differ: 10 bytes held, 5000 referred and 6 held give pieces at
    // 0, 10 and 5010, the last with heldOffset 10.
    if (!pieces_.empty() && !pieces_.back().ref &&
        pieces_.back().heldOffset + pieces_.back().size == held_.size()) {
        pieces_.back().size += n;
    } else {
        // An offset into held_ rather than a pointer, since the append below may move the string's
        // buffer; it is taken before held_ grows.
        pieces_.push_back({content_, n, nullptr, held_.size()});
    }
    held_.append(data, n);
    content_ += static_cast<std::int64_t>(n);
    size_ = std::max(size_, content_);
}

void TagImage::appendRef(const std::string& bytes) {
    if (bytes.size() <= kSmallRef) {
        append(bytes);
        return;
    }
    // Only the address is kept, so the caller's string must be neither changed nor destroyed while
    // the image is in use.
    pieces_.push_back({content_, bytes.size(), bytes.data(), 0});
    content_ += static_cast<std::int64_t>(bytes.size());
    size_ = std::max(size_, content_);
}

// A total below the content is raised to it, so this never cuts off bytes already appended.
void TagImage::setSize(std::int64_t total) { size_ = std::max(total, content_); }

void TagImage::patch(std::size_t offset, const void* data, std::size_t n) {
    // The offset counts in held_, which equals the image offset only before the first referred
    // piece; the caller keeps offset + n within held_.
    std::memcpy(held_.data() + offset, data, n);  // the header is the first held piece
}

void TagImage::forEach(std::int64_t from, std::int64_t to,
                       const std::function<void(const char*, std::size_t)>& out) const {
    to = std::min(to, size_);
    // The first piece that ends after from.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), from,
                               [](std::int64_t at, const Piece& p) { return at < p.offset + static_cast<std::int64_t>(p.size); });
    for (; it != pieces_.end() && from < to; ++it) {
        const std::int64_t end = std::min<std::int64_t>(to, it->offset + static_cast<std::int64_t>(it->size));
        const char* base = it->ref ? it->ref : held_.data() + it->heldOffset;
        // Only the first span can begin inside a piece: with a piece at 10 of 20 bytes, from 15
        // and to 25 hand out 10 bytes starting 5 into it.
        out(base + (from - it->offset), static_cast<std::size_t>(end - from));
        from = end;
    }
    // Past the last piece only padding is left, served from one shared block of zeros.
    while (from < to) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(to - from, sizeof kZeros));
        out(kZeros, n);
        from += static_cast<std::int64_t>(n);
    }
}

std::pair<std::int64_t, std::int64_t> TagImage::differences(BinaryFile& file) const {
    const std::size_t bufferSize = static_cast<std::size_t>(std::min<std::int64_t>(size_, kBuffer));
    std::unique_ptr<char[]> old(new char[std::max<std::size_t>(bufferSize, 1)]);
    std::int64_t first = -1, last = -1;
    for (std::int64_t at = 0; at < size_; at += static_cast<std::int64_t>(bufferSize)) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size_ - at, bufferSize));
        const std::size_t got = file.readAt(at, old.get(), n);
        // A short read leaves the buffer's tail unset; zeroing it gives the comparison defined
        // bytes.
        std::memset(old.get() + got, 0, n - got);
        std::int64_t pos = at;
        forEach(at, at + static_cast<std::int64_t>(n), [&](const char* p, std::size_t k) {
            const char* o = old.get() + (pos - at);
            if (std::memcmp(p, o, k) != 0) {
                std::size_t i = 0;
                // Neither scan needs a bound, because memcmp has just found a differing byte. With
                // k = 8 and differences at 2 and 5, i stops at 2 and j at 6, one past the last
                // difference.
                while (p[i] == o[i])
                    ++i;
                std::size_t j = k;
                while (p[j - 1] == o[j - 1])
                    --j;
                if (first < 0)
                    first = pos + static_cast<std::int64_t>(i);
                last = pos + static_cast<std::int64_t>(j);
            }
            pos += static_cast<std::int64_t>(k);
        });
        if (got < n) {  // the file ends inside the image: the rest is new either way
            if (first < 0)
                first = at + static_cast<std::int64_t>(got);
            // Needed even where the image holds zeros here: they match the zeroed buffer but are
            // not in the file yet.
            last = at + static_cast<std::int64_t>(n);
        }
    }
    if (first < 0)
        return {0, 0};
    return {first, last};
}

void TagImage::writeTo(ReplacementFile& out) const {
    // Small pieces are gathered into one write; large ones go out as they stand.
    std::string pending;
    auto flush = [&] {
        out.write(pending.data(), pending.size());
        pending.clear();
    };
    forEach(0, size_, [&](const char* p, std::size_t n) {
        if (n >= kBuffer) {
            // What was gathered comes earlier in the image, so it has to go out before the large
            // piece.
            flush();
            out.write(p, n);
            return;
        }
        // Flushing before the append keeps pending within kBuffer: 200 KiB gathered go out before
        // a 64 KiB span is added.
        if (pending.size() + n > kBuffer)
            flush();
        pending.append(p, n);
    });
    flush();
}

}  // namespace sv
