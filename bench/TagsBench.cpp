// Reading ID3v1 + ID3v2 + the MPEG header of real MP3 files, ours against TagLib, on the same
// files in the same run, with the page cache warm. Each iteration reads one file; both
// readers walk the corpus in the same order.
//
//   bench/make-tags-corpus.sh /tmp/sv-tags-corpus 2000
//   SV_TAGS_CORPUS=/tmp/sv-tags-corpus build/bench/tags_bench
//
// After the table it prints the per-file ratio ours / TagLib.
#include "tags/MP3FileReader.h"

#include <benchmark/benchmark.h>

#include <mpegfile.h>
#include <mpegproperties.h>
#include <id3v1tag.h>
#include <id3v2tag.h>
#include <tstring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The one list of paths, built on the first call. main() fills and sorts it before anything is
// timed, and the cross-check and both benchmarks then read the same vector.
std::vector<std::string>& corpus() {
    static std::vector<std::string> files;
    return files;
}

std::size_t sink = 0;  // keeps every value read alive

void use(const std::string& s) { sink += s.size(); }
// The conversion to UTF-8 counts as part of TagLib's time, since the other reader already hands
// out std::string.
void use(const TagLib::String& s) { sink += s.to8Bit(true).size(); }

// One read() call parses everything. The loops below only touch the results through pointers into
// d, which stay valid because d lives until the function returns.
void readOurs(const std::string& path) {
    const sv::MP3FileData d = sv::MP3FileReader::read(path);
    const sv::cMP3ID3v2& v2 = d.id3v2;
    for (const std::string* s : {&v2.Title(), &v2.Artist(), &v2.Album(), &v2.Year(),
                                 &v2.Comment(), &v2.Lyrics(), &v2.OtherGenreName(), &v2.Track(),
                                 &v2.COPYRIGHT(), &v2.Composer(), &v2.OriginalArtist(),
                                 &v2.EncodedBy()})
        use(*s);
    sink += v2.Genre();
    const sv::cMP3ID3v1& v1 = d.id3v1;
    for (const std::string* s : {&v1.Title(), &v1.Artist(), &v1.Album(), &v1.Year(), &v1.Comment()})
        use(*s);
    sink += v1.Track() + v1.Genre();
    const sv::MpegInfo& m = d.mpeg;
    for (const std::string* s : {&m.BitRateText, &m.ChannelModeText, &m.CopyrightFlag, &m.CrcFlag,
                                 &m.EmphasisText, &m.SampleRateText, &m.LayerText, &m.DurationText,
                                 &m.VersionText, &m.OriginalFlag, &m.FileSizeText})
        use(*s);
}

// Adds only the first frame with this ID. An absent ID or an empty list adds nothing, and find()
// leaves the map as it was.
void useFrame(const TagLib::ID3v2::Tag* tag, const char* id) {
    const auto& map = tag->frameListMap();
    const auto it = map.find(id);
    if (it != map.end() && !it->second.isEmpty())
        use(it->second.front()->toString());
}

void readTagLib(const std::string& path) {
    // The second argument asks for the audio properties. With false, audioProperties() would give
    // null and TagLib would be timed without the MPEG part.
    TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Average);
    if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
        use(v2->title());
        use(v2->artist());
        use(v2->album());
        sink += v2->year();
        use(v2->comment());
        use(v2->genre());
        sink += v2->track();
        for (const char* id : {"USLT", "TCOP", "TCOM", "TOPE", "TENC", "TRCK"})
            useFrame(v2, id);
    }
    if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag()) {
        use(v1->title());
        use(v1->artist());
        use(v1->album());
        sink += v1->year();
        use(v1->comment());
        sink += v1->track() + v1->genreNumber();
    }
    if (const TagLib::MPEG::Properties* p = file.audioProperties()) {
        sink += p->bitrate() + p->sampleRate() + p->channels() + p->lengthInSeconds() +
                p->version() + p->layer() + p->protectionEnabled() + p->channelMode() +
                p->isCopyrighted() + p->isOriginal();
    }
    sink += static_cast<std::size_t>(file.length());
}

