#pragma once
// What the engine needs of the window it writes into (the import runner in Sonavelle, the
// result window in Quillpad): result fields and their markers, the candidate list, status
// texts, the engine's questions, and event pumping with a stop request. The engine never
// owns or deletes the window; tests implement this with a recorder.

#include <QByteArray>
#include <QString>

namespace sv {

enum class MessageButtons { Ok, RetryCancel };
enum class MessageIcon { Information, Exclamation, Critical };
// The answers keep the numbers that scripts and callers compare against.
enum class MessageAnswer { Ok = 1, Cancel = 2, Retry = 4 };

struct EngineMessage {
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::RetryCancel;
    MessageIcon icon = MessageIcon::Information;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The options "Ignore Script's Normal Errors and go on with execution" and "Ignore
    // Script's Critical Errors and go on with execution", read when a report is due.
    virtual bool ignoreNormalErrors() const = 0;
    virtual bool ignoreCriticalErrors() const = 0;

    // A modal question; Retry/Cancel boxes answer Retry or Cancel, OK boxes answer Ok.
    virtual MessageAnswer ask(const EngineMessage& message) = 0;

    // Lets pending window events run; called before every script line and during long steps.
    virtual void pumpEvents() = 0;
    // True once the user asked the run to stop; checked before every script line.
    virtual bool stopRequested() = 0;
    // Called before every script line, after the events ran and before the stop check: a
    // debugging host shows the line and may wait here (pumping events) until it goes on.
    virtual void beforeLine(int slot, const QByteArray& line) {}

    // A result field (text box named as the dialect's field table names it).
    virtual QString fieldText(const QString& field) const = 0;
    virtual void setFieldText(const QString& field, const QString& text) = 0;
    // Marks result field `index` as filled (its marker ticked, in green).
    virtual void setMarker(int index) = 0;

    virtual void addCandidate(const QString& line) = 0;
    virtual void clearCandidates() = 0;
    // The variable shown by the show-variable instruction.
    virtual void showVariable(const QString& text) = 0;
    // The title of the song (or movie) being searched, as the window holds it.
    virtual QString searchTitle() const = 0;

    // The blinking status text of the window: on while the engine works, off when a page
    // arrives or the run ends.
    virtual void setStatusBlinking(bool on) = 0;
    // The second blinking status that shows a downloaded page being cut into lines.
    virtual void setPageProcessing(bool on) = 0;
};

}  // namespace sv
