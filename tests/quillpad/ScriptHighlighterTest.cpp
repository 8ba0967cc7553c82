// The script colouring in an editor: edits recolour what they reach as one pass over the whole
// script would, a long line is coloured in its head only, and lines off screen take their
// colours when scrolled to.

#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptHighlighter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sv;

namespace {

// The colour of every character as the document's line layouts hold it (-1 where none, line
// ends left out), to compare with one colouring pass over the whole text.
std::vector<int> documentColours(QTextDocument& doc) {
    std::vector<int> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        std::vector<int> line(std::size_t(b.length() - 1), -1);
        for (const QTextLayout::FormatRange& r : b.layout()->formats()) {
            int colour = -1;
            for (int i = 0; i < ScriptColouring::kGroupCount; ++i)
                if (ScriptColouring::colours()[std::size_t(i)] == r.format.foreground().color()) colour = i;
            if (colour == 10) colour = 8;  // the same blue
            for (int k = r.start; k < r.start + r.length && k < int(line.size()); ++k) line[std::size_t(k)] = colour;
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<int> passColours(const QString& text) {
    std::vector<int> c(std::size_t(text.size()), -1);
    for (const auto& s : ScriptColouring::colourText(text))
        for (qsizetype i = s.start; i < s.start + s.length; ++i) c[std::size_t(i)] = s.colour == 0 ? -1 : (s.colour == 10 ? 8 : s.colour);
    std::vector<int> out;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != QLatin1Char('\n')) out.push_back(c[std::size_t(i)]);
    return out;
}

}  // namespace

TEST(ScriptHighlighter, EditsRecolourTheLinesTheyReachAsOnePassWould) {
    QPlainTextEdit edit;
    ScriptHighlighter highlighter(edit.document());
    QString text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("#PUT#=x#%1#\nplain %1 #FIND#=<a>#02#\n").arg(i % 50, 2, 10, QLatin1Char('0'));
    edit.setPlainText(text);
    EXPECT_EQ(documentColours(*edit.document()), passColours(edit.toPlainText()));
    struct Edit { int at; const char* insert; int remove; };
    const Edit edits[] = {
        {0, "#!-- opened and never closed ", 0},  // every later line turns into the comment
        {0, "", 29},                               // and back
        {40, "#", 0},                              // a lone sign opens a span over line ends
        {40, "", 1},
        {500, "x --# y", 0},
    };
    for (const Edit& e : edits) {
        QTextCursor c(edit.document());
        c.setPosition(e.at);
        c.setPosition(e.at + e.remove, QTextCursor::KeepAnchor);
        c.insertText(QString::fromLatin1(e.insert));
        EXPECT_EQ(documentColours(*edit.document()), passColours(edit.toPlainText())) << e.insert;
    }
}

// A megabyte line of spans (a minified page pasted in) is coloured in its head only: the text
// widget lays the whole line out again after every keystroke, and tens of thousands of colour
// ranges would multiply that. The state it hands on is still worked out to its end.
TEST(ScriptHighlighter, ALongLineIsColouredInItsHeadOnly) {
    QString line;
    for (int i = 0; line.size() < 300'000; ++i) line += QStringLiteral("#PUT#abc#05#x");
    QPlainTextEdit edit;
    ScriptHighlighter h(edit.document());
    edit.setPlainText(line + QStringLiteral("#DIRECTOR\n#FIND#"));
    QTextDocument& doc = *edit.document();
    const QList<QTextLayout::FormatRange> formats = doc.firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_LE(formats.back().start + formats.back().length, ScriptHighlighter::kColouredChars);
    EXPECT_GE(formats.back().start + formats.back().length, ScriptHighlighter::kColouredChars - 13);
    // The open "#DIRECTOR" span at the line's end colours the next line's start.
    const QList<QTextLayout::FormatRange> next = doc.lastBlock().layout()->formats();
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(next.front().start, 0);
    EXPECT_EQ(next.front().format.foreground().color(), ScriptColouring::colours()[5]);
    // A keystroke in the line keeps the bound.
    QTextCursor c(&doc);
    c.setPosition(100);
    c.insertText(QStringLiteral("#"));
    const QList<QTextLayout::FormatRange> after = doc.firstBlock().layout()->formats();
    EXPECT_LE(after.back().start + after.back().length, ScriptHighlighter::kColouredChars);
}

TEST(ScriptHighlighter, LinesOffScreenTakeTheirColoursWhenScrolledIntoView) {
    QPlainTextEdit edit;
    edit.resize(600, 400);
    ScriptHighlighter highlighter(&edit);
    edit.show();
    QString text = QStringLiteral("#!-- a comment over\n");
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("#PUT#=x#%1#\n").arg(i % 50, 2, 10, QLatin1Char('0'));
    text += QStringLiteral("--# #DIRECTOR#\n");
    edit.setPlainText(text);
    QApplication::processEvents();
    QTextBlock last = edit.document()->lastBlock().previous();
    EXPECT_TRUE(ScriptHighlighter::pending(last));
    EXPECT_FALSE(ScriptHighlighter::pending(edit.document()->firstBlock()));
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(ScriptHighlighter::pending(last));
    // Seen now, the last lines carry what one pass over the whole text gives them.
    const std::vector<int> all = passColours(edit.toPlainText());
    const std::vector<int> shown = documentColours(*edit.document());
    const std::size_t tail = std::size_t(last.length() - 1);
    EXPECT_EQ(std::vector<int>(shown.end() - tail, shown.end()), std::vector<int>(all.end() - tail, all.end()));
}

// In an editor only the lines shown are worked out: edits that change every later line's
// state (a comment opened and closed, a span opened over line ends), wherever the view
// stands, leave every coloured line as one pass over the whole text colours it, and lines
// scrolled to later take those colours too.
TEST(ScriptHighlighter, EditsInAnEditorAgreeWithOnePassWhereverItIsScrolled) {
    QPlainTextEdit edit;
    edit.resize(600, 400);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    ScriptHighlighter highlighter(&edit);
    edit.show();
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("#PUT#=x#%1#\nplain %1 #FIND#=<a>\nwords only\n").arg(i % 50, 2, 10, QLatin1Char('0'));
    edit.setPlainText(text);
    QScrollBar& bar = *edit.verticalScrollBar();
    // Every line that holds colours holds those of one pass.
    auto agree = [&](const char* step) {
        QApplication::processEvents();
        const std::vector<int> all = passColours(edit.toPlainText());
        const std::vector<int> shown = documentColours(*edit.document());
        std::size_t at = 0;
        int coloured = 0;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
            const std::size_t n = std::size_t(b.length() - 1);
            if (!ScriptHighlighter::pending(b)) {
                ++coloured;
                ASSERT_EQ(std::vector<int>(shown.begin() + long(at), shown.begin() + long(at + n)),
                          std::vector<int>(all.begin() + long(at), all.begin() + long(at + n)))
                    << step << ", line " << b.blockNumber() + 1;
            }
            at += n;
        }
        // The lines on screen are coloured.
        const QTextBlock top = edit.cursorForPosition(QPoint(0, 0)).block();
        EXPECT_FALSE(ScriptHighlighter::pending(top)) << step;
        EXPECT_GT(coloured, 0) << step;
    };
    agree("loaded");
    EXPECT_TRUE(ScriptHighlighter::pending(edit.document()->lastBlock()));
    struct Step { int scrollTo; int line; const char* insert; int remove; };
    const Step steps[] = {
        {-1, 3, "#!-- opened ", 0},       // every later line turns into the comment
        {1000, 0, nullptr, 0},             // seen further down, the lines are in it
        {0, 3, "", 12},                    // closed again while the view stands at the top
        {1000, 0, nullptr, 0},             // and the lines further down are out of it again
        {2000, 0, nullptr, 0},
        {2000, 2010, "#", 0},              // a lone sign on screen far down
        {-1, 2500, "#DIRECTOR", 0},        // a span opened below the screen
        {3000, 0, nullptr, 0},
        {0, 0, "#!--x--#\n\n", 0},         // new lines at the top
        {-1, 1, "", 1},                    // one of them taken away
        {2999, 0, nullptr, 0},
    };
    for (const Step& s : steps) {
        if (s.scrollTo >= 0) bar.setValue(std::min(s.scrollTo, bar.maximum()));
        if (s.insert) {
            QTextCursor c(edit.document()->findBlockByNumber(s.line));
            c.setPosition(c.position() + s.remove, QTextCursor::KeepAnchor);
            c.insertText(QString::fromLatin1(s.insert));
        }
        agree(s.insert ? s.insert : "scrolled");
    }
}
