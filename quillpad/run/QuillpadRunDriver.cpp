/*
 * Carries a script run from start to end for the debugger window and lets the user pause, step or
 * stop it on the way. INIZIO_SCRIPT() builds a fresh interpreter, fetches the query page unless
 * off-line, and runs the right-page section; its result leads either to gathering at once or to a
 * candidate list, from which chooseCandidate() later gathers with the same interpreter. The
 * interpreter calls back through EngineSide, whose beforeLine() leads to prelude(), where a run
 * waits in place while paused. The window's calls change flags that prelude() and the interpreter
 * read, so they take effect while the run is still on the stack.
 */
#include "quillpad/run/QuillpadRunDriver.h"

#include "core/Services.h"
#include "engine/Dialect.h"
#include "engine/ScriptText.h"
#include "engine/covers/CoverSaver.h"
#include "engine/net/WebDownloader.h"
#include "engine/run/CandidateLine.h"
#include "engine/run/FileInstructions.h"
#include "engine/run/QueryAddress.h"
#include "quillpad/run/QuillpadRunHost.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

namespace {

constexpr qint64 kInvalidArgument = 5;
const char* const kInvalidArgumentText = "Invalid procedure call or argument";
constexpr qint64 kFileNotFound = 53;
const char* const kFileNotFoundText = "File not found";

// Counts one run (or one gathering after a candidate choice) on the stack.
class StackGuard {
public:
    // Tied to a scope, so the count goes down again on each early return of the function that
    // holds it.
    explicit StackGuard(int& depth) : depth_(depth) { ++depth_; }
    ~StackGuard() { --depth_; }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    // A reference to the driver's own counter: the driver must outlive the guard.
    int& depth_;
};

}  // namespace

// What the interpreter and the downloads see: the windows, with the debugger's prelude
// before every line and the driver's stop flag.
class QuillpadRunDriver::EngineSide : public EngineHost, public DownloadDisplay {
public:
    EngineSide(QuillpadRunDriver& driver, QuillpadRunHost& host) : driver_(driver), host_(host) {}

    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    MessageAnswer ask(const EngineMessage& message) override {
        // The box names a line: the window shows that line and its page line with it.
        driver_.showWhereTheRunStands(true);
        return host_.ask(message);
    }
    void pumpEvents() override { host_.pumpEvents(); }
    // The interpreter asks for the flag here; stopScript() sets it from outside while a run is on
    // the stack.
    bool stopRequested() override { return driver_.runStopped_; }
    void beforeLine(int slot, const QByteArray& line) override { driver_.prelude(slot, line); }
    QString fieldText(const QString& field) const override { return host_.fieldText(field); }
    void setFieldText(const QString& field, const QString& text) override { host_.setFieldText(field, text); }
    void setMarker(int index) override { host_.setMarker(index); }
    void addCandidate(const QString& line) override { host_.addCandidate(line); }
    void clearCandidates() override { host_.clearCandidates(); }
    void showVariable(const QString& text) override { host_.showVariable(text); }
    QString searchTitle() const override { return host_.searchTitle(); }
    void setStatusBlinking(bool on) override { host_.setStatusBlinking(on); }
    void setPageProcessing(bool) override {}

    void downloadActivity(bool active) override { host_.downloadActivity(active); }
    void downloadProgress(const DownloadProgress& progress) override { host_.downloadProgress(progress); }

private:
    QuillpadRunDriver& driver_;
    QuillpadRunHost& host_;
};

// web_ is handed side_.get(), so side_ must exist first. Members are initialised in the order the
// class declares them, whatever the order written here, so side_ has to stay declared before web_.
QuillpadRunDriver::QuillpadRunDriver(QuillpadRunHost& host, HttpClient client, EngineLimits limits)
    : host_(host), side_(std::make_unique<EngineSide>(*this, host)),
      web_(std::make_unique<WebDownloader>(std::move(client), side_.get())), limits_(limits) {
    web_->client().setUserAgent("quillpad");
}

// Defined here because unique_ptr needs the complete EngineSide to delete it, and that class is
// known in this source only.
QuillpadRunDriver::~QuillpadRunDriver() = default;

