// Runs random scripts over random pages through every section of a run, under both dialects,
// with random answers to the engine's questions and random options, looking for crashes, hangs
// and undefined behaviour. Bytes from 0x80 up in the script part stand for words of the language, so the
// fuzzer reaches the instructions quickly; the pages stay raw bytes.

#include "engine/Dialect.h"
#include "engine/EngineHost.h"
#include "engine/Interpreter.h"
#include "engine/PageDownloader.h"
#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace sv;

// Order matters: a script byte picks its entry by position, so inserting or moving words changes
// what saved inputs mean. The 99 entries cover bytes 0x80 to 0xE2; from 0xE3 the choice wraps to
// the start, and entries beyond 128 could not be reached.
const char* const kTokens[] = {
    "#WRITETITLELIST#=", "#SHOWVAR#=", "#FINDLINE#=", "#FIND#=", "#TAKEWORD#=",
    "#TAKEWORDLEN#=", "#PUT#=", "#CONDITIONRIGHTPAGE#=", "#REPEAT#", "#WHILE#=",
    "#READNEXTLINE#", "#IF#=", "#RESETCURSOR#", "#SETCURSOR#=", "#COMPUTECURSOR#=",
    "#PUTCURSOR#=", "#CHECKVARIABLE#=", "#STARTDELETETAGS#", "#STARTSUBSTITUTETAGS#",
    "#GOTO#=", "#STARTREADWEB#", "#TAKEPOSTER#=", "#STRING#=", "#RESTOREWEB#",
    "#OPENNEWWEB#=", "#COMPUTEVAR#=", "#GETTITLE#=", "#CLEARTAGS#", "#TAKEFILE#=",
    "#LOADCURSOR#=", "#TAKETITLE#=", "#TAKEARTIST#=", "#TAKEALBUM#=", "#TAKEYEAR#=",
    "#TAKEGENRE#=", "#TAKERATING#=", "#TAKETEMPO#=", "#TAKEMOOD#=", "#TAKEOCCASION#=",
    "#TAKECOMPOSER#=", "#TAKECOPYRIGHTS#=", "#TAKELYRICS#=", "#TAKECOMMENTS#=",
    "#ENDIF#", "#ONERROR#=*STOP*", "#ONERROR#=*ASK*", "#NEWLINE#", "#DELETETAGS#",
    "#ENDDELETETAGS#", "#SUBSTITUTETAGS#", "#ENDSUBSTITUTETAGS#", "#RIGHTPAGEFOUND#",
    "#ENDRIGHTPAGEFOUND#", "#SEASON#", "#ENDSEASON#", "#CREATEMOVIELIST#",
    "#ENDCREATEMOVIELIST#", "#WEBQUERY#=http://q/#MOVIE#", "#SCRIPTGENERATION#=2",
    "#REPLACESPACES#=+", "#00#", "#01#", "#02#", "#03#", "#10#", "#50#", "#51#", "==",
    "<>", "<<", ">>", ":L", "\r\n", "<b>", "</b>", "-1", "99999", "0", "1", "2",
    // Quillpad's own words.
    "#ADDACTOR#=", "#TITLE#=", "#TAKEDIRECTOR#=", "#TAKEACTOR#=", "#TAKEPLOT#=",
    "#TAKERUNTIME#=", "#TAKEMPAA#=", "#TAKESUBGENRE#=", "#TAKECUSTOM11#=", "#TAKESEASON#=",
    "#TAKEACTORBIO#=", "#TAKEPICTURE#=", "#WRITETITLELISTACTORS#=", "#MOVIETITLE#",
    "#ENDMOVIETITLE#", "#DIRECTOR#", "#ENDDIRECTOR#", "#GENRE#", "#ENDGENRE#",
};
constexpr int kTokenCount = int(sizeof kTokens / sizeof kTokens[0]);

