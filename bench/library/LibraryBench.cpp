// Library window speed on a generated library of 100,000 songs (10,000 artists, 20,000 albums
// of five songs, one folder per album under /home/user/Music/<genre>/<artist>/<album>/, lyrics
// on three songs in ten). Each window measurement has the raw engine time of the same queries
// beside it:
//   Reload/Window    the whole reload: six connections, tree skeleton, count, nine categories
//                    of distinct values and the folder tree
//   Reload/Raw       the same eleven queries stepped through with the engine alone
//   Reload/Alternating  rounds of (window reload, raw queries), medians and their ratio
//                    (reload_x); $SV_RELOAD_ROUNDS rounds (9)
//   Fill20k/Window   a node click whose query fills 20,000 grid rows (the genre "Rock")
//   Fill20k/Raw      the same query, every field of every row read as the engine gives it
// Run: build/bench/library_bench [--benchmark_repetitions=N]

#include "core/Globale.h"
#include "core/database/LibraryDatabase.h"
#include "library/FrmGriglia.h"
#include "library/LibraryKey.h"
#include "library/LibraryTreeLoader.h"
#include "library/NodeQuery.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSongs = 100000;
constexpr int kArtists = 10000;
constexpr int kAlbumsPerArtist = 2;
constexpr int kSongsPerAlbum = kSongs / (kArtists * kAlbumsPerArtist);
// The first fifth of the artists play Rock: 2,000 artists, 20,000 songs.
constexpr int kRockArtists = kArtists / 5;

const char* const kGenres[] = {"Pop", "Jazz", "Blues", "Classical", "Country", "Electronic", "Folk", "Hip Hop",
                               "Latin", "Metal", "Punk", "Reggae", "Soul", "Soundtrack", "World", "Funk"};
const char* const kFirst[] = {"Marla", "Dale", "Ilse", "Kofi", "Rosa", "Anton", "Beatrix", "Cyrus", "Delia", "Emil",
                              "Freya", "Gideon", "Hana", "Ivo", "Jolene", "Kasimir", "Lena", "Milo", "Nadia", "Oskar",
                              "Pia", "Quentin", "Rhea", "Silas", "Tove", "Ulrich", "Vera", "Wim", "Xenia", "Yuri",
                              "Zora", "Arlo", "Bodil", "Cato", "Dagny", "Elio", "Fenna", "Gus", "Hedda", "Ines",
                              "Jasper", "Kaja", "Lars", "Maren", "Nils", "Olga", "Per", "Runa", "Sven", "Thea"};
const char* const kWords[] = {"Harbour", "Lights", "Salt", "Window", "Neon", "Orchard", "Paper", "Moon", "Parade",
                              "Iron", "Kettle", "Thunder", "Copper", "Sky", "River", "Gravel", "Dust", "Long", "Way",
                              "Home", "Blue", "Monday", "Morning", "Glass", "Rain", "Waltz", "Sunrise", "Tide",
                              "Summer", "Night", "Silver", "Garden", "Fire", "Winter", "Road", "Heart", "Shadow",
                              "Echo", "Velvet", "Storm", "Candle", "Ocean", "Highway", "Golden", "Wild", "Quiet",
                              "Broken", "Electric", "Midnight", "Dancing", "Falling", "Secret", "Little", "Lonely",
                              "Crimson", "Hollow", "Distant", "Northern", "Southern", "Train"};
const char* const kMoods[] = {"Happy", "Sad", "Calm", "Angry", "Romantic", "Energetic"};
const char* const kTempos[] = {"Slow", "Medium", "Fast"};
const char* const kOccasions[] = {"Party", "Evening", "Driving", "Relax", "Workout", "Study"};
const char* const kPersonal[] = {"Fair", "Good", "Very Good", "Excellent"};

template <size_t N>
const char* pick(const char* const (&list)[N], std::mt19937& rng) {
    return list[rng() % N];
}

