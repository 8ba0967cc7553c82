#include "quillpad/ScriptHighlighter.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <climits>

namespace sv {

namespace {

// The state a line hands on, as stored in its user state; -1 for a line never worked out.
int storedState(const QTextBlock& block, int stored, int pendingFlag) {
    const int us = block.userState();
    return us < 0 ? ScriptColouring::kNoSpan : (us & (pendingFlag - 1)) - stored;
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document)
    : QObject(document), document_(document) {
    for (int i = 0; i < ScriptColouring::kGroupCount; ++i)
        formats_[std::size_t(i)].setForeground(ScriptColouring::colours()[std::size_t(i)]);
    connect(document_, &QTextDocument::contentsChange, this, &ScriptHighlighter::onContentsChange);
    rehighlight();
}

ScriptHighlighter::ScriptHighlighter(QPlainTextEdit* view) : ScriptHighlighter(view->document()) {
    view_ = view;
    connect(view_, &QPlainTextEdit::updateRequest, this, &ScriptHighlighter::onViewUpdate);
}

bool ScriptHighlighter::pending(const QTextBlock& block) {
    return block.userState() < 0 || (block.userState() & kPendingFlag) != 0;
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

std::pair<int, int> ScriptHighlighter::shownRange() const {
    if (!view_) return {0, INT_MAX};
    const int top = view_->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int bottom = view_->cursorForPosition(QPoint(0, view_->viewport()->height())).blockNumber();
    return {std::max(0, top - kMargin), bottom + kMargin};
}

int ScriptHighlighter::colourLine(const QTextBlock& block, int state, bool apply) {
    spans_.clear();
    const int handedOn = ScriptColouring::colourLine(block.text(), state, spans_);
    if (!apply) return handedOn;
    ranges_.clear();
    // Colour 0 is the editor's own black: only the other spans need a format. A long line is
    // coloured in its head only (its state is still worked out to its end).
    for (const ScriptColouring::Span& s : spans_) {
        if (s.start >= kColouredChars) break;
        if (s.colour != 0)
            ranges_.append({int(s.start), int(std::min<qsizetype>(s.length, kColouredChars - s.start)),
                            formats_[std::size_t(s.colour)]});
    }
    // A line never coloured has no colours to take away.
    if (!ranges_.isEmpty() || block.userState() != -1) block.layout()->setFormats(ranges_);
    return handedOn;
}

int ScriptHighlighter::colourFrom(QTextBlock block, int end) {
    int state = block.previous().isValid() ? storedState(block.previous(), kStored, kPendingFlag)
                                           : ScriptColouring::kNoSpan;
    const auto [first, last] = shownRange();
    int number = block.isValid() ? block.blockNumber() : 0;
    int reached = block.isValid() ? block.position() : 0;
    while (block.isValid()) {
        const int before = block.userState();
        const bool shown = number >= first && number <= last;
        // Off screen only the state is worked out; the colours come with the view.
        const int handedOn = colourLine(block, state, shown);
        const int stored = (handedOn + kStored) | (shown ? 0 : kPendingFlag);
        block.setUserState(stored);
        reached += block.length();
        // Past the change, stop where a line hands on what it handed on before.
        if (reached > end && before >= 0 && (before & (kPendingFlag - 1)) == handedOn + kStored) break;
        state = handedOn;
        block = block.next();
        ++number;
    }
    return reached;
}

void ScriptHighlighter::onViewUpdate() {
    if (busy_ || !view_) return;
    const auto [first, last] = shownRange();
    QTextBlock block = document_->findBlockByNumber(first);
    int from = -1, to = -1;
    busy_ = true;
    for (int number = first; block.isValid() && number <= last; block = block.next(), ++number) {
        if (!pending(block)) continue;
        const int state = block.previous().isValid() ? storedState(block.previous(), kStored, kPendingFlag)
                                                     : ScriptColouring::kNoSpan;
        const int handedOn = colourLine(block, state, true);
        block.setUserState(handedOn + kStored);
        if (from < 0) from = block.position();
        to = block.position() + block.length();
    }
    busy_ = false;
    if (from >= 0) document_->markContentsDirty(from, to - from);
}

}  // namespace sv