// Before the first run there is no interpreter, so an empty state that lives as long as the
// program stands in. Don't keep the reference across a new run, which replaces the interpreter.
const EngineState& QuillpadRunDriver::state() const {
    static const EngineState idle;
    return ip_ ? ip_->state() : idle;
}

Interpreter* QuillpadRunDriver::interpreter() { return ip_.get(); }

QString QuillpadRunDriver::pagePath(const char* name) const {
    return QDir(settings_.tempDir()).filePath(QString::fromLatin1(name));
}

// Restarts the display clock, so the throttle in prelude() counts from the last showing, whoever
// asked for it. The page line is cut in bytes before it is decoded, which keeps a huge line cheap
// to show.
void QuillpadRunDriver::showWhereTheRunStands(bool withLine) {
    shown_.start();
    const QByteArray page = ip_ ? ip_->state().webLine : QByteArray();
    host_.showVariable(ScriptText::decode(page.left(QuillpadRunHost::kShownLineBytes)));
    if (withLine && lastSlot_ >= 0 && !runStopped_) host_.beforeLine(lastSlot_, lastLine_);
}

// Runs before each script line and returns when the line may go on. The place is recorded before
// the throttle is looked at, so a message box or the end of the run can still show a line that was
// skipped here.
void QuillpadRunDriver::prelude(int slot, const QByteArray& line) {
    lastSlot_ = slot;
    lastLine_ = line;
    // Slots count from 0 and breakpoints from 1: slot 0 asks for breakpoint 1. beforeLine() takes
    // the slot itself.
    const bool breakpoint = !runStopped_ && host_.isBreakpoint(slot + 1);
    // A run going on by itself shows where it stands a few times a second; showing every line
    // would cost more than running it.
    if (stepMode_ || breakpoint || runStopped_ || !shown_.isValid() ||
        shown_.elapsed() >= QuillpadRunHost::kDisplayIntervalMs) {
        showWhereTheRunStands(false);
        if (!runStopped_) host_.beforeLine(slot, line);
    }
    if (runStopped_) return;
    // Step mode sets the pause anew at each line, so one release lets exactly one line through.
    if (stepMode_) runPaused_ = true;
    if (breakpoint) {
        // A breakpoint also turns step mode on: the lines after it pause too, until continueRun()
        // turns it off.
        breakpointPause_ = true;
        stepMode_ = true;
        runPaused_ = true;
        host_.pauseScript();
    }
    if (!runPaused_) return;
    // The wait keeps the run on the stack; it ends when a call such as nextInstruction() or
    // stopScript(), made while the host waits, changes the flags.
    host_.showPauseLabel(true);
    while (runPaused_ && !runStopped_) host_.waitWhilePaused();
    host_.showPauseLabel(false);
}

// Leaves stepMode_ alone, so in step mode the run pauses again at the next line.
void QuillpadRunDriver::nextInstruction() { runPaused_ = false; }

void QuillpadRunDriver::continueRun() {
    stepMode_ = false;
    runPaused_ = false;
    breakpointPause_ = false;
}

void QuillpadRunDriver::resume() { runPaused_ = false; }

// Clearing runPaused_ along with setting the stop flag lets a paused run out of its wait in
// prelude().
void QuillpadRunDriver::stopScript() {
    runStopped_ = true;
    runPaused_ = false;
    stepMode_ = false;
    breakpointPause_ = false;
    closeAllFiles();
    // A run on the stack ends at its next line and says so itself.
    if (!running() && waitingForChoice_) {
        // While the candidate list waits, no run is on the stack to call endRun(), so the window
        // is told here.
        waitingForChoice_ = false;
        host_.runEnded();
    }
}

void QuillpadRunDriver::closeAllFiles() {
    if (ip_) ip_->closeAllPages();
}

// The shared way out for finished, failed and stopped runs. The interpreter is kept, so its state
// can still be read afterwards.
void QuillpadRunDriver::endRun() {
    // The line where the run ended (which the display throttle may not have shown) and its
    // page line stay shown.
    showWhereTheRunStands(true);
    closeAllFiles();
    waitingForChoice_ = false;
    stepMode_ = false;
    runPaused_ = false;
    breakpointPause_ = false;
    host_.runEnded();
}

