/*
 * Fills an SQLite database with made-up song rows by walking artists, then their albums, then the
 * tracks of each. Names and field values come from the constant word lists through pick and words,
 * which draw on a single generator with a fixed seed, so the order of the draws is part of the
 * result. The rows go through one prepared insert inside one transaction, and a few playlist rows
 * follow before the commit. Only the database is written: the song and cover paths stored in it
 * are plain text. A failure reported through check ends the process.
 */
#pragma once
// A generated library of 100,000 songs (10,000 artists, 20,000 albums of five songs, one folder
// per album under /home/user/Music/<genre>/<artist>/<album>/, lyrics on three songs in ten),
// the same every time: the library window and start-up benchmarks use it.
//   generate(path): writes it (the library schema of the source tree) into a new file.

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace biglibrary {

constexpr int kSongs = 100000;
constexpr int kArtists = 10000;
constexpr int kAlbumsPerArtist = 2;
// 100,000 / (10,000 * 2) = 5. The division has to come out even, or the loops in generate write
// fewer than kSongs rows.
constexpr int kSongsPerAlbum = kSongs / (kArtists * kAlbumsPerArtist);
// The first fifth of the artists play Rock: 2,000 artists, 20,000 songs.
constexpr int kRockArtists = kArtists / 5;

// Rock is left out on purpose to the result: only the artists below kRockArtists get it, so the
// number of Rock songs stays exact.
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

// The list length N is deduced from the array, so a list can grow without other edits here. Each
// call takes exactly one draw, and a changed length alters which entries later runs choose.
template <size_t N>
inline const char* pick(const char* const (&list)[N], std::mt19937& rng) {
    return list[rng() % N];
}

// Joins count random words with single spaces, one draw per word; the same word may come twice. A
// count of 0 gives an empty string.
inline std::string words(std::mt19937& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += pick(kWords, rng);
    }
    return s;
}

// Accepts the three codes that SQLite gives for success, so it serves both sqlite3_exec and
// sqlite3_step, which reports a finished insert as SQLITE_DONE.
inline void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

inline void generate(const QString& path) {
    // SV_SOURCE_DIR has to be a string literal set by the build, as it is joined to the rest at
    // compile time. The source tree must therefore still be there when the program runs.
    QFile schemaFile(QStringLiteral(SV_SOURCE_DIR "/core/schema/library.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no schema file\n");
        std::exit(1);
    }
    const QByteArray schema = schemaFile.readAll();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr), db, "schema");
    // One transaction spans all the inserts; without it SQLite would commit each row separately,
    // which is far slower.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    // Of the 34 columns, 32 are parameters and the last two, Marked and Wanted, are fixed at 0.
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO MP3 (ID, Name, Path, Artist, Title, Album, Genre, Year, Comment, Track, "
                             "FileSize, FileDate, Time, Sample, BitRate, Codec, Rating, Cover, AlbumArtist, AlbumYear, "
                             "AlbumGenre, Counter, Mood, Tempo, Occasion, PersonalRating, Channels, Lyrics, Composer, "
                             "Copyright, EncodedBy, File, Marked, Wanted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, "
                             "?27, ?28, ?29, ?30, ?31, ?32, 0, 0)",
                             -1, &st, nullptr),
          db, "prepare");
    // Adding, removing or moving a draw shifts the values of all that follow.
    std::mt19937 rng(20261217);
    int id = 0;
    for (int a = 0; a < kArtists; ++a) {
        // The number keeps artists distinct although first names repeat every 50: artist 51 is
        // "Dale", a random word, then 51.
        const std::string artist = std::string(kFirst[a % 50]) + ' ' + words(rng, 1) + ' ' + std::to_string(a);
        // Artist 1999 is the last with Rock; artist 2000 gets entry 2000 % 16 = 0, "Pop".
        const std::string genre = a < kRockArtists ? "Rock" : kGenres[a % 16];
        for (int b = 0; b < kAlbumsPerArtist; ++b) {
            // Artist 7 has albums 14 and 15. The factor 2 stands for kAlbumsPerArtist, and with
            // more albums per artist the numbers would overlap.
            const std::string album = words(rng, 2) + (b ? " II" : "") + " (" + std::to_string(a * 2 + b) + ")";
            const std::string year = std::to_string(1960 + int(rng() % 65));
            const std::string folder = "/home/user/Music/" + genre + '/' + artist + '/' + album + '/';
            for (int t = 1; t <= kSongsPerAlbum; ++t) {
                ++id;
                const std::string title = words(rng, 1 + int(rng() % 3)) + ' ' + std::to_string(id);
                const std::string name = (t < 10 ? "0" : "") + std::to_string(t) + " - " + title + ".mp3";
                int col = 0;
                // Each call binds the next parameter, counted from 1, so the calls below must keep
                // the column order of the insert. SQLITE_TRANSIENT makes SQLite copy the text, as
                // many of the strings are temporaries gone before the step.
                auto text = [&](const std::string& v) {
                    sqlite3_bind_text(st, ++col, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
                };
                // Advances col as well, so a missing value does not shift the columns after it.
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
                // Days stop at 28, which makes the date valid in every month.
                std::snprintf(date, sizeof date, "20%02d-%02d-%02dT%02d:%02d:00", int(rng() % 25), 1 + int(rng() % 12),
                              1 + int(rng() % 28), int(rng() % 24), int(rng() % 60));
                text(date);
                text(std::to_string(120 + rng() % 300) + " seconds");
                text("44100 Hz");
                // Gives 128, 192, 256 or 320.
                text(std::to_string(128 + 64 * (rng() % 4)) + "Kbit");
                text("MPEG 1.0 layer 3");
                text(std::string(1 + rng() % 5, '*'));
                // Only the first track of an album carries a cover path; the others hold NULL.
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
                // The full path equals the Path and Name columns joined, since folder ends in a
                // slash.
                text(folder + name);
                check(sqlite3_step(st), db, "insert");
                // A stepped statement must be reset before it can be bound again. Old bindings
                // survive the reset, but all 32 are set anew for each song.
                sqlite3_reset(st);
            }
        }
    }
    // sqlite3_close refuses a connection that still has an open statement, so this comes first.
    sqlite3_finalize(st);
    // The playlist entries point at song ids 1, 500 and 99999, all within the 1 to 100,000 just
    // written. sqlite3_exec stops at the first error, so COMMIT runs only if the insert worked.
    check(sqlite3_exec(db, "INSERT INTO PlayLists (ID, IDMP3) VALUES (1, 1), (2, 500), (3, 99999); COMMIT",
                       nullptr, nullptr, nullptr),
          db, "commit");
    sqlite3_close(db);
}


}  // namespace biglibrary
