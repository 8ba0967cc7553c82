/*
 * Splits script text into coloured spans with one line walker that the colouring and the window
 * caption share. The walker takes the state left by the line before, reports each span and each
 * opening word through callbacks, and returns the state for the next line, so lines must be walked
 * in order. Colours come from a word table built at first use. The line-break pass stands apart:
 * it searches the whole text itself and has its own rule for where a word ends.
 */
#include "quillpad/ScriptColouring.h"

#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace sv {

namespace {

// Also sizes the folding buffer in lookUpColour: a longer word added to a group would not be found
// until this grows.
constexpr qsizetype kLongestWord = 17;  // "endsubstitutetags"

// The word groups; a word listed in two groups takes the lower one.
const std::unordered_map<std::u16string_view, int>& wordTable() {
    static const std::unordered_map<std::u16string_view, int> table = [] {
        static const std::u16string_view group1[] = {u"onerror", u"head"};
        static const std::u16string_view group3[] = {u"dt", u"li"};
        static const std::u16string_view group4[] = {u"a", u"c"};
        static const std::u16string_view group5[] = {
            u"rightpagefound", u"endrightpagefound", u"createmovielist", u"endcreatemovielist",
            u"movietitle", u"endmovietitle", u"director", u"enddirector", u"actors",
            u"endactors", u"genre", u"endgenre", u"rating", u"endrating", u"comments",
            u"endcomments", u"plot", u"endplot", u"runtime", u"endruntime", u"year",
            u"endyear", u"country", u"endcountry", u"language", u"endlanguage", u"tagline",
            u"endtagline", u"movieid", u"endmovieid", u"poster", u"endposter", u"producer",
            u"endproducer", u"writer", u"endwriter", u"region", u"endregion", u"edition",
            u"endedition", u"screendvd", u"endscreendvd", u"audiodvd", u"endaudiodvd",
            u"photographer", u"endphotographer", u"studio", u"endstudio", u"mpaa",
            u"endmpaa", u"music", u"endmusic", u"distributor", u"enddistributor",
            u"officialweb", u"endofficialweb", u"deletetags", u"enddeletetags",
            u"substitutetags", u"endsubstitutetags"};
        static const std::u16string_view group6[] = {u"dir", u"dl"};
        static const std::u16string_view group7[] = {u"v"};
        static const std::u16string_view group9[] = {u"dd", u"div"};
        static const std::u16string_view group10[] = {u"m", u"c"};
        // The map's keys are views into these strings, so the array has to be static. Each number
        // has two digits: 7 is listed as "07", and a plain "7" counts as an unknown word.
        static const std::array<std::u16string, 50> numbers = [] {
            std::array<std::u16string, 50> n;
            for (int i = 1; i <= 50; ++i)
                n[i - 1] = {char16_t(u'0' + i / 10), char16_t(u'0' + i % 10)};
            return n;
        }();

        std::unordered_map<std::u16string_view, int> t;
        // emplace leaves an existing key alone, so the order of the calls below decides between
        // groups: "c" is in groups 4 and 10 and stays 4.
        auto add = [&t](int group, const auto& words) {
            for (const auto& w : words) t.emplace(std::u16string_view(w), group);
        };
        add(1, group1);
        add(2, numbers);
        add(3, group3);
        add(4, group4);
        add(5, group5);
        add(6, group6);
        add(7, group7);
        add(9, group9);
        add(10, group10);
        return t;
    }();
    return table;
}

// A tab is not among the ends, so "dd", a tab and "x" make one word, which no group lists.
bool endsWord(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('#') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

// Walks the spans of one line; `open` is told the word of every span that opens on it.
template <bool kColours = true, typename OnSpan, typename OnOpen>
int walkLine(QStringView line, int state, OnSpan&& span, OnOpen&& open) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Tested before the colour states, because kInComment is 100 and would pass state >= 0 as
    // well.
    if (state == ScriptColouring::kInComment) {
        const qsizetype j = line.indexOf(u"--#");
        if (j < 0) {
            span(0, n, ScriptColouring::kUnknownWord);
            return state;
        }
        span(0, j + 3, ScriptColouring::kUnknownWord);
        i = j + 3;
    } else if (state >= 0) {
        const qsizetype j = line.indexOf(QLatin1Char('#'));
        if (j < 0) {
            span(0, n, state);
            return state;
        }
        span(0, j + 1, state);
        i = j + 1;
    }
    while (i < n) {
        const qsizetype p = line.indexOf(QLatin1Char('#'), i);
        if (p < 0) break;
        if (line.mid(p).startsWith(u"#!--")) {
            // The search starts inside the opening sign, so its dashes may serve the end too:
            // "#!--#" is a whole comment of five characters.
            const qsizetype j = line.indexOf(u"--#", p + 1);
            if (j < 0) {
                span(p, n - p, ScriptColouring::kUnknownWord);
                return ScriptColouring::kInComment;
            }
            span(p, j + 3 - p, ScriptColouring::kUnknownWord);
            i = j + 3;
            continue;
        }
        const QStringView word = ScriptColouring::wordAt(line, p + 1);
        // The position is that of the word itself, past a "/" as in wordAt: 1 for "#title#" and 2
        // for "#/title#" at the start of a line.
        open(word, p + 1 + (p + 1 < n && line[p + 1] == QLatin1Char('/') ? 1 : 0));
        // The caption's walk needs the spans' places, not their colours.
        const int colour = kColours ? ScriptColouring::lookUpColour(word) : 0;
        const qsizetype e = line.indexOf(QLatin1Char('#'), p + 1);
        if (e < 0) {
            span(p, n - p, colour);
            // An unclosed span hands its colour on as the state: after "ab #dd x" the next line
            // starts in colour 9. An empty word hands on 0, which still means inside a span.
            return colour;
        }
        span(p, e + 1 - p, colour);
        // A closing "#" does not open another span: in "#a#b#" the first span covers 0 to 2, "b"
        // lies outside, and the "#" at 4 opens a new one.
        i = e + 1;
    }
    return ScriptColouring::kNoSpan;
}

// Calls `line` with each line of the text and its start position; a `line` that returns a bool
// stops the walk by returning false.
template <typename OnLine>
void forEachLine(QStringView text, OnLine&& line) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    // With <= the empty text still gives one empty line, and so does the place after a final line
    // end.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
        if constexpr (std::is_same_v<decltype(line(text, start)), bool>) {
            if (!line(text.mid(start, end - start), start)) break;
        } else {
            line(text.mid(start, end - start), start);
        }
        if (end >= n) break;
        end += (text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n')) ? 2 : 1;
        start = end;
    }
}

}  // namespace