std::string words(std::mt19937& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += pick(kWords, rng);
    }
    return s;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void generate(const QString& path) {
    QFile schemaFile(QStringLiteral(SV_SOURCE_DIR "/core/schema/library.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no schema file\n");
        std::exit(1);
    }
    const QByteArray schema = schemaFile.readAll();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr), db, "schema");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO MP3 (ID, Name, Path, Artist, Title, Album, Genre, Year, Comment, Track, "
                             "FileSize, FileDate, Time, Sample, BitRate, Codec, Rating, Cover, AlbumArtist, AlbumYear, "
                             "AlbumGenre, Counter, Mood, Tempo, Occasion, PersonalRating, Channels, Lyrics, Composer, "
                             "Copyright, EncodedBy, File, Marked, Wanted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, "
                             "?27, ?28, ?29, ?30, ?31, ?32, 0, 0)",
                             -1, &st, nullptr),
          db, "prepare");
    std::mt19937 rng(20261217);
    int id = 0;
    for (int a = 0; a < kArtists; ++a) {
        const std::string artist = std::string(kFirst[a % 50]) + ' ' + words(rng, 1) + ' ' + std::to_string(a);
        const std::string genre = a < kRockArtists ? "Rock" : kGenres[a % 16];
        for (int b = 0; b < kAlbumsPerArtist; ++b) {
            const std::string album = words(rng, 2) + (b ? " II" : "") + " (" + std::to_string(a * 2 + b) + ")";
            const std::string year = std::to_string(1960 + int(rng() % 65));
            const std::string folder = "/home/user/Music/" + genre + '/' + artist + '/' + album + '/';
            for (int t = 1; t <= kSongsPerAlbum; ++t) {
                ++id;
                const std::string title = words(rng, 1 + int(rng() % 3)) + ' ' + std::to_string(id);
                const std::string name = (t < 10 ? "0" : "") + std::to_string(t) + " - " + title + ".mp3";
                int col = 0;
                auto text = [&](const std::string& v) {
                    sqlite3_bind_text(st, ++col, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
                };
                auto null = [&] { sqlite3_bind_null(st, ++col); };
                sqlite3_bind_int(st, ++col, id);
                text(name);
                text(folder);
                text(artist);
                text(title);
                text(album);
                text(genre);
                text(year);
                if (rng() % 5 == 0) text("Ripped from " + album); else null();
                text(std::to_string(t));
                text(std::to_string(3000000 + rng() % 9000000) + " bytes");
                char date[32];
                std::snprintf(date, sizeof date, "20%02d-%02d-%02dT%02d:%02d:00", int(rng() % 25), 1 + int(rng() % 12),
                              1 + int(rng() % 28), int(rng() % 24), int(rng() % 60));
                text(date);
                text(std::to_string(120 + rng() % 300) + " seconds");
                text("44100 Hz");
                text(std::to_string(128 + 64 * (rng() % 4)) + "Kbit");
                text("MPEG 1.0 layer 3");
                text(std::string(1 + rng() % 5, '*'));
                if (t == 1) text(folder + "folder.jpg"); else null();
                text(artist);
                text(year);
                text(genre);
                text(std::to_string(rng() % 50));
                text(pick(kMoods, rng));
                text(pick(kTempos, rng));
                text(pick(kOccasions, rng));
                text(pick(kPersonal, rng));
                text(rng() % 2 ? " Joint Stereo" : " Stereo");
                if (rng() % 10 < 3) {
                    std::string lyrics;
                    for (int l = 0; l < 8; ++l) lyrics += words(rng, 6) + "\n";
                    text(lyrics);
                } else {
                    null();
                }
                if (rng() % 4 == 0) text(artist); else null();
                text(" No");
                text("LAME 3.100");
                text(folder + name);
                check(sqlite3_step(st), db, "insert");
                sqlite3_reset(st);
            }
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "INSERT INTO PlayLists (ID, IDMP3) VALUES (1, 1), (2, 500), (3, 99999); COMMIT",
                       nullptr, nullptr, nullptr),
          db, "commit");
    sqlite3_close(db);
}

struct Library {
    Library() {
        generate(dir.filePath("big.mdb"));
        sv::globale().appFolder = dir.path();
        sv::globale().cardTemplate = "simple.htm";
        sv::globale().databasePath = dir.filePath("big.mdb");
        sv::globale().splitterV = 6000;
        sv::globale().splitterH = 6000;
        window = std::make_unique<sv::FrmGriglia>();
        window->resize(1280, 800);
        window->show();
    }
    QTemporaryDir dir;
    std::unique_ptr<sv::FrmGriglia> window;
};

Library& library() {
    static Library lib;
    return lib;
}

// Steps through one query, touching every value as text, as the cheapest reader would.
size_t rawQuery(sqlite3* db, const QString& sql, const char* pattern = nullptr) {
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr), db, "prepare");
    if (pattern) sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
    size_t bytes = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) {
            sqlite3_column_text(st, c);
            bytes += size_t(sqlite3_column_bytes(st, c));
        }
    sqlite3_finalize(st);
    return bytes;
}

void BM_Reload_Window(benchmark::State& state) {
    auto& lib = library();
    for (auto _ : state) lib.window->LOADING_THE_WHOLE_DB();
    state.counters["nodes"] = lib.window->treeModel().nodeCount();
}

// The reload's queries with the engine alone, on a connection of their own.
void rawReload() {
    const QByteArray path = library().dir.filePath("big.mdb").toUtf8();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    size_t bytes = rawQuery(db, "Select count(*) from MP3");
    for (const auto& c : sv::LibraryKey::categories())
        bytes += rawQuery(db, sv::LibraryTreeLoader::distinctQuery(QString::fromLatin1(c.field)));
    bytes += rawQuery(db, sv::LibraryTreeLoader::folderQuery());
    benchmark::DoNotOptimize(bytes);
    sqlite3_close(db);
}

void BM_Reload_Raw(benchmark::State& state) {
    for (auto _ : state) rawReload();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_Reload_Alternating(benchmark::State& state) {
    auto& lib = library();
    const int rounds = std::max(1, qEnvironmentVariableIntValue("SV_RELOAD_ROUNDS") ?: 9);
    std::vector<double> window, raw;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            lib.window->LOADING_THE_WHOLE_DB();
            window.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            rawReload();
            raw.push_back(msSince(start));
        }
        state.SetIterationTime(median(window) / 1000.0);
    }
    state.counters["rounds"] = double(window.size());
    state.counters["window_ms"] = median(window);
    state.counters["raw_ms"] = median(raw);
    state.counters["reload_x"] = median(window) / median(raw);
}

void BM_Fill20k_Window(benchmark::State& state) {
    auto& lib = library();
    for (auto _ : state) lib.window->nodeClick("#G#Rock");
    state.counters["rows"] = lib.window->gridModel().rowTotal();
}

void BM_Fill20k_Raw(benchmark::State& state) {
    const QByteArray path = library().dir.filePath("big.mdb").toUtf8();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    const sv::NodeQuery q = sv::NodeQuery::fromKey("#G#Rock");
    const QByteArray pattern = q.pattern().toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(rawQuery(db, q.sql(), pattern.constData()));
    sqlite3_close(db);
}

BENCHMARK(BM_Reload_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reload_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reload_Alternating)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Fill20k_Window)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Fill20k_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    library();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object does; as a function's static it would
    // outlive it and die at exit.
    library().window.reset();
    sv::libraryDatabase().release();
    return 0;
}
