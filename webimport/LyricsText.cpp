#include "webimport/LyricsText.h"

#include "engine/ScriptText.h"

#include <QRegularExpression>

namespace sv {

namespace {

const QString kBreak = QString::fromLatin1(LyricsText::kLineBreak);

// Codes 0 to 47 but the blank, 58 to 64 and 123 to 128. 128 is the euro sign's byte in
// Windows-1252, so a name decoded from that code page and one read as Unicode (U+20AC) give
// the lyrics sites the same name.
bool isNamePunctuation(QChar c) {
    const char16_t u = c.unicode();
    if (u < 48) return u != 32;
    if (u >= 58 && u <= 64) return true;
    if (u >= 123 && u <= 128) return true;
    return u == 0x20AC;
}

// Blanks only, as the lyrics sites' names and texts are trimmed.
QString trimBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ') ++from;
    while (to > from && text.at(to - 1) == u' ') --to;
    return text.mid(from, to - from);
}

}  // namespace

QString LyricsText::normaliseName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (!isNamePunctuation(c)) kept += c;
    }
    return trimBlanks(kept).toUpper();
}

QString LyricsText::songKey(const QString& normalisedTitle) {
    QString key = normalisedTitle;
    key.remove(u' ');
    return key.toLower() + QStringLiteral(".html");
}

QString LyricsText::captureSongPage(const QString& page) {
    QString captured;
    bool inTag = false;
    bool closeSeen = false;
    bool capturing = false;
    const qsizetype n = page.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = page.at(i);
        if (closeSeen) {
            closeSeen = false;
            inTag = false;
        }
        if (c == u'<') {
            inTag = true;
            if (i + 3 < n && page.at(i + 1).toUpper() == u'B' && page.at(i + 2).toUpper() == u'R' &&
                page.at(i + 3) == u'>') {
                capturing = true;
                captured += kBreak;
            }
        } else if (c == u'>') {
            closeSeen = true;
        }
        if (!inTag && capturing) captured += c;
    }
    return captured;
}

QString LyricsText::cleanFirstSite(QString text, const QString& host) {
    text.replace(kBreak + kBreak, kBreak);
    text.replace(kBreak + kBreak + kBreak, kBreak + kBreak);
    text.replace(kBreak + kBreak + kBreak, kBreak + kBreak);
    text.remove(QStringLiteral("[ ") + host + QStringLiteral(" ]"));
    while (text.startsWith(kBreak)) text.remove(0, kBreak.size());
    while (text.endsWith(kBreak)) text.chop(kBreak.size());
    return text;
}

void LyricsText::secondSiteNames(QString& artist, QString& title) {
    QString a;
    QString t;
    for (const QChar c : artist) a += isNamePunctuation(c) ? QChar(u'-') : c;
    for (const QChar c : title) {
        if (!isNamePunctuation(c)) t += c;
    }
    a.replace(u' ', u'-');
    artist = trimBlanks(a).toLower();
    t.replace(u' ', u'-');
    title = t.toLower();
}

QString LyricsText::cutSecondSite(const QString& page) {
    if (!page.contains(QStringLiteral("LYRICS"))) return QString();
    const qsizetype phone = page.indexOf(QStringLiteral("CELLPHONE"));
    const qsizetype start = phone < 0 ? -1 : page.indexOf(QStringLiteral("</center>"), phone);
    const qsizetype end = start < 0 ? -1 : page.indexOf(QStringLiteral("<a href="), start);
    // A page that cannot be cut is not a lyrics page: nothing rather than the whole page.
    if (end < 0) return QString();
    QString text = page.mid(start, end - start);
    text.remove(u'\t');
    text.remove(u'\n');
    text = trimBlanks(STRIP_HTML_TAGS(text));
    text.replace(u'\r', kBreak);
    return text;
}

QString LyricsText::STRIP_HTML_TAGS(const QString& text) {
    // The engine's tag remover: any length, and an unclosed "<" with what follows it stays as
    // text rather than losing the text before it.
    if (!text.contains(u'<')) return text;
    return QString::fromUtf8(ScriptText::clearTags(text.toUtf8()));
}

QString LyricsText::decodePage(const QByteArray& bytes, const QByteArray& contentType) {
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString declared;
    QRegularExpressionMatch m = charsetPattern.match(QString::fromLatin1(contentType));
    if (!m.hasMatch()) m = charsetPattern.match(QString::fromLatin1(bytes.left(4096)));
    if (m.hasMatch()) declared = m.captured(1).toLower();
    if (declared == u"utf-8" || declared == u"utf8") return QString::fromUtf8(bytes);
    if (declared == u"windows-1252" || declared == u"iso-8859-1" || declared == u"latin1" ||
        declared == u"us-ascii" || declared == u"cp1252") {
        return ScriptText::fromCp1252(bytes);
    }
    return ScriptText::decode(bytes);
}

}  // namespace sv
