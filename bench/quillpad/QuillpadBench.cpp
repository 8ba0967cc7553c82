// Quillpad's speed goals, each against a plain anchor doing the same work:
// - the editor window opened on a script of 5,000 and 50,000 lines until its first coloured
//   paint (window built, script read, coloured, shown) against a plain QPlainTextEdit window
//   of the same size and font reading the same file until its first paint;
// - loading a script of 5,001 lines into the editor's document and colouring the lines on
//   screen against loading it into a plain document;
// - the nesting analysis (no line display) against one plain split of the text into lines;
// - showing a page line in the result window's watch box before a script line: a 1 MB line
//   as the window shows it now, against a 100 KB line in a word-wrapping box as it was shown;
// - a keystroke in a 1 MB line holding 75,000 "#" spans, in the editor with its colouring
//   against a plain QPlainTextEdit of the same font;
// - the editor window on a 4 MB script that holds all 6,400 characters of the private use area
//   and a paragraph separator (shown by a stand-in the file does not hold), against the same
//   script without them.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true (the passes
// then alternate) and compare the medians; window-ratio.sh beside this file runs the windows
// and the keystroke in alternating fresh processes, as the figures are given.

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "quillpad/NestingAnalysis.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptFileStore.h"
#include "quillpad/ScriptHighlighter.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmScriptEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kLines = 5001;

