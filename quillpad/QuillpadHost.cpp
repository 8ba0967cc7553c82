#include "quillpad/QuillpadHost.h"

#include "core/Services.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmScriptEngine.h"

#include <QCoreApplication>

namespace sv {

FrmImportEngine& QuillpadHost::result() const { return *editor_.resultWindow(); }

MessageAnswer QuillpadHost::ask(const EngineMessage& m) {
    const MsgButtons buttons = m.buttons == MessageButtons::Ok ? MsgButtons::Ok : MsgButtons::RetryCancel;
    const MsgIcon icon = m.icon == MessageIcon::Critical      ? MsgIcon::Critical
                         : m.icon == MessageIcon::Exclamation ? MsgIcon::Exclamation
                                                              : MsgIcon::Information;
    switch (services().message(m.text, buttons, icon, m.title)) {
    case MsgAnswer::Retry: return MessageAnswer::Retry;
    case MsgAnswer::Cancel: return MessageAnswer::Cancel;
    default: return buttons == MsgButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

void QuillpadHost::pumpEvents() { QCoreApplication::processEvents(); }

bool QuillpadHost::stopRequested() { return editor_.runControl().runStopped(); }

void QuillpadHost::beforeLine(int slot, const QByteArray& line) { editor_.beforeLine(slot, line); }

QString QuillpadHost::fieldText(const QString& field) const { return result().fieldText(field); }
void QuillpadHost::setFieldText(const QString& field, const QString& text) { result().setFieldText(field, text); }
void QuillpadHost::setMarker(int index) { result().setMarker(index); }
void QuillpadHost::addCandidate(const QString& line) { result().addCandidate(line); }
void QuillpadHost::clearCandidates() { result().clearCandidates(); }
void QuillpadHost::showVariable(const QString& text) { result().showVariable(text); }
QString QuillpadHost::searchTitle() const { return result().movieTitle(); }
void QuillpadHost::setStatusBlinking(bool on) { result().setStatusBlinking(on); }
void QuillpadHost::setPageProcessing(bool on) { result().setPageProcessing(on); }

}  // namespace sv
