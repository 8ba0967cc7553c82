#pragma once
// The MPEG audio header reader: the first frame header of a song file (after a leading ID3v2
// tag) turned into the eleven MpegInfo texts, with the playing time estimated from the file
// length or, when the first frame is a Xing frame, from its frame count.

#include "tags/MpegInfo.h"

#include <cstdint>
#include <string>

namespace sv {

class BinaryFile;

// What the folder import shows when a file has no frame header where one should be.
inline constexpr const char* kNotAnMp3Status = "Not a MP3 file...";

struct VbrInfo {
    std::string BitRateText;
    std::string DurationText;
};

// Fills info for the file at path. Returns false when no frame header was found: then only
// FileSizeText is set and the caller shows kNotAnMp3Status. A file that cannot be opened
// raises its failure with the source "Sonavelle.ReadFunctions" and fills nothing.
bool READ_MP3_HEADER(const std::string& path, MpegInfo& info);
// The same on a file the caller has open already.
bool READ_MP3_HEADER(BinaryFile& file, MpegInfo& info);

// Playing time and average bit rate from a Xing frame count: 38 frames a second, 39 every
// third second, after 57 frames of start-up. No seconds at all gives an empty bit-rate text.
VbrInfo VBR_FROM_XING(std::int64_t fileLength, std::int32_t frames);
VbrInfo VBR_FROM_XING(const std::string& path, std::int32_t frames);

// 1 when the second's number is a multiple of 3, else 0.
int IS_THIRD_SECOND(std::int32_t second);

bool IN_RANGE(std::uint8_t value, std::uint8_t low, std::uint8_t high);

// 0-based offset where the audio should begin: after an ID3v2 tag at the file's start (and
// its footer), 0 when the file does not begin with a tag.
std::int64_t AudioStart(BinaryFile& file);

}  // namespace sv
