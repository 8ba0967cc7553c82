/*
 * Checks how the first MPEG audio frame header in a file is found and turned into display texts,
 * and how playing time and bit rate are estimated. Header cases build bytes in memory, write them
 * to one song file in the fixture's temporary folder and compare the texts that come back in
 * MpegInfo. Expected values are exact strings, so the leading blank in " No" counts. A frame with
 * a "Xing" count takes the variable-rate estimate, while other frames use file length and bit
 * rate.
 */
#include "tags/ReadFunctions.h"

#include "core/Error.h"
#include "TagTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sv {
namespace {

using namespace test;

class MpegHeaderTest : public ::testing::Test {
protected:
    // A length of 0 leaves the file as written. Any other value sets the file size after writing,
    // so a case can have gigabytes of length behind a few hundred real bytes.
    MpegInfo read(const Bytes& content, bool* found = nullptr, std::uintmax_t length = 0) {
        writeFile(path, content);
        if (length)
            std::filesystem::resize_file(path, length);  // sparse: costs no disk
        MpegInfo info;
        const bool f = READ_MP3_HEADER(path, info);
        if (found)
            *found = f;
        return info;
    }

    // A first frame with the header bytes and "Xing" plus a frame count at the given offset.
    static Bytes xingFrame(Bytes header, std::size_t offset, std::uint32_t frames) {
        // The offset counts from the first header byte. It must be at least 4, or this resize
        // would cut the header itself.
        header.resize(offset, 0);
        header += bytes("Xing") + be32(0x0F) + be32(frames);
        header.resize(600, 0);
        return header;
    }

