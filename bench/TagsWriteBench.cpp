// Tag writing, ours against TagLib and against the floor, on the same real-tool files: each
// pass takes fresh copies of the first 1,000 files of the tag corpus (flushed to disk before
// the pass, so that no pass pays for another's dirty pages), changes the title and sets a
// comment on every file and saves it as a version-2.3 tag. The sides alternate pass by pass
// (ours, TagLib, TagLib + fsync, floor, ours, ...); the copying is outside the timed part.
//
// Files are classed by what both writers do with them, found in an untimed first round:
//   in place  both write the tag over the old one (the file keeps its length and, for ours,
//             its inode); compared with TagLib as it is (it does not flush).
//   grown     ours rebuilds the file beside it and renames it over the song, TagLib rewrites
//             the file's tail; compared with the floor for ours, a copy of the file + fsync +
//             rename (the same atomicity and durability, no tag work at all), and with
//             TagLib + fsync (the same durability, no atomicity).
//   kept region  TagLib writes in place, ours keeps the old region but rebuilds the file
//             through a replacement, since the bytes that change span more than one 4 KB
//             block and a kill in the middle of writing them would leave half a tag: the
//             cost of that safety, shown against TagLib and against the floor.
//   mixed     any other split: counted, shown, not compared.
// Prints the median of each side's per-pass mean per class and the ratios.
//
//   bench/make-tags-corpus.sh /tmp/sv-tags-corpus 2000
//   SV_TAGS_CORPUS=/tmp/sv-tags-corpus build/bench/tags_write_bench [passes per side, 7]
//
// The work folder is $SV_BENCH_TMP (default: a folder beside the corpus, on the same disk).
#include "tags/cMP3ID3v2.h"

#include <id3v2tag.h>
#include <mpegfile.h>
#include <tstring.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFiles = 1000;

std::string title(std::size_t i) { return "Edited title " + std::to_string(i) + " \xC3\xA9t\xC3\xA9"; }
std::string comment(std::size_t i) { return "Added comment " + std::to_string(i); }

void editOurs(const std::string& path, std::size_t i) {
    sv::cMP3ID3v2 tag;
    tag.setMP3File(path);
    tag.setTitle(title(i));
    tag.setComment(comment(i));
    tag.Update();
}

void editTagLib(const std::string& path, std::size_t i) {
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String(title(i), TagLib::String::UTF8));
    tag->setComment(TagLib::String(comment(i), TagLib::String::UTF8));
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3,
              TagLib::File::DoNotDuplicate);
}

void flushFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void editTagLibFlushed(const std::string& path, std::size_t i) {
    editTagLib(path, i);
    flushFile(path);
}

// The floor of an atomic, durable rewrite: the whole file copied beside it by the kernel,
// flushed, renamed over it.
void copyFsyncRename(const std::string& path, std::size_t) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string temp = path + ".floor-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (in < 0 || out < 0) {
        std::perror("floor");
        std::exit(1);
    }
    struct stat st {};
    ::fstat(in, &st);
    ::fchmod(out, st.st_mode & 07777);
    for (off_t left = st.st_size; left > 0;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
        if (n <= 0) {
            std::perror("floor copy");
            std::exit(1);
        }
        left -= n;
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    ::rename(temp.c_str(), path.c_str());
}

std::vector<std::string> freshCopies(const std::vector<std::string>& corpus, const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const fs::path to = work / ("w" + std::to_string(i) + ".mp3");
        fs::copy_file(corpus[i], to);
        out.push_back(to.string());
    }
    ::sync();  // the copies on the disk, so that no timed write flushes them
    return out;
}

struct FileState {
    std::uintmax_t size;
    ino_t inode;
};

FileState stateOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {static_cast<std::uintmax_t>(st.st_size), st.st_ino};
}

enum Class { InPlace, Grown, KeptRegion, Mixed, kClasses };
const char* const kClassNames[] = {"in place", "grown", "kept region", "mixed"};
enum class Outcome { InPlace, KeptRegion, Moved };

using Edit = std::function<void(const std::string&, std::size_t)>;

// What a writer did with each file: wrote in place (the same length and inode), kept the
// length in a new file, or moved the audio.
std::vector<Outcome> outcomes(const std::vector<std::string>& corpus, const fs::path& work, const Edit& edit) {
    const std::vector<std::string> files = freshCopies(corpus, work);
    std::vector<Outcome> out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileState before = stateOf(files[i]);
        edit(files[i], i);
        const FileState after = stateOf(files[i]);
        out.push_back(before.size != after.size    ? Outcome::Moved
                      : before.inode == after.inode ? Outcome::InPlace
                                                    : Outcome::KeptRegion);
    }
    return out;
}

