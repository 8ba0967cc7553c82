#include "engine/Dialect.h"

namespace sv {

const ReportRule& Dialect::rule(Op op, ReportKind kind) const {
    for (const ReportRule& r : reports)
        if (r.op == op && r.kind == kind) return r;
    for (const ReportRule& r : reports)
        if (r.op == Op::Any && r.kind == kind) return r;
    static const ReportRule fallback;
    return fallback;
}

const KeywordEntry* Dialect::entryFor(Op op) const {
    for (const KeywordEntry& k : keywords)
        if (k.op == op) return &k;
    return nullptr;
}

namespace {

QByteArray incomplete(const char* keyword) {
    return QByteArray("The ") + keyword + " Instruction is not complete !";
}

Dialect makeSonavelle() {
    Dialect d;
    d.name = QStringLiteral("Sonavelle");
    d.programTitle = QStringLiteral("Sonavelle");

    auto field = [&d](const char* box, int marker, const char* caption) {
        FieldWriterEntry f;
        f.field = QString::fromLatin1(box);
        f.marker = marker;
        f.caption = QString::fromLatin1(caption);
        d.fields.push_back(f);
    };
    field("TxtTrackTitle", 0, "Track Title :");
    field("TxtArtist", 2, "Artist :");
    field("TxtAlbum", 3, "Album Title :");
    field("TxtYear", 4, "Year :");
    field("TxtGenre", 6, "Genre :");
    field("TxtRating", 7, "Rating :");
    field("TxtTempo", 8, "Tempo :");
    field("TxtMood", 9, "Mood :");
    field("TxtOccasion", 10, "Occasion :");
    field("TxtComposer", 12, "Composer :");
    field("TxtCopyrights", 14, "Copyrights :");
    field("TxtLyrics", 11, "Lyrics :");
    field("TxtUserComments", 5, "Comments :");
    const char* fieldKeywords[] = {
        "#TAKETITLE#", "#TAKEARTIST#", "#TAKEALBUM#", "#TAKEYEAR#", "#TAKEGENRE#",
        "#TAKERATING#", "#TAKETEMPO#", "#TAKEMOOD#", "#TAKEOCCASION#", "#TAKECOMPOSER#",
        "#TAKECOPYRIGHTS#", "#TAKELYRICS#", "#TAKECOMMENTS#"};

    auto add = [&d](const char* keyword, Op op, int offset = 0, int offset2 = 0,
                    QByteArray sentence = {}) {
        d.keywords.push_back({QByteArray(keyword), op, offset, offset2, std::move(sentence)});
    };
    add("#WRITETITLELIST#=", Op::WriteTitleList, 17);
    add("#SHOWVAR#=", Op::ShowVar, 10, 0, incomplete("#SHOWVAR#"));
    add("#FINDLINE#=", Op::FindLine, 11, 0, incomplete("#FINDLINE#"));
    add("#FIND#=", Op::Find, 7, 0, incomplete("#FIND#"));
    add("#TAKEWORD#=", Op::TakeWord, 11, 0, incomplete("#TAKEWORD#"));
    add("#TAKEWORDLEN#=", Op::TakeWordLen, 13, 0, incomplete("#TAKEWORDLEN#"));
    add("#PUT#=", Op::Put, 6, 0, incomplete("#PUT#"));
    add("#CONDITIONRIGHTPAGE#", Op::ConditionRightPage, 21, 0,
        incomplete("#CONDITIONRIGHTPAGE#"));
    add("#REPEAT#", Op::Repeat);
    add("#WHILE#", Op::While, 8, 0, incomplete("#WHILE#"));
    add("#READNEXTLINE#", Op::ReadNextLine);
    add("#IF#", Op::If, 5, 0, incomplete("#IF#"));
    add("#RESETCURSOR#", Op::ResetCursor);
    add("#SETCURSOR#", Op::SetCursor, 12);
    add("#COMPUTECURSOR#", Op::ComputeCursor, 16);
    add("#PUTCURSOR#", Op::PutCursor, 12, 0, incomplete("#PUTCURSOR#"));
    add("#CHECKVARIABLE#", Op::CheckVariable, 17);
    add("#STARTDELETETAGS#", Op::StartDeleteTags);
    add("#STARTSUBSTITUTETAGS#", Op::StartSubstituteTags);
    add("#GOTO#", Op::Goto, 7, 0,
        "The #GOTO# Instruction point to a label that didn't exist!");
    add("#STARTREADWEB#", Op::StartReadWeb);
    add("#TAKEPOSTER#", Op::TakePoster, 12);
    add("#STRING#", Op::String, 9, 14);
    add("#RESTOREWEB#", Op::RestoreWeb);
    add("#OPENNEWWEB#", Op::OpenNewWeb, 13, 0, "#OPENNEWWEB# , The Poster Image isn't valid!");
    add("#COMPUTEVAR#", Op::ComputeVar, 12, 18);
    add("#GETTITLE#", Op::GetTitle, 11, 0, incomplete("#GETTITLE#"));
    add("#CLEARTAGS#", Op::ClearTags);
    add("#TAKEFILE#", Op::TakeFile, 10, 0, incomplete("#TAKEFILE#"));
    add("#LOADCURSOR#", Op::LoadCursor, 13, 0, incomplete("#LOADCURSOR#"));
    for (int i = 0; i < int(std::size(fieldKeywords)); ++i) {
        const QByteArray keyword(fieldKeywords[i]);
        QByteArray sentence = incomplete(fieldKeywords[i]);
        d.keywords.push_back({keyword, Op::FieldWriter, int(keyword.size()) + 1, 0,
                              std::move(sentence), i});
    }

    const QString title = QStringLiteral("ScriptEngine Information");
    const QString prefixed = QStringLiteral("Error on Script Expression: {sentence}");
    auto rule = [&](Op op, ReportKind kind, QString text, ReportGate gate, unsigned afterYes,
                    unsigned afterCancel, unsigned suppressed = kStopAll) {
        ReportRule r;
        r.op = op;
        r.kind = kind;
        r.text = std::move(text);
        r.title = title;
        r.gate = gate;
        r.afterYes = afterYes;
        r.afterCancel = afterCancel;
        r.whenSuppressed = suppressed;
        d.reports.push_back(r);
    };
    using K = ReportKind;
    using G = ReportGate;
    rule(Op::Any, K::Incomplete, prefixed, G::NormalErrors, kStopBlock, kStopAll);
    rule(Op::Any, K::IncompleteLater, prefixed, G::Always, kStopBlock, kStopAll);
    rule(Op::Find, K::Incomplete, prefixed, G::Always, kStopBlock, kStopAll);
    rule(Op::FindLine, K::Incomplete, prefixed, G::Always, kStopNone, kStopLoop | kStopIf);
    rule(Op::TakeWord, K::NegativeLength, prefixed, G::NormalErrors, kStopNone, kStopAll);
    rule(Op::Find, K::NotFoundAsk, QStringLiteral("Can't Find The Word: {word} On the #FIND# Script"),
         G::Always, kStopNone, kStopLoop | kStopIf);
    rule(Op::FindLine, K::NotFoundAsk, QStringLiteral("Can't Find The Word: {word}"), G::Always,
         kStopNone, kStopLoop | kStopIf);
    rule(Op::Any, K::PageEnded,
         QStringLiteral("The Web page has ended -> This shouldn't happen ! Take a look at "
                        "#REPEAT#-#WHILE# function "),
         G::CriticalErrors, kStopLoop, kStopAll);
    rule(Op::Any, K::MissingLabel, prefixed, G::CriticalErrors, kStopBlock, kStopAll);
    rule(Op::Any, K::SecondPageFailed, prefixed, G::NormalErrors, kStopNone, kStopAll);
    rule(Op::Any, K::RunTooLong,
         QStringLiteral("The script was stopped after {limit} lines: a loop may never end. "),
         G::CriticalErrors, kStopAll, kStopAll);
    rule(Op::Any, K::NestedTooDeep,
         QStringLiteral("The script was stopped: its instructions nest more than {limit} "
                        "deep. "),
         G::CriticalErrors, kStopAll, kStopAll);
    for (ReportRule& r : d.reports) {
        if (r.kind == K::RunTooLong || r.kind == K::NestedTooDeep) {
            r.buttons = MessageButtons::Ok;
            r.icon = MessageIcon::Exclamation;
        }
    }

    d.rightPageSection = {"#RIGHTPAGEFOUND#", "#ENDRIGHTPAGEFOUND#"};
    d.gatheringSections = {{"#SEASON#", "#ENDSEASON#"}};
    d.candidateSection = {"#CREATEMOVIELIST#", "#ENDCREATEMOVIELIST#"};
    d.readsHeaderKeys = true;
    d.missingLabelShowsJumpLine = true;
    return d;
}

}  // namespace

const Dialect& Dialect::sonavelle() {
    static const Dialect dialect = makeSonavelle();
    return dialect;
}

}  // namespace sv
