/*
 * Connects a script run to the editor's windows. Fields, candidates and status go to the result
 * window, while line display, pauses and breakpoints go to the editor, and questions go to the
 * shared message service. It keeps no results itself.
 */
#include "quillpad/QuillpadHost.h"

#include "core/Services.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmScriptEngine.h"

#include <QCoreApplication>

namespace sv::quillpad {

// The window is created on first use, so even reading a field can bring it into being.
FrmImportEngine& QuillpadHost::result() const { return *editor_.resultWindow(); }

MessageAnswer QuillpadHost::ask(const EngineMessage& m) {
    // Whatever is not Ok becomes a Retry and Cancel box.
    const MsgButtons buttons = m.buttons == MessageButtons::Ok ? MsgButtons::Ok : MsgButtons::RetryCancel;
    const MsgIcon icon = m.icon == MessageIcon::Critical      ? MsgIcon::Critical
                         : m.icon == MessageIcon::Exclamation ? MsgIcon::Exclamation
                                                              : MsgIcon::Information;
    switch (services().message(m.text, buttons, icon, m.title)) {
    case MsgAnswer::Retry: return MessageAnswer::Retry;
    case MsgAnswer::Cancel: return MessageAnswer::Cancel;
    // Any other answer becomes Ok on a box with only that button, else Cancel, so a run never
    // retries without an explicit Retry.
    default: return buttons == MsgButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

// Handles waiting events in the middle of a run: a click on Stop runs its slot inside this call,
// so state may have changed on return.
void QuillpadHost::pumpEvents() { QCoreApplication::processEvents(); }

void QuillpadHost::beforeLine(int slot, const QByteArray& line) { editor_.showLine(slot, line); }

QString QuillpadHost::fieldText(const QString& field) const { return result().fieldText(field); }
void QuillpadHost::setFieldText(const QString& field, const QString& text) { result().setFieldText(field, text); }
void QuillpadHost::setMarker(int index) { result().setMarker(index); }
void QuillpadHost::addCandidate(const QString& line) { result().addCandidate(line); }
void QuillpadHost::clearCandidates() { result().clearCandidates(); }
void QuillpadHost::showVariable(const QString& text) { result().showVariable(text); }
QString QuillpadHost::searchTitle() const { return result().movieTitle(); }
void QuillpadHost::setStatusBlinking(bool on) { result().setStatusBlinking(on); }

bool QuillpadHost::isBreakpoint(int lineNumber) const {
    return editor_.runControl().breakpoints().contains(lineNumber);
}

void QuillpadHost::pauseScript() { editor_.pauseScript(); }
void QuillpadHost::showPauseLabel(bool shown) { editor_.showPauseLabel(shown); }

void QuillpadHost::waitWhilePaused() {
    // Sleeps until an event arrives: a command, a timer, a repaint.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QuillpadHost::runEnded() { editor_.runEnded(); }

void QuillpadHost::clearResults() { result().clearForRun(); }

void QuillpadHost::setStatusCaption(const QString& caption, bool green) {
    result().setStatusCaption(caption, green);
}

void QuillpadHost::showCover(const QImage& picture) { result().setCover(picture); }
void QuillpadHost::setCandidateListEnabled(bool enabled) { result().setCandidateListEnabled(enabled); }
void QuillpadHost::enableSave() { result().enableSave(); }

}  // namespace sv::quillpad
