/*
 * Fetches a song's lyrics by following links through one site and, failing that, by building a
 * page name for a second one. ImportLyrics drives both steps, and the order matters: the first
 * site's step rewrites artist and title in place, and the second builds its page name from what is
 * left. Each page request goes through fetch, which joins root and path and refuses an address off
 * the root's site. A page that fails or lacks an expected mark ends that site's attempt with an
 * empty text, not an exception. The root checks work apart from fetching, on the settings' raw
 * text.
 */
#include "webimport/LyricsFetcher.h"

#include "core/Services.h"
#include "core/Settings.h"
#include "engine/net/HttpClient.h"
#include "webimport/LyricsText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <string>

namespace sv {

namespace {

QString withClosingSlash(QString root) {
    if (!root.endsWith(u'/')) root += u'/';
    return root;
}

QString rootFromSettings(const char* key, const char* fallback) {
    const QString root = Settings::option(key);
    return withClosingSlash(root.isEmpty() ? QString::fromLatin1(fallback) : root);
}

bool sameSite(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

// The text between "//" and the path, without the user part: where the port is written.
QString authorityText(const QString& address) {
    const qsizetype start = address.indexOf(QStringLiteral("//"));
    if (start < 0) return QString();
    QString authority = address.mid(start + 2);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) authority.truncate(end);
    return authority.mid(authority.lastIndexOf(u'@') + 1);
}

QString whatIsWrong(const QString& value) {
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("it does not begin with http:// or https://");
    const QString authority = authorityText(value);
    // A port may follow the host (after the closing bracket of an IPv6 address).
    const qsizetype colon = authority.lastIndexOf(u':');
    // In "[::1]" the last colon (2) lies before the bracket (4), so there is no port; in
    // "[::1]:8080" it lies after. Without a bracket lastIndexOf gives -1 and a colon at any
    // position counts.
    if (colon >= 0 && colon > authority.lastIndexOf(u']')) {
        const QString port = authority.mid(colon + 1);
        if (port.isEmpty()) return QStringLiteral("the port after \":\" is empty");
        bool number = false;
        const int n = port.toInt(&number);
        if (!number || n < 1 || n > 65535) return QStringLiteral("its port is not a number from 1 to 65535");
    }
    if (!url.isValid()) return QStringLiteral("it is not a valid web address");
    if (url.host().isEmpty()) return QStringLiteral("it names no host");
    return QString();
}

// The value as a message may show it: a password in the address is not repeated.
QString shownValue(const QString& value) {
    static const QRegularExpression password(QStringLiteral("^([^/]*//[^/?#@:]*:)[^/?#@]*@"));
    QString shown = value;
    return shown.replace(password, QStringLiteral("\\1***@"));
}

}  // namespace

QString LyricsFetcher::rootProblem(const char* key, const QString& value) {
    if (value.isEmpty()) return QString();
    const QString wrong = whatIsWrong(value);
    if (wrong.isEmpty()) return QString();
    // One arg() call fills all five places in a single pass. Chained calls would take a "%20"
    // inside the shown value for a place marker.
    return QStringLiteral("The lyrics site setting %1 (section [%2] of %3) is \"%4\": %5. Set it to a whole web "
                          "address, such as https://lyrics.example:8080/lyrics/.")
        .arg(QString::fromLatin1(key), QString::fromLatin1(Settings::kSection),
             QFileInfo(Settings::filePath()).fileName(), shownValue(value), wrong);
}

QStringList LyricsFetcher::rootProblemsInSettings() {
    QStringList problems;
    for (const char* key : {kFirstRootKey, kSecondRootKey}) {
        const QString problem = rootProblem(key, Settings::option(key));
        if (!problem.isEmpty()) problems << problem;
    }
    return problems;
}

LyricsFetcher::LyricsFetcher(PageSource source, QString firstRoot, QString secondRoot)
    : source_(std::move(source)), firstRoot_(withClosingSlash(std::move(firstRoot))),
      secondRoot_(withClosingSlash(std::move(secondRoot))) {}

QString LyricsFetcher::firstRootFromSettings() { return rootFromSettings(kFirstRootKey, kDefaultFirstRoot); }
QString LyricsFetcher::secondRootFromSettings() { return rootFromSettings(kSecondRootKey, kDefaultSecondRoot); }

// The client is captured by reference and must outlive the returned source; pump is moved into it.
LyricsFetcher::PageSource LyricsFetcher::httpSource(const HttpClient& client, std::function<void()> pump) {
    return [&client, pump = std::move(pump)](const QString& address) {
        LyricsPage page;
        std::string body;
        const HttpResult r = client.get(
            address.toStdString(),
            [&body](const char* data, std::size_t size) {
                body.append(data, size);
                return true;
            },
            [&pump] {
                if (pump) pump();
                return false;  // the fetch under way always runs to its end
            });
        // A completed transfer may still carry an error page, so the status is checked too.
        // Otherwise the text stays empty.
        page.ok = r.ok() && r.status == 200;
        if (page.ok) page.text = LyricsText::decodePage(QByteArray::fromStdString(body), QByteArray::fromStdString(r.contentType));
        return page;
    };
}

// The path is appended, not resolved, which is why the roots need their closing slash. A refused
// address gives a page with ok false, which callers treat like a failed download.
LyricsPage LyricsFetcher::fetch(const QString& root, const QString& path) const {
    const QString address = root + path;
    // A link taken from a page may not lead off the lyrics site (another host, file:, ...).
    if (!source_ || !HttpClient::isAllowedAddress(address.toStdString()) || !sameSite(QUrl(root), QUrl(address)))
        return {};
    return source_(address);
}

QString LyricsFetcher::ImportLyrics(QString artist, QString title, bool showMessages) {
    showNotFound_ = showMessages;
    QString lyrics = LYRICS_FROM_SITE1(artist, title);
    // Lyrics of white space only count as none, so the second site is still asked.
    if (lyrics.trimmed().isEmpty()) {
        if (onSecondSite) onSecondSite();
        lyrics = LYRICS_FROM_SITE2(artist, title);
    }
    showNotFound_ = false;
    return lyrics;
}

QString LyricsFetcher::LYRICS_FROM_SITE1(QString& artist, QString& title) {
    artist = LyricsText::normaliseName(artist);
    title = LyricsText::normaliseName(title);
    // Chooses the message: 0 says nothing (no usable name or no index page), 1 names the artist, 2
    // the title. It rises to 2 before the artist's page is fetched, so a failure there is told as
    // a missing title.
    int fetchStage = 0;
    const auto notFound = [&]() -> QString {
        if (showNotFound_ && fetchStage > 0)
            services().message((fetchStage == 1 ? artist : title) + QString::fromLatin1(kNotFound), MsgButtons::Ok);
        return QString();
    };

    // A name made of punctuation alone, such as "!!!", is empty after normalising and has no
    // letter to pick an index page by.
    if (artist.isEmpty()) return notFound();
    const LyricsPage index = fetch(firstRoot_, artist.left(1).toLower() + QStringLiteral(".html"));
    if (!index.ok) return notFound();
    fetchStage = 1;

    const qsizetype at = index.text.indexOf(artist);
    if (at < 0) return notFound();
    // Steps back from the artist's name to the link around it. The 6 skips href= and its quote:
    // href="b/blueband.html">BLUE BAND gives b/blueband.html.
    const qsizetype href = index.text.left(at + 1).lastIndexOf(QStringLiteral("href="));
    if (href < 0) return notFound();
    const qsizetype linkStart = href + 6;
    const qsizetype linkEnd = index.text.indexOf(QStringLiteral("\">"), linkStart);
    if (linkEnd < 0) return notFound();

    fetchStage = 2;
    const LyricsPage artistPage = fetch(firstRoot_, index.text.mid(linkStart, linkEnd - linkStart));
    if (!artistPage.ok) return notFound();
    const qsizetype lyricsAt = artistPage.text.indexOf(QStringLiteral(" LYRICS"));
    if (lyricsAt < 0) return notFound();
    // Drops all before the heading, so that the song key cannot match a link above it.
    const QString cut = artistPage.text.mid(lyricsAt);

    const QString key = LyricsText::songKey(title);
    const qsizetype keyAt = cut.indexOf(key, 0, Qt::CaseInsensitive);
    if (keyAt < 0) return notFound();
    const qsizetype songHref = cut.left(keyAt + 1).lastIndexOf(QStringLiteral("HREF="), -1, Qt::CaseInsensitive);
    // The nine characters are HREF=, its quote and the first three of the link:
    // HREF="../b/blueskies.html gives b/blueskies.html. A start beyond the key is refused, as it
    // would cut into the key or give mid() a negative length, which means "to the end".
    if (songHref < 0 || songHref + 9 > keyAt) return notFound();
    const qsizetype songStart = songHref + 9;
    const LyricsPage song = fetch(firstRoot_, cut.mid(songStart, keyAt + key.size() - songStart));
    if (!song.ok) return notFound();

    // A song page without a line break tag gives an empty text here and no message; ImportLyrics
    // then turns to the second site.
    return LyricsText::cleanFirstSite(LyricsText::captureSongPage(song.text), QUrl(firstRoot_).host());
}

// "BLUE BAND" and "BLUE SKIES" ask for "blue-band-blue-skies-lyrics.html". Failures are silent
// here, whatever showMessages was.
QString LyricsFetcher::LYRICS_FROM_SITE2(QString& artist, QString& title) {
    LyricsText::secondSiteNames(artist, title);
    const LyricsPage page = fetch(secondRoot_, artist + u'-' + title + QStringLiteral("-lyrics.html"));
    if (!page.ok) return QString();
    return LyricsText::cutSecondSite(page.text);
}

}  // namespace sv
