#pragma once
// The seam between a folder picker and the dialog that shows the folder tree. The picker
// describes the dialog it wants (FolderDialogRequest) and listens to it while it is open
// (FolderDialogListener); the dialog lets the picker move its selection, change its status
// line and enable or disable its OK button (FolderDialogControl). The real dialog is
// FolderBrowserDialog. When the installed services are not the real ones (a test's
// recorder), the services' folder pick plays the dialog; a test may also install a runner
// that scripts every notification. No modal window ever opens in a test.

#include <QString>

#include <functional>

class QWidget;

namespace sv {

// Dialog flag values as the picker's properties combine them.
enum FolderDialogFlag : unsigned {
    kFolderReturnOnlyFsDirs = 0x01,
    kFolderStatusText = 0x04,
    kFolderReturnFsAncestors = 0x08,
    kFolderEditBox = 0x10,
    kFolderValidate = 0x20,
    kFolderNewDialogStyle = 0x40,
};

// What the picker may do to the open dialog.
class FolderDialogControl {
public:
    virtual ~FolderDialogControl() = default;
    virtual QWidget* dialogWindow() = 0;                  // null for a scripted dialog
    virtual void setSelection(const QString& path) = 0;   // select that folder
    virtual void setStatusText(const QString& text) = 0;  // replace the status line
    virtual void enableOk(bool enabled) = 0;
    virtual void takeFocus() = 0;
};

// What the open dialog reports to its picker.
class FolderDialogListener {
public:
    virtual ~FolderDialogListener() = default;
    virtual void dialogInitialized(FolderDialogControl& dialog) = 0;
    // path: the new selection's file-system path, empty when it has none.
    virtual void dialogSelectionChanged(FolderDialogControl& dialog, const QString& path) = 0;
    // typed: what the user typed in the edit box. True keeps the dialog open.
    virtual bool dialogValidationFailed(FolderDialogControl& dialog, const QString& typed) = 0;
};

struct FolderDialogRequest {
    QWidget* owner = nullptr;
    QString title;       // text above the folder tree
    QString rootDir;     // full path of an existing folder, or empty for the whole file system
    QString initialDir;  // full path of an existing folder, or empty
    unsigned flags = 0;  // FolderDialogFlag values
};

struct FolderDialogResult {
    QString path;         // chosen folder, empty on cancel
    QString displayName;  // name of the item chosen, empty when none
};

using FolderDialogRunner =
    std::function<FolderDialogResult(const FolderDialogRequest&, FolderDialogListener&)>;

class FolderDialogHost {
public:
    // Runs a folder dialog: the installed runner when there is one, else the real dialog.
    static FolderDialogResult run(const FolderDialogRequest& request, FolderDialogListener& listener);

    // Installs a runner (tests); an empty runner restores the real dialog. Returns the old one.
    static FolderDialogRunner install(FolderDialogRunner runner);

    // Installs a runner for the lifetime of the object.
    class Scoped {
    public:
        explicit Scoped(FolderDialogRunner runner) : previous_(install(std::move(runner))) {}
        ~Scoped() { install(std::move(previous_)); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        FolderDialogRunner previous_;
    };
};

}  // namespace sv
