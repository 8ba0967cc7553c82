/*
 * Carries out the page, cursor and search instructions on the state held by the Interpreter.
 * webFile selects the page that is read, webLine holds the line read last and webCursor a column
 * kept as text. FindLine and ReadNextLine move the page forward and replace webLine, while Find
 * looks only inside webLine. OpenNewWeb points webFile at a downloaded page, RestoreWeb points it
 * back at the main page, and StartReadWeb rewinds the page in use.
 */
#include "engine/PageInstructions.h"

#include "engine/Interpreter.h"
#include "engine/PageSplitter.h"
#include "engine/ScriptText.h"

namespace sv {

namespace {

const QString kMainPage = QStringLiteral("html1.txt");
const QString kSecondPage = QStringLiteral("FileWeb.txt");
const QString kSecondPageRaw = QStringLiteral("FileWebB.txt");

// The column the cursor names for a search. A cursor below 1 (as a section start and a
// page restart leave it) or holding no number searches from the line's first column.
qsizetype searchColumn(const QByteArray& cursor) {
    const qint64 column = ScriptText::roundEven(ScriptText::numericValue(cursor));
    return column < 1 ? 1 : qsizetype(column);
}

// Acts on the action the calling search stored in onErrorAction. The comparison is exact, so any
// other text, even "*stop*" or one with a trailing blank, lets the script go on without a report.
void notFound(Interpreter& ip, const QByteArray& word) {
    EngineState& s = ip.state();
    if (s.onErrorAction == "*STOP*")
        s.blockStop = true;
    else if (s.onErrorAction == "*ASK*")
        ip.report(ReportKind::NotFoundAsk, word);
}

void find(Interpreter& ip) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    const QByteArray arg = ip.argument();
    s.onErrorAction = ScriptText::onErrorSuffix(s.currentLine());
    std::optional<int> n;
    if (!ip.singleReference(arg, n)) return;
    // singleReference() returned true, so the argument holds a "#"; the word is what stands before
    // it. For "title#05#" that is "title".
    const QByteArray word = arg.left(ScriptText::firstHash(arg) - 1);
    if (ip.dialect().findNeedsCursor) {
        // Such a search only runs from a cursor that is a column of the line.
        const auto cursor = ScriptText::strictNumber(s.webCursor);
        // The strict reading refuses a cursor such as "12abc". The reference variable is then left
        // as it was, and notFound() does not run.
        if (!cursor || ScriptText::roundEven(*cursor) < 1) return;
    }
    const qsizetype found = ScriptText::find(s.webLine, word, searchColumn(s.webCursor));
    if (found > 0) {
        // The cursor lands on the hit itself, so the same search run again finds the same place
        // until the script moves the cursor.
        s.webCursor = QByteArray::number(found);
        if (n) ip.setVar(*n, QByteArray::number(found));
        return;
    }
    if (n) ip.setVar(*n, "0");
    notFound(ip, word);
}

void findLine(Interpreter& ip) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    const QByteArray arg = ip.argument();
    std::optional<int> n;
    if (!ip.singleReference(arg, n)) return;
    s.onErrorAction = ScriptText::onErrorSuffix(s.currentLine());
    const QByteArray word = arg.left(ScriptText::firstHash(arg) - 1);
    // Reading starts after the current line, which is itself not searched. On a miss the page is
    // at its end, webLine holds the last line read and the cursor is unchanged.
    while (auto line = ip.pages().readLine(s.webFile)) {
        s.webLine = *line;
        const qsizetype found = ScriptText::find(s.webLine, word);
        if (found > 0) {
            s.webCursor = QByteArray::number(found);
            if (n) ip.setVar(*n, "1");
            return;
        }
    }
    if (n) ip.setVar(*n, "0");
    notFound(ip, word);
}

void readNextLine(Interpreter& ip) {
    EngineState& s = ip.state();
    // The cursor is reset even when no line follows; webLine then keeps its old text.
    s.webCursor = "1";
    if (auto line = ip.pages().readLine(s.webFile))
        s.webLine = *line;
    else if (ip.pages().isOpen(s.webFile) || !ip.dialect().closedPageReadsSilently)
        ip.report(ReportKind::PageEnded);
}

