/*
 * Gathers a song's ID3v2 tag, MPEG header texts and ID3v1 record, in that order; the path overload
 * only opens the file and delegates.
 */
#include "tags/MP3FileReader.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/ReadFunctions.h"

namespace sv {

MP3FileData MP3FileReader::read(const std::string& path, std::function<bool()> stop) {
    static const std::string source = errorSource("MP3FileReader");
    BinaryFile file(path, BinaryFile::Mode::Read, source);
    return read(file, std::move(stop));
}

MP3FileData MP3FileReader::read(BinaryFile& file, std::function<bool()> stop) {
    const std::string& path = file.path();
    MP3FileData data;
    ID3v2ReadOptions options;
    options.keepAllBodies = false;
    options.stop = std::move(stop);
    data.id3v2.readFrom(file, path, options);
    // A missing frame header does not end the read: mpeg then gets only its FileSizeText, and the
    // ID3v1 record is still read.
    data.mpegFound = READ_MP3_HEADER(file, data.mpeg);
    data.id3v1.readFrom(file, path);
    return data;
}

}  // namespace sv
