// Shows one of Quillpad's windows for a look at it under Xvfb and a window manager:
// quillpad_screens <program folder> <script> editor|paused|result|browser|about|remember.
// "paused" starts a run that stops at a breakpoint on line 5; "result" fills the result
// window with a few values and candidates. The window stays until the program is killed.

#include "quillpad/FrmBrowserEditor.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmRemember.h"
#include "quillpad/FrmScriptEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString appFolder = QString::fromLocal8Bit(argv[1]);
    const QString script = QString::fromLocal8Bit(argv[2]);
    const QString what = QString::fromLocal8Bit(argv[3]);
    sv::quillpad::FrmScriptEngine editor(script, appFolder);
    editor.show();
    if (what == QLatin1String("paused")) {
        editor.offlineBox()->setChecked(true);
        editor.editor()->setTextCursor(QTextCursor(editor.editor()->document()->findBlockByNumber(4)));
        editor.breakCommand();
        QTimer::singleShot(300, &editor, [&editor] { editor.executeScript(); });
    } else if (what == QLatin1String("result")) {
        sv::quillpad::FrmImportEngine* w = editor.resultWindow();
        w->setFieldText(QStringLiteral("TxtOriginalTitle"), QStringLiteral("2010 (1984)"));
        w->setMarker(0);
        w->setFieldText(QStringLiteral("TxtDirectorName"), QStringLiteral("A Director"));
        w->setMarker(1);
        w->setFieldText(QStringLiteral("TxtPlot"), QStringLiteral("A long plot line\nand a second line"));
        w->setMarker(6);
        w->setFieldText(QStringLiteral("TxtRightPage"), QStringLiteral("Not Directly Page Found...Select One From List!"));
        w->addCandidate(QStringLiteral("http://films.example/1  --->2010 (1984)"));
        w->addCandidate(QStringLiteral("http://films.example/2  --->2010 (2001)"));
        w->setStatusBlinking(true);
        w->show();
    } else if (what == QLatin1String("browser")) {
        editor.saveAs();
    } else if (what == QLatin1String("about")) {
        editor.showAbout();
    } else if (what == QLatin1String("remember")) {
        editor.showRemember();
    }
    return app.exec();
}
