#include "engine/TextInstructions.h"

#include "engine/Interpreter.h"
#include "engine/ScriptText.h"

namespace sv {

namespace {

// The variable of the argument's single reference, nothing when it names none or is missing
// (reported as incomplete when `report` is set).
std::optional<int> reference(Interpreter& ip, const QByteArray& arg, bool report) {
    std::optional<int> n;
    ip.singleReference(arg, n, report);
    return n;
}

void put(Interpreter& ip) {
    const QByteArray arg = ip.argument();
    if (const auto n = reference(ip, arg, true))
        ip.setVar(*n, arg.left(ScriptText::firstHash(arg) - 1));
}

void templated(Interpreter& ip, bool toVariable) {
    EngineState& s = ip.state();
    std::optional<int> n;
    QByteArray text;
    if (toVariable) {
        n = reference(ip, ip.argument(), false);
        if (!n) return;
        text = ip.argument(ip.entry().argOffset2);
    } else {
        text = ip.argument();
    }
    text = ScriptText::replacePlaceholders(text, s.vars, ip.maxText());
    if (toVariable) text = ScriptText::replaceAll(text, "#NEWLINE#", "\r\n", ip.maxText());
    const qsizetype onError = ScriptText::find(text, "#ONERROR#=");
    if (onError > 0) {
        text.truncate(onError - 1);
        s.onErrorAction = ScriptText::onErrorSuffix(s.currentLine());
    }
    if (toVariable) {
        ip.setVar(*n, text);
    } else {
        ip.chargeWork(text.size());
        ip.host().addCandidate(ScriptText::decode(text));
    }
}

void computeVar(Interpreter& ip) {
    EngineState& s = ip.state();
    const auto n = reference(ip, ip.argument(), false);
    if (!n) return;
    const double sum = ScriptText::numericValue(s.vars[*n]) +
                       ScriptText::numericValue(ip.argument(ip.entry().argOffset2));
    ip.setVar(*n, ScriptText::formatNumber(sum));
}

struct Cut {
    int target, start, end;  // variables: target, start column, end column or length
};

// The three references of a cut: nothing (after the report) when one is missing, nothing
// (silently) when one names no variable.
std::optional<Cut> cutReferences(Interpreter& ip) {
    const ScriptText::References refs = ScriptText::references(ip.argument(), 3);
    if (refs.complete < 3) {
        ip.report(refs.complete == 0 ? ReportKind::Incomplete : ReportKind::IncompleteLater);
        return std::nullopt;
    }
    if (!refs.numbers[0] || !refs.numbers[1] || !refs.numbers[2]) return std::nullopt;
    return Cut{*refs.numbers[0], *refs.numbers[1], *refs.numbers[2]};
}

// Text of the page line strictly between the columns in variables B and C (everything after
// B when C reads as 0).
void takeWord(Interpreter& ip) {
    EngineState& s = ip.state();
    const auto cut = cutReferences(ip);
    if (!cut) return;
    const auto start = ScriptText::strictNumber(s.vars[cut->start]);
    if (!start) return;
    const double end = ScriptText::numericValue(s.vars[cut->end]);
    const qint64 from = ScriptText::roundEven(*start) + 1;
    if (end == 0) {
        if (from < 1) return;
        ip.setVar(cut->target, ScriptText::midToEnd(s.webLine, from));
        return;
    }
    const qint64 length = ScriptText::roundEven(end - *start - 1);
    if (length < 0) {
        ip.report(ReportKind::NegativeLength);
        return;
    }
    if (from < 1) return;
    ip.setVar(cut->target, ScriptText::mid(s.webLine, from, length));
}

// A number of characters of the page line after the column in variable B.
void takeWordLen(Interpreter& ip) {
    EngineState& s = ip.state();
    const auto cut = cutReferences(ip);
    if (!cut) return;
    const auto start = ScriptText::strictNumber(s.vars[cut->start]);
    const auto length = ScriptText::strictNumber(s.vars[cut->end]);
    if (!start || !length) return;
    const qint64 from = ScriptText::roundEven(*start) + 1;
    const qint64 count = ScriptText::roundEven(*length);
    if (from < 1 || count < 0) return;
    ip.setVar(cut->target, ScriptText::mid(s.webLine, from, count));
}

}  // namespace

void TextInstructions::run(Interpreter& ip, Op op) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    switch (op) {
    case Op::WriteTitleList: templated(ip, false); break;
    case Op::String: templated(ip, true); break;
    case Op::Put: put(ip); break;
    case Op::ComputeVar: computeVar(ip); break;
    case Op::TakeWord: takeWord(ip); break;
    case Op::TakeWordLen: takeWordLen(ip); break;
    case Op::ShowVar:
        if (const auto n = reference(ip, ip.argument(), true)) {
            ip.chargeWork(s.vars[*n].size());
            ip.host().showVariable(ScriptText::decode(s.vars[*n]));
        }
        break;
    case Op::GetTitle:
        if (const auto n = reference(ip, ip.argument(), true))
            ip.setVar(*n, ScriptText::encode(ip.host().searchTitle()));
        break;
    default: break;
    }
}

}  // namespace sv
