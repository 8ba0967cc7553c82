// Quillpad's speed goals on a script of 5,001 lines:
// - loading and colouring it (file read, line-break pass, caption, the editor's text document
//   with the script highlighter: the lines on screen coloured, every line's state worked out)
//   against loading the same file into the same editor's QTextDocument without colouring;
// - the nesting analysis (no line display) against one plain split of the text into lines.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true and compare
// the medians.

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "quillpad/NestingAnalysis.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptFileStore.h"
#include "quillpad/ScriptHighlighter.h"

#include <QCoreApplication>
#include <QFile>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 5001;

// A script as people write them: header, sections, searches, cuts, conditions, loops and
// comments, repeated to 5,001 lines.
QByteArray makeScript() {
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
    for (int i = 0; n < kLines; ++i, ++n) out += QByteArray(block[i % std::size(block)]) + "\r\n";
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
        // The lines on screen are coloured and every line's state is worked out.
        if (edit.document()->findBlockByNumber(2).layout()->formats().isEmpty() ||
            edit.document()->lastBlock().previous().userState() < 0)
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
