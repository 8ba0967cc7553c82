#include "engine/FlowInstructions.h"

#include "engine/Interpreter.h"
#include "engine/ScriptText.h"

namespace sv {

namespace {

struct Condition {
    bool complete = false;  // both references present (reported otherwise)
    bool holds = false;
    bool hasOperator = true;
    bool abandoned = false;  // a reference named no variable and the dialect gives up
};

bool abandons(const Interpreter& ip, const std::optional<int>& a, const std::optional<int>& b) {
    return (!a || !b) && ip.dialect().badConditionAbandons;
}

// The two references of a condition, with the column after the first one's closing "#"
// (where the operator search starts). `complete` is false after the report when one is
// missing; `a` or `b` is nothing when the reference names no variable.
struct Pair {
    bool complete = false;
    std::optional<int> a, b;
    qsizetype operatorFrom = 0;
};

Pair readPair(Interpreter& ip, const QByteArray& arg) {
    Pair p;
    const ScriptText::References refs = ScriptText::references(arg, 2);
    if (refs.complete < 2) {
        ip.report(refs.complete == 0 ? ReportKind::Incomplete : ReportKind::IncompleteLater);
        return p;
    }
    p.complete = true;
    p.a = refs.numbers[0];
    p.b = refs.numbers[1];
    p.operatorFrom = refs.closing[0] + 1;
    return p;
}

// The equal-or-differ test of the loop end and the right-page test: equal when "==" follows
// the first reference, differ otherwise. A reference that names no variable fails the test.
Condition equalOrDiffer(Interpreter& ip) {
    Condition c;
    const QByteArray arg = ip.argument();
    const Pair p = readPair(ip, arg);
    c.complete = p.complete;
    if (!p.complete) return c;
    c.abandoned = abandons(ip, p.a, p.b);
    if (!p.a || !p.b) return c;
    const EngineState& s = ip.state();
    const bool equal = s.vars[*p.a] == s.vars[*p.b];
    c.holds = ScriptText::findExact(arg, "==", p.operatorFrom) > 0 ? equal : !equal;
    return c;
}

Condition ifCondition(Interpreter& ip) {
    Condition c;
    const QByteArray arg = ip.argument();
    const Pair p = readPair(ip, arg);
    c.complete = p.complete;
    if (!p.complete) return c;
    static const char* const operators[] = {"==", "<>", "<<", ">>"};
    int op = -1;
    for (int i = 0; i < 4 && op < 0; ++i)
        if (ScriptText::findExact(arg, operators[i], p.operatorFrom) > 0) op = i;
    if (op < 0) {
        c.hasOperator = false;
        return c;
    }
    c.abandoned = abandons(ip, p.a, p.b);
    if (!p.a || !p.b) return c;  // a reference that names no variable: the block is skipped
    const QByteArray& x = ip.state().vars[*p.a];
    const QByteArray& y = ip.state().vars[*p.b];
    switch (op) {
    case 0: c.holds = x == y; break;
    case 1: c.holds = x != y; break;
    case 2: c.holds = ScriptText::numericValue(x) < ScriptText::numericValue(y); break;
    default: c.holds = ScriptText::numericValue(x) > ScriptText::numericValue(y); break;
    }
    return c;
}

void runIf(Interpreter& ip) {
    const Condition c = ifCondition(ip);
    if (!c.complete || !c.hasOperator || c.abandoned) return;
    EngineState& s = ip.state();
    s.ifExit = false;
    while (s.scriptPos < s.scriptLen && !s.ifExit && !ip.aborted()) {
        ++s.scriptPos;
        if (ScriptText::contains(s.currentLine(), "#ENDIF#")) {
            s.ifExit = true;
            break;
        }
        if (c.holds) ip.dispatch();
    }
}

void runRepeat(Interpreter& ip) {
    EngineState& s = ip.state();
    s.loopExit = false;
    s.loopStart = s.scriptPos + 1;
    while (!s.loopExit && s.scriptPos < s.scriptLen && !ip.aborted()) {
        ++s.scriptPos;
        ip.dispatch();
    }
}

void runWhile(Interpreter& ip) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    const Condition c = equalOrDiffer(ip);
    if (!c.complete || c.abandoned) return;
    // Before any loop started there is no first line to go back to: the test then only
    // ends (rather than sending the run to the script's first, never-run line).
    if (c.holds && s.loopStart >= 1) {
        s.scriptPos = s.loopStart - 1;
        s.loopExit = false;
    } else {
        s.loopExit = true;
    }
}

void runGoto(Interpreter& ip) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    const QByteArray label = QByteArray(":") + ip.argument();
    const int jumpLine = s.scriptPos;
    s.scriptPos = 0;
    do {
        ++s.scriptPos;
        if (ScriptText::contains(s.currentLine(), label)) {
            s.loopExit = true;
            s.ifExit = true;
            return;
        }
    } while (s.scriptPos < ip.scanEnd());  // slots after the last text hold no label
    s.scriptPos = s.scriptLen;
    ip.report(ReportKind::MissingLabel, {},
              ip.dialect().missingLabelShowsJumpLine ? jumpLine : s.scriptPos);
}

}  // namespace

void FlowInstructions::run(Interpreter& ip, Op op) {
    EngineState& s = ip.state();
    switch (op) {
    case Op::If: runIf(ip); break;
    case Op::Repeat: runRepeat(ip); break;
    case Op::While: runWhile(ip); break;
    case Op::Goto: runGoto(ip); break;
    case Op::ConditionRightPage: {
        s.onErrorAction.clear();
        const Condition c = equalOrDiffer(ip);
        if (c.complete && !c.abandoned) s.rightPageFound = c.holds;
        break;
    }
    default: break;
    }
}

}  // namespace sv
