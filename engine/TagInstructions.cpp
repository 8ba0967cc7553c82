#include "engine/TagInstructions.h"

#include "engine/Interpreter.h"
#include "engine/ScriptText.h"

namespace sv {

namespace {

bool tagVarValid(const EngineState& s) {
    return s.tagVar >= 0 && s.tagVar < EngineState::kVariableCount;
}

// A delete line names its text from the second column after its second "#" (from its
// second column when it has fewer than two).
QByteArray deletedText(const QByteArray& line) {
    const qsizetype first = ScriptText::firstHash(line);
    const qsizetype second = first > 0 ? ScriptText::findExact(line, "#", first + 1) : 0;
    return ScriptText::midToEnd(line, second + 2);
}

void applyBodyLine(Interpreter& ip, const QByteArray& line, bool substitute) {
    EngineState& s = ip.state();
    if (!tagVarValid(s) || line.isEmpty()) return;
    QByteArray& value = s.vars[s.tagVar];
    if (!substitute) {
        const QByteArray text = deletedText(line);
        if (!text.isEmpty()) value = ScriptText::replaceAll(value, text, {}, ip.maxText());
        ip.chargeWork(value.size());
        return;
    }
    // A substitution line is "prefix=old=new"; a line with fewer than two "=" is no pair
    // and changes nothing.
    const qsizetype first = ScriptText::findExact(line, "=");
    const qsizetype second = first > 0 ? ScriptText::findExact(line, "=", first + 1) : 0;
    if (second == 0) return;
    const QByteArray from = ScriptText::mid(line, first + 1, second - first - 1);
    if (from.isEmpty()) return;
    value = ScriptText::replaceAll(value, from, ScriptText::midToEnd(line, second + 1),
                                   ip.maxText());
    ip.chargeWork(value.size());
}

// Applies the first block that starts with `header` to the selected variable, line by line
// up to `end` (or the last slot); the script position is kept.
void applyBlock(Interpreter& ip, const QByteArray& header, const QByteArray& end,
                bool substitute) {
    EngineState& s = ip.state();
    const int saved = s.scriptPos;
    const int last = ip.scanEnd();  // empty slots after it hold no header and change nothing
    s.scriptPos = 0;
    bool found = false;
    while (s.scriptPos < last) {
        ++s.scriptPos;
        if (ScriptText::contains(s.currentLine(), header)) {
            found = true;
            break;
        }
    }
    while (found && s.scriptPos < last && !s.blockStop) {
        ++s.scriptPos;
        if (ScriptText::contains(s.currentLine(), end)) break;
        applyBodyLine(ip, s.currentLine(), substitute);
    }
    s.scriptPos = saved;
}

}  // namespace

void TagInstructions::run(Interpreter& ip, Op op) {
    EngineState& s = ip.state();
    switch (op) {
    case Op::CheckVariable: {
        const qint64 n = ScriptText::roundEven(ScriptText::numericValue(ip.argument()));
        if (n >= -32768 && n <= 32767) s.tagVar = int(n);
        break;
    }
    case Op::ClearTags:
        if (tagVarValid(s)) {
            s.vars[s.tagVar] = ScriptText::clearTags(s.vars[s.tagVar]);
            ip.chargeWork(s.vars[s.tagVar].size());
        }
        break;
    case Op::StartDeleteTags:
        applyBlock(ip, "#DELETETAGS#", "#ENDDELETETAGS#", false);
        break;
    case Op::StartSubstituteTags:
        applyBlock(ip, "#SUBSTITUTETAGS#", "#ENDSUBSTITUTETAGS#", true);
        break;
    default: break;
    }
}

}  // namespace sv
