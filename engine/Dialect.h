#pragma once
// A dialect of the script language as data: which keywords the dispatcher knows and in which
// order it tests them, where each instruction's argument starts, the reports with their texts,
// gates and consequences, the gathering sections and the result fields that the field
// writers fill. Sonavelle's song import and Quillpad's movie import are two tables for the
// one interpreter.

#include "engine/EngineHost.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace sv {

enum class Op {
    WriteTitleList, ShowVar, FindLine, Find, TakeWord, TakeWordLen, Put,
    ConditionRightPage, Repeat, While, ReadNextLine, If,
    ResetCursor, SetCursor, ComputeCursor, PutCursor, LoadCursor,
    CheckVariable, StartDeleteTags, StartSubstituteTags, ClearTags,
    Goto, StartReadWeb, RestoreWeb, OpenNewWeb,
    String, ComputeVar, GetTitle,
    TakePoster, TakeFile, TakePicture,
    ReferenceOnly,  // reads its reference and reports it missing, nothing more
    FieldWriter,  // one of the dialect's field writers (KeywordEntry::field)
    NoEffect,     // recognised, does nothing
    Any           // report rules only: applies to every instruction
};

// The conditions an instruction reports.
enum class ReportKind {
    Incomplete,        // the line lacks its (first) reference
    IncompleteLater,   // a second or third reference is missing
    NegativeLength,    // a cut whose end lies before its start
    NotFoundAsk,       // a searched word was not found and the line asked to be told
    PageEnded,         // reading past the end of the page
    MissingLabel,      // a jump to a label that no line holds
    SecondPageFailed,  // the second page could not be fetched or opened
    RunTooLong,        // the run passed its limit of dispatched lines
    NestedTooDeep,     // instructions nested past the limit
    WorkTooLarge       // the run copied more text than its limit
};

// Which option suppresses a report.
enum class ReportGate { Always, NormalErrors, CriticalErrors };

// Stop flags a report sets.
enum StopFlag : unsigned { kStopNone = 0, kStopBlock = 1, kStopLoop = 2, kStopIf = 4,
                           kStopAll = 7 };

struct ReportRule {
    Op op = Op::Any;
    ReportKind kind = ReportKind::Incomplete;
    // The box text before the line number; "{sentence}" stands for the instruction's own
    // sentence, "{word}" for the searched word, "{limit}" for the limit that was passed.
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::RetryCancel;
    MessageIcon icon = MessageIcon::Information;
    ReportGate gate = ReportGate::NormalErrors;
    unsigned before = kStopNone;          // set before the box is shown
    unsigned afterYes = kStopBlock;       // after Retry (or OK)
    unsigned afterCancel = kStopAll;
    unsigned whenSuppressed = kStopAll;   // the option is ticked: no box
};

struct FieldWriterEntry {
    QString field;          // the result box
    int marker = 0;         // index of the box's marker
    QString caption;        // the marker's caption
    bool append = false;    // add to the box instead of replacing its text
    QByteArray suffix;      // appended after the value when appending
    QByteArray separator;   // put before the value when appending to a box that holds text
    QByteArray firstSuffix; // put after the value when appending to an empty box
    bool newlineToBreak = false;  // "#NEWLINE#" in the value becomes a line break
    bool markWhenUnread = true;   // an unusable reference still marks the field
};

struct KeywordEntry {
    QByteArray keyword;     // as matched, letter case ignored
    Op op = Op::NoEffect;
    int argOffset = 0;      // the argument starts this many columns after the keyword
    int argOffset2 = 0;     // a second argument column where the instruction has one
    QByteArray sentence;    // the instruction's own text in its incomplete report
    int field = -1;         // index into Dialect::fields for Op::FieldWriter
};

struct SectionMarkers {
    QByteArray start;
    QByteArray end;
    // After the section, this field (index into Dialect::fields) loses the separator its
    // writer left at its end; -1 for none.
    int trailingField = -1;
};

struct Dialect {
    QString name;
    QString programTitle;                  // title of the general error report
    std::vector<KeywordEntry> keywords;    // in dispatch order
    std::vector<FieldWriterEntry> fields;
    std::vector<ReportRule> reports;
    SectionMarkers rightPageSection;
    std::vector<SectionMarkers> gatheringSections;
    SectionMarkers candidateSection;
    bool readsHeaderKeys = true;           // false: every script is second generation
    // Where a jump to a missing label is reported: the jump's own line, or the line the
    // scan stopped at.
    bool missingLabelShowsJumpLine = true;
    // A word search from a cursor below 1 or holding no number does nothing (the result
    // variable keeps its value); otherwise such a search starts at the line's first column.
    bool findNeedsCursor = false;
    // A condition whose reference names no variable abandons the instruction (a block is
    // neither run nor skipped, a loop neither repeated nor ended, the right-page flag kept);
    // otherwise the test fails.
    bool badConditionAbandons = false;
    // The text-argument instructions (searches, #PUT#, #STRING#, the conditions, the cuts,
    // #WRITETITLELIST#) end their argument before a "#ONERROR#=" on the line, so the clause's
    // "#" is never taken for the argument's reference.
    bool argumentEndsAtOnError = false;
    // #READNEXTLINE# on a page that is not open (closed by #RESTOREWEB# without a second page)
    // reads nothing and says nothing; otherwise it reports the page's end.
    bool closedPageReadsSilently = false;

    const ReportRule& rule(Op op, ReportKind kind) const;
    const KeywordEntry* entryFor(Op op) const;

    // Sonavelle's song-import dialect.
    static const Dialect& sonavelle();
    // Quillpad's movie-import dialect.
    static const Dialect& quillpad();
};

}  // namespace sv
