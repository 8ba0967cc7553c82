// Quillpad: the Quillscript editor and debugger. Started with the path of a script (Sonavelle's
// script manager passes one argument; an unquoted path with blanks arrives as several and is
// joined again).

#include "core/ProgramSignals.h"
#include "core/Services.h"
#include "quillpad/EditorSession.h"
#include "quillpad/FrmScriptEngine.h"

#include <QApplication>

int main(int argc, char** argv) {
    sv::setProgramSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpad"));
    sv::setProgramTitle(QStringLiteral("Quillpad"));
    QApplication::setQuitOnLastWindowClosed(false);  // the editor window ends the program
    sv::quillpad::FrmScriptEngine editor(sv::EditorSession::commandLinePath(QApplication::arguments()),
                               QApplication::applicationDirPath());
    editor.showMaximized();
    return app.exec();
}
