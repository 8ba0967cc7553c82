#pragma once
// Everything the folder import and the song edit window read from one song file: the ID3v1
// record, the ID3v2 tag and the MPEG header texts, from one open of the file and a few bounded
// reads (the file's first 4096 bytes, the rest of a longer tag, 4096 bytes where the audio
// begins, the last 128 bytes).

#include "tags/MpegInfo.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <functional>
#include <string>

namespace sv {

class BinaryFile;

struct MP3FileData {
    cMP3ID3v1 id3v1;
    cMP3ID3v2 id3v2;
    MpegInfo mpeg;
    bool mpegFound = false;  // false: no frame header, show "Not a MP3 file..."
};

class MP3FileReader {
public:
    // A file that cannot be opened or read raises its failure with the source
    // "Sonavelle.MP3FileReader". The ID3v2 tag is read for its properties only: frames no
    // property uses are counted but not copied, so the result cannot be written back. stop,
    // when given, is asked now and then while a long tag is read; a true answer ends the read
    // with cMP3ID3v2::kInterrupted.
    static MP3FileData read(const std::string& path, std::function<bool()> stop = {});
    // The same reads on a file the caller has open already.
    static MP3FileData read(BinaryFile& file, std::function<bool()> stop = {});
};

}  // namespace sv
