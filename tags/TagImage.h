#pragma once
// The bytes of a tag about to be written, without a second copy of the frames: small pieces
// (headers, values encoded for the write) are held here, large bodies are referred to where
// the frame store keeps them, and the padding after the frames is only a count of zero bytes.
// The pieces referred to must outlive the image.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sv {

class BinaryFile;
class ReplacementFile;

class TagImage {
public:
    // Bytes held by the image.
    void append(const char* data, std::size_t n);
    void append(const std::string& bytes) { append(bytes.data(), bytes.size()); }
    // Bytes kept by the caller (copied only when small).
    void appendRef(const std::string& bytes);

    // Bytes before the padding.
    std::int64_t contentSize() const { return content_; }
    // The whole length, padding included; at least contentSize().
    std::int64_t size() const { return size_; }
    void setSize(std::int64_t total);
    // Overwrites held bytes at offset (used for the header's size field).
    void patch(std::size_t offset, const void* data, std::size_t n);

    // Hands the bytes [from, to) to out, piece by piece.
    void forEach(std::int64_t from, std::int64_t to,
                 const std::function<void(const char*, std::size_t)>& out) const;

    // The range [first, end) where the image differs from the file's first size() bytes; an
    // empty range when the file holds the image already. Reads through a bounded buffer.
    std::pair<std::int64_t, std::int64_t> differences(BinaryFile& file) const;

    // The whole image into a replacement file, in writes of bounded size.
    void writeTo(ReplacementFile& out) const;

private:
    struct Piece {
        std::int64_t offset;  // in the image
        std::size_t size;
        const char* ref;      // the caller's bytes, or null for held bytes at heldOffset
        std::size_t heldOffset;
    };
    std::string held_;
    std::vector<Piece> pieces_;
    std::int64_t content_ = 0;
    std::int64_t size_ = 0;
};

}  // namespace sv
