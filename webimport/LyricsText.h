#pragma once
// The text work of the lyrics fetcher, with no window and no network: name normalisation,
// the first site's capture of a song page and its clean-up, the second site's names and cut,
// tag removal, and the decoding of a page by its declared character set.

#include <QByteArray>
#include <QString>

namespace sv {

class LyricsText {
public:
    // The first site's form of an artist or title: punctuation and control characters removed
    // (letters, digits, blanks, "[\]^_`" and everything above code 128 stay), trimmed, upper case.
    static QString normaliseName(const QString& name);
    // The first site's song page name: the normalised title without blanks, lower case, ".html".
    static QString songKey(const QString& normalisedTitle);

    // The text of a song page from its first "<BR>" (any case) on: each "<BR>" becomes a line
    // break, the text inside tags is dropped.
    static QString captureSongPage(const QString& page);
    // Shortens runs of line breaks, removes the site's watermark "[ host ]" and the line breaks
    // at both ends (blanks at the ends stay).
    static QString cleanFirstSite(QString text, const QString& host);

    // The second site's names, made in place from the names the first site left: the artist's
    // punctuation becomes "-", the title's is removed; blanks become "-"; lower case.
    static void secondSiteNames(QString& artist, QString& title);
    // The lyrics part of a second-site page: from the "</center>" after "CELLPHONE" to the
    // "<a href=" after it, without tabs, line feeds and tags, trimmed of blanks, with each
    // carriage return made a line break. Empty when the page has no "LYRICS" or cannot be cut.
    static QString cutSecondSite(const QString& page);

    // The text without its tags ("<" up to the next ">"); a text without "<" comes back as it
    // is, and an unclosed "<" stays as text with what follows it.
    static QString STRIP_HTML_TAGS(const QString& text);

    // A page's text: decoded as the character set its header or meta tag declares (UTF-8 or
    // Windows-1252); without a declaration, UTF-8 when the bytes are valid UTF-8, otherwise
    // Windows-1252.
    static QString decodePage(const QByteArray& bytes, const QByteArray& contentType = {});

    static constexpr const char* kLineBreak = "\r\n";
};

}  // namespace sv
