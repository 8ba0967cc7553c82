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
//   FolderFill20k/Window  a click on the folder node /home/user/Music/Rock/ (20,000 songs in
//                    4,000 album folders below it), and FolderFill20k/Raw its query alone
// Run: build/bench/library_bench [--benchmark_repetitions=N]

#include "BigLibrary.h"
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

using biglibrary::check;
using biglibrary::generate;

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
size_t rawQuery(sqlite3* db, const QString& sql, const QVariantList& parameters = {}) {
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr), db, "prepare");
    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray text = parameters.at(i).toString().toUtf8();
        sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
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

void rawNodeQuery(benchmark::State& state, const QString& key) {
    const QByteArray path = library().dir.filePath("big.mdb").toUtf8();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    const sv::NodeQuery q = sv::NodeQuery::fromKey(key);
    for (auto _ : state) benchmark::DoNotOptimize(rawQuery(db, q.sql(), q.parameters()));
    sqlite3_close(db);
}

void BM_Fill20k_Raw(benchmark::State& state) { rawNodeQuery(state, "#G#Rock"); }

const char* const kRockFolder = "#H#/home/user/Music/Rock/";

void BM_FolderFill20k_Window(benchmark::State& state) {
    auto& lib = library();
    for (auto _ : state) lib.window->nodeClick(kRockFolder);
    state.counters["rows"] = lib.window->gridModel().rowTotal();
}

void BM_FolderFill20k_Raw(benchmark::State& state) { rawNodeQuery(state, kRockFolder); }

BENCHMARK(BM_Reload_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reload_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reload_Alternating)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Fill20k_Window)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Fill20k_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FolderFill20k_Window)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FolderFill20k_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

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
