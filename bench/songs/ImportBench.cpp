// Folder import speed against TagLib, side by side and alternating: for each corpus, rounds of
// (our first import into an empty library, TagLib's read-only pass, our second import of the
// same tree, where every file is a duplicate). Both sides walk the folder tree inside the timed
// pass with the same folder lister; TagLib reads the same tag and audio fields our row takes
// and writes nothing. Each figure is the median of the rounds; wall and process CPU time are
// both given, the CPU time being the steadier one on a busy machine.
//
//   bench/songs/make-import-corpus.sh /tmp/sv-import-corpus 10000
//   bench/make-tags-corpus.sh /tmp/sv-tags-corpus 3600
//   build/bench/songs_import_bench [--benchmark_...]
//
// Corpora: $SV_IMPORT_CORPORA (folders separated by ":"), by default the two above; rounds:
// $SV_IMPORT_ROUNDS (7). The counters rss_start_kb, rss_1k_kb and rss_end_kb are the resident
// memory before the first import, after its 1,000th file and at its end: a flat import keeps
// them together. BM_ImportOnly (filtered out unless asked for) runs our import alone, for a
// profiler.

#include "core/database/Connection.h"
#include "songs/FolderLister.h"
#include "songs/MusicImporter.h"

#include <benchmark/benchmark.h>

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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

QStringList corpora() {
    const QString list = qEnvironmentVariable(
        "SV_IMPORT_CORPORA", qEnvironmentVariable("SV_IMPORT_CORPUS", "/tmp/sv-import-corpus:/tmp/sv-tags-corpus"));
    QStringList out;
    for (const QString& c : list.split(':', Qt::SkipEmptyParts))
        if (QDir(c).exists()) out << c;
    return out;
}

int rounds() { return std::max(1, qEnvironmentVariableIntValue("SV_IMPORT_ROUNDS") ?: 7); }

// Every byte of the corpus read once, so no pass pays for the disk.
void warm(const QString& root) {
    std::vector<char> buf(1 << 16);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.toStdString())) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        while (in.read(buf.data(), std::streamsize(buf.size()))) {
        }
    }
}

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu0 = cpuSeconds();
    static double cpuSeconds() {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    double wallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuMs() const { return (cpuSeconds() - cpu0) * 1000.0; }
};

struct Pass {
    double wallMs = 0;
    double cpuMs = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A fresh copy of the empty library with an open import connection, as the program has it.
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

struct ImportResult {
    Pass pass;
    int added = 0;
    int duplicates = 0;
    std::size_t failures = 0;
    long rssStart = 0, rss1k = 0, rssEnd = 0;
};

// One import of the tree, as the folder import window runs it (pictures searched, window
// messages let through); the importer is made inside the timed pass.
ImportResult importOnce(Library& lib, const QString& root) {
    ImportResult r;
    int files = 0;
    r.rssStart = residentKb();
    const Clock clock;
    {
        sv::MusicImporter importer(lib.connection);
        importer.setSearchPictures(true);
        importer.setFileStarted([&](const QString&) {
            if (++files == 1000) r.rss1k = residentKb();
        });
        importer.setPump([] { QCoreApplication::processEvents(); }, 20);  // as the window does
        importer.run({root});
        r.added = importer.added();
        r.duplicates = importer.duplicates();
        r.failures = importer.failures().size();
    }
    r.pass = {clock.wallMs(), clock.cpuMs()};
    r.rssEnd = residentKb();
    return r;
}

// TagLib's side: the same walk (our folder lister, subfolders first), then each song read for
// the fields the import stores.
std::size_t tagLibFolder(const QString& folder) {
    std::size_t sink = 0;
    const sv::FolderListing listing = sv::FolderLister::list(folder);
    if (!listing.ok) return 0;
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    for (const QString& name : listing.folders) sink += tagLibFolder(base + name);
    for (const QString& name : listing.songs) {
        const QByteArray path = QFile::encodeName(base + name);
        TagLib::MPEG::File f(path.constData(), true, TagLib::AudioProperties::Average);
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
            sink += p->bitrate() + p->sampleRate() + p->channels() + p->lengthInSeconds() + int(p->version()) +
                    p->layer() + int(p->channelMode()) + p->isCopyrighted();
        }
    }
    return sink;
}

Pass tagLibOnce(const QString& root) {
    const Clock clock;
    benchmark::DoNotOptimize(tagLibFolder(root));
    return {clock.wallMs(), clock.cpuMs()};
}

void BM_ImportVsTagLib(benchmark::State& state, const QString& root) {
    warm(root);
    std::vector<double> ourWall, ourCpu, againWall, againCpu, tagWall, tagCpu;
    ImportResult first, again;
    for (auto _ : state) {
        for (int r = 0; r < rounds(); ++r) {
            Library lib;
            first = importOnce(lib, root);
            const Pass tag = tagLibOnce(root);
            again = importOnce(lib, root);
            ourWall.push_back(first.pass.wallMs);
            ourCpu.push_back(first.pass.cpuMs);
            tagWall.push_back(tag.wallMs);
            tagCpu.push_back(tag.cpuMs);
            againWall.push_back(again.pass.wallMs);
            againCpu.push_back(again.pass.cpuMs);
        }
        state.SetIterationTime(median(ourWall) / 1000.0);
    }
    auto& c = state.counters;
    c["files"] = first.added + double(first.failures);
    c["added"] = first.added;
    c["failures"] = double(first.failures);
    c["dup_2nd"] = again.duplicates;
    c["rounds"] = double(ourWall.size());
    c["import_ms"] = median(ourWall);
    c["taglib_ms"] = median(tagWall);
    c["reimport_ms"] = median(againWall);
    c["import_x"] = median(ourWall) / median(tagWall);
    c["reimport_x"] = median(againWall) / median(tagWall);
    c["import_cpu_ms"] = median(ourCpu);
    c["taglib_cpu_ms"] = median(tagCpu);
    c["reimport_cpu_ms"] = median(againCpu);
    c["import_cpu_x"] = median(ourCpu) / median(tagCpu);
    c["reimport_cpu_x"] = median(againCpu) / median(tagCpu);
    c["rss_start_kb"] = double(first.rssStart);
    c["rss_1k_kb"] = double(first.rss1k);
    c["rss_end_kb"] = double(first.rssEnd);
}

void BM_ImportOnly(benchmark::State& state, const QString& root) {
    warm(root);
    for (auto _ : state) {
        Library lib;
        state.SetIterationTime(importOnce(lib, root).pass.wallMs / 1000.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList roots = corpora();
    if (roots.isEmpty()) {
        std::fprintf(stderr,
                     "songs_import_bench: no corpus; run bench/songs/make-import-corpus.sh and "
                     "bench/make-tags-corpus.sh, or set SV_IMPORT_CORPORA\n");
        return 1;
    }
    for (const QString& root : roots) {
        const std::string name = QDir(root).dirName().toStdString();
        benchmark::RegisterBenchmark(("BM_ImportVsTagLib/" + name).c_str(), BM_ImportVsTagLib, root)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_ImportOnly/" + name).c_str(), BM_ImportOnly, root)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
    }
    // The profiling pass runs only when asked for by name.
    bool filtered = false;
    for (int i = 1; i < argc; ++i) filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    std::string defaultFilter = "--benchmark_filter=BM_ImportVsTagLib";
    std::vector<char*> args(argv, argv + argc);
    if (!filtered) args.push_back(defaultFilter.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
