#pragma once
// What a Quillpad run needs of the windows, for the run driver: the result window takes the
// values, markers, candidates, picture and status texts; the editor window shows the line
// about to run, the breakpoints and the paused state, and lets events run while the run waits.

#include "quillpad/run/QuillpadRunHost.h"

namespace sv::quillpad {

class FrmScriptEngine;
class FrmImportEngine;

class QuillpadHost : public QuillpadRunHost {
public:
    explicit QuillpadHost(FrmScriptEngine& editor) : editor_(editor) {}

    MessageAnswer ask(const EngineMessage& message) override;
    void pumpEvents() override;
    void beforeLine(int slot, const QByteArray& line) override;

    QString fieldText(const QString& field) const override;
    void setFieldText(const QString& field, const QString& text) override;
    void setMarker(int index) override;
    void addCandidate(const QString& line) override;
    void clearCandidates() override;
    void showVariable(const QString& text) override;
    QString searchTitle() const override;
    void setStatusBlinking(bool on) override;

    bool isBreakpoint(int lineNumber) const override;
    void pauseScript() override;
    void showPauseLabel(bool shown) override;
    void waitWhilePaused() override;
    void runEnded() override;

    void clearResults() override;
    void setStatusCaption(const QString& caption, bool green) override;
    void showCover(const QImage& picture) override;
    void setCandidateListEnabled(bool enabled) override;
    void enableSave() override;

private:
    FrmImportEngine& result() const;

    FrmScriptEngine& editor_;
};

}  // namespace sv::quillpad
