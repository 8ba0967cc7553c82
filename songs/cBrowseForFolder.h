#pragma once
// A reusable folder picker: the caller sets its properties, calls BrowseForFolder and gets a
// folder path back. While the dialog is open the picker relays its notifications as signals
// and lets the caller move the selection (SetFolder) or change the status line (SetStatus).

#include "songs/FolderDialogHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace sv {

class cBrowseForFolder : public QObject, private FolderDialogListener {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE setInitialDir)
    Q_PROPERTY(QString RootDir READ RootDir WRITE setRootDir)
    Q_PROPERTY(bool EditBox READ EditBox WRITE setEditBox)
    Q_PROPERTY(bool StatusText READ StatusText WRITE setStatusText)
    Q_PROPERTY(bool FileSystemOnly READ FileSystemOnly WRITE setFileSystemOnly)
    Q_PROPERTY(bool ValidateEditBox READ ValidateEditBox WRITE setValidateEditBox)
    Q_PROPERTY(bool UseNewUI READ UseNewUI WRITE setUseNewUI)
    Q_PROPERTY(QString DisplayName READ DisplayName)

public:
    // Raised by SetFolder, SetStatus and DialogHwnd while no dialog is open.
    static constexpr std::int64_t kErrNotShown = 26002;
    // A full path name that cannot be made raises this base plus the system error code.
    static constexpr std::int64_t kErrApiBase = -2147192504;  // 0x80047148 as a signed number

    explicit cBrowseForFolder(QObject* parent = nullptr);
    ~cBrowseForFolder() override;

    QWidget* hwndOwner() const { return owner_; }
    void setHwndOwner(QWidget* owner) { owner_ = owner; }
    QString Title() const { return title_; }
    void setTitle(const QString& v) { title_ = v; }
    QString InitialDir() const { return initialDir_; }
    void setInitialDir(const QString& v) { initialDir_ = v; }
    QString RootDir() const { return rootDir_; }
    void setRootDir(const QString& v) { rootDir_ = v; }
    bool EditBox() const { return editBox_; }
    void setEditBox(bool v) { editBox_ = v; }
    bool StatusText() const { return statusText_; }
    void setStatusText(bool v) { statusText_ = v; }
    bool FileSystemOnly() const { return fileSystemOnly_; }
    void setFileSystemOnly(bool v) { fileSystemOnly_ = v; }
    bool ValidateEditBox() const { return validateEditBox_; }
    void setValidateEditBox(bool v) { validateEditBox_ = v; }
    bool UseNewUI() const { return useNewUI_; }
    void setUseNewUI(bool v) { useNewUI_ = v; }
    QString DisplayName() const { return displayName_; }

    // Shows the dialog modally; the chosen folder's path, or empty on cancel.
    Q_INVOKABLE QString BrowseForFolder();
    // The path of a special folder (Windows CSIDL numbers, mapped to this desktop's folders);
    // empty when it has no file-system path here.
    Q_INVOKABLE QString SpecialFolderLocation(int csidl) const;
    // While the dialog is open: select that folder and give the dialog the keyboard focus.
    Q_INVOKABLE void SetFolder(const QString& path);
    // While the dialog is open: replace its status line.
    Q_INVOKABLE void SetStatus(const QString& text);
    // The open dialog's window (null for a scripted dialog); raises 26002 when none is open.
    QWidget* DialogHwnd() const;

    // The OR of the flags of the Boolean properties that are true.
    unsigned DialogFlags() const;

    // The absolute, cleaned form of a path, as the picker stores RootDir and InitialDir;
    // raises the system error (kErrApiBase + code) when no such path can be made.
    static QString FullPathName(const QString& path);

signals:
    void Initialized();
    // *enableOk is true on entry; a handler that clears it disables the dialog's OK button.
    void SelectionChanged(const QString& path, bool* enableOk);
    // *keepOpen is false on entry; a handler that sets it keeps the dialog open.
    void ValidationFailed(const QString& text, bool* keepOpen);

private:
    void dialogInitialized(FolderDialogControl& dialog) override;
    void dialogSelectionChanged(FolderDialogControl& dialog, const QString& path) override;
    bool dialogValidationFailed(FolderDialogControl& dialog, const QString& typed) override;

    // The folder a path names when it exists, else empty ("no item").
    static QString ItemOf(const QString& fullPath);
    [[noreturn]] static void RaiseNotShown();

    QPointer<QWidget> owner_;
    QString title_ = QStringLiteral("Choose Folder");
    QString initialDir_;
    QString rootDir_;
    bool editBox_ = false;
    bool statusText_ = false;
    bool fileSystemOnly_ = false;
    bool validateEditBox_ = false;
    bool useNewUI_ = false;
    QString displayName_;
    QString initialItem_;
    bool shown_ = false;
    FolderDialogControl* dialog_ = nullptr;
};

}  // namespace sv