// copyUrlToFile() reports an error as true; the result is turned round here so that true means
// fetched.
bool QuillpadRunDriver::download(const QByteArray& address, const QString& target) {
    return !ip_->downloader().copyUrlToFile(address, target);
}

void QuillpadRunDriver::fileInstruction(Interpreter& ip, Op op) {
    if (op == Op::TakeFile) {
        FileInstructions::downloadFile(ip, settings_.downloadDir(), host_.searchTitle());
        return;
    }
    // Both picture instructions download, but the cover is shown and saved for TakePoster alone.
    const auto buffer = FileInstructions::downloadPicture(ip, true);
    if (!buffer || op != Op::TakePoster) return;
    host_.setStatusBlinking(false);
    const QImage picture = FileInstructions::readPicture(*buffer);
    if (picture.isNull()) return;
    host_.showCover(picture);
    // The downloaded bytes are saved, not the decoded picture, which serves for display and as a
    // check that they can be read. Without a name from the save, the field keeps its text.
    if (const auto name = CoverSaver::SAVE_COVER(*buffer, settings_.coverFolder(), host_.searchTitle(), true))
        host_.setFieldText(QStringLiteral("TxtCover"), *name);
    host_.setMarker(QuillpadRunHost::kImagesMarker);
}

void QuillpadRunDriver::makeInterpreter() {
    ip_ = std::make_unique<Interpreter>(Dialect::quillpad(), *side_, *web_,
                                        EngineConfig{settings_.tempDir(), limits_});
    ip_->setFileInstructions([this](Interpreter& ip, Op op) { fileInstruction(ip, op); });
}

// Needs the script loaded, since the address is built from its lines. When the script gives no
// usable address, the one from the previous run is returned.
QByteArray QuillpadRunDriver::queryAddress() {
    EngineState& s = ip_->state();
    // Built as Sonavelle builds it, so that the page fetched is the one Sonavelle's import
    // fetches for the same title.
    const QueryAddress::Built query = QueryAddress::build(s.scriptLines, s.scriptLen, settings_.searchText,
                                                          settings_.scriptPathFull, ip_->maxText());
    if (query.slot == 0) return queryUrl_;
    if (!query.hasHttp) {
        ip_->generalError(kInvalidArgument, QString::fromLatin1(kInvalidArgumentText));
        return queryUrl_;
    }
    s.spaceReplacement = query.spaceReplacement;
    return query.url;
}

// False means that a run was already on the stack and nothing was done; a run that fails or is
// stopped still returns true.
bool QuillpadRunDriver::INIZIO_SCRIPT(const QuillpadRunSettings& settings, bool stepMode) {
    if (running()) return false;
    StackGuard guard(depth_);
    settings_ = settings;
    stepMode_ = stepMode;
    runPaused_ = false;
    breakpointPause_ = false;
    runStopped_ = false;
    waitingForChoice_ = false;
    // An invalid clock makes prelude() show the first line at once, and slot -1 keeps a line of
    // the previous run from being shown as this one's.
    shown_.invalidate();
    lastSlot_ = -1;
    makeInterpreter();
    EngineState& s = ip_->state();
    s.queryUrl = queryUrl_;
    s.scriptGeneration = 2;
    host_.clearResults();
    ip_->beginRun();
    if (!ip_->loadScript(settings_.scriptPathFull)) {
        endRun();
        return true;
    }

    const QString mainPage = pagePath("html1.txt");
    if (!settings_.offLine) {
        queryUrl_ = queryAddress();
        s.queryUrl = queryUrl_;
        if (settings_.openQueryInBrowser) openOrReport(ScriptText::decode(queryUrl_));
        if (!download(queryUrl_, mainPage)) {
            // A download the user stopped is no connection problem.
            if (!runStopped_)
                host_.ask({QString::fromLatin1(kDownloadWarning), QString::fromLatin1(kDownloadWarningTitle),
                           MessageButtons::Ok, MessageIcon::Exclamation});
            endRun();
            return true;
        }
        host_.setStatusBlinking(false);
    } else if (!QFileInfo::exists(mainPage)) {
        // Off-line before any page was fetched: there is nothing to read.
        ip_->generalError(kFileNotFound, QString::fromLatin1(kFileNotFoundText));
        endRun();
        return true;
    }
    // Catches a stop that came during a download that still succeeded.
    if (runStopped_) {
        endRun();
        return true;
    }

    // Cleared first, because its value after the section decides between gathering and the
    // candidate list.
    s.rightPageFound = false;
    ip_->executeSection(ip_->dialect().rightPageSection);
    if (ip_->aborted()) {
        endRun();
        return true;
    }
    if (s.rightPageFound) {
        host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kPageFound));
        PRENDI_FILM();
    } else {
        host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kNoDirectPage));
        CREATE_TITLE_LIST();
    }
    return true;
}

