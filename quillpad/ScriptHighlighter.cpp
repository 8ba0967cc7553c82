#include "quillpad/ScriptHighlighter.h"

namespace sv {

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    for (int i = 0; i < ScriptColouring::kGroupCount; ++i)
        formats_[i].setForeground(ScriptColouring::colours()[i]);
}

void ScriptHighlighter::highlightBlock(const QString& text) {
    spans_.clear();
    const int state = ScriptColouring::colourLine(text, previousBlockState(), spans_);
    // Colour 0 is the editor's own black: only the other spans need a format.
    for (const ScriptColouring::Span& s : spans_)
        if (s.colour != 0) setFormat(int(s.start), int(s.length), formats_[s.colour]);
    setCurrentBlockState(state);
}

}  // namespace sv
