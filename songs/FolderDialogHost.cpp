#include "songs/FolderDialogHost.h"

#include "core/QtServices.h"
#include "core/Services.h"
#include "songs/FolderBrowserDialog.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

namespace {

FolderDialogRunner& installedRunner() {
    static FolderDialogRunner runner;
    return runner;
}

// A dialog played by the installed services (a test's recorder): it opens, selects the
// folder the services answer and closes with OK, unless the listener disabled OK for it.
class ServicesDialog : public FolderDialogControl {
public:
    QWidget* dialogWindow() override { return nullptr; }
    void setSelection(const QString& path) override { selection = path; }
    void setStatusText(const QString& text) override { status = text; }
    void enableOk(bool enabled) override { okEnabled = enabled; }
    void takeFocus() override {}

    QString selection;
    QString status;
    bool okEnabled = true;
};

FolderDialogResult runThroughServices(const FolderDialogRequest& request, FolderDialogListener& listener) {
    ServicesDialog dialog;
    listener.dialogInitialized(dialog);
    const QString start = dialog.selection.isEmpty() ? request.initialDir : dialog.selection;
    const QString answer = services().pickFolder(request.title, start);
    if (answer.isEmpty()) return {};
    dialog.okEnabled = true;
    listener.dialogSelectionChanged(dialog, answer);
    if (!dialog.okEnabled) return {};
    FolderDialogResult result;
    result.path = answer;
    const QString clean = QDir::cleanPath(answer);
    result.displayName = QFileInfo(clean).fileName();
    if (result.displayName.isEmpty()) result.displayName = clean;
    return result;
}

}  // namespace

FolderDialogResult FolderDialogHost::run(const FolderDialogRequest& request,
                                         FolderDialogListener& listener) {
    // A copy, so a runner that installs another one while it runs stays alive.
    const FolderDialogRunner runner = installedRunner();
    if (runner) return runner(request, listener);
    if (dynamic_cast<QtServices*>(&services()) == nullptr) return runThroughServices(request, listener);
    return FolderBrowserDialog::browse(request, listener);
}

FolderDialogRunner FolderDialogHost::install(FolderDialogRunner runner) {
    FolderDialogRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}

}  // namespace sv
