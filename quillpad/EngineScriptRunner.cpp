/*
 * Runs a script in steps over one interpreter. run() builds the interpreter, fetches the query
 * page into html1.txt and lets the right-page section decide: either gather() follows at once, or
 * the candidate section runs and the caller gets ChooseCandidate. The caller can then fetch
 * another page with downloadMainPage() and call gather() itself. The interpreter outlives the run,
 * so its variables and web cursor stay readable until the next run() replaces it.
 */
#include "quillpad/EngineScriptRunner.h"

#include "engine/Dialect.h"
#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "engine/net/QueryText.h"

#include <QDir>

namespace sv {

std::unique_ptr<ScriptRunner> makeScriptRunner(EngineHost& host) {
    return std::make_unique<EngineScriptRunner>(host);
}

// A downloader passed in is not owned and must outlive the runner; without one, the runner's own
// web_ is used.
EngineScriptRunner::EngineScriptRunner(EngineHost& host, PageDownloader* downloader)
    : host_(host), downloader_(downloader ? downloader : &web_) {}

// An abort counts as Stopped only if the host also asked to stop; otherwise the caller's outcome
// stands.
ScriptRunner::Outcome EngineScriptRunner::finish(Outcome done) {
    if (ip_) ip_->closeAllPages();
    return ip_ && ip_->aborted() && host_.stopRequested() ? Outcome::Stopped : done;
}

bool EngineScriptRunner::downloadMainPage(const QString& address) {
    if (!ip_) return false;
    const QString target = ip_->pagePath(QStringLiteral("html1.txt"));
    // copyUrlToFile() returns true on failure, hence the negation.
    return !downloader_->copyUrlToFile(ScriptText::encode(address), target);
}

ScriptRunner::Outcome EngineScriptRunner::run(const RunRequest& request) {
    request_ = request;
    EngineConfig config;
    config.tempDir = request.appFolder + QStringLiteral("/TempDir");
    QDir().mkpath(config.tempDir);
    ip_ = std::make_unique<Interpreter>(Dialect::sonavelle(), host_, *downloader_, config);
    // A script that cannot be loaded ends as Finished, before anything is downloaded.
    if (!ip_->loadScript(request.scriptPath)) return Outcome::Finished;
    ip_->beginRun();
    EngineState& s = ip_->state();
    s.vars = {};

    // Off line, this block is skipped and html1.txt stays as an earlier download left it.
    if (!request.offline) {
        const QByteArray search = QByteArray::fromStdString(
            QueryText::encodeSearchText(ScriptText::encode(request.searchText).toStdString()));
        ScriptFile::QueryLine q = ScriptFile::scanQuery(s.scriptLines, s.scriptLen, search);
        const QByteArray url = ScriptFile::finishQueryUrl(q.url, s.spaceReplacement);
        if (request.openQueryInBrowser && !url.isEmpty()) host_.pumpEvents();
        host_.setStatusBlinking(true);
        const bool failed = downloader_->copyUrlToFile(url, ip_->pagePath(QStringLiteral("html1.txt")));
        host_.setStatusBlinking(false);
        if (failed) {
            host_.ask({QString::fromLatin1(kDownloadWarning), QString::fromLatin1(kWarningTitle),
                       MessageButtons::Ok, MessageIcon::Exclamation});
            return finish(Outcome::DownloadFailed);
        }
    }
    // Cleared first, so that a true value afterwards can only come from this section.
    s.rightPageFound = false;
    ip_->executeSection(ip_->dialect().rightPageSection);
    if (ip_->aborted()) return finish(Outcome::Stopped);
    if (s.rightPageFound) return gather();
    host_.clearCandidates();
    ip_->executeSection(ip_->dialect().candidateSection);
    s.scriptPos = 0;
    return finish(Outcome::ChooseCandidate);
}

ScriptRunner::Outcome EngineScriptRunner::gather() {
    if (!ip_) return Outcome::Finished;
    ip_->beginRun();
    for (const SectionMarkers& section : ip_->dialect().gatheringSections) {
        ip_->executeSection(section);
        // Leaves the remaining sections out; finish() then tells a requested stop from an abort by
        // the script.
        if (ip_->aborted()) break;
    }
    return finish(Outcome::Finished);
}

QByteArray EngineScriptRunner::variable(int number) const {
    if (!ip_ || number < 0 || number >= EngineState::kVariableCount) return {};
    return ip_->state().vars[std::size_t(number)];
}

QByteArray EngineScriptRunner::webCursor() const { return ip_ ? ip_->state().webCursor : QByteArray(); }

void EngineScriptRunner::closeAllFiles() {
    if (ip_) ip_->closeAllPages();
}

}  // namespace sv