// A second page: the address in the referenced variable is downloaded and read under the
// variable's number until the page is restored.
void openNewWeb(Interpreter& ip) {
    EngineState& s = ip.state();
    s.onErrorAction.clear();
    std::optional<int> n;
    // The incomplete report is switched off here so that a bad reference gives only the
    // SecondPageFailed report.
    if (!ip.singleReference(ip.argument(), n, false) || !n) {
        ip.report(ReportKind::SecondPageFailed);
        return;
    }
    ip.host().setStatusBlinking(false);
    const QByteArray address = s.vars[*n];
    if (s.scriptGeneration >= 2) {
        s.webError = ip.downloader().copyUrlToFile(address, ip.pagePath(kSecondPage));
    } else {
        // First-generation scripts need the splitting because a line feed alone ends no line in
        // PageFiles; a page without carriage returns would be read as a single line.
        s.webError = ip.downloader().copyUrlToFile(address, ip.pagePath(kSecondPageRaw));
        ip.host().setPageProcessing(true);
        const bool split = PageSplitter::split(ip.pagePath(kSecondPageRaw),
                                               ip.pagePath(kSecondPage),
                                               [&ip] { ip.host().pumpEvents(); });
        ip.host().setPageProcessing(false);
        if (!split) {
            ip.report(ReportKind::SecondPageFailed);
            return;
        }
    }
    // Number 0 names a variable but no usable page number.
    if (*n == 0 || !ip.pages().open(*n, ip.pagePath(kSecondPage))) {
        ip.report(ReportKind::SecondPageFailed);
        return;
    }
    // Set last, so that each failing return above leaves webFile on its former number.
    s.webFile = *n;
}

// Goes straight to the main page, whichever page was current. Coming from a second page, reading
// resumes where the main page stopped, since its position is kept in the table.
void restoreWeb(Interpreter& ip) {
    EngineState& s = ip.state();
    ip.pages().close(s.webFile);
    s.webFile = EngineState::kMainPage;
}

void startReadWeb(Interpreter& ip) {
    EngineState& s = ip.state();
    ip.pages().close(s.webFile);
    ip.pages().open(s.webFile, ip.pagePath(s.webFile == EngineState::kMainPage ? kMainPage
                                                                              : kSecondPage));
    // searchColumn() takes "0" as column 1, but in a dialect with findNeedsCursor a Find does
    // nothing until the cursor is at least 1, for example after ReadNextLine.
    s.webCursor = "0";
}

void cursorReference(Interpreter& ip, bool store) {
    EngineState& s = ip.state();
    std::optional<int> n;
    if (!ip.singleReference(ip.argument(), n) || !n) return;
    if (store) {
        ip.setVar(*n, s.webCursor);
    } else {
        s.webCursor = s.vars[*n];
        ip.chargeWork(s.webCursor.size());
    }
}

}  // namespace

void PageInstructions::run(Interpreter& ip, Op op) {
    EngineState& s = ip.state();
    switch (op) {
    case Op::Find: find(ip); break;
    case Op::FindLine: findLine(ip); break;
    case Op::ReadNextLine: readNextLine(ip); break;
    case Op::OpenNewWeb: openNewWeb(ip); break;
    case Op::RestoreWeb: restoreWeb(ip); break;
    case Op::StartReadWeb: startReadWeb(ip); break;
    case Op::ResetCursor: s.webCursor = "1"; break;
    case Op::SetCursor:
        s.webCursor = ip.argument().left(ip.maxText());
        ip.chargeWork(s.webCursor.size());
        break;
    case Op::ComputeCursor:
        // With the cursor at "12" and the argument "-3" the result is "9". Text without a number
        // counts as 0, and a result below 1 is stored as it is.
        s.webCursor = ScriptText::formatNumber(ScriptText::numericValue(s.webCursor) +
                                               ScriptText::numericValue(ip.argument()));
        break;
    case Op::PutCursor: cursorReference(ip, true); break;
    case Op::LoadCursor: cursorReference(ip, false); break;
    default: break;
    }
}

}  // namespace sv
