#pragma once
// ServiceRecorder: the services for tests. Every call is recorded in calls (kind, text, title,
// buttons, icon, arguments) and answered from the scripted replies, never by a window:
// - message(): the next of messageReplies, or defaultAnswer when none is left;
// - openFileName()/saveFileName()/pickFolder(): the next of fileReplies / folderReplies
//   (std::nullopt = the user cancelled), cancelled when none is left;
// - openWithAssociated/startProcess/playSound: return the matching result flag.
// Install it with ScopedServices for the scope of a test.

#include "core/Services.h"

#include <deque>
#include <optional>
#include <vector>

namespace sv {

class ServiceRecorder : public Services {
public:
    enum class Kind { Message, OpenFile, SaveFile, PickFolder, OpenWith, StartProcess, PlaySound, RestoreCursor };
    struct Call {
        Kind kind;
        QString text;       // message text, file name, folder, target, program or sound file
        QString title;      // caption as it would be shown (program name for an empty title)
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        QStringList arguments;  // process arguments; for file dialogs: filter, initial folder
    };

    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString pickFolder(const QString& title, const QString& startFolder) override;
    bool openWithAssociated(const QString& fileOrAddress) override;
    bool startProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    bool playSound(const QString& soundFile) override;
    void restoreDefaultCursor() override;

    // The texts of the message boxes shown so far, in order.
    QStringList messages() const;
    std::size_t count(Kind kind) const;

    std::vector<Call> calls;
    std::deque<MsgAnswer> messageReplies;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    std::deque<std::optional<QString>> fileReplies;
    FileDialogRequest lastFileRequest;  // what the last file dialog was asked for
    std::deque<std::optional<QString>> folderReplies;
    bool openWithResult = true;
    bool startProcessResult = true;
    bool playSoundResult = true;

private:
    QString fileDialog(Kind kind, const FileDialogRequest& request);
};

}  // namespace sv
