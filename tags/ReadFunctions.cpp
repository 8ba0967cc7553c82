#include "tags/ReadFunctions.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/cMP3ID3v2.h"

#include <array>
#include <cmath>
#include <cstring>

namespace sv {

namespace {

const std::string& source() {
    static const std::string s = errorSource("ReadFunctions");
    return s;
}

constexpr std::size_t kWindow = 4096;
// The window is followed by zeros so that tests reaching past the bytes read never match.
constexpr std::size_t kSlack = 64;

// One table for every layer: the Layer III columns, with 24/0 for index 0 and 320/176 for 15.
constexpr std::array<int, 16> kBitRateV1 = {24,  32,  40,  48,  56,  64,  80,  96,
                                            112, 128, 160, 192, 224, 256, 320, 320};
constexpr std::array<int, 16> kBitRateV2 = {0,  8,  16, 24,  32,  40,  48,  56,
                                            64, 80, 96, 112, 128, 144, 160, 176};

bool isSync(std::uint8_t second) {
    return IN_RANGE(second, 0xF2, 0xF7) || IN_RANGE(second, 0xFA, 0xFF);
}

}  // namespace

int IS_THIRD_SECOND(std::int32_t second) { return second % 3 == 0 ? 1 : 0; }

bool IN_RANGE(std::uint8_t value, std::uint8_t low, std::uint8_t high) {
    return low <= value && value <= high;
}

VbrInfo VBR_FROM_XING(std::int64_t fileLength, std::int32_t frames) {
    // Every three seconds take 38 + 38 + 39 frames; whole cycles first, then second by second.
    std::int64_t remaining = std::int64_t(frames) - 57;
    std::int64_t seconds = 0;
    if (remaining > 0) {
        seconds = remaining / 115 * 3;
        remaining -= remaining / 115 * 115;
        while (remaining > 0) {
            ++seconds;
            remaining -= 38 + IS_THIRD_SECOND(static_cast<std::int32_t>(seconds));
        }
    }
    VbrInfo result;
    result.DurationText = std::to_string(seconds) + " seconds";
    if (seconds > 0) {
        const auto average = static_cast<std::int64_t>(
            std::floor(double(fileLength) * 8.0 / (double(seconds) * 1000.0)));
        result.BitRateText = std::to_string(average) + " Kbit (VBR)";
    }
    return result;
}

VbrInfo VBR_FROM_XING(const std::string& path, std::int32_t frames) {
    BinaryFile file(path, BinaryFile::Mode::Read, source());
    return VBR_FROM_XING(file.length(), frames);
}

std::int64_t AudioStart(BinaryFile& file) {
    const auto& head = file.head();
    if (!cMP3ID3v2::IsTagHeader(head.data(), head.size()))
        return 0;
    std::int64_t end = 10 + std::int64_t(cMP3ID3v2::TagSize(head.data()));
    if (head[3] == 4 && (head[5] & 0x10))
        end += 10;  // a version-4 footer follows the tag
    return end;
}

bool READ_MP3_HEADER(const std::string& path, MpegInfo& info) {
    BinaryFile file(path, BinaryFile::Mode::Read, source());
    return READ_MP3_HEADER(file, info);
}

bool READ_MP3_HEADER(BinaryFile& file, MpegInfo& info) {
    const std::int64_t length = file.length();
    const std::string fileSizeText = std::to_string(length) + " bytes";

    // One bounded read where the first frame should stand.
    std::array<std::uint8_t, kWindow + kSlack> w{};
    const std::size_t got = file.readAt(AudioStart(file), w.data(), kWindow);

    std::size_t p = 0;
    bool found = false;
    for (; p < kWindow - 4 && p < got; ++p) {
        if (w[p] == 0xFF && isSync(w[p + 1])) {
            found = true;
            break;
        }
    }
    if (!found) {
        info.FileSizeText = fileSizeText;
        return false;
    }

    const std::uint8_t b1 = w[p + 1], b2 = w[p + 2], b3 = w[p + 3];
    info.CrcFlag = (b1 & 0x01) ? "No" : "Yes";

    const bool mpeg1 = IN_RANGE(b1, 0xFA, 0xFF);
    info.VersionText = mpeg1 ? "MPEG 1.0" : "MPEG 2.0";

    if (IN_RANGE(b1, 0xFA, 0xFB) || IN_RANGE(b1, 0xF2, 0xF3))
        info.LayerText = "layer 3";
    else if (IN_RANGE(b1, 0xFC, 0xFD) || IN_RANGE(b1, 0xF4, 0xF5))
        info.LayerText = "layer 2";
    else
        info.LayerText = "layer 1";

    static constexpr int kRate[2][4] = {{22050, 24000, 16000, 16000}, {44100, 48000, 32000, 32000}};
    info.SampleRateText = std::to_string(kRate[mpeg1][(b2 >> 2) & 0x03]) + " Hz";

    const int bitRate = (mpeg1 ? kBitRateV1 : kBitRateV2)[b2 >> 4];
    info.BitRateText = std::to_string(bitRate);

    // Constant bit rate: bytes over bytes per millisecond, in whole seconds. A header with
    // no bit rate (free format) gives no time.
    const std::int64_t cbrSeconds = bitRate > 0 ? length / (bitRate / 8) / 1000 : 0;

    // The Xing frame stands right after the side information of the first frame.
    const int mode = b3 >> 6;
    const std::size_t sideEnd = mpeg1 ? (mode == 3 ? 21 : 36) : (mode == 3 ? 13 : 21);
    const bool crc = (b1 & 0x01) == 0;
    std::size_t xing = 0;
    for (std::size_t offset : {sideEnd, sideEnd + 2}) {
        if (offset == sideEnd + 2 && !crc)
            break;
        if (std::memcmp(w.data() + p + offset, "Xing", 4) == 0) {
            xing = p + offset;
            break;
        }
    }
    bool vbr = false;
    if (xing != 0) {
        // The low three bytes of the big-endian frame count after the four flag bytes.
        const std::int32_t frames = (w[xing + 9] << 16) | (w[xing + 10] << 8) | w[xing + 11];
        VbrInfo v = VBR_FROM_XING(length, frames);
        if (!v.BitRateText.empty()) {
            info.BitRateText = std::move(v.BitRateText);
            info.DurationText = std::move(v.DurationText);
            vbr = true;
        }
    }
    if (!vbr) {
        info.BitRateText = std::to_string(bitRate) + "Kbit";
        info.DurationText = std::to_string(xing != 0 ? 0 : cbrSeconds) + " seconds";
    }

    info.CopyrightFlag = (b3 & 0x08) ? " Yes" : " No";
    info.OriginalFlag = (b3 & 0x04) ? " Yes" : " No";
    static constexpr const char* kEmphasis[4] = {" None", " 50/15 microsec", " invalid",
                                                 " CITT j. 17"};
    info.EmphasisText = kEmphasis[b3 & 0x03];
    static constexpr const char* kMode[4] = {" Stereo", " Joint Stereo", " 2 Channel", " Mono"};
    info.ChannelModeText = kMode[mode];
    info.FileSizeText = fileSizeText;
    return true;
}

}  // namespace sv
