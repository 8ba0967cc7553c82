#pragma once
// Services: every message box, file dialog, folder picker, "open with the associated
// program", process start, sound and mouse-pointer reset of the program goes through this
// interface. services() returns the installed one: QtServices in the program, a
// ServiceRecorder in tests (ScopedServices installs one for a scope). Nothing here blocks
// a test: the recorder answers from its script.

#include <QString>
#include <QStringList>

namespace sv {

enum class MsgButtons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// What a file dialog is asked for. filter uses "Description|pattern;pattern|..." pairs.
struct FileDialogRequest {
    QString title;
    QString filter;
    QString initialFolder;
    QString fileName;  // shown at first; returned unchanged when the user cancels
    // Without the dot; empty for none. A save dialog adds it to a name typed without a suffix
    // before it asks whether to replace the file. An open dialog takes a name as typed when a
    // file has that name, and otherwise the name with the suffix when a file has that one.
    QString defaultSuffix;
};

class Services {
public:
    virtual ~Services() = default;

    // A message box; an empty title means the program's name.
    virtual MsgAnswer message(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None, const QString& title = {}) = 0;
    // The chosen file, or request.fileName when cancelled.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    // The chosen folder, or the empty text when cancelled.
    virtual QString pickFolder(const QString& title, const QString& startFolder) = 0;
    // Opens a local file, an http/https address or a mailto: address with the desktop's
    // associated program.
    virtual bool openWithAssociated(const QString& fileOrAddress) = 0;
    // Starts a program with an argument list, without waiting for it.
    virtual bool startProcess(const QString& program, const QStringList& arguments,
                              const QString& workingFolder = {}) = 0;
    virtual bool playSound(const QString& soundFile) = 0;
    // Sets the mouse pointer back to the default arrow.
    virtual void restoreDefaultCursor() = 0;
};

// The installed services (QtServices unless something else was installed).
Services& services();
// Installs s (not owned); nullptr puts the Qt services back.
void installServices(Services* s);

// Installs services for the life of the object and restores the previous ones after.
class ScopedServices {
public:
    explicit ScopedServices(Services& s);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services* previous_;
};

// The caption of a message box: the title, or the program's name when it is empty.
QString messageTitle(const QString& title);
// The program's name that untitled message boxes show ("Sonavelle" unless a program that
// shares these services names itself).
void setProgramTitle(const QString& name);

// Opens a file or address with the associated program; when the desktop cannot (no opener,
// no program set for it), the user is told so rather than nothing happening. Returns what
// openWithAssociated() returned.
bool openOrReport(const QString& fileOrAddress);
// What the user is told when the desktop could not open a file or address.
QString openFailedText(const QString& fileOrAddress);
// "<file> already exists." and the question whether to replace it, as a save asks it.
QString replaceQuestion(const QString& file);

}  // namespace sv
