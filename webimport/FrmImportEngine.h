#pragma once
// The import runner window: the song being imported, the script, the status texts, the
// buttons, and either the result fields with their markers or the candidate list. The song
// loop, the save and the buttons' work are ImportRunner's; this window shows what it and the
// engine write. Created hidden for a batch; each batch start unloads the last one's window.

#include "windows/FrmShowMonitor.h"
#include "webimport/RunnerWindow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;

namespace sv {

class BatchWindow;
class ControlRegistry;
class FormHost;
class FrmShowMonitor;
class ImportRunner;

class FrmImportEngine : public QWidget, public RunnerWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "ScriptEngine - Importing Music Informations";
    // A fixed band of the window; no code changes it.
    static constexpr const char* kPleaseWait = "Please Wait... Importing Information...";

    FrmImportEngine(BatchWindow& batch, QWidget* parent = nullptr);
    ~FrmImportEngine() override;

    ImportRunner& runner() { return *runner_; }

    // The controls by name (Velumkit controls and plain ones alike).
    QWidget* control(const QString& name) const;
    QCheckBox* marker(int index) const;
    QListWidget* candidateList() const { return LstMovieList; }
    QLabel* statusLabel() const { return Label5; }
    QProgressBar* progressBar() const { return ProgressBar1; }
    QTimer* searchTimer() const { return Timer1; }
    bool buttonEnabled(const QString& name) const;
    QString buttonCaption(const QString& name) const;
    void setButton(const QString& name, bool enabled, const QString& caption = {});

    // Called with each runner window as it is made (the program wires it to its main window);
    // none by default.
    static void setOnCreated(std::function<void(FrmImportEngine&)> onCreated);

    // The download monitor the batch start shows; unloaded with this window.
    void showMonitor();
    FrmShowMonitor* monitor() const { return monitor_; }

    // --- RunnerWindow ---
    void pumpEvents() override;
    QString fieldText(const QString& box) const override;
    void setFieldText(const QString& box, const QString& text) override;
    void setMarker(int index, bool ticked) override;
    bool markerTicked(int index) const override;
    void showCover(const QImage& picture) override;
    void addCandidate(const QString& line) override;
    void clearCandidates() override;
    QStringList candidateLines() const override;
    void setCandidateListEnabled(bool enabled) override;
    void setStatusBlinking(bool on) override;
    void setPageProcessing(bool on) override;
    void setStatusCaption(const QString& caption, bool done) override;
    void setStatusVisible(bool visible) override;
    void showResultPanel(bool results) override;
    void setActionButtons(bool save, bool saveAndNext, bool skip) override;
    void setSaveButtons(bool enabled) override;
    void setSearchAgainEnabled(bool enabled) override;
    void setBatchBusy(bool busy) override;
    void batchRunningChanged(bool running) override;
    void advanceProgress() override;
    void setMonitorStatus(const QString& caption) override;
    void downloadActivity(bool active) override;
    void downloadProgress(const DownloadProgress& progress) override;
    bool ignoreNormalErrors() const override;
    bool ignoreCriticalErrors() const override;
    void requestUnload() override;

signals:
    // A batch of this window started (true) or ended with its unload (false).
    void batchRunning(bool running);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildResultFrame();
    void blink(const char* caption);

    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    std::unique_ptr<ImportRunner> runner_;
    QHash<QString, QWidget*> boxes_;  // lower-case name
    QCheckBox* markers_[15] = {};
    QWidget* Frame1 = nullptr;
    QWidget* xpFrame3 = nullptr;
    QLabel* ImgCover = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QListWidget* LstMovieList = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QPointer<FrmShowMonitor> monitor_;
};

}  // namespace sv
