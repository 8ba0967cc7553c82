#pragma once
// QtServices: the real services of the program on Qt: QMessageBox, QFileDialog,
// QDesktopServices (local files through QUrl::fromLocalFile, web addresses only with http or
// https), QProcess::startDetached with an argument list, and a sound player started the same
// way when the desktop has one.

#include "core/Services.h"

#include <memory>

class QFileDialog;
class QMessageBox;

namespace sv {

class QtServices : public Services {
public:
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString pickFolder(const QString& title, const QString& startFolder) override;
    bool openWithAssociated(const QString& fileOrAddress) override;
    bool startProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    bool playSound(const QString& soundFile) override;
    void restoreDefaultCursor() override;

    // "Songs (*.mp3)|*.mp3|All (*.*)|*.*" becomes "Songs (*.mp3);;All (*.*)" for Qt dialogs.
    static QString qtFilter(const QString& filter);
    // True when the text is an http or https address (which may be opened as such).
    static bool isWebAddress(const QString& text);
    // The web address as the desktop is handed it: the text with every character that an
    // address carries only percent-encoded so encoded (an existing "%XX" kept); empty when the
    // text is no http or https address.
    static QString desktopAddress(const QString& text);
    // A "mailto:" address of one mailbox.
    static bool isMailAddress(const QString& text);
    // The least width of a message box whose title bar shows `title` whole: the title in the
    // title bar's bold face plus room for the window manager's icon and buttons.
    static int messageBoxWidth(const QString& title);
    // The box message() shows, not yet shown: at least messageBoxWidth(title) wide.
    static std::unique_ptr<QMessageBox> messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                                   const QString& title);
    // The dialog openFileName() and saveFileName() show, not yet shown. A save dialog asks
    // replaceQuestion() through the installed services' message() before it takes an existing
    // file, titled as the dialog; No keeps it open. An open dialog takes the existing file a
    // typed name leads to (FileDialogRequest::defaultSuffix); a name that leads to none is
    // told with notFoundText() through message(), and the dialog stays open.
    static std::unique_ptr<QFileDialog> fileDialog(const FileDialogRequest& request, bool save);
    static QString notFoundText(const QString& file);
};

}  // namespace sv