// The mean time per file of each class in one pass, in microseconds.
std::vector<double> timedPass(const std::vector<std::string>& corpus, const fs::path& work,
                              const std::vector<Class>& classOf, const Edit& edit) {
    const std::vector<std::string> files = freshCopies(corpus, work);
    std::vector<double> sum(kClasses, 0), n(kClasses, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto start = Clock::now();
        edit(files[i], i);
        sum[classOf[i]] += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        n[classOf[i]] += 1;
    }
    for (int k = 0; k < kClasses; ++k)
        sum[k] = n[k] ? sum[k] / n[k] : 0;
    return sum;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("SV_TAGS_CORPUS");
    const fs::path root = dir && *dir ? dir : "/tmp/sv-tags-corpus";
    std::vector<std::string> corpus;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".mp3")
            corpus.push_back(e.path().string());
    std::sort(corpus.begin(), corpus.end());
    if (corpus.size() > kFiles)
        corpus.resize(kFiles);
    if (corpus.empty()) {
        std::cerr << "no .mp3 files in " << root
                  << "; make them with bench/make-tags-corpus.sh or set SV_TAGS_CORPUS\n";
        return 1;
    }
    const char* tmp = std::getenv("SV_BENCH_TMP");
    const fs::path work = tmp && *tmp ? fs::path(tmp) : root.parent_path() / "sv-tags-write-work";
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    // Both sides once before timing: the same edit must read back the same from either, and
    // each file is classed by what both writers do with it.
    {
        const std::vector<std::string> files = freshCopies(corpus, work);
        editOurs(files[0], 0);
        sv::cMP3ID3v2 back;
        back.setMP3File(files[0]);
        TagLib::MPEG::File file(files[0].c_str(), false);
        if (back.Title() != title(0) || !file.ID3v2Tag() ||
            file.ID3v2Tag()->title().to8Bit(true) != title(0)) {
            std::cerr << "cross-check failed on " << corpus[0] << "\n";
            return 1;
        }
    }
    const std::vector<Outcome> ours = outcomes(corpus, work, editOurs);
    const std::vector<Outcome> theirs = outcomes(corpus, work, editTagLib);
    std::vector<Class> classOf;
    std::size_t counts[kClasses] = {};
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const bool theyInPlace = theirs[i] == Outcome::InPlace;
        const Class c = ours[i] == Outcome::InPlace && theyInPlace          ? InPlace
                        : ours[i] == Outcome::KeptRegion && theyInPlace     ? KeptRegion
                        : ours[i] == Outcome::Moved && theirs[i] == Outcome::Moved ? Grown
                                                                             : Mixed;
        classOf.push_back(c);
        ++counts[c];
    }

    const struct {
        const char* name;
        Edit edit;
    } sides[] = {{"ours", editOurs},
                 {"TagLib", editTagLib},
                 {"TagLib + fsync", editTagLibFlushed},
                 {"copy + fsync + rename", copyFsyncRename}};
    constexpr int kSides = 4;
    std::vector<double> times[kSides][kClasses];
    for (int p = 0; p < passes; ++p) {
        std::printf("pass %d:", p + 1);
        for (int s = 0; s < kSides; ++s) {
            const std::vector<double> t = timedPass(corpus, work, classOf, sides[s].edit);
            for (int k = 0; k < kClasses; ++k)
                times[s][k].push_back(t[k]);
            std::printf(" %s %.0f/%.0f/%.0f us", sides[s].name, t[InPlace], t[Grown], t[KeptRegion]);
        }
        std::printf("  (in place/grown/kept region)\n");
    }
    fs::remove_all(work);

    std::printf("files: %zu; in place by both %zu, grown by both %zu, kept region %zu, mixed %zu\n",
                corpus.size(), counts[InPlace], counts[Grown], counts[KeptRegion], counts[Mixed]);
    for (int k = 0; k < kClasses; ++k) {
        std::printf("median of %d passes, %s:", passes, kClassNames[k]);
        for (int s = 0; s < kSides; ++s)
            std::printf(" %s %.1f us;", sides[s].name, median(times[s][k]));
        std::printf("\n");
    }
    auto ratio = [&](int s, int k) { return median(times[0][k]) / median(times[s][k]); };
    std::printf("in place: ours / TagLib %.3fx\n", ratio(1, InPlace));
    std::printf("grown: ours / (copy + fsync + rename) %.3fx, ours / (TagLib + fsync) %.3fx\n",
                ratio(3, Grown), ratio(2, Grown));
    if (counts[KeptRegion] > 0)
        std::printf("kept region: ours / TagLib %.3fx, ours / (TagLib + fsync) %.3fx, ours / (copy + fsync + rename) %.3fx\n",
                    ratio(1, KeptRegion), ratio(2, KeptRegion), ratio(3, KeptRegion));
    return 0;
}
