#pragma once
// Colours a text document with the script colouring rules, line by line. On every change it
// colours the lines the change reaches and then the following lines only while the state one
// line hands on to the next (inside a span, inside a comment) differs from before, so typing
// in a long script stays quick. The colours go straight into each line's layout, and the
// document is told once about every line recoloured past the change.

#include "quillpad/ScriptColouring.h"

#include <QList>
#include <QObject>
#include <QTextLayout>

#include <array>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace sv {

class ScriptHighlighter : public QObject {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);

    // Colours the whole document again.
    void rehighlight();

private:
    static constexpr int kStored = 2;
    static constexpr int kWholeTextFrom = 4096;  // characters

    void onContentsChange(int from, int removed, int added);
    // Colours from `block` on, at least up to the position `end`; returns the position after
    // the last line coloured.
    int colourFrom(QTextBlock block, int end);

    QTextDocument* document_;
    std::array<QTextCharFormat, ScriptColouring::kGroupCount> formats_;
    std::vector<ScriptColouring::Span> spans_;
    QList<QTextLayout::FormatRange> ranges_;
    bool busy_ = false;
};

}  // namespace sv