// A script as people write them: header, sections, searches, cuts, conditions, loops and
// comments, repeated to 5,001 lines.
QByteArray makeScript(int lines = kLines) {
    static const char* const block[] = {
        "#MOVIETITLE#",
        "#!-- the title is the page heading --#",
        "#FINDLINE#=<h1 class=\"title\">#ONERROR#=*STOP*",
        "#FIND#=<h1 class=\"title\">#04#",
        "#COMPUTECURSOR#=#04#=17",
        "#FIND#=</h1>#05#",
        "#TAKEWORD#=#06##04##05#",
        "#IF#=#06##00#<>",
        "#TITLE#=#06#",
        "#ENDIF#",
        "#ENDMOVIETITLE#",
        "#ACTORS#",
        "#REPEAT#",
        "#READNEXTLINE#",
        "#FIND#=<a href=\"/name/#07#",
        "#TAKEACTOR#=#07#",
        "#WHILE#=#07##00#<>",
        "#ENDACTORS#",
        "#OPENNEWWEB#=#09#",
        "#FINDLINE#=Plot summary",
        "#TAKEPLOT#=#10#",
        "#RESTOREWEB#",
        "Plain notes between the instructions, as scripts carry them.",
        ""};
    QByteArray out = "Benchmark script\r\n#WEBQUERY#=http://films.example/find?q=#MOVIE#\r\n";
    int n = 2;
    for (int i = 0; n < lines; ++i, ++n) out += QByteArray(block[i % std::size(block)]) + "\r\n";
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    Fixture() : path(dir.filePath(QStringLiteral("bench script.txt"))), bytes(makeScript()) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoadColour_Ours(benchmark::State& state) {
    for (auto _ : state) {
        // The editor and its highlighter exist before a script is loaded.
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(900, 700);
        sv::ScriptHighlighter highlighter(&edit);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto content = sv::ScriptFileStore::load(fixture().path);
        const QString text = sv::ScriptColouring::insertLineBreaks(content->text);
        edit.document()->setPlainText(text);
        benchmark::DoNotOptimize(sv::ScriptColouring::caption(text));
        // The lines on screen are coloured.
        if (edit.document()->findBlockByNumber(2).layout()->formats().isEmpty())
            state.SkipWithError("the script was not coloured");
    }
}

void BM_LoadColour_PlainDocument(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(900, 700);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QFile f(fixture().path);
        f.open(QIODevice::ReadOnly);
        const QString text = sv::ScriptText::decode(f.readAll());
        edit.document()->setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}

void BM_Analysis_Ours(benchmark::State& state) {
    const QByteArray& bytes = fixture().bytes;
    for (auto _ : state) {
        const std::vector<QByteArray> lines = sv::ScriptFile::fromBytes(bytes);
        const auto r = sv::NestingAnalysis::analyse(lines, kLines);
        if (!r.ok) state.SkipWithError("the benchmark script should pass the analysis");
        benchmark::DoNotOptimize(r.slot);
    }
}

void BM_Analysis_PlainSplit(benchmark::State& state) {
    const QByteArray& bytes = fixture().bytes;
    for (auto _ : state) {
        const QList<QByteArray> lines = bytes.split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
}

// --- the window until its first coloured paint ---

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void waitForPaint(const FirstPaint& paint) {
    while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct WindowFixture {
    QTemporaryDir dir;
    QString app;
    std::map<int, QString> scripts;
    WindowFixture() : app(dir.filePath(QStringLiteral("app"))) {
        QDir().mkpath(app + QStringLiteral("/scripts"));
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    }
    const QString& script(int lines) {
        QString& path = scripts[lines];
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("script %1.txt").arg(lines));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(makeScript(lines));
        }
        return path;
    }
};

WindowFixture& windows() {
    static WindowFixture f;
    return f;
}

// A script of 4 MB with a paragraph separator inside a line (the editor shows it by a
// stand-in from the private use area) and, with `privateUse`, every one of the 6,400
// characters of that area once, spread over its lines.
const QString& privateUseScript(bool privateUse) {
    static std::map<bool, QString> paths;
    QString& path = paths[privateUse];
    if (!path.isEmpty()) return path;
    QList<QByteArray> lines = makeScript(140000).split('\n');
    lines[4].insert(0, "\xe2\x80\xa9");
    if (privateUse) {
        const qsizetype step = (lines.size() - 10) / 6400;
        for (int i = 0; i < 6400; ++i) {
            QByteArray& line = lines[10 + i * step];
            line.insert(line.size() - 1, QString(QChar(char16_t(0xE000 + i))).toUtf8());
        }
    }
    path = windows().dir.filePath(privateUse ? QStringLiteral("private use.txt") : QStringLiteral("no private use.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(lines.join('\n'));
    return path;
}

void openWindow(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        auto w = std::make_unique<sv::quillpad::FrmScriptEngine>(path, windows().app);
        FirstPaint paint(w->editor()->viewport());
        w->show();
        waitForPaint(paint);
        if (w->editor()->document()->findBlockByNumber(2).layout()->formats().isEmpty())
            state.SkipWithError("the first paint was not coloured");
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Window_Ours(benchmark::State& state) { openWindow(state, windows().script(int(state.range(0)))); }

// The editor window on a 4 MB script holding the whole private use area, against the same
// script without it.
void BM_Window_PrivateUse(benchmark::State& state) { openWindow(state, privateUseScript(true)); }
void BM_Window_NoPrivateUse(benchmark::State& state) { openWindow(state, privateUseScript(false)); }

void BM_Window_PlainEditor(benchmark::State& state) {
    const QString& path = windows().script(int(state.range(0)));
    const QSize size = sv::quillpad::FrmScriptEngine(QString(), windows().app).size();
    for (auto _ : state) {
        auto w = std::make_unique<QPlainTextEdit>();
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSize(10);
        w->setFont(mono);
        w->setLineWrapMode(QPlainTextEdit::NoWrap);
        w->resize(size);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        w->setPlainText(sv::ScriptText::decode(f.readAll()));
        FirstPaint paint(w->viewport());
        w->show();
        waitForPaint(paint);
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// --- a page line shown before a script line ---

QString pageLine(qsizetype bytes, int variant) {
    QString line;
    line.reserve(bytes);
    const QString piece = QStringLiteral("<div class=\"c%1\"><a href=\"/title/tt%1/\">x</a></div>").arg(variant);
    while (line.size() < bytes) line += piece;
    line.truncate(bytes);
    return line;
}

void BM_ShowPageLine_Ours(benchmark::State& state) {
    sv::quillpad::FrmImportEngine w;
    w.show();
    const QString lines[2] = {pageLine(1 << 20, 1), pageLine(1 << 20, 2)};
    int i = 0;
    for (auto _ : state) {
        // A new page line each time: the box must show it (the same line is not shown again).
        w.showVariable(lines[++i % 2]);
        QCoreApplication::processEvents();
    }
}

void BM_ShowPageLine_WholeLineWordWrap(benchmark::State& state) {
    QPlainTextEdit box;
    box.setFixedSize(200, 120);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.show();
    const QString lines[2] = {pageLine(100 * 1024, 1), pageLine(100 * 1024, 2)};
    int i = 0;
    for (auto _ : state) {
        box.setPlainText(lines[++i % 2]);
        QCoreApplication::processEvents();
    }
}

// --- a keystroke in a megabyte line of spans ---

QString spanLine() {
    QString line;
    int spans = 0;
    static const char* const words[] = {"#PUT#", "#05#", "#FIND#", "#!--c--#", "#01#"};
    while (spans < 75000) {
        line += QString::fromLatin1(words[spans % 5]) + QStringLiteral("abcdefgh");
        ++spans;
    }
    return line;
}

void keystrokes(benchmark::State& state, QPlainTextEdit& edit) {
    edit.resize(900, 700);
    edit.setPlainText(spanLine());
    edit.show();
    QCoreApplication::processEvents();
    QTextCursor c(edit.document());
    c.setPosition(500);
    edit.setTextCursor(c);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(edit.viewport(), Qt::Key_X);
        QCoreApplication::processEvents();
    }
}

void BM_Keystroke_Ours(benchmark::State& state) {
    sv::quillpad::FrmScriptEngine w(QString(), windows().app);
    w.show();
    keystrokes(state, *w.editor());
}

void BM_Keystroke_PlainEditor(benchmark::State& state) {
    QPlainTextEdit edit;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    edit.setFont(mono);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    keystrokes(state, edit);
}

BENCHMARK(BM_Window_Ours)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_PlainEditor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_PrivateUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_NoPrivateUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPageLine_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPageLine_WholeLineWordWrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_Ours)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_PlainEditor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadColour_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadColour_PlainDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Analysis_PlainSplit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
