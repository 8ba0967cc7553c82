/*
 * Stands in for the desktop services: every call is appended to one list and answered at once,
 * with no dialog shown or program started. Messages, file dialogs and the folder dialog take their
 * answers from queues filled beforehand, first in, first out; the other calls return preset
 * results. messages() and count() then read the list back.
 */
#include "core/ServiceRecorder.h"

namespace sv {

MsgAnswer ServiceRecorder::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    calls.push_back({Kind::Message, text, messageTitle(title), buttons, icon, {}});
    // An empty queue is no error: the default answer serves for as many messages as come.
    if (messageReplies.empty()) return defaultAnswer;
    const MsgAnswer a = messageReplies.front();
    messageReplies.pop_front();
    return a;
}

// Open and save requests draw on the same reply queue, so replies must be queued in the order the
// dialogs come up. With no reply the request's own file name is returned, as QtServices does on
// cancel.
QString ServiceRecorder::fileDialog(Kind kind, const FileDialogRequest& r) {
    calls.push_back({kind, r.fileName, r.title, MsgButtons::Ok, MsgIcon::None, {r.filter, r.initialFolder}});
    lastFileRequest = r;
    std::optional<QString> reply;
    if (!fileReplies.empty()) {
        reply = fileReplies.front();
        fileReplies.pop_front();
    }
    return reply ? *reply : r.fileName;
}

QString ServiceRecorder::openFileName(const FileDialogRequest& r) { return fileDialog(Kind::OpenFile, r); }
QString ServiceRecorder::saveFileName(const FileDialogRequest& r) { return fileDialog(Kind::SaveFile, r); }

QString ServiceRecorder::pickFolder(const QString& title, const QString& startFolder) {
    calls.push_back({Kind::PickFolder, startFolder, title, MsgButtons::Ok, MsgIcon::None, {}});
    std::optional<QString> reply;
    if (!folderReplies.empty()) {
        reply = folderReplies.front();
        folderReplies.pop_front();
    }
    // No reply gives an empty text, which is what a cancelled folder dialog returns.
    return reply ? *reply : QString();
}

bool ServiceRecorder::openWithAssociated(const QString& target) {
    calls.push_back({Kind::OpenWith, target, {}, MsgButtons::Ok, MsgIcon::None, {}});
    return openWithResult;
}

bool ServiceRecorder::startProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    // The record has no field for a working folder, so it goes where other calls keep the title,
    // and the arguments go in the list.
    calls.push_back({Kind::StartProcess, program, workingFolder, MsgButtons::Ok, MsgIcon::None, arguments});
    return startProcessResult;
}

bool ServiceRecorder::playSound(const QString& soundFile) {
    calls.push_back({Kind::PlaySound, soundFile, {}, MsgButtons::Ok, MsgIcon::None, {}});
    return playSoundResult;
}

void ServiceRecorder::restoreDefaultCursor() {
    calls.push_back({Kind::RestoreCursor, {}, {}, MsgButtons::Ok, MsgIcon::None, {}});
}

// Texts in the order they were shown, repeats included.
QStringList ServiceRecorder::messages() const {
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == Kind::Message) out << c.text;
    return out;
}

std::size_t ServiceRecorder::count(Kind kind) const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.kind == kind ? 1 : 0;
    return n;
}

}  // namespace sv
