// Folder import speed against TagLib, side by side and alternating: for each corpus, rounds of
// (our first import into an empty library, TagLib's read-only pass, our second import of the
// same tree, where every file is a duplicate). BM_ProcessVsTagLib times each pass as a user
// meets it, a fresh process per pass (start, walk, read, insert, commit, exit: this program
// started again with --pass=import or --pass=taglib); BM_ImportVsTagLib times the passes inside
// one process. Both sides walk the folder tree inside the timed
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
// them together; maxrss_kb is the import process's peak. BM_ImportOnly (filtered out unless asked for) runs our import alone, for a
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
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<sv::db::Connection> connection = std::make_shared<sv::db::Connection>();
    Library() : dir(std::make_unique<QTemporaryDir>()) {
        const QString path = dir->filePath("library.mdb");
        QFile::copy(QStringLiteral(SV_APP_DIR "/configuration/empty.mdb"), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        connection->open(path);
    }
    // An existing library file (a pass process's): no folder of its own, as the program has none.
    explicit Library(const QString& path) { connection->open(path); }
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

// The medians of the rounds and their ratios to TagLib's.
void setFigures(benchmark::UserCounters& c, const std::vector<double>& ourWall, const std::vector<double>& ourCpu,
                const std::vector<double>& tagWall, const std::vector<double>& tagCpu,
                const std::vector<double>& againWall, const std::vector<double>& againCpu) {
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
    setFigures(c, ourWall, ourCpu, tagWall, tagCpu, againWall, againCpu);
    c["rss_start_kb"] = double(first.rssStart);
    c["rss_1k_kb"] = double(first.rss1k);
    c["rss_end_kb"] = double(first.rssEnd);
}

// One pass in a fresh process: this program with --pass=<kind> and its arguments. Wall time
// from the start to the end of the child, CPU time the child's user and system time.
struct ProcessPass {
    Pass pass;
    long maxRssKb = 0;
};

std::string& selfPath() {
    static std::string path;
    return path;
}

ProcessPass runPass(const std::vector<std::string>& args) {
    std::vector<std::string> all{selfPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), ::environ) != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ProcessPass out;
    out.pass.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    out.pass.cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
    out.maxRssKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "pass %s failed\n", args[0].c_str());
    return out;
}

void BM_ProcessVsTagLib(benchmark::State& state, const QString& root) {
    warm(root);
    std::vector<double> ourWall, ourCpu, againWall, againCpu, tagWall, tagCpu;
    long maxRss = 0;
    const std::string corpus = root.toStdString();
    for (auto _ : state) {
        for (int r = 0; r < rounds(); ++r) {
            Library lib;  // a fresh copy of the empty library; the passes open it themselves
            const std::string path = lib.connection->path().toStdString();
            lib.connection->close();
            const ProcessPass first = runPass({"--pass=import", path, corpus});
            const ProcessPass tag = runPass({"--pass=taglib", corpus});
            const ProcessPass again = runPass({"--pass=import", path, corpus});
            ourWall.push_back(first.pass.wallMs);
            ourCpu.push_back(first.pass.cpuMs);
            tagWall.push_back(tag.pass.wallMs);
            tagCpu.push_back(tag.pass.cpuMs);
            againWall.push_back(again.pass.wallMs);
            againCpu.push_back(again.pass.cpuMs);
            maxRss = std::max(maxRss, first.maxRssKb);
        }
        state.SetIterationTime(median(ourWall) / 1000.0);
    }
    auto& c = state.counters;
    setFigures(c, ourWall, ourCpu, tagWall, tagCpu, againWall, againCpu);
    c["maxrss_kb"] = double(maxRss);
}

// The child side of BM_ProcessVsTagLib: one import of root into the library file (as the
// window runs it), or TagLib's reading of the same walk. Returns the exit status.
int passMain(const std::string& kind, int argc, char** argv) {
    if (kind == "taglib" && argc >= 3) {
        benchmark::DoNotOptimize(tagLibFolder(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    if (kind != "import" || argc < 4) return 2;
    Library lib(QString::fromLocal8Bit(argv[2]));
    const ImportResult r = importOnce(lib, QString::fromLocal8Bit(argv[3]));
    return r.added + r.duplicates > 0 ? 0 : 1;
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
    if (argc >= 2 && std::string(argv[1]).rfind("--pass=", 0) == 0) {
        QCoreApplication app(argc, argv);
        return passMain(std::string(argv[1]).substr(7), argc, argv);
    }
    selfPath() = std::filesystem::canonical("/proc/self/exe").string();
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
        benchmark::RegisterBenchmark(("BM_ProcessVsTagLib/" + name).c_str(), BM_ProcessVsTagLib, root)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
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
    std::string defaultFilter = "--benchmark_filter=VsTagLib";
    std::vector<char*> args(argv, argv + argc);
    if (!filtered) args.push_back(defaultFilter.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