const std::array<QColor, ScriptColouring::kGroupCount>& ScriptColouring::colours() {
    // Indexed by what lookUpColour returns; 8 and 10 are the same blue.
    static const std::array<QColor, kGroupCount> c = {
        QColor(0, 0, 0),     QColor(255, 0, 0),   QColor(178, 34, 34), QColor(210, 105, 30),
        QColor(34, 139, 34), QColor(153, 50, 204), QColor(255, 0, 255), QColor(255, 140, 0),
        QColor(0, 0, 255),   QColor(255, 20, 147), QColor(0, 0, 255)};
    return c;
}

int ScriptColouring::lookUpColour(QStringView word) {
    if (word.isEmpty()) return 0;
    if (word.size() > kLongestWord) return kUnknownWord;
    // Folding into a local buffer avoids building a string for each word. Only A to Z are folded,
    // which is enough because the listed words are ASCII.
    char16_t folded[kLongestWord];
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t c = word[k].unicode();
        folded[k] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    const auto& t = wordTable();
    const auto it = t.find(std::u16string_view(folded, std::size_t(word.size())));
    return it == t.end() ? kUnknownWord : it->second;
}

QStringView ScriptColouring::wordAt(QStringView text, qsizetype pos) {
    const qsizetype n = text.size();
    if (pos < n && text[pos] == QLatin1Char('/')) ++pos;
    qsizetype end = pos;
    while (end < n && !endsWord(text[end])) ++end;
    return pos < n ? text.mid(pos, end - pos) : QStringView();
}

int ScriptColouring::colourLine(QStringView line, int state, std::vector<Span>& spans) {
    // Spans are added to what the vector already holds. An empty line inside a span adds one of
    // length 0, which colourText drops.
    return walkLine(
        line, state,
        [&spans](qsizetype s, qsizetype len, int colour) { spans.push_back({s, len, colour}); },
        [](QStringView, qsizetype) {});
}

