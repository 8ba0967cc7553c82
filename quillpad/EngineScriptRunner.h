#pragma once
// The script runner over the engine's interpreter: the query page is downloaded with the
// engine's HTTP client (or, off line, the last one is reused), then the right-page section
// and the gathering sections or the candidate section run on it.

#include "engine/Interpreter.h"
#include "engine/net/WebDownloader.h"
#include "quillpad/ScriptRunner.h"

#include <memory>

namespace sv {

class EngineScriptRunner : public ScriptRunner {
public:
    static constexpr const char* kDownloadWarning = "Error reading from web, are you connected?";
    static constexpr const char* kWarningTitle = "WARNING!";

    EngineScriptRunner(EngineHost& host, PageDownloader* downloader = nullptr);

    Outcome run(const RunRequest& request) override;
    Outcome gather() override;
    bool downloadMainPage(const QString& address) override;
    QByteArray variable(int number) const override;
    QByteArray webCursor() const override;
    void closeAllFiles() override;

private:
    Outcome finish(Outcome done);

    EngineHost& host_;
    WebDownloader web_;
    PageDownloader* downloader_;
    std::unique_ptr<Interpreter> ip_;
    RunRequest request_;
};

}  // namespace sv
