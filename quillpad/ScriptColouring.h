#pragma once
// The editor's colouring rules: a span runs from a "#" to the next "#" (both included) and
// takes the colour of the word after its opening "#"; a comment runs from "#!--" to "--#";
// the search for the next span goes on after a span's closing "#". The same rules give the
// window caption (the text between the first two "title" words) and the line-break pass that
// puts a line break before a few words of pasted web text.
//
// The colouring works line by line with the state a line hands on to the next (inside a span
// of a given colour, inside a comment, or neither), so an edit recolours only the lines it
// reaches, and the result equals one pass over the whole text.

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <vector>

namespace sv {

class ScriptColouring {
public:
    static constexpr int kGroupCount = 11;
    static constexpr int kUnknownWord = 8;   // a word of no group, and comments
    static constexpr int kNoSpan = -1;       // line state: outside every span
    static constexpr int kInComment = 100;   // line state: inside a comment span

    struct Span {
        qsizetype start = 0;   // 0-based
        qsizetype length = 0;
        int colour = 0;        // index into the colour table
    };

    static const std::array<QColor, kGroupCount>& colours();
    // The colour index of a word (already cut at its end, any letter case): the first group
    // from 1 to 10 that lists it, 8 for other words, 0 for the empty word.
    static int lookUpColour(QStringView word);
    // The word after a span's opening "#" that starts at `pos` ("/" before it is passed over).
    static QStringView wordAt(QStringView text, qsizetype pos);

    // The spans of one line (no line end in it), starting in `state`; returns the state the
    // line hands on. Spans of colour 0 are reported too.
    static int colourLine(QStringView line, int state, std::vector<Span>& spans);
    // The spans of a whole text, "\n", "\r\n" or "\r" between lines, positions in the text.
    static std::vector<Span> colourText(QStringView text);

    // The caption rule: empty unless the text holds two span words "title" (any letter case);
    // then the trimmed text between the closing "#" of the first one and the two characters
    // before the second one's word. A first "title" within the first characters is passed
    // over. Positions count the text as given, line ends included.
    static QString caption(QStringView text);

    // A line break before each "#" that follows other text on its line and whose word (up to
    // the next space or "#"; line ends do not end it) is a break word ("address", "applet").
    // The text keeps its line ends; `lineEnd` is what is inserted.
    static QString insertLineBreaks(const QString& text, QStringView lineEnd = u"\n");

    // Drops leading and trailing characters up to code 32; fewer than two characters left
    // give the empty text.
    static QString trimBlanks(QStringView text);
};

}  // namespace sv