// Stands in for the windows: it answers questions from the input's bits, remembers field texts so
// that the engine can read back what it stored, and ignores display calls.
class FuzzHost : public EngineHost {
public:
    uint8_t answers = 0;
    unsigned asked = 0;
    bool normal = false;
    bool critical = false;
    bool ignoreNormalErrors() const override { return normal; }
    bool ignoreCriticalErrors() const override { return critical; }
    MessageAnswer ask(const EngineMessage& m) override {
        // Five answer bits are used in turn, and a plain Ok message uses one up too. With answers
        // = 1 the first question is cancelled, the next four are retried and the sixth is
        // cancelled again.
        const bool cancel = (answers >> (asked++ % 5)) & 1;
        if (m.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        return cancel ? MessageAnswer::Cancel : MessageAnswer::Retry;
    }
    void pumpEvents() override {}
    // No stop comes from the host, so a looping script has to be ended by the engine's own limits.
    bool stopRequested() override { return false; }
    QString fieldText(const QString& field) const override { return fields.value(field); }
    void setFieldText(const QString& field, const QString& text) override {
        fields[field] = text;
    }
    void setMarker(int) override {}
    void addCandidate(const QString&) override {}
    void clearCandidates() override {}
    void showVariable(const QString&) override {}
    QString searchTitle() const override { return QStringLiteral("Title / Artist"); }
    void setStatusBlinking(bool) override {}
    void setPageProcessing(bool) override {}

private:
    QMap<QString, QString> fields;
};

// Serves the same body for every address without touching the network. True reports a failure; an
// address starting with "x" fails after the target has been emptied, so the engine also meets an
// empty file.
class FuzzDownloader : public PageDownloader {
public:
    QByteArray body;
    bool copyUrlToFile(const QByteArray& address, const QString& target) override {
        if (address.isEmpty() || target.isEmpty()) return false;
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
        if (address.startsWith('x')) return true;  // an address that cannot be opened
        file.write(body);
        return false;
    }
};

QByteArray expandScript(const QByteArray& raw) {
    QByteArray out;
    for (char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        // ASCII bytes pass through unchanged, which lets the fuzzer write operands, labels and
        // line ends between the words.
        if (c < 0x80)
            out.append(ch);
        else
            out.append(kTokens[(c - 0x80) % kTokenCount]);
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    // The first byte holds the flags; without this check an empty input would be read past its end
    // and size - 1 would wrap.
    if (size < 1 || !dir.isValid()) return 0;
    // Bits 0 and 1 ignore normal and critical errors, bit 2 forces script generation 2, bits 3 to
    // 7 are the answers. For example, 0x0A ignores critical errors and cancels the first question.
    const uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Zero bytes divide the rest into script, page and download body; a missing part reads as
    // empty and further ones are ignored.
    const QList<QByteArray> parts = rest.split('\0');
    const QByteArray script = expandScript(parts.value(0));
    const QByteArray page = parts.value(1);

    // Each dialect gets a new host, downloader and engine, and the page file is written again, so
    // both start with the same answers and page.
    for (const Dialect* dialect : {&Dialect::sonavelle(), &Dialect::quillpad()}) {
        FuzzHost host;
        host.normal = flags & 1;
        host.critical = flags & 2;
        host.answers = flags >> 3;
        FuzzDownloader web;
        web.body = parts.value(2);

        // Random scripts loop and grow texts easily, so low limits keep one input short; 4 << 20
        // is 4,194,304 bytes.
        EngineLimits limits;
        limits.maxDispatchedLines = 3000;
        limits.maxNestingDepth = 100;
        limits.maxTextLength = 4096;
        limits.maxCopiedBytes = 4 << 20;
        Interpreter engine(*dialect, host, web, EngineConfig{dir.path(), limits});
        writeFile(QDir(dir.path()).filePath(QStringLiteral("html1.txt")), page);

        EngineState& s = engine.state();
        engine.setScriptLines(ScriptFile::fromBytes(script));
        // The script's own generation is used only when bit 2 is clear and the dialect reads
        // header keys; a value that is no number gives 0.
        s.scriptGeneration = (flags & 4) || !dialect->readsHeaderKeys
                                 ? 2
                                 : ScriptFile::scriptGenerationFrom(script).toInt();
        s.spaceReplacement = ScriptFile::replaceSpacesFrom(script);
        // The scan reads the stored lines, so it follows setScriptLines. The finished address is
        // discarded: the call is made only to exercise that code, with the replacement cut to 64
        // bytes.
        const auto query = ScriptFile::scanQuery(s.scriptLines, s.scriptLen, "Title / Artist");
        (void)ScriptFile::finishQueryUrl(query.url, s.spaceReplacement.left(64));
        // Variables 0 to 3 start with the first 64, 128, 192 and 256 bytes of the page, so
        // references to them yield text that also occurs in the page.
        for (int i = 0; i < 4; ++i) s.vars[i] = page.left(64 * (i + 1));

        // The sections run on one engine, so variables and other state left by one reach the next.
        engine.beginRun();
        engine.executeSection(dialect->rightPageSection);
        for (const SectionMarkers& m : dialect->gatheringSections) engine.executeSection(m);
        engine.executeSection(dialect->candidateSection);
        engine.closeAllPages();
    }
    (void)ScriptText::clearTags(page);
    // libFuzzer expects 0 here; findings show up as crashes, sanitizer reports or timeouts, not
    // through the return value.
    return 0;
}
