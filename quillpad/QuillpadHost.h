#pragma once
// What a Quillpad run needs of its windows: the result window takes the values, markers,
// candidates and status texts; the editor window takes the debugger's prelude before each
// line and answers whether the run was stopped. A result window closed during a run is made
// anew on the next write, never written to after it is gone.

#include "engine/EngineHost.h"

namespace sv {

class FrmScriptEngine;
class FrmImportEngine;

class QuillpadHost : public EngineHost {
public:
    explicit QuillpadHost(FrmScriptEngine& editor) : editor_(editor) {}

    bool ignoreNormalErrors() const override { return false; }
    bool ignoreCriticalErrors() const override { return false; }
    MessageAnswer ask(const EngineMessage& message) override;
    void pumpEvents() override;
    bool stopRequested() override;
    void beforeLine(int slot, const QByteArray& line) override;

    QString fieldText(const QString& field) const override;
    void setFieldText(const QString& field, const QString& text) override;
    void setMarker(int index) override;
    void addCandidate(const QString& line) override;
    void clearCandidates() override;
    void showVariable(const QString& text) override;
    QString searchTitle() const override;
    void setStatusBlinking(bool on) override;
    void setPageProcessing(bool on) override;

private:
    FrmImportEngine& result() const;

    FrmScriptEngine& editor_;
};

}  // namespace sv
