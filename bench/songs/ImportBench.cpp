// Folder import speed: the whole import of a tree of real MP3 files into an empty library,
// the same import again (every file a duplicate), and, side by side in the same run, TagLib
// reading the same tag and audio fields of the same files without writing anything.
//
//   bench/songs/make-import-corpus.sh /tmp/sv-import-corpus 10000
//   build/bench/songs_import_bench [--benchmark_...]        (corpus: $SV_IMPORT_CORPUS)
//
// The counters rss_start_kb, rss_1k_kb and rss_end_kb are the process's resident memory before
// the import, after its 1,000th file and at its end: a flat import keeps them together.

#include "core/database/Connection.h"
#include "songs/MusicImporter.h"

#include <benchmark/benchmark.h>

#include <taglib/fileref.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/tag.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

QString corpusRoot() { return qEnvironmentVariable("SV_IMPORT_CORPUS", QStringLiteral("/tmp/sv-import-corpus")); }

const std::vector<std::string>& corpusFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        const std::filesystem::path root = corpusRoot().toStdString();
        if (!std::filesystem::is_directory(root)) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (e.is_regular_file() && e.path().extension() == ".mp3") out.push_back(e.path().string());
        }
        std::sort(out.begin(), out.end());
        // Warm the cache: every byte read once before anything is timed.
        std::vector<char> buf(1 << 16);
        for (const auto& f : out) {
            std::ifstream in(f, std::ios::binary);
            while (in.read(buf.data(), std::streamsize(buf.size()))) {
            }
        }
        return out;
    }();
    return files;
}

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

bool haveCorpus(benchmark::State& state) {
    if (corpusFiles().empty()) {
        state.SkipWithError("no corpus: run bench/songs/make-import-corpus.sh (or set SV_IMPORT_CORPUS)");
        return false;
    }
    return true;
}

// A fresh copy of the empty library with an open import connection.
struct Library {
    QTemporaryDir dir;
    std::shared_ptr<sv::db::Connection> connection = std::make_shared<sv::db::Connection>();
    Library() {
        const QString path = dir.filePath("library.mdb");
        QFile::copy(QStringLiteral(SV_APP_DIR "/configuration/empty.mdb"), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        connection->open(path);
    }
};

// One import of the corpus; the time of run() only.
double importOnce(Library& lib, benchmark::State* state, int* added, int* duplicates) {
    sv::MusicImporter importer(lib.connection);
    importer.setSearchPictures(true);
    int files = 0;
    long rss1k = 0;
    importer.setFileStarted([&](const QString&) {
        if (++files == 1000) rss1k = residentKb();
    });
    importer.setPump([] { QCoreApplication::processEvents(); });
    const long rssStart = residentKb();
    const auto t0 = std::chrono::steady_clock::now();
    importer.run({corpusRoot()});
    const auto t1 = std::chrono::steady_clock::now();
    if (state) {
        state->counters["rss_start_kb"] = double(rssStart);
        state->counters["rss_1k_kb"] = double(rss1k);
        state->counters["rss_end_kb"] = double(residentKb());
        state->counters["failures"] = double(importer.failures().size());
    }
    if (added) *added = importer.added();
    if (duplicates) *duplicates = importer.duplicates();
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_TagLibReadOnly(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    std::size_t sink = 0;
    for (auto _ : state) {
        for (const auto& path : corpusFiles()) {
            TagLib::MPEG::File f(path.c_str(), true, TagLib::AudioProperties::Average);
            if (const TagLib::Tag* t = f.tag()) {
                sink += t->title().size() + t->artist().size() + t->album().size() + t->comment().size() +
                        t->genre().size() + t->year() + t->track();
            }
            if (f.hasID3v2Tag()) {
                const auto& frames = f.ID3v2Tag()->frameListMap();
                for (const char* id : {"TCOM", "TCOP", "TENC", "TOPE", "USLT", "TRCK"}) {
                    const auto it = frames.find(id);
                    if (it != frames.end() && !it->second.isEmpty()) sink += it->second.front()->toString().size();
                }
            }
            if (const auto* p = f.audioProperties()) {
                sink += p->bitrate() + p->sampleRate() + p->channels() + p->lengthInSeconds() +
                        int(p->version()) + p->layer() + int(p->channelMode()) + p->isCopyrighted();
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["files"] = double(corpusFiles().size());
}

void BM_ImportIntoEmptyLibrary(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    int added = 0;
    for (auto _ : state) {
        Library lib;
        state.SetIterationTime(importOnce(lib, &state, &added, nullptr));
    }
    state.counters["added"] = double(added);
}

void BM_ImportAgainAllDuplicates(benchmark::State& state) {
    if (!haveCorpus(state)) return;
    Library lib;
    importOnce(lib, nullptr, nullptr, nullptr);
    int duplicates = 0;
    for (auto _ : state) state.SetIterationTime(importOnce(lib, &state, nullptr, &duplicates));
    state.counters["duplicates"] = double(duplicates);
}

BENCHMARK(BM_TagLibReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportIntoEmptyLibrary)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ImportAgainAllDuplicates)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
