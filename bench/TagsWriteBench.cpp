// Tag writing, ours against TagLib, on the same real-tool files: each pass takes fresh copies
// of the first 1,000 files of the tag corpus, changes the title and sets a comment on every
// file and saves it as a version-2.3 tag. The passes alternate (ours, TagLib, ours, ...); the
// copying is outside the timed part. Prints the median time per file of each side, their
// ratio, and how many of our writes went in place.
//
//   bench/make-tags-corpus.sh /tmp/sv-tags-corpus 2000
//   SV_TAGS_CORPUS=/tmp/sv-tags-corpus build/bench/tags_write_bench [passes per side, 7]
//
// The work folder is $SV_BENCH_TMP (default: a folder beside the corpus, on the same disk),
// since our writer flushes a rebuilt file to disk before it renames it over the song.
#include "tags/cMP3ID3v2.h"

#include <mpegfile.h>
#include <id3v2tag.h>
#include <tstring.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFiles = 1000;

std::string title(std::size_t i) { return "Edited title " + std::to_string(i) + " \xC3\xA9t\xC3\xA9"; }
std::string comment(std::size_t i) { return "Added comment " + std::to_string(i); }

// Which files our writer wrote in place (set by the first pass of ours).
std::vector<char> inPlace;

void editOurs(const std::string& path, std::size_t i) {
    const auto before = fs::file_size(path);
    sv::cMP3ID3v2 tag;
    tag.setMP3File(path);
    tag.setTitle(title(i));
    tag.setComment(comment(i));
    tag.Update();
    if (inPlace.size() <= i)
        inPlace.push_back(fs::file_size(path) == before);
}

void editTagLib(const std::string& path, std::size_t i) {
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String(title(i), TagLib::String::UTF8));
    tag->setComment(TagLib::String(comment(i), TagLib::String::UTF8));
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3,
              TagLib::File::DoNotDuplicate);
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
    return out;
}

struct PassTimes {
    double all = 0, inPlace = 0, grown = 0;  // microseconds per file
};

// Times every file; the split by in place and grown follows our writer's outcome per file.
template <typename Edit>
PassTimes timedPass(const std::vector<std::string>& corpus, const fs::path& work, Edit edit) {
    const std::vector<std::string> files = freshCopies(corpus, work);
    std::vector<double> each(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto start = Clock::now();
        edit(files[i], i);
        each[i] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    PassTimes t;
    double n[2] = {0, 0}, sum[2] = {0, 0};
    for (std::size_t i = 0; i < each.size(); ++i) {
        const int k = i < inPlace.size() && inPlace[i] ? 1 : 0;
        sum[k] += each[i];
        n[k] += 1;
        t.all += each[i];
    }
    t.all /= static_cast<double>(each.size());
    t.grown = n[0] ? sum[0] / n[0] : 0;
    t.inPlace = n[1] ? sum[1] / n[1] : 0;
    return t;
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

    // Both sides once before timing: the same edit must read back the same from either.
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

    std::vector<double> ours[3], theirs[3];
    auto keep = [](std::vector<double>* into, const PassTimes& t) {
        into[0].push_back(t.all);
        into[1].push_back(t.inPlace);
        into[2].push_back(t.grown);
    };
    for (int p = 0; p < passes; ++p) {
        const PassTimes a = timedPass(corpus, work, editOurs);
        const PassTimes b = timedPass(corpus, work, editTagLib);
        keep(ours, a);
        keep(theirs, b);
        std::printf("pass %d: ours %.1f us/file, TagLib %.1f us/file\n", p + 1, a.all, b.all);
    }
    fs::remove_all(work);
    const auto placed = static_cast<std::size_t>(std::count(inPlace.begin(), inPlace.end(), 1));
    std::printf("files: %zu (%zu written in place by ours, %zu grown)\n", corpus.size(), placed,
                corpus.size() - placed);
    const char* names[] = {"all files", "in place", "grown"};
    for (int k = 0; k < 3; ++k)
        std::printf("median per file, %s: ours %.1f us, TagLib %.1f us, ours / TagLib %.3fx\n",
                    names[k], median(ours[k]), median(theirs[k]), median(ours[k]) / median(theirs[k]));
    return 0;
}