// The reader is a template argument, so each one gets its own instance of this loop. The corpus
// must not be empty, as files[0] is read before any bound is checked. Every run starts at index 0
// and wraps: three files give 0, 1, 2, 0 and so on.
template <void (*Read)(const std::string&)>
void BM_Read(benchmark::State& state) {
    const auto& files = corpus();
    std::size_t i = 0;
    for (auto _ : state) {
        Read(files[i]);
        if (++i == files.size())
            i = 0;
    }
    // One iteration is one file, so the items per second in the table are files per second.
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(sink);
}

// main() looks up both results by these exact names, so a name changed here must be changed there
// too.
BENCHMARK(BM_Read<readOurs>)->Name("Sonavelle_v1_v2_mpeg")->MinTime(3.0);
BENCHMARK(BM_Read<readTagLib>)->Name("TagLib_v1_v2_mpeg")->MinTime(3.0);

// Keeps the per-file times so that the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour goes only to a terminal. Output sent to a file or pipe keeps the table layout without
    // colour codes.
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    // Prints the table as usual, then stores the time per iteration, which is the time per file.
    // Aggregates and failed runs are skipped, and with repetitions the last one stays. The key is
    // the bare function name, without suffixes such as the minimum time.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                perFile[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> perFile;
};

// Before timing: both readers must give the same title, artist, album and sample rate.
void crossCheck() {
    std::size_t differ = 0;
    for (const std::string& path : corpus()) {
        const sv::MP3FileData d = sv::MP3FileReader::read(path);
        // The ID3v2 tag is taken as a whole when present: an empty title in it is not filled from
        // ID3v1.
        const bool v2 = d.id3v2.HasID3v2Tag();
        const std::string ours[] = {v2 ? d.id3v2.Title() : d.id3v1.Title(),
                                    v2 ? d.id3v2.Artist() : d.id3v1.Artist(),
                                    v2 ? d.id3v2.Album() : d.id3v1.Album(),
                                    d.mpeg.SampleRateText};
        TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Average);
        const TagLib::Tag* t = file.tag();
        // Same order as ours, since the loop compares by index. The rate is put in the same text
        // form, so 44100 becomes "44100 Hz".
        const std::string theirs[] = {
            t ? t->title().to8Bit(true) : "", t ? t->artist().to8Bit(true) : "",
            t ? t->album().to8Bit(true) : "",
            file.audioProperties() ? std::to_string(file.audioProperties()->sampleRate()) + " Hz" : ""};
        for (int i = 0; i < 4; ++i) {
            if (ours[i] != theirs[i]) {
                // Counts values, not files, so one file can add up to four. With 12 differences,
                // ten are printed and the summary still says 12.
                if (++differ <= 10)
                    std::cout << "differs: " << path << ": \"" << ours[i] << "\" vs \"" << theirs[i]
                              << "\"\n";
            }
        }
    }
    std::cout << "cross-check: " << corpus().size() << " files, " << differ
              << " values differ from TagLib\n";
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("SV_TAGS_CORPUS");
    const fs::path root = dir && *dir ? dir : "/tmp/sv-tags-corpus";
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception, and the empty check below reports it.
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".mp3")
            corpus().push_back(e.path().string());
    // Directory order is unspecified; sorting makes the walk the same from run to run.
    std::sort(corpus().begin(), corpus().end());
    if (corpus().empty()) {
        std::cerr << "no .mp3 files in " << root
                  << "; make them with bench/make-tags-corpus.sh or set SV_TAGS_CORPUS\n";
        return 1;
    }
    // Warm the page cache: every file read whole once.
    std::vector<char> buffer(1 << 20);
    for (const std::string& f : corpus()) {
        std::ifstream in(f, std::ios::binary);
        // The last, partial read fails and ends the loop, but its bytes have been read by then: a
        // 2.5 MiB file takes two full reads and one short one.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
            ;
    }
    std::cout << "corpus: " << corpus().size() << " files in " << root << "\n";
    crossCheck();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.perFile.find("Sonavelle_v1_v2_mpeg");
    const auto theirs = reporter.perFile.find("TagLib_v1_v2_mpeg");
    // Either entry can be missing, for example when a benchmark filter leaves one out, and then no
    // ratio is printed. 50 against 100 prints 0.500x, so below 1 means ours is faster.
    if (ours != reporter.perFile.end() && theirs != reporter.perFile.end() && theirs->second > 0)
        std::printf("per-file time ours / TagLib: %.3fx\n", ours->second / theirs->second);
    return 0;
}
