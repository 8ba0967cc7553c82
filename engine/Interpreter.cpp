/*
 * Runs a script section against the main page. A section's lines go one at a time to the
 * dispatcher, which finds the keyword and hands the line to its instruction group; the groups call
 * back for arguments, references, variable writes and reports, and block instructions dispatch
 * their inner lines again. Position and stop flags sit in the shared state, so an instruction
 * steers the run by changing them. An abort holds until the next beginRun, which also restarts the
 * work counters.
 */
#include "engine/Interpreter.h"

#include "core/Error.h"
#include "engine/FieldInstructions.h"
#include "engine/FlowInstructions.h"
#include "engine/PageInstructions.h"
#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "engine/TagInstructions.h"
#include "engine/TextInstructions.h"

#include <QDir>

#include <algorithm>

namespace sv {

namespace {

// Instructions outside this list get their argument uncut even when the dialect sets
// argumentEndsAtOnError.
bool takesTextArgument(Op op) {
    switch (op) {
    case Op::Find: case Op::FindLine: case Op::Put: case Op::String: case Op::While:
    case Op::ConditionRightPage: case Op::TakeWord: case Op::TakeWordLen: case Op::WriteTitleList:
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace {

// Folds ASCII letters only and keeps the length, so a column found in the folded line is also
// valid in the original.
QByteArray fold(const QByteArray& text) {
    QByteArray out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Counts one level of instructions running inside instructions.
class DepthGuard {
public:
    // Holds the counter by reference, so every return path out of dispatch, the too-deep one
    // included, gives its level back.
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

Interpreter::Interpreter(const Dialect& dialect, EngineHost& host, PageDownloader& downloader,
                         EngineConfig config)
    : dialect_(dialect), host_(host), downloader_(downloader), config_(std::move(config)) {
    // Kept parallel to dialect_.keywords: dispatch uses one index for both, so neither may be
    // reordered alone.
    for (const KeywordEntry& k : dialect_.keywords) foldedKeywords_.push_back(fold(k.keyword));
}

QString Interpreter::pagePath(const QString& fileName) const {
    return QDir(config_.tempDir).filePath(fileName);
}

// An abort flag left from the previous run would make dispatch return at once. The variables are
// left as they are.
void Interpreter::beginRun() {
    dispatched_ = 0;
    copied_ = 0;
    depth_ = 0;
    aborted_ = false;
    current_ = nullptr;
    noteLastUsed();
}

// Must run again whenever the script lines change, as label scans end at the last slot with text.
// An empty script gives 0.
void Interpreter::noteLastUsed() {
    int last = std::min<int>(int(state_.scriptLines.size()) - 1, EngineState::kLastSlot);
    while (last > 0 && state_.scriptLines[last].isEmpty()) --last;
    lastUsed_ = std::max(last, 0);
}

// The slots are emptied before loading, so a failed load shows its error and leaves an empty
// script, not the previous one.
bool Interpreter::loadScript(const QString& path) {
    state_.scriptLines.assign(EngineState::kSlotCount, QByteArray());
    state_.scriptPos = 0;
    state_.scriptLen = EngineState::kLastSlot;
    state_.webFile = EngineState::kMainPage;
    state_.loopStart = 0;
    try {
        state_.scriptLines = ScriptFile::load(path);
    } catch (const Error& e) {
        generalError(e.number(), QString::fromStdString(e.description()));
        noteLastUsed();
        return false;
    }
    noteLastUsed();
    return true;
}

void Interpreter::setScriptLines(std::vector<QByteArray> lines) {
    // Pads or cuts to the full slot count, because currentLine checks its index against that count
    // and not against the vector's size.
    lines.resize(EngineState::kSlotCount);
    state_.scriptLines = std::move(lines);
    state_.scriptPos = 0;
    state_.scriptLen = EngineState::kLastSlot;
    state_.loopStart = 0;
    noteLastUsed();
}

// Slot 0 is never examined, since the position advances before each look. The end marker raises
// blockStop, which ends both loops, so just the first matching section runs. The lines run even if
// the page did not open; the caller learns that from the result.
bool Interpreter::executeSection(const SectionMarkers& markers) {
    EngineState& s = state_;
    s.scriptPos = 0;
    const bool opened = pages_.open(EngineState::kMainPage, pagePath(QStringLiteral("html1.txt")));
    s.webCursor = "0";
    s.blockStop = false;
    while (s.scriptPos < s.scriptLen && !s.blockStop && !aborted_) {
        ++s.scriptPos;
        if (!ScriptText::contains(s.currentLine(), markers.start)) continue;
        while (s.scriptPos < s.scriptLen && !s.blockStop && !aborted_) {
            ++s.scriptPos;
            if (ScriptText::contains(s.currentLine(), markers.end)) {
                s.blockStop = true;
                break;
            }
            dispatch();
        }
    }
    pages_.close(EngineState::kMainPage);
    s.scriptPos = 0;
    return opened;
}

void Interpreter::dispatch() {
    if (aborted_) return;
    host_.pumpEvents();
    host_.beforeLine(state_.scriptPos, state_.currentLine());
    // A requested stop ends the run without a box, raising all three flags so that enclosing
    // blocks and loops unwind too.
    if (host_.stopRequested()) {
        aborted_ = true;
        applyStops(kStopAll);
        return;
    }
    // Empty lines count as well. With a limit of 3, the fourth call aborts.
    if (++dispatched_ > config_.limits.maxDispatchedLines) {
        abortRun(ReportKind::RunTooLong);
        return;
    }
    DepthGuard guard(depth_);
    if (depth_ > config_.limits.maxNestingDepth) {
        abortRun(ReportKind::NestedTooDeep);
        return;
    }
    const EngineState& s = state_;
    if (s.scriptPos < 0 || s.scriptPos >= EngineState::kSlotCount) return;
    const QByteArray line = fold(s.currentLine());
    if (line.isEmpty()) {
        state_.keywordPos = "0";
        return;
    }
    // Table order decides, not the position in the line. A keyword that contains another must
    // therefore stand earlier in the table, or the shorter one would take its lines.
    for (std::size_t i = 0; i < foldedKeywords_.size(); ++i) {
        const qsizetype at = line.indexOf(foldedKeywords_[i]);
        if (at >= 0) {
            // Columns count from 1, which leaves "0" to mean that no keyword was found.
            state_.keywordPos = QByteArray::number(at + 1);
            keywordColumn_ = at + 1;
            run(dialect_.keywords[i]);
            return;
        }
    }
    state_.keywordPos = "0";
}

void Interpreter::run(const KeywordEntry& entry) {
    // A block instruction dispatches its inner lines through here, replacing both values;
    // restoring them lets the outer one report and read arguments as itself again.
    const KeywordEntry* outer = current_;
    const qsizetype outerColumn = keywordColumn_;
    current_ = &entry;
    switch (entry.op) {
    case Op::FindLine:
    case Op::Find:
    case Op::ReadNextLine:
    case Op::ResetCursor:
    case Op::SetCursor:
    case Op::ComputeCursor:
    case Op::PutCursor:
    case Op::LoadCursor:
    case Op::StartReadWeb:
    case Op::RestoreWeb:
    case Op::OpenNewWeb:
        PageInstructions::run(*this, entry.op);
        break;
    case Op::WriteTitleList:
    case Op::ShowVar:
    case Op::TakeWord:
    case Op::TakeWordLen:
    case Op::Put:
    case Op::String:
    case Op::ComputeVar:
    case Op::GetTitle:
        TextInstructions::run(*this, entry.op);
        break;
    case Op::ConditionRightPage:
    case Op::Repeat:
    case Op::While:
    case Op::If:
    case Op::Goto:
        FlowInstructions::run(*this, entry.op);
        break;
    case Op::CheckVariable:
    case Op::StartDeleteTags:
    case Op::StartSubstituteTags:
    case Op::ClearTags:
        TagInstructions::run(*this, entry.op);
        break;
    case Op::FieldWriter:
        if (entry.field >= 0 && entry.field < int(dialect_.fields.size()))
            FieldInstructions::write(*this, dialect_.fields[entry.field]);
        break;
    case Op::TakePoster:
    case Op::TakeFile:
    case Op::TakePicture:
        if (fileInstructions_) fileInstructions_(*this, entry.op);
        break;
    case Op::ReferenceOnly: {
        std::optional<int> number;
        // The number is dropped; the call matters for its report of a missing reference.
        singleReference(argument(), number);
        break;
    }
    case Op::NoEffect:
    case Op::Any:
        break;
    }
    current_ = outer;
    keywordColumn_ = outerColumn;
}

const KeywordEntry& Interpreter::entry() const {
    static const KeywordEntry none;
    return current_ ? *current_ : none;
}

// Reads the original line, so letter case survives. It depends on the current position, so an
// instruction that moves the position must fetch its argument first, as the jump does. A keyword
// at index 4 has column 5, and offset 9 starts the argument at column 14.
QByteArray Interpreter::argument(int offset) const {
    QByteArray arg = ScriptText::midToEnd(state_.currentLine(), keywordColumn_ + offset);
    if (dialect_.argumentEndsAtOnError && takesTextArgument(entry().op)) arg = ScriptText::cutOnError(arg);
    return arg;
}

// False means no "#" was found, reported unless the caller declined. True with an empty number
// means the reference names no variable, so callers must test both.
bool Interpreter::singleReference(const QByteArray& arg, std::optional<int>& number,
                                  bool reportMissing) {
    const qsizetype hash = ScriptText::firstHash(arg);
    number.reset();
    if (hash == 0) {
        if (reportMissing) report(ReportKind::Incomplete);
        return false;
    }
    number = ScriptText::variableAt(arg, hash);
    return true;
}

// Raises flags and never lowers them; the section, loop and conditional block clear their own when
// they start.
void Interpreter::applyStops(unsigned flags) {
    if (flags & kStopBlock) state_.blockStop = true;
    if (flags & kStopLoop) state_.loopExit = true;
    if (flags & kStopIf) state_.ifExit = true;
}

// The stops in rule.before apply even when an option suppresses the box. A negative line means the
// current position.
void Interpreter::report(ReportKind kind, const QByteArray& word, int line) {
    const Op op = current_ ? current_->op : Op::Any;
    const ReportRule& rule = dialect_.rule(op, kind);
    applyStops(rule.before);
    bool suppressed = false;
    if (rule.gate == ReportGate::NormalErrors) suppressed = host_.ignoreNormalErrors();
    if (rule.gate == ReportGate::CriticalErrors) suppressed = host_.ignoreCriticalErrors();
    if (suppressed) {
        applyStops(rule.whenSuppressed);
        return;
    }
    QString text = rule.text;
    text.replace(QStringLiteral("{sentence}"),
                 current_ ? ScriptText::decode(current_->sentence) : QString());
    text.replace(QStringLiteral("{word}"), ScriptText::decode(word));
    const qint64 limit = kind == ReportKind::NestedTooDeep  ? config_.limits.maxNestingDepth
                         : kind == ReportKind::WorkTooLarge ? config_.limits.maxCopiedBytes
                                                            : config_.limits.maxDispatchedLines;
    text.replace(QStringLiteral("{limit}"), QString::number(limit));
    text += QStringLiteral("Line : ") + QString::number(line >= 0 ? line : state_.scriptPos);
    const MessageAnswer answer = host_.ask({text, rule.title, rule.buttons, rule.icon});
    state_.msgResult = int(answer);
    // Retry and OK both count as yes.
    applyStops(answer == MessageAnswer::Cancel ? rule.afterCancel : rule.afterYes);
}

void Interpreter::abortRun(ReportKind kind) {
    const KeywordEntry* running = current_;
    // Without a current instruction the rule is looked up under Op::Any. The stops below apply
    // whatever the answer, so Retry cannot resume the run.
    current_ = nullptr;
    report(kind);
    current_ = running;
    applyStops(kStopAll);
    aborted_ = true;
}

// A number outside 0 to 50 is ignored. Overlong text is cut first and charged by its stored size:
// at a maximum of 10, 12 bytes store and charge 10.
void Interpreter::setVar(int n, const QByteArray& text) {
    if (n < 0 || n >= EngineState::kVariableCount) return;
    state_.vars[n] = text.size() > maxText() ? text.left(maxText()) : text;
    chargeWork(state_.vars[n].size());
}

// Reaching the limit exactly is still allowed. The abort comes after setVar has stored its text,
// so that value stays.
void Interpreter::chargeWork(qint64 bytes) {
    if (aborted_) return;
    copied_ += bytes;
    if (copied_ > config_.limits.maxCopiedBytes) abortRun(ReportKind::WorkTooLarge);
}

// No option suppresses this box, and it sets no stop flags.
void Interpreter::generalError(qint64 number, const QString& description) {
    const QString text = QStringLiteral("ERROR : ") + QString::number(number) +
                         QLatin1Char(' ') + description;
    state_.msgResult = int(host_.ask({text, dialect_.programTitle, MessageButtons::Ok,
                                      MessageIcon::Information}));
}

}  // namespace sv
