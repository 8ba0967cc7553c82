#include "quillpad/ScriptHighlighter.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <climits>

namespace sv {

namespace {

// The state a line hands on, as stored in its user state (the line's state must be known).
int storedState(const QTextBlock& block, int stored, int pendingFlag) {
    return (block.userState() & (pendingFlag - 1)) - stored;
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

bool ScriptHighlighter::known(const QTextBlock& block) { return block.userState() >= 0; }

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
    // The editor scrolls by lines and its scroll bar holds the top line; every line of the
    // document is at least one line on screen, so the lines that fit the view bound the lines
    // shown. Nothing is laid out to find them (a change is seen before the layout is).
    const QTextBlock topBlock = document_->findBlockByLineNumber(view_->verticalScrollBar()->value());
    const int top = topBlock.isValid() ? topBlock.blockNumber() : document_->blockCount() - 1;
    const int lines = view_->viewport()->height() / std::max(1, view_->fontMetrics().lineSpacing()) + 1;
    return {std::max(0, top - kMargin), top + lines + kMargin};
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
    // A line never coloured (a new line) has no colours to take away.
    if (!ranges_.isEmpty() || block.userState() != -1) block.layout()->setFormats(ranges_);
    // A long line keeps its shaped text between layouts: without it the text widget shapes
    // the whole line again to place the cursor and again to paint it, after every keystroke
    // (on a megabyte line each takes as long as the layout itself).
    if (block.length() > kColouredChars) block.layout()->setCacheEnabled(true);
    return handedOn;
}

int ScriptHighlighter::colourFrom(QTextBlock block, int end) {
    if (!block.isValid()) return 0;
    // Past the lowest line worked out, the lines stay unknown until they are shown.
    if (block.previous().isValid() && !known(block.previous())) return block.position();
    int state = block.previous().isValid() ? storedState(block.previous(), kStored, kPendingFlag)
                                           : ScriptColouring::kNoSpan;
    const auto [first, last] = shownRange();
    int number = block.blockNumber();
    int reached = block.position();
    while (block.isValid()) {
        const int before = block.userState();
        // Below the change, a line never worked out begins the lines still unknown.
        if (reached > end && before < 0) break;
        if (number > last) {
            // Below the lines shown the states are worked out when they are scrolled to: the
            // lines down to the first one still unknown below the change forget theirs.
            for (int at = reached; block.isValid() && !(at > end && !known(block)); block = block.next()) {
                at += block.length();
                // Coloured before, it may hold colours to take away when it is coloured again.
                block.setUserState(block.userState() == -1 ? -1 : kForgotten);
            }
            break;
        }
        const bool shown = number >= first;
        // Off screen only the state is worked out; the colours come with the view.
        const int handedOn = colourLine(block, state, shown);
        block.setUserState((handedOn + kStored) | (shown ? 0 : kPendingFlag));
        reached += block.length();
        // Past the change, stop where a line hands on what it handed on before.
        if (reached > end && before >= 0 && (before & (kPendingFlag - 1)) == handedOn + kStored) break;
        state = handedOn;
        block = block.next();
        ++number;
    }
    return reached;
}

void ScriptHighlighter::workOutUpTo(const QTextBlock& block) {
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || known(previous)) return;
    // The known lines are the top of the document: find the first unknown one.
    int low = 0, high = previous.blockNumber();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (known(document_->findBlockByNumber(middle)))
            low = middle + 1;
        else
            high = middle;
    }
    QTextBlock b = document_->findBlockByNumber(low);
    int state = low > 0 ? storedState(b.previous(), kStored, kPendingFlag) : ScriptColouring::kNoSpan;
    for (; b.isValid() && b != block; b = b.next()) {
        state = colourLine(b, state, false);
        b.setUserState((state + kStored) | kPendingFlag);
    }
}

void ScriptHighlighter::onViewUpdate() {
    if (busy_ || !view_) return;
    const auto [first, last] = shownRange();
    QTextBlock block = document_->findBlockByNumber(first);
    if (!block.isValid()) return;
    int from = -1, to = -1;
    busy_ = true;
    workOutUpTo(block);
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