    TempDir dir;
    std::string path = dir.file("song.mp3");
};

TEST_F(MpegHeaderTest, DecodesTheFirstFrameHeader) {
    // The fields are packed in bits. In FF FB 90 44, the high half of 0x90 is rate index 9 (128
    // kbit/s) and its next two bits, 00, mean 44100 Hz. In 0x44 the top bits 01 mean joint stereo
    // and bit 2 marks an original.
    const struct {
        const char* name;
        Bytes header;
        MpegInfo expected;  // FileSizeText and DurationText checked separately
    } cases[] = {
        {"MPEG-1 layer 3, 128 kbit/s, joint stereo", {0xFF, 0xFB, 0x90, 0x44},
         {"128Kbit", " Joint Stereo", " No", "No", " None", "44100 Hz", "layer 3", "", "MPEG 1.0", " Yes", ""}},
        {"MPEG-2 layer 3 with CRC, mono, copyright", {0xFF, 0xF2, 0x54, 0xCB},
         {"40Kbit", " Mono", " Yes", "Yes", " CITT j. 17", "24000 Hz", "layer 3", "", "MPEG 2.0", " No", ""}},
        {"MPEG-1 layer 2 at index 10 shows the layer 3 value", {0xFF, 0xFD, 0xA8, 0x81},
         {"160Kbit", " 2 Channel", " No", "No", " 50/15 microsec", "32000 Hz", "layer 2", "", "MPEG 1.0", " No", ""}},
        {"MPEG-1 layer 1, reserved rate index", {0xFF, 0xFF, 0xFC, 0x06},
         {"320Kbit", " Stereo", " No", "No", " invalid", "32000 Hz", "layer 1", "", "MPEG 1.0", " Yes", ""}},
        {"MPEG-2 index 0 rates", {0xFF, 0xF7, 0x18, 0x00},
         {"8Kbit", " Stereo", " No", "No", " None", "16000 Hz", "layer 1", "", "MPEG 2.0", " No", ""}},
    };
    for (const auto& c : cases) {
        // FF F0 has the sync bits but a reserved layer, and FF 11 lacks the sync bits, so the
        // search has to go on to index 5.
        Bytes content{0x00, 0xFF, 0xF0, 0xFF, 0x11};  // passed over: not a frame start
        content += c.header;
        content.resize(4000, 0);
        bool found = false;
        const MpegInfo info = read(content, &found);
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(info.BitRateText, c.expected.BitRateText) << c.name;
        EXPECT_EQ(info.ChannelModeText, c.expected.ChannelModeText) << c.name;
        EXPECT_EQ(info.CopyrightFlag, c.expected.CopyrightFlag) << c.name;
        EXPECT_EQ(info.CrcFlag, c.expected.CrcFlag) << c.name;
        EXPECT_EQ(info.EmphasisText, c.expected.EmphasisText) << c.name;
        EXPECT_EQ(info.SampleRateText, c.expected.SampleRateText) << c.name;
        EXPECT_EQ(info.LayerText, c.expected.LayerText) << c.name;
        EXPECT_EQ(info.VersionText, c.expected.VersionText) << c.name;
        EXPECT_EQ(info.OriginalFlag, c.expected.OriginalFlag) << c.name;
        EXPECT_EQ(info.FileSizeText, "4000 bytes") << c.name;
    }
}

TEST_F(MpegHeaderTest, ConstantBitRateDuration) {
    // Time is length * 8 / bit rate, rounded down: 5,000,000 * 8 / 128,000 = 312.5 gives 312. The
    // 6,000,000,000 byte row does not fit 32 bits, and rate index 0 must not lead to a division by
    // zero.
    const struct {
        Bytes header;
        std::uintmax_t length;
        std::string bitRate, duration;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x44}, 5'000'000, "128Kbit", "312 seconds"},
        {{0xFF, 0xFB, 0x10, 0x44}, 4'000, "32Kbit", "1 seconds"},
        {{0xFF, 0xF3, 0x04, 0x44}, 100'000, "0Kbit", "0 seconds"},  // no bit rate: no time
        {{0xFF, 0xFB, 0x90, 0x44}, 6'000'000'000, "128Kbit", "375000 seconds"},
    };
    for (const auto& c : cases) {
        // The zeros after the header hold no "Xing", which keeps these cases on the constant-rate
        // path.
        const MpegInfo info = read(c.header + Bytes(400, 0), nullptr, c.length);
        EXPECT_EQ(info.BitRateText, c.bitRate) << c.length;
        EXPECT_EQ(info.DurationText, c.duration) << c.length;
        EXPECT_EQ(info.FileSizeText, std::to_string(c.length) + " bytes");
    }
}

TEST_F(MpegHeaderTest, XingFrameWhereTheSideInformationEnds) {
    const Bytes mpeg1Stereo{0xFF, 0xFB, 0x90, 0x44}, mpeg1Mono{0xFF, 0xFB, 0x90, 0xC4},
        mpeg2Stereo{0xFF, 0xF3, 0x90, 0x44}, mpeg2Mono{0xFF, 0xF3, 0x90, 0xC4},
        mpeg1Crc{0xFF, 0xFA, 0x90, 0x44};
    // The offset is 4 header bytes plus the side information: 32 for MPEG-1 stereo, 17 for MPEG-1
    // mono or MPEG-2 stereo, 9 for MPEG-2 mono. A CRC adds 2, hence 38. A count found elsewhere is
    // ignored, so that row falls back to 4,000,000 * 8 / 128,000 = 250 seconds.
    const struct {
        const char* name;
        Bytes frame;
        std::string bitRate, duration;
    } cases[] = {
        {"MPEG-1 stereo at 36", xingFrame(mpeg1Stereo, 36, 10000), "123 Kbit (VBR)", "260 seconds"},
        {"MPEG-1 mono at 21", xingFrame(mpeg1Mono, 21, 10000), "123 Kbit (VBR)", "260 seconds"},
        {"MPEG-2 stereo at 21", xingFrame(mpeg2Stereo, 21, 10000), "123 Kbit (VBR)", "260 seconds"},
        {"MPEG-2 mono at 13", xingFrame(mpeg2Mono, 13, 10000), "123 Kbit (VBR)", "260 seconds"},
        {"after a CRC", xingFrame(mpeg1Crc, 38, 10000), "123 Kbit (VBR)", "260 seconds"},
        {"mono frame with Xing at the stereo place", xingFrame(mpeg1Mono, 36, 10000), "128Kbit", "250 seconds"},
        {"count's top byte ignored", xingFrame(mpeg1Stereo, 36, 0x01002710), "123 Kbit (VBR)", "260 seconds"},
        {"too few frames for a second", xingFrame(mpeg1Stereo, 36, 57), "128Kbit", "0 seconds"},
    };
    for (const auto& c : cases) {
        const MpegInfo info = read(c.frame, nullptr, 4'000'000);
        EXPECT_EQ(info.BitRateText, c.bitRate) << c.name;
        EXPECT_EQ(info.DurationText, c.duration) << c.name;
    }
}

TEST_F(MpegHeaderTest, XingEstimate) {
    // The first 57 frames count for no time, and each started second after them counts whole. With
    // 95 frames, 38 remain and fill one second; with 96, one frame spills into a second one and
    // halves the rate to 64. The 300 MiB row makes length * 8 exceed a signed 32-bit integer.
    // Without a full estimate of at least one second the rate stays empty.
    const struct {
        std::int32_t frames;
        std::int64_t length;
        std::string duration, bitRate;
    } cases[] = {
        {58, 16'000, "1 seconds", "128 Kbit (VBR)"},
        {95, 16'000, "1 seconds", "128 Kbit (VBR)"},
        {96, 16'000, "2 seconds", "64 Kbit (VBR)"},
        {10000, 4'000'000, "260 seconds", "123 Kbit (VBR)"},
        {10000, 314'572'800, "260 seconds", "9679 Kbit (VBR)"},  // 300 MiB
        {57, 1000, "0 seconds", ""},
        {0, 1000, "0 seconds", ""},
    };
    for (const auto& c : cases) {
        const VbrInfo v = VBR_FROM_XING(c.length, c.frames);
        EXPECT_EQ(v.DurationText, c.duration) << c.frames;
        EXPECT_EQ(v.BitRateText, c.bitRate) << c.frames;
    }
    // The closed form agrees with counting second by second.
    for (std::int32_t frames = 0; frames < 2000; ++frames) {
        // Seconds cost 38, 38 and 39 frames in turn, so three take 115. For 10000 frames, 9943
        // remain: 86 rounds make 258 seconds, and the last 53 frames start two more, giving 260.
        std::int32_t remaining = frames - 57, seconds = 0;
        while (remaining > 0) {
            ++seconds;
            remaining -= 38 + IS_THIRD_SECOND(seconds);
        }
        EXPECT_EQ(VBR_FROM_XING(1000, frames).DurationText, std::to_string(seconds) + " seconds");
    }
}

TEST_F(MpegHeaderTest, SkipsALeadingTagOfAnyLength) {
    // A tag of 10 KB whose picture bytes look like frame starts, then the real frame.
    Bytes picture(10'000, 0);
    for (std::size_t i = 0; i < picture.size(); i += 97)
        picture[i] = 0xFF, picture[i + 1] = 0xFB, picture[i + 2] = 0x10;
    // The real frame is MPEG-2, 40 kbit/s and mono, while the decoys in the picture read as MPEG-1
    // at 32 kbit/s, so a wrong pick shows up in the texts.
    const Bytes tagged = tag(3, frame("APIC", picture)) + Bytes{0xFF, 0xF3, 0x54, 0xC4} + Bytes(300, 0);
    const MpegInfo info = read(tagged);
    EXPECT_EQ(info.VersionText, "MPEG 2.0");
    EXPECT_EQ(info.BitRateText, "40Kbit");
    EXPECT_EQ(info.ChannelModeText, " Mono");

    // Version 4 with a footer: the audio begins 10 bytes later.
    Bytes footer = id3Header(4, 20, 0x10) + Bytes(20, 0) + bytes("3DI") + Bytes(7, 0) +
                   Bytes{0xFF, 0xFB, 0x90, 0x44} + Bytes(300, 0);
    // The header takes bytes 0 to 9, the body 10 to 29 and the footer 30 to 39, so the real frame
    // starts at 40. The size field of 20 does not include the footer.
    footer[32] = 0xFF, footer[33] = 0xFB;  // inside the footer, must not be taken
    EXPECT_EQ(read(footer).BitRateText, "128Kbit");
}

TEST_F(MpegHeaderTest, NoFrameHeaderFound) {
    Bytes late(5000, 0);
    late[4500] = 0xFF, late[4501] = 0xFB;
    // The 4095 byte row ends after three of the four header bytes. In the last row the tag claims
    // 100000 bytes, so the frame right behind its header still counts as tag content.
    const struct {
        const char* name;
        Bytes content;
    } cases[] = {
        {"empty file", {}},
        {"no sync", Bytes(3000, 0x11)},
        {"sync beyond the window", late},
        {"MPEG 2.5", Bytes{0xFF, 0xE3, 0x90, 0x44} + Bytes(100, 0)},
        {"sync in the window's last three bytes", Bytes(4092, 0) + Bytes{0xFF, 0xFB, 0x90}},
        {"tag longer than the file", id3Header(3, 100000) + Bytes{0xFF, 0xFB, 0x90, 0x44}},
    };
    for (const auto& c : cases) {
        bool found = true;
        const MpegInfo info = read(c.content, &found);
        EXPECT_FALSE(found) << c.name;
        // The file size is reported even when no header is found; the other texts stay empty.
        EXPECT_EQ(info.FileSizeText, std::to_string(c.content.size()) + " bytes") << c.name;
        EXPECT_EQ(info.BitRateText, "") << c.name;
        EXPECT_EQ(info.DurationText, "") << c.name;
        EXPECT_EQ(info.VersionText, "") << c.name;
    }
    EXPECT_STREQ(kNotAnMp3Status, "Not a MP3 file...");
}

TEST_F(MpegHeaderTest, AFileThatCannotBeOpenedRaisesAndFillsNothing) {
    MpegInfo info;
    EXPECT_THROW(READ_MP3_HEADER(dir.file("missing.mp3"), info), Error);
    EXPECT_EQ(info.FileSizeText, "");
}

TEST(ReadFunctions, SmallHelpers) {
    EXPECT_EQ(IS_THIRD_SECOND(3), 1);
    EXPECT_EQ(IS_THIRD_SECOND(4), 0);
    // Zero counts as a third second too, which matters to callers that number seconds from 0
    // instead of 1.
    EXPECT_EQ(IS_THIRD_SECOND(0), 1);
    // Both bounds belong to the range.
    EXPECT_TRUE(IN_RANGE(0xF2, 0xF2, 0xF7));
    EXPECT_TRUE(IN_RANGE(0xF7, 0xF2, 0xF7));
    EXPECT_FALSE(IN_RANGE(0xF8, 0xF2, 0xF7));
    EXPECT_FALSE(IN_RANGE(0x01, 0xF2, 0xF7));
}

}  // namespace
}  // namespace sv
