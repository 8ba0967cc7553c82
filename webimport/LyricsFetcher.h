#pragma once
// The lyrics fetcher without its window: asks the first lyrics site (letter index page, the
// artist's page, the song's page) and, when that gives nothing, the second site (one page
// named after artist and title), and returns the cleaned lyrics or an empty text.
//
// Pages come from a PageSource, so tests serve saved pages and the program uses the HTTP
// client. Only a page answered with status 200 counts; every address the fetcher follows is
// built on a site's root and must stay on that root's scheme, host and port.

#include <QString>
#include <QStringList>

#include <functional>

namespace sv {

class HttpClient;

struct LyricsPage {
    bool ok = false;  // answered with status 200
    QString text;     // decoded by its declared character set
};

class LyricsFetcher {
public:
    using PageSource = std::function<LyricsPage(const QString& address)>;

    // Each root is a web address ending in "/" (one is added when missing).
    LyricsFetcher(PageSource source, QString firstRoot, QString secondRoot);

    // The cleaned lyrics, or an empty text when neither site gave any. The names are taken by
    // value. With showMessages the first site's "... Was Not Found" messages appear.
    QString ImportLyrics(QString artist, QString title, bool showMessages);

    // Each site changes the names in place, as the second site takes them from the first.
    QString LYRICS_FROM_SITE1(QString& artist, QString& title);
    QString LYRICS_FROM_SITE2(QString& artist, QString& title);

    // Called just before the second site is asked (the window changes its caption).
    std::function<void()> onSecondSite;

    // The roots of the settings store's "FirstLyricsSiteRoot" and "SecondLyricsSiteRoot"
    // ([Options]), or the defaults.
    static QString firstRootFromSettings();
    static QString secondRootFromSettings();
    // What is wrong with the root a settings value names (an empty value stands for the
    // default, which is right), as one sentence naming the setting and the value; an empty
    // text when the root can be used. A root that is not an http or https address with a
    // host, or whose port is empty, out of range or not a number, cannot.
    static QString rootProblem(const char* key, const QString& value);
    // The problems of both settings roots, first then second.
    static QStringList rootProblemsInSettings();
    // A page source over the HTTP client; pump runs while each page is fetched.
    static PageSource httpSource(const HttpClient& client, std::function<void()> pump);

    static constexpr const char* kFirstRootKey = "FirstLyricsSiteRoot";
    static constexpr const char* kSecondRootKey = "SecondLyricsSiteRoot";
    static constexpr const char* kDefaultFirstRoot = "https://lyrics-index.sonavelle.example/lyrics/";
    static constexpr const char* kDefaultSecondRoot = "https://lyrics-pages.sonavelle.example/";
    static constexpr const char* kNotFound = " Was Not Found";

private:
    // The page at root + path, when that address stays on the root's site.
    LyricsPage fetch(const QString& root, const QString& path) const;

    PageSource source_;
    QString firstRoot_;
    QString secondRoot_;
    bool showNotFound_ = false;
};

}  // namespace sv
