#pragma once
// The eleven display texts that the MPEG header reader gives for one song file, in the order
// the folder import copies them. Several begin with a blank (" Stereo", " Yes").

#include <string>

namespace sv {

struct MpegInfo {
    std::string BitRateText;      // "128Kbit", or "131 Kbit (VBR)" for files with a Xing frame
    std::string ChannelModeText;  // " Stereo", " Joint Stereo", " 2 Channel", " Mono"
    std::string CopyrightFlag;    // " Yes", " No"
    std::string CrcFlag;          // "Yes", "No"
    std::string EmphasisText;     // " None", " 50/15 microsec", " invalid", " CITT j. 17"
    std::string SampleRateText;   // "44100 Hz"
    std::string LayerText;        // "layer 1", "layer 2", "layer 3"
    std::string DurationText;     // "312 seconds"
    std::string VersionText;      // "MPEG 1.0", "MPEG 2.0"
    std::string OriginalFlag;     // " Yes", " No"
    std::string FileSizeText;     // "5000000 bytes"
};

}  // namespace sv
