#pragma once
// Colours the editor's text with the script colouring rules, line by line: Qt recolours only
// the lines an edit reaches and the lines after them whose incoming state changed, so typing
// in a long script stays quick.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <vector>

#include "quillpad/ScriptColouring.h"

namespace sv {

class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    std::array<QTextCharFormat, ScriptColouring::kGroupCount> formats_;
    std::vector<ScriptColouring::Span> spans_;
};

}  // namespace sv
