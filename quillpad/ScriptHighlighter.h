#pragma once
// Colours a text document with the script colouring rules, line by line. On every change it
// works out the lines the change reaches and then the following lines only while the state
// one line hands on to the next (inside a span, inside a comment) differs from before, so
// typing in a long script stays quick. The colours go straight into each line's layout.
//
// Given the editor that shows the document, only the lines on screen (and a margin around
// them) are worked out and coloured at once. The states are known for the lines from the top
// of the document down to the lowest line shown so far; the lines below it are worked out
// when they are scrolled into view, and lines above it that were never on screen take their
// colours then. So a long script opens in the time its first screen takes, and a keystroke
// that changes every later line's state (an opened comment) works out no more than the
// screen.

#include "quillpad/ScriptColouring.h"

#include <QList>
#include <QObject>
#include <QTextLayout>

#include <array>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

namespace sv {

class ScriptHighlighter : public QObject {
    Q_OBJECT
public:
    static constexpr int kMargin = 50;  // lines coloured beyond the screen
    // A line is coloured up to this many characters. The text widget lays a line out whole
    // after every keystroke, and a minified page pasted as one line of a megabyte with tens of
    // thousands of spans takes it several times as long as the plain text; a script line is
    // a few dozen characters.
    static constexpr int kColouredChars = 8192;

    // Colours every line of the document.
    explicit ScriptHighlighter(QTextDocument* document);
    // Colours the lines the editor shows, and the others as they come into view.
    explicit ScriptHighlighter(QPlainTextEdit* view);

    // Colours the whole document again (with an editor: the lines it shows).
    void rehighlight();
    // True when the line still waits for its colours (it was never on screen).
    static bool pending(const QTextBlock& block);
    // True when the state the line hands on is worked out.
    static bool known(const QTextBlock& block);

private:
    static constexpr int kStored = 2;         // a line's state is kept moved up by this
    static constexpr int kPendingFlag = 1 << 16;
    static constexpr int kForgotten = -2;     // a line's state, worked out before, is unknown

    void onContentsChange(int from, int removed, int added);
    void onViewUpdate();
    // Works out the lines from `block` on, at least up to the position `end` and no further
    // than the lines shown; returns the position after the last line worked out.
    int colourFrom(QTextBlock block, int end);
    // The state the line hands on; with `apply` its colours go into its layout too.
    int colourLine(const QTextBlock& block, int state, bool apply);
    // Works out the states of the lines before `block` that are not known yet.
    void workOutUpTo(const QTextBlock& block);
    // The block numbers that get their colours now.
    std::pair<int, int> shownRange() const;

    QTextDocument* document_;
    QPlainTextEdit* view_ = nullptr;
    std::array<QTextCharFormat, ScriptColouring::kGroupCount> formats_;
    std::vector<ScriptColouring::Span> spans_;
    QList<QTextLayout::FormatRange> ranges_;
    bool busy_ = false;
};

}  // namespace sv