std::vector<ScriptColouring::Span> ScriptColouring::colourText(QStringView text) {
    std::vector<Span> all;
    int state = kNoSpan;
    forEachLine(text, [&](QStringView line, qsizetype offset) {
        // Positions within the line become positions in the text by adding the offset. A span over
        // several lines comes out as one piece per line, without the line ends.
        state = walkLine(
            line, state,
            [&](qsizetype s, qsizetype len, int colour) {
                if (len > 0) all.push_back({offset + s, len, colour});
            },
            [](QStringView, qsizetype) {});
    });
    return all;
}

QString ScriptColouring::caption(QStringView text) {
    int countdown = 2;  // the pass starts by emptying the caption
    qsizetype titleStart = 0;
    QString result;
    int state = kNoSpan;
    forEachLine(text, [&](QStringView line, qsizetype offset) {
        state = walkLine<false>(
            line, state, [](qsizetype, qsizetype, int) {},
            [&](QStringView word, qsizetype at) {
                if (word.compare(u"title", Qt::CaseInsensitive) != 0) return;
                const qsizetype s = offset + at + 1;  // 1-based, as the rule counts
                // Further title words on the same line take the count below 0, where neither
                // branch applies, so the result stands.
                --countdown;
                if (countdown == 1) {
                    const qsizetype hash = text.indexOf(QLatin1Char('#'), s - 1);
                    // 1-based position after the closing "#". "#title#" at the very start gives 6
                    // + 1 + 1 = 8 and is accepted; with no closing "#" it is 1, and the count goes
                    // back to 2.
                    titleStart = (hash < 0 ? 0 : hash + 1) + 1;
                    if (titleStart < 8) countdown = 2;
                } else if (countdown == 0 && titleStart < s - 2) {
                    // The two characters left off are the "#" and "/" of a closing "#/title#". In
                    // "#title#Abc#/title#" titleStart is 8 and s is 13, so three characters from
                    // index 7 give "Abc".
                    result = trimBlanks(text.mid(titleStart - 1, s - 2 - titleStart));
                }
            });
        // Past the second title word the caption is settled: the rest of the text is not walked.
        return countdown > 0;
    });
    return result;
}

QString ScriptColouring::trimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32) ++b;
    while (e > b && text[e - 1].unicode() <= 32) --e;
    if (e - b < 2) return {};
    return text.mid(b, e - b).toString();
}

QString ScriptColouring::insertLineBreaks(const QString& text, QStringView lineEnd) {
    static const std::u16string_view kBreakWords[] = {u"address", u"applet"};
    QString out = text;
    qsizetype p = 3;  // 1-based; the search starts at the fourth character
    for (;;) {
        const qsizetype hash = out.indexOf(QLatin1Char('#'), p);  // 0-based, after p
        if (hash < 0) break;
        // As a 0-based index p now lies just past this sign, so every "continue" below moves on to
        // the next one.
        p = hash + 1;
        // Both break words begin with "a": most signs are passed over at once.
        if (hash + 1 >= out.size() || (out[hash + 1].unicode() | 0x20) != u'a') continue;
        bool textBefore = false;
        for (qsizetype k = hash - 1; k >= 0; --k) {
            const QChar c = out[k];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
            textBefore = c != QLatin1Char('\r') && c != QLatin1Char('\n');
            break;
        }
        // A sign that is first on its line, indented or not, gets no break. Running the pass again
        // over its own output therefore adds none before the same sign.
        if (!textBefore) continue;
        qsizetype end = hash + 1;
        while (end < out.size() && out[end] != QLatin1Char(' ') && out[end] != QLatin1Char('#')) ++end;
        // This view points into out and must not be used after the insert below, which may move
        // the text.
        const QStringView word = QStringView(out).mid(hash + 1, end - hash - 1);
        bool isBreakWord = false;
        for (auto w : kBreakWords)
            if (word.compare(QStringView(w), Qt::CaseInsensitive) == 0) isBreakWord = true;
        if (!isBreakWord) continue;
        out.insert(hash, lineEnd);
        // The insert shifts the sign, and p shifts with it: in "see #applet#" the sign moves from
        // 4 to 5 and p from 5 to 6, so it is not found again.
        p += lineEnd.size();
    }
    return out;
}

}  // namespace sv
