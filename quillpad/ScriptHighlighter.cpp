#include "quillpad/ScriptHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace sv {

ScriptHighlighter::ScriptHighlighter(QTextDocument* document)
    : QObject(document), document_(document) {
    for (int i = 0; i < ScriptColouring::kGroupCount; ++i)
        formats_[i].setForeground(ScriptColouring::colours()[i]);
    connect(document_, &QTextDocument::contentsChange, this, &ScriptHighlighter::onContentsChange);
    rehighlight();
}

void ScriptHighlighter::rehighlight() {
    if (busy_) return;
    busy_ = true;
    const int end = colourFrom(document_->begin(), document_->characterCount());
    busy_ = false;
    document_->markContentsDirty(0, end);
}

void ScriptHighlighter::onContentsChange(int from, int removed, int added) {
    if (busy_) return;
    busy_ = true;
    const int changeEnd = from + added;
    const int end = colourFrom(document_->findBlock(from), changeEnd);
    busy_ = false;
    // Lines past the change changed colour only: their layouts must be drawn again.
    if (end > changeEnd) document_->markContentsDirty(changeEnd, end - changeEnd);
}

int ScriptHighlighter::colourFrom(QTextBlock block, int end) {
    // A line's user state holds the state it hands on, moved up by kStored so that a line
    // never coloured (-1) is told apart.
    int state = ScriptColouring::kNoSpan;
    if (block.previous().isValid() && block.previous().userState() >= kStored)
        state = block.previous().userState() - kStored;
    int reached = block.isValid() ? block.position() : 0;
    // A long stretch reads its lines out of one copy of the text instead of one copy a line.
    const QString whole = end - reached > kWholeTextFrom ? document_->toRawText() : QString();
    while (block.isValid()) {
        spans_.clear();
        ranges_.clear();
        const int length = block.length() - 1;
        const QString own = whole.isEmpty() ? block.text() : QString();
        const QStringView line = whole.isEmpty() ? QStringView(own) : QStringView(whole).mid(reached, length);
        const int handedOn = ScriptColouring::colourLine(line, state, spans_);
        // Colour 0 is the editor's own black: only the other spans need a format.
        for (const ScriptColouring::Span& s : spans_)
            if (s.colour != 0) ranges_.append({int(s.start), int(s.length), formats_[std::size_t(s.colour)]});
        const int before = block.userState();
        // A line never coloured has no colours to take away.
        if (!ranges_.isEmpty() || before != -1) block.layout()->setFormats(ranges_);
        block.setUserState(handedOn + kStored);
        reached += block.length();
        // Past the change, stop where a line hands on what it handed on before.
        if (reached > end && before == handedOn + kStored) break;
        state = handedOn;
        block = block.next();
    }
    return reached;
}

}  // namespace sv