// Expects an interpreter with its script loaded and the main page file in place. Ends the run
// itself on both ways out, so callers must not call endRun() after it.
void QuillpadRunDriver::PRENDI_FILM() {
    const Dialect& d = ip_->dialect();
    for (const SectionMarkers& section : d.gatheringSections) {
        ip_->executeSection(section);
        if (ip_->aborted()) {
            endRun();
            return;
        }
        // An index outside the field table means that the section has no trailing separator to
        // remove.
        if (section.trailingField < 0 || section.trailingField >= int(d.fields.size())) continue;
        // The writer's separator after the last value goes; text that ends otherwise stays.
        const FieldWriterEntry& field = d.fields[section.trailingField];
        const QString separator = ScriptText::decode(field.suffix);
        const QString text = host_.fieldText(field.field);
        // With a suffix of ", " the text "Drama, Comedy, " loses its last two characters and
        // becomes "Drama, Comedy".
        if (!separator.isEmpty() && text.endsWith(separator))
            host_.setFieldText(field.field, text.chopped(separator.size()));
    }
    host_.setStatusBlinking(false);
    host_.setStatusCaption(QString::fromLatin1(kImportComplete), true);
    endRun();
}

// On success endRun() is not called: the function returns with the run still open, and
// chooseCandidate() or stopScript() takes it from there.
void QuillpadRunDriver::CREATE_TITLE_LIST() {
    host_.clearCandidates();
    ip_->executeSection(ip_->dialect().candidateSection);
    if (ip_->aborted()) {
        endRun();
        return;
    }
    host_.setStatusBlinking(false);
    showWhereTheRunStands(true);
    // The run stays open until the user picks a candidate or stops it.
    waitingForChoice_ = true;
}

bool QuillpadRunDriver::chooseCandidate(const QString& item) {
    if (running() || !ip_) return false;
    if (item.isEmpty() || item == QStringLiteral(" ") || !CandidateLine::isCandidate(item)) return false;
    const auto address = CandidateLine::address(item);
    if (!address) return false;
    StackGuard guard(depth_);
    // stepMode_ is not reset, so a run that was being stepped when the list appeared is stepped
    // through its gathering too.
    runStopped_ = false;
    runPaused_ = false;
    breakpointPause_ = false;
    shown_.invalidate();
    // Disabled before events are pumped, since pumping may deliver another click on the list.
    host_.setCandidateListEnabled(false);
    host_.pumpEvents();
    host_.pumpEvents();
    host_.setStatusBlinking(true);
    const bool fetched = download(ScriptText::encode(*address), pagePath("html1.txt"));
    host_.setStatusBlinking(false);
    if (!fetched) {
        if (!runStopped_)
            host_.ask({QString::fromLatin1(kDownloadWarning), QString::fromLatin1(kDownloadWarningTitle),
                       MessageButtons::Ok, MessageIcon::Exclamation});
        host_.enableSave();
        return false;
    }
    // Cleared only once the page is there: after a failed download a waiting run stays open, and
    // stopScript() can still end it.
    waitingForChoice_ = false;
    host_.setFieldText(QStringLiteral("TxtRightPage"), QString::fromLatin1(kPageFound));
    host_.setFieldText(QStringLiteral("TxtWebLink"), *address);
    host_.setMarker(QuillpadRunHost::kWebLinkMarker);
    // The script loaded by INIZIO_SCRIPT() is used again without being read anew, so edits saved
    // since then do not reach this gathering.
    ip_->beginRun();
    PRENDI_FILM();
    return true;
}

}  // namespace sv
