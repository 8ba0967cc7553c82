// Mass lyrics import speed against the HTTP client alone, on a generated lyrics site served on
// 127.0.0.1 (the tests' fixture server). Each round runs both passes, alternating which goes
// first:
//   client   fetches the 3,000 pages of the run (index, artist and song page of each of the
//            1,000 songs) with the HTTP client and nothing else
//   ours     the mass import of the same 1,000 songs: listing, fetching through the lyrics
//            fetcher (the same 3,000 pages), capture, clean-up, and storing each song's lyrics
// It prints each round's seconds and the medians; ours/client is the run's own cost over the
// waiting for pages. Resident memory after the 100th and the 1,000th song shows whether the
// run stays flat.
//
// Run: build/bench/lyrics_bench [rounds]   (default 5)

#include "FixtureServer.h"
#include "core/database/Connection.h"
#include "core/database/Recordset.h"
#include "engine/net/HttpClient.h"
#include "webimport/LyricsFetcher.h"
#include "webimport/MassLyricsImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSongs = 1000;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

QString artistName(int i) {
    static const char* first[] = {"Marla", "Dale", "Ilse", "Kofi", "Rosa", "Anton", "Beatrix", "Cyrus", "Delia", "Emil"};
    return QString::fromLatin1(first[i % 10]) + QStringLiteral(" Band ") + QString::number(i);
}
QString titleName(int i) { return QStringLiteral("Song Number ") + QString::number(i); }

// One index page per letter, one artist page per artist, one song page per song; returns the
// page paths of the run in fetch order.
std::vector<std::string> makeSite(const QString& root) {
    std::map<QChar, QByteArray> index;
    std::vector<std::string> order;
    for (int i = 0; i < kSongs; ++i) {
        const QString artist = artistName(i).toUpper();
        const QString slug = QStringLiteral("a") + QString::number(i);
        const QChar letter = artist.at(0).toLower();
        index[letter] += "<a href=\"" + QString(letter).toLatin1() + "/" + slug.toLatin1() + ".html\">" +
                         artist.toLatin1() + "</a><br>\n";
        const QString key = QStringLiteral("songnumber") + QString::number(i) + QStringLiteral(".html");
        write(root + "/one/" + letter + "/" + slug + ".html",
              "<html><body>" + artist.toLatin1() + " LYRICS\n<a href=\"../lyrics/" + slug.toLatin1() + "/" +
                  key.toLatin1() + "\">song</a></body></html>");
        QByteArray song = "<html><head><title>song</title></head><body>";
        for (int line = 0; line < 30; ++line)
            song += "<BR>\r\nThis is line " + QByteArray::number(line) + " of the song" + (line % 4 == 3 ? "<BR>\r\n" : "");
        song += "[ 127.0.0.1 ]<BR></body></html>";
        write(root + "/one/lyrics/" + slug + "/" + key, song);
        order.push_back("/one/" + std::string(1, letter.toLatin1()) + ".html");
        order.push_back("/one/" + std::string(1, letter.toLatin1()) + "/" + slug.toStdString() + ".html");
        order.push_back("/one/lyrics/" + slug.toStdString() + "/" + key.toStdString());
    }
    for (const auto& [letter, body] : index)
        write(root + "/one/" + letter + ".html", "<html><body>\n" + body + "</body></html>");
    return order;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::vector<std::string> pages = makeSite(dir.path() + "/site");
    sv::test::FixtureServer server((dir.path() + "/site").toStdString());
    const sv::HttpClient client;
    const QString firstRoot = QString::fromStdString(server.url("/one/"));
    const QString secondRoot = QString::fromStdString(server.url("/two/"));

    // The library: the empty template with one row per song.
    const QString library = dir.path() + "/library.mdb";
    QFile::copy(QStringLiteral(SV_APP_DIR "/configuration/empty.mdb"), library);
    auto connection = std::make_shared<sv::db::Connection>();
    connection->open(library);
    {
        connection->beginTrans();
        sv::db::Recordset rs(connection);
        rs.open(QStringLiteral("Select * from MP3 where 0"));
        for (int i = 0; i < kSongs; ++i) {
            rs.addNew();
            rs.setValue("ID", i + 1);
            rs.setValue("File", QStringLiteral("s%1.mp3").arg(i));
            rs.setValue("Artist", artistName(i));
            rs.setValue("Title", titleName(i));
        }
        rs.update();
        rs.close();
        connection->commitTrans();
    }

    const auto clientPass = [&] {
        std::size_t bytes = 0;
        for (const std::string& p : pages) {
            std::string body;
            client.get(server.url(p), [&body](const char* d, std::size_t n) {
                body.append(d, n);
                return true;
            });
            bytes += body.size();
        }
        return bytes;
    };
    long rss100 = 0, rss1000 = 0;
    const auto oursPass = [&] {
        sv::LyricsFetcher fetcher(sv::LyricsFetcher::httpSource(client, [] { QCoreApplication::processEvents(); }),
                                  firstRoot, secondRoot);
        auto songs = sv::MassLyricsImport::LOAD_LYRICS_SONGS(*connection, QStringLiteral("ROOT"));
        std::size_t stored = 0;
        sv::MassLyricsImport::START_MASS_IMPORT(
            songs, songs.size(), false,
            {.fetch = [&](const QString& a, const QString& t) { return fetcher.ImportLyrics(a, t, false); },
             .store =
                 [&](sv::SongId id, const sv::ArtistTitle& fetchedFor, const QString& lyrics, bool onlyWithoutLyrics) {
                     const auto kept =
                         sv::MassLyricsImport::storeLyrics(connection, id, fetchedFor, lyrics, onlyWithoutLyrics);
                     ++stored;
                     return kept;
                 },
             .stop = [] { return false; },
             .rowDone =
                 [&](std::size_t i) {
                     if (i == 99) rss100 = residentKb();
                     if (i == kSongs - 1) rss1000 = residentKb();
                 }});
        return stored;
    };

    std::vector<double> ours, anchor;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const bool oursNow = (r + k) % 2 == 0;
            const auto t0 = std::chrono::steady_clock::now();
            const std::size_t work = oursNow ? oursPass() : clientPass();
            const double s = seconds(std::chrono::steady_clock::now() - t0);
            (oursNow ? ours : anchor).push_back(s);
            std::printf("round %d %-6s %.3f s (%zu %s)\n", r + 1, oursNow ? "ours" : "client", s, work,
                        oursNow ? "songs stored" : "bytes");
        }
    }
    std::printf("median ours %.3f s, client %.3f s, ours/client %.3f\n", median(ours), median(anchor),
                median(ours) / median(anchor));
    std::printf("resident memory after song 100: %ld kB, after song 1000: %ld kB\n", rss100, rss1000);
    return 0;
}
