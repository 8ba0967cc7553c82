/*
 * Runs a modal folder dialog through FolderDialogHost and hands back the chosen path.
 * BrowseForFolder turns the properties into a request and passes this object as the listener; the
 * dialog callbacks answer the host and pass its notices on as signals. From dialogInitialized
 * until the run ends, dialog_ points at the open dialog, and SetFolder, SetStatus and DialogHwnd
 * work only in that span, so they belong in signal handlers.
 */
#include "songs/cBrowseForFolder.h"

#include "core/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>

namespace sv {

namespace {

const char* const kClass = "cBrowseForFolder";

// The system code is added to the base: EINVAL (22 on Linux) leaves as -2147192504 + 22 =
// -2147192482.
[[noreturn]] void raiseApiError(int code) {
    const char* text = std::strerror(code);
    throw Error(cBrowseForFolder::kErrApiBase + code, text ? text : "", errorSource(kClass));
}

}  // namespace

cBrowseForFolder::cBrowseForFolder(QObject* parent) : QObject(parent) {}

cBrowseForFolder::~cBrowseForFolder() = default;

unsigned cBrowseForFolder::DialogFlags() const {
    unsigned flags = 0;
    if (editBox_) flags |= kFolderEditBox;
    if (statusText_) flags |= kFolderStatusText;
    // This property sets two flags; the others set one each.
    if (fileSystemOnly_) flags |= kFolderReturnOnlyFsDirs | kFolderReturnFsAncestors;
    if (validateEditBox_) flags |= kFolderValidate;
    if (useNewUI_) flags |= kFolderNewDialogStyle;
    return flags;
}

QString cBrowseForFolder::FullPathName(const QString& path) {
    if (path.contains(QChar(0))) raiseApiError(EINVAL);
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // PATH_MAX counts the closing zero byte, so the longest path let through has PATH_MAX - 1
    // bytes. The size is taken in UTF-8, where one letter can fill several bytes.
    if (full.toUtf8().size() >= PATH_MAX) raiseApiError(ENAMETOOLONG);
    return full;
}

QString cBrowseForFolder::ItemOf(const QString& fullPath) {
    return QFileInfo(fullPath).isDir() ? fullPath : QString();
}

void cBrowseForFolder::RaiseNotShown() {
    throw Error(kErrNotShown, "Operation invalid unless dialog is displayed.", errorSource(kClass));
}

QString cBrowseForFolder::BrowseForFolder() {
    FolderDialogRequest request;
    request.owner = owner_;
    request.title = title_;
    request.flags = DialogFlags();
    // An empty property is left out of the request. A path that cannot be made raises here, before
    // shown_ changes.
    if (!rootDir_.isEmpty()) {
        rootDir_ = FullPathName(rootDir_);
        request.rootDir = ItemOf(rootDir_);
    }
    initialItem_.clear();
    if (!initialDir_.isEmpty()) {
        initialDir_ = FullPathName(initialDir_);
        initialItem_ = ItemOf(initialDir_);
        request.initialDir = initialItem_;
    }

    // Set before the run, because handlers called during it may use SetFolder or SetStatus, which
    // check this flag.
    shown_ = true;
    FolderDialogResult result;
    try {
        result = FolderDialogHost::run(request, *this);
    } catch (...) {
        // A failed run leaves the same closed state as a finished one, so a later SetFolder raises
        // instead of using a stale pointer. displayName_ keeps its earlier value.
        dialog_ = nullptr;
        shown_ = false;
        initialItem_.clear();
        throw;
    }
    dialog_ = nullptr;
    shown_ = false;
    displayName_ = result.displayName;
    initialItem_.clear();
    return result.path;
}

QString cBrowseForFolder::SpecialFolderLocation(int csidl) const {
    // The folders that have a place on a Linux desktop; virtual ones (control panel,
    // printers, recycle bin, network) have no file-system path.
    QStandardPaths::StandardLocation where;
    switch (csidl) {
        case 0x00:  // desktop
        case 0x10:  // desktop directory
            where = QStandardPaths::DesktopLocation;
            break;
        case 0x05:  // personal documents
            where = QStandardPaths::DocumentsLocation;
            break;
        case 0x0D:  // music
            where = QStandardPaths::MusicLocation;
            break;
        case 0x0E:  // videos
            where = QStandardPaths::MoviesLocation;
            break;
        case 0x27:  // pictures
            where = QStandardPaths::PicturesLocation;
            break;
        case 0x28:  // the user's profile
            where = QStandardPaths::HomeLocation;
            break;
        case 0x1A:  // application data
        case 0x1C:  // local application data
            where = QStandardPaths::GenericDataLocation;
            break;
        case 0x20:  // internet cache
            where = QStandardPaths::GenericCacheLocation;
            break;
        case 0x15:  // templates
            where = QStandardPaths::TemplatesLocation;
            break;
        default:
            return {};
    }
    // Qt may name a folder that does not exist yet, so the caller has to check.
    return QStandardPaths::writableLocation(where);
}

void cBrowseForFolder::SetFolder(const QString& path) {
    if (!shown_ || !dialog_) RaiseNotShown();
    // A path that names no existing folder reaches the dialog as an empty selection, not as an
    // error.
    const QString item = ItemOf(FullPathName(path));
    dialog_->setSelection(item);
    dialog_->takeFocus();
}

void cBrowseForFolder::SetStatus(const QString& text) {
    if (!shown_ || !dialog_) RaiseNotShown();
    dialog_->setStatusText(text);
}

QWidget* cBrowseForFolder::DialogHwnd() const {
    if (!shown_ || !dialog_) RaiseNotShown();
    return dialog_->dialogWindow();
}

void cBrowseForFolder::dialogInitialized(FolderDialogControl& dialog) {
    if (!initialItem_.isEmpty()) dialog.setSelection(initialItem_);
    // Set before the signal, so that a handler of Initialized can already call SetFolder and
    // replace the initial selection.
    dialog_ = &dialog;
    emit Initialized();
}

void cBrowseForFolder::dialogSelectionChanged(FolderDialogControl& dialog, const QString& path) {
    dialog.setStatusText(path);
    bool enableOk = true;
    // Handlers must run inside the emit (a direct connection), since the pointer leads to a local
    // variable. The status line is set first, so a handler's SetStatus replaces it.
    emit SelectionChanged(path, &enableOk);
    if (!enableOk) dialog.enableOk(false);
}

bool cBrowseForFolder::dialogValidationFailed(FolderDialogControl& dialog, const QString& typed) {
    dialog.enableOk(false);
    const QString text = QStringLiteral("Path invalid: ") + typed;
    dialog.setStatusText(text);
    bool keepOpen = false;
    emit ValidationFailed(text, &keepOpen);
    return keepOpen;
}

}  // namespace sv
