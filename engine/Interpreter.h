#pragma once
// The script interpreter: the dispatcher that runs one script line by the first keyword of
// the dialect's order found on it, the section runner, the reports with their options and
// stop flags, and the bounds of a run. The instruction groups live in their own classes and
// work through this one.

#include "engine/Dialect.h"
#include "engine/EngineHost.h"
#include "engine/EngineState.h"
#include "engine/PageDownloader.h"
#include "engine/PageFiles.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <optional>
#include <functional>
#include <vector>

namespace sv {

struct EngineLimits {
    qint64 maxDispatchedLines = 2'000'000;  // per run
    int maxNestingDepth = 200;               // instructions running inside instructions
    qsizetype maxTextLength = qsizetype(1) << 22;  // a variable's text is cut at this length
    // Bytes of text that a run may write into variables, the cursor and result fields; a
    // text that grows in a loop copies a lot long before the line limit ends the loop.
    qint64 maxCopiedBytes = qint64(1) << 30;
};

struct EngineConfig {
    QString tempDir;  // the folder of the page files (the program folder's "TempDir")
    EngineLimits limits;
};

class Interpreter {
public:
    Interpreter(const Dialect& dialect, EngineHost& host, PageDownloader& downloader,
                EngineConfig config);

    EngineState& state() { return state_; }
    const EngineState& state() const { return state_; }
    const Dialect& dialect() const { return dialect_; }
    EngineHost& host() { return host_; }
    PageDownloader& downloader() { return downloader_; }
    PageFiles& pages() { return pages_; }
    const EngineConfig& config() const { return config_; }
    QString pagePath(const QString& fileName) const;

    // Starts a run: the line counter, the stop state and the nesting are reset, and the last
    // line that holds text is noted for the scans.
    void beginRun();
    // Loads the script into the line slots (ScriptLen 5000, WebFile 133, LoopStart 0,
    // ScriptPos 0). A file that cannot be read is reported once with the general error
    // report, leaves every slot empty and returns false.
    bool loadScript(const QString& path);
    void setScriptLines(std::vector<QByteArray> lines);

    // Runs the first section that starts with `markers.start` on the main page file.
    // Returns false when the main page could not be opened (the section still runs).
    bool executeSection(const SectionMarkers& markers);
    // Runs the line at ScriptPos.
    void dispatch();
    // The file and cover downloads (#TAKEFILE#, #TAKEPOSTER#) need the program's folders and
    // the runner's picture; the run driver hands them in. Without them the keywords do nothing.
    using FileInstructionHandler = std::function<void(Interpreter&, Op)>;
    void setFileInstructions(FileInstructionHandler handler) { fileInstructions_ = std::move(handler); }

    // True once the run was stopped by the user or by a bound; nothing runs any more.
    bool aborted() const { return aborted_; }
    void closeAllPages() { pages_.closeAll(); }
    qint64 dispatchedLines() const { return dispatched_; }
    // The last slot a scan for a marker or label needs to look at: slots after the last
    // line that holds text cannot match.
    int scanEnd() const { return std::min(lastUsed_, state_.scriptLen); }

    // --- for the instruction groups ---
    const KeywordEntry& entry() const;
    qsizetype keywordColumn() const { return keywordColumn_; }
    // The current line from the keyword column + `offset` to its end.
    QByteArray argument(int offset) const;
    QByteArray argument() const { return argument(entry().argOffset); }
    // Makes the report of `kind` for the running instruction, with its gate, box and flags.
    // `line` is the line number shown; -1 shows ScriptPos.
    void report(ReportKind kind, const QByteArray& word = {}, int line = -1);
    void applyStops(unsigned flags);
    // The single reference of an argument (the two characters after its first "#"). False,
    // after the incomplete report when `reportMissing`, when the argument has no "#";
    // otherwise `number` is the variable, or nothing when the reference names none.
    bool singleReference(const QByteArray& arg, std::optional<int>& number,
                         bool reportMissing = true);
    // Stores a text into variable n (0..50), cut at the text limit.
    void setVar(int n, const QByteArray& text);
    qsizetype maxText() const { return config_.limits.maxTextLength; }
    // Counts `bytes` of text copied by the running instruction; past the run's limit the run
    // is stopped with its report.
    void chargeWork(qint64 bytes);
    qint64 copiedBytes() const { return copied_; }
    // A general error report ("ERROR : " number, blank, description; OK).
    void generalError(qint64 number, const QString& description);

private:
    void run(const KeywordEntry& entry);
    void abortRun(ReportKind kind);
    void noteLastUsed();

    const Dialect& dialect_;
    EngineHost& host_;
    PageDownloader& downloader_;
    EngineConfig config_;
    EngineState state_;
    PageFiles pages_;
    std::vector<QByteArray> foldedKeywords_;

    const KeywordEntry* current_ = nullptr;
    qsizetype keywordColumn_ = 0;
    qint64 dispatched_ = 0;
    qint64 copied_ = 0;
    int depth_ = 0;
    int lastUsed_ = EngineState::kLastSlot;
    bool aborted_ = false;
    FileInstructionHandler fileInstructions_;
};

}  // namespace sv
