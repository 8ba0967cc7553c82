/*
 * Builds the two script dialects as data: which keywords a script may use, where their arguments
 * start, which result box a keyword fills, and how each kind of failure is reported. Both builders
 * list the fields, then the keywords, then the report rules, and finish with section markers and
 * switches. Keywords point to fields by index, so the order of the field list matters. The
 * accessors at the end build each dialect once and hand out the same constant object, on which
 * rule() and entryFor() do plain linear searches where the first match wins.
 */
#include "engine/Dialect.h"

namespace sv {

// Looks for a rule made for this very instruction before falling back to the Op::Any rule of the
// same kind, so a special case wins wherever it stands in the list. In Sonavelle, Find with
// Incomplete gets its own rule with gate Always, while Put with Incomplete gets the general one
// with gate NormalErrors.
const ReportRule& Dialect::rule(Op op, ReportKind kind) const {
    for (const ReportRule& r : reports)
        if (r.op == op && r.kind == kind) return r;
    for (const ReportRule& r : reports)
        if (r.op == Op::Any && r.kind == kind) return r;
    // Reached when neither pass matches, for example NegativeLength for an instruction other than
    // TakeWord. The object is static because a reference to it leaves the function; callers get a
    // default-constructed rule and need no null check.
    static const ReportRule fallback;
    return fallback;
}

// Returns the first entry with this operation, or null when the dialect lacks it, as Sonavelle
// does for TakePicture. Several keywords can share one operation: for FieldWriter the result is
// just the first field keyword, "#TAKETITLE#" in Sonavelle and "#TITLE#" in Quillpad. The pointer
// leads into the keywords vector and would dangle if that vector grew.
const KeywordEntry* Dialect::entryFor(Op op) const {
    for (const KeywordEntry& k : keywords)
        if (k.op == op) return &k;
    return nullptr;
}

namespace {

QByteArray incomplete(const char* keyword) {
    return QByteArray("The ") + keyword + " Instruction is not complete !";
}

// Appends at the end, so the order of the calls is the order in which keywords are tested. The
// field index is not set here; entries that write a field are pushed directly by the builders,
// because they need that sixth value.
void addKeyword(Dialect& d, const char* keyword, Op op, int offset = 0, int offset2 = 0,
                QByteArray sentence = {}) {
    d.keywords.push_back({QByteArray(keyword), op, offset, offset2, std::move(sentence)});
}

// The text, search and loop keywords that both dialects test in the same order.
void addSearchAndFlow(Dialect& d) {
    // Offsets count from the keyword's first column and are given by hand, since they do not
    // follow from its length alone: "#FIND#=" includes its equals sign and has 7 for 7 characters,
    // whereas "#WHILE#" has 8 for 7 characters. An entry without a sentence keeps an empty one.
    auto add = [&d](const char* keyword, Op op, int offset = 0, int offset2 = 0,
                    QByteArray sentence = {}) { addKeyword(d, keyword, op, offset, offset2, std::move(sentence)); };
    add("#WRITETITLELIST#=", Op::WriteTitleList, 17);
    add("#SHOWVAR#=", Op::ShowVar, 10, 0, incomplete("#SHOWVAR#"));
    add("#FINDLINE#=", Op::FindLine, 11, 0, incomplete("#FINDLINE#"));
    add("#FIND#=", Op::Find, 7, 0, incomplete("#FIND#"));
    add("#TAKEWORD#=", Op::TakeWord, 11, 0, incomplete("#TAKEWORD#"));
    add("#TAKEWORDLEN#=", Op::TakeWordLen, 13, 0, incomplete("#TAKEWORDLEN#"));
    add("#PUT#=", Op::Put, 6, 0, incomplete("#PUT#"));
    add("#CONDITIONRIGHTPAGE#", Op::ConditionRightPage, 21, 0, incomplete("#CONDITIONRIGHTPAGE#"));
    add("#REPEAT#", Op::Repeat);
    add("#WHILE#", Op::While, 8, 0, incomplete("#WHILE#"));
    add("#READNEXTLINE#", Op::ReadNextLine);
    add("#IF#", Op::If, 5, 0, incomplete("#IF#"));
}

// Picks out the three reports about a script exceeding a limit. Both builders use it after adding
// their rules to give these reports an OK button only; a new limit kind must be added here to get
// the same treatment.
bool isBound(ReportKind kind) {
    return kind == ReportKind::RunTooLong || kind == ReportKind::NestedTooDeep ||
           kind == ReportKind::WorkTooLarge;
}

// The word in braces is a placeholder that stays in the rule's text; the number is not known here.
// Both dialects share these three texts, so a change of wording shows in both.
QString runTooLong() {
    return QStringLiteral("The script was stopped after {limit} lines: a loop may never end. ");
}
QString nestedTooDeep() {
    return QStringLiteral("The script was stopped: its instructions nest more than {limit} deep. ");
}
QString workTooLarge() {
    return QStringLiteral("The script was stopped after copying {limit} bytes of text: a text may "
                          "grow without end. ");
}

Dialect makeSonavelle() {
    Dialect d;
    d.name = QStringLiteral("Sonavelle");
    d.programTitle = QStringLiteral("Sonavelle");

    // The marker is a number of its own and not the position in the list: TxtLyrics is the twelfth
    // field, index 11, and has marker 11, but TxtArtist is at index 1 with marker 2. Append,
    // separators and the other options keep their defaults in this dialect.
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
    // Runs parallel to the field() calls above: the keyword at index i writes the field at index
    // i, so "#TAKEYEAR#" at 3 goes to TxtYear. Adding, removing or moving an entry in one list
    // needs the same change in the other, or later keywords fill the wrong box.
    const char* fieldKeywords[] = {
        "#TAKETITLE#", "#TAKEARTIST#", "#TAKEALBUM#", "#TAKEYEAR#", "#TAKEGENRE#",
        "#TAKERATING#", "#TAKETEMPO#", "#TAKEMOOD#", "#TAKEOCCASION#", "#TAKECOMPOSER#",
        "#TAKECOPYRIGHTS#", "#TAKELYRICS#", "#TAKECOMMENTS#"};

    auto add = [&d](const char* keyword, Op op, int offset = 0, int offset2 = 0,
                    QByteArray sentence = {}) { addKeyword(d, keyword, op, offset, offset2, std::move(sentence)); };
    addSearchAndFlow(d);
    add("#RESETCURSOR#", Op::ResetCursor);
    add("#SETCURSOR#", Op::SetCursor, 12);
    add("#COMPUTECURSOR#", Op::ComputeCursor, 16);
    add("#PUTCURSOR#", Op::PutCursor, 12, 0, incomplete("#PUTCURSOR#"));
    add("#CHECKVARIABLE#", Op::CheckVariable, 17);
    add("#STARTDELETETAGS#", Op::StartDeleteTags);
    add("#STARTSUBSTITUTETAGS#", Op::StartSubstituteTags);
    // This sentence speaks of the missing label and not of an incomplete instruction, because the
    // MissingLabel rule below is the one whose {sentence} it suits.
    add("#GOTO#", Op::Goto, 7, 0,
        "The #GOTO# Instruction point to a label that didn't exist!");
    add("#STARTREADWEB#", Op::StartReadWeb);
    add("#TAKEPOSTER#", Op::TakePoster, 12);
    // One of the two keywords, with "#COMPUTEVAR#", that carry a second offset; the others leave
    // it at 0.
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
        // Here the offset is computed as one past the keyword's length: "#TAKEYEAR#" has 10
        // characters and gets 11. The last value links the entry to its place in d.fields.
        d.keywords.push_back({keyword, Op::FieldWriter, int(keyword.size()) + 1, 0,
                              std::move(sentence), i});
    }

    const QString title = QStringLiteral("ScriptEngine Information");
    const QString prefixed = QStringLiteral("Error on Script Expression: {sentence}");
    // The two masks say what stops after the user answers Yes or Cancel, and the last one what
    // stops when the gate keeps the report from showing. No call below passes that last argument,
    // so a silenced report in this dialect carries kStopAll.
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
    // Differs from the general Incomplete rule only in its gate: an incomplete search is reported
    // even when normal error reports are switched off.
    rule(Op::Find, K::Incomplete, prefixed, G::Always, kStopBlock, kStopAll);
    // Milder than the general rule on both answers: Yes stops nothing, and Cancel ends the loop
    // and the if-body but not the whole script.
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
    rule(Op::Any, K::RunTooLong, runTooLong(), G::CriticalErrors, kStopAll, kStopAll);
    rule(Op::Any, K::NestedTooDeep, nestedTooDeep(), G::CriticalErrors, kStopAll, kStopAll);
    rule(Op::Any, K::WorkTooLarge, workTooLarge(), G::CriticalErrors, kStopAll, kStopAll);
    // Has to run after the last rule is added, as it changes the stored entries. With a single
    // button there is no real choice, which fits the limit rules: both of their masks are
    // kStopAll, so the run ends either way.
    for (ReportRule& r : d.reports) {
        if (isBound(r.kind)) {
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

// Quillpad's movie import: 71 keywords with the actor-record family first, the movie fields
// appended or replaced in the result window, reports without the options that silence them,
// 31 gathering sections, and every script second generation.
Dialect makeQuillpad() {
    Dialect d;
    d.name = QStringLiteral("Quillpad");
    d.programTitle = QStringLiteral("Quillpad");

    // Names the ways a value joins what the box already holds. Replace overwrites; the other six
    // append and differ only in the text placed around the value, which the switch below spells
    // out.
    enum class Write { Replace, TwoSpaces, OneSpace, Slash, List, SpaceAfter, Plain };
    struct Field {
        const char* keyword;
        int offset;            // argument start after the keyword's first column
        const char* box;
        int marker;
        const char* caption;
        Write write;
        const char* sentence;  // its incomplete report names this keyword
        bool markWhenUnread;
        bool newlines;
    };
    // Names joined in a list are followed by this separator; the end of their section takes
    // the last one off again.
    const QByteArray listSeparator = ", ";
    // The position in this table becomes the index in d.fields, while the test order of the
    // keywords is set separately by the addField() calls further down. Rows may therefore be moved
    // freely as long as lookups go through fieldIndex(). The marker is independent of the
    // position: TxtUPC stands at index 13 and has marker 31. The sentence column can name another
    // keyword, so an incomplete "#TITLE#" is reported as "The #MOVIETITLE# Instruction is not
    // complete !".
    const Field fields[] = {
        {"#TITLE#", 8, "TxtOriginalTitle", 0, "Original Title :", Write::Replace, "#MOVIETITLE#", false, false},
        {"#TAKEDIRECTOR#", 15, "TxtDirectorName", 1, "Director :", Write::List, "#DIRECTORNAME#", true, false},
        {"#TAKEACTOR#", 12, "TxtActors", 2, "Actors :", Write::List, "#ACTORNAME#", false, false},
        {"#TAKEGENRE#", 12, "TxtGenre", 3, "Genre :", Write::Slash, "#TAKEGENRE#", true, false},
        {"#TAKERATING#", 12, "TxtRating", 4, "Rating :", Write::Replace, "#TAKERATING#", false, false},
        {"#TAKECOMMENTS#", 15, "TxtUserComments", 5, "Comments :", Write::SpaceAfter, "#TAKECOMMENT#", false, true},
        {"#TAKEPLOT#", 11, "TxtPlot", 6, "Plot :", Write::SpaceAfter, "#TAKEPLOT#", false, true},
        {"#TAKERUNTIME#", 14, "TxtRuntime", 7, "Runtime :", Write::Replace, "#TAKERUNTIME#", false, false},
        {"#TAKEYEAR#", 11, "TxtYear", 8, "Year :", Write::Replace, "#TAKEYEAR#", true, false},
        {"#TAKECOUNTRY#", 14, "TxtCountry", 9, "Country :", Write::Replace, "#TAKECOUNTRY#", true, false},
        {"#TAKEMOVIEID#", 14, "TxtSiteMovieCode", 10, "Movie-Site ID :", Write::Replace, "#TAKEMOVIEID#", false, false},
        {"#TAKELANGUAGE#", 15, "TxtLanguage", 11, "Language :", Write::Replace, "#TAKELANGUAGE#", true, false},
        {"#TAKETAGLINE#", 14, "TxtTagLine", 12, "TagLine :", Write::Plain, "#TAKETAGLINE#", false, false},
        {"#TAKEUPC#", 10, "TxtUPC", 31, "UPC Code :", Write::Replace, "#TAKEUPC#", true, false},
        {"#TAKEPRODUCER#", 15, "TxtProducer", 15, "Producer :", Write::TwoSpaces, "#TAKEPRODUCER#", true, false},
        {"#TAKEWRITER#", 13, "TxtWriter", 16, "Writer :", Write::TwoSpaces, "#TAKEWRITER#", true, false},
        {"#TAKEPHOTOGRAPHER#", 19, "TxtPhotographer", 17, "Photographer :", Write::TwoSpaces, "#TAKEPHOTOGRAPHER#", true, false},
        {"#TAKESTUDIO#", 13, "TxtStudio", 18, "Studio :", Write::TwoSpaces, "#TAKESTUDIO#", true, false},
        {"#TAKEMPAA#", 11, "TxtMPAA", 19, "MPAA :", Write::TwoSpaces, "#TAKEMPAA#", true, false},
        {"#TAKEMUSIC#", 12, "TxtMusic", 20, "Music :", Write::TwoSpaces, "#TAKEMUSIC#", false, false},
        {"#TAKEREGION#", 13, "TxtRegion", 21, "Region :", Write::TwoSpaces, "#TAKEREGION#", true, false},
        {"#TAKEEDITION#", 14, "TxtEdition", 22, "Edition :", Write::TwoSpaces, "#TAKEEDITION#", true, false},
        {"#TAKESCREENDVD#", 16, "TxtScreenRatio", 23, "Screen DVD :", Write::TwoSpaces, "#TAKESCREENDVD#", true, false},
        {"#TAKEAUDIODVD#", 15, "TxtAudioFormat", 24, "Audio DVD :", Write::TwoSpaces, "#TAKEAUDIODVD#", true, false},
        {"#TAKEDISTRIBUTOR#", 18, "TxtDistributor", 25, "Distributor :", Write::TwoSpaces, "#TAKEDISTRIBUTOR#", true, false},
        {"#TAKEOFFICIALWEB#", 18, "TxtOfficialWeb", 26, "Official Web :", Write::TwoSpaces, "#TAKEOFFICIALWEB#", false, false},
        {"#TAKESUBGENRE#", 15, "TxtSubGenre", 27, "SubGenre :", Write::Slash, "#TAKESUBGENRE#", true, false},
        {"#TAKECUSTOM11#", 15, "TxtCustom11", 28, "Custom 11 :", Write::OneSpace, "#TAKECUSTOM11#", true, false},
        {"#TAKECUSTOM10#", 15, "TxtCustom10", 29, "Custom 10 :", Write::TwoSpaces, "#TAKECUSTOM10#", true, false},
        {"#TAKESEASON#", 13, "TxtSeason", 32, "Season :", Write::Replace, "#TAKESEASON#", true, false},
    };
    // Compares the exact spelling, including case and both hash signs, and gives -1 for a keyword
    // that is not in the table.
    auto fieldIndex = [&](const char* keyword) {
        for (int i = 0; i < int(std::size(fields)); ++i)
            if (qstrcmp(fields[i].keyword, keyword) == 0) return i;
        return -1;
    };
    for (const Field& f : fields) {
        FieldWriterEntry e;
        e.field = QString::fromLatin1(f.box);
        e.marker = f.marker;
        e.caption = QString::fromLatin1(f.caption);
        e.append = f.write != Write::Replace;
        // Suffixes follow each value, so two actors A and B gather as "A, B, " until the end of
        // their section removes the last separator. The two spacing styles use a separator with a
        // special suffix for the first value instead. Plain appends with nothing added, and
        // Replace needs no joining text at all.
        switch (f.write) {
        case Write::TwoSpaces: e.separator = "  "; e.firstSuffix = " "; break;
        case Write::OneSpace: e.separator = " "; e.firstSuffix = " "; break;
        case Write::Slash: e.suffix = "/"; break;
        case Write::List: e.suffix = listSeparator; break;
        case Write::SpaceAfter: e.suffix = " "; break;
        case Write::Replace:
        case Write::Plain: break;
        }
        e.newlineToBreak = f.newlines;
        e.markWhenUnread = f.markWhenUnread;
        d.fields.push_back(e);
    }

    auto add = [&d](const char* keyword, Op op, int offset = 0, int offset2 = 0,
                    QByteArray sentence = {}) { addKeyword(d, keyword, op, offset, offset2, std::move(sentence)); };
    // The keyword must stand in the table above, because the index found is used straight away to
    // read its row. The same index is stored in the entry, which works because d.fields was filled
    // in table order.
    auto addField = [&](const char* keyword) {
        const int i = fieldIndex(keyword);
        d.keywords.push_back({QByteArray(keyword), Op::FieldWriter, fields[i].offset, 0,
                              incomplete(fields[i].sentence), i});
    };
    // Registers an actor-record keyword as ReferenceOnly, with the offset one past its length:
    // "#TAKEACTORSEX#" has 14 characters and gets 15.
    auto addActor = [&](const char* keyword) {
        add(keyword, Op::ReferenceOnly, int(qstrlen(keyword)) + 1, 0, incomplete(keyword));
    };
    // Added by hand and not through addActor(), since the trailing equals sign belongs to the
    // keyword: the offset is its full length of 11, and the sentence must name it without that
    // sign.
    add("#ADDACTOR#=", Op::ReferenceOnly, 11, 0, incomplete("#ADDACTOR#"));
    addSearchAndFlow(d);
    addField("#TITLE#");
    addField("#TAKEDIRECTOR#");
    addField("#TAKEACTOR#");
    add("#RESETCURSOR#", Op::ResetCursor);
    add("#SETCURSOR#", Op::SetCursor, 12);
    addField("#TAKEGENRE#");
    addField("#TAKERATING#");
    addField("#TAKECOMMENTS#");
    addField("#TAKEPLOT#");
    addField("#TAKERUNTIME#");
    add("#COMPUTECURSOR#", Op::ComputeCursor, 16);
    add("#PUTCURSOR#", Op::PutCursor, 12, 0, incomplete("#PUTCURSOR#"));
    addField("#TAKEYEAR#");
    add("#CHECKVARIABLE#", Op::CheckVariable, 17);
    add("#STARTDELETETAGS#", Op::StartDeleteTags);
    add("#STARTSUBSTITUTETAGS#", Op::StartSubstituteTags);
    add("#GOTO#", Op::Goto, 7, 0, "The #GOTO# Instruction point to a label that didn't exist!");
    add("#STARTREADWEB#", Op::StartReadWeb);
    add("#TAKEPOSTER#", Op::TakePoster, 12, 0, incomplete("#TAKEPOSTER#"));
    addField("#TAKECOUNTRY#");
    add("#STRING#", Op::String, 9, 14);
    add("#RESTOREWEB#", Op::RestoreWeb);
    addField("#TAKELANGUAGE#");
    addField("#TAKETAGLINE#");
    // From here on the position of each call still decides the test order, so related keywords are
    // deliberately not grouped by what they do.
    addField("#TAKEMOVIEID#");
    // The prefix is part of the sentence here because this dialect's rules show {sentence} bare,
    // whereas Sonavelle's rules put the prefix in front themselves.
    add("#OPENNEWWEB#", Op::OpenNewWeb, 13, 0,
        "Error on Script Expression : #OPENNEWWEB# , The Poster Image isn't valid!");
    for (const char* k : {"#TAKEPRODUCER#", "#TAKEWRITER#", "#TAKEREGION#", "#TAKEEDITION#",
                          "#TAKESCREENDVD#", "#TAKEAUDIODVD#", "#TAKEPHOTOGRAPHER#",
                          "#TAKESTUDIO#", "#TAKEMPAA#", "#TAKEMUSIC#", "#TAKEDISTRIBUTOR#",
                          "#TAKEOFFICIALWEB#"})
        addField(k);
    add("#COMPUTEVAR#", Op::ComputeVar, 12, 18);
    add("#GETTITLE#", Op::GetTitle, 11, 0, incomplete("#GETTITLE#"));
    add("#CLEARTAGS#", Op::ClearTags);
    addActor("#TAKEACTORNAME#");
    addActor("#TAKEACTORBDATE#");
    addActor("#TAKEACTORBPLACE#");
    add("#WRITETITLELISTACTORS#=", Op::NoEffect);
    addActor("#TAKEACTORSEX#");
    addActor("#TAKEACTORCOUNTRY#");
    addActor("#TAKEACTORFILM#");
    // Shares its sentence with "#TAKEPOSTER#", so an incomplete picture instruction is reported
    // under the poster keyword's name.
    add("#TAKEPICTURE#", Op::TakePicture, 13, 0, incomplete("#TAKEPOSTER#"));
    addField("#TAKECUSTOM10#");
    addField("#TAKECUSTOM11#");
    add("#TAKEFILE#", Op::TakeFile, 10, 0, incomplete("#TAKEFILE#"));
    addField("#TAKESUBGENRE#");
    addField("#TAKEUPC#");
    add("#LOADCURSOR#", Op::LoadCursor, 13, 0, incomplete("#LOADCURSOR#"));
    addActor("#TAKEACTORWEB#");
    addActor("#TAKEACTORBIO#");
    addField("#TAKESEASON#");

    // Every report shows, titled "-", its own sentence and the line; after it the section
    // ends, and Cancel also ends the running loop and if-body.
    auto rule = [&d](Op op, ReportKind kind, QString text, unsigned afterYes, unsigned afterCancel,
                     unsigned before = kStopNone) {
        ReportRule r;
        r.op = op;
        r.kind = kind;
        r.text = std::move(text);
        r.title = QStringLiteral("-");
        r.gate = ReportGate::Always;
        r.before = before;
        r.afterYes = afterYes;
        r.afterCancel = afterCancel;
        d.reports.push_back(r);
    };
    using K = ReportKind;
    const QString sentence = QStringLiteral("{sentence}");
    rule(Op::Any, K::Incomplete, sentence, kStopBlock, kStopAll);
    rule(Op::Any, K::IncompleteLater, sentence, kStopBlock, kStopAll);
    // The search sets the section's end before it asks.
    rule(Op::Find, K::Incomplete, sentence, kStopBlock, kStopAll, kStopBlock);
    // As in Sonavelle, this specific rule keeps an incomplete line search from ending the section
    // on Yes, which the general rule would do.
    rule(Op::FindLine, K::Incomplete, sentence, kStopNone, kStopLoop | kStopIf);
    rule(Op::TakeWord, K::NegativeLength, sentence, kStopNone, kStopAll);
    rule(Op::Find, K::NotFoundAsk, QStringLiteral("{word} On the #FIND# Script"), kStopNone,
         kStopLoop | kStopIf);
    rule(Op::FindLine, K::NotFoundAsk, QStringLiteral("{word}"), kStopNone, kStopLoop | kStopIf);
    rule(Op::Any, K::PageEnded, QString(), kStopLoop, kStopAll);
    rule(Op::Any, K::MissingLabel, sentence, kStopBlock, kStopAll);
    // Neither answer stops anything, so the script goes on after the message; the loop below
    // leaves it only an OK button.
    rule(Op::Any, K::SecondPageFailed, sentence, kStopNone, kStopNone);
    rule(Op::Any, K::RunTooLong, runTooLong(), kStopAll, kStopAll);
    rule(Op::Any, K::NestedTooDeep, nestedTooDeep(), kStopAll, kStopAll);
    rule(Op::Any, K::WorkTooLarge, workTooLarge(), kStopAll, kStopAll);
    // Corrects the stored rules once all are present, since the helper above gives each one the
    // title "-" and sets no buttons. The limit reports keep that title; only the failed second
    // page gets its own.
    for (ReportRule& r : d.reports) {
        if (r.kind == K::SecondPageFailed) {
            r.buttons = MessageButtons::Ok;
            r.title = QStringLiteral("Script Engine Information");
        }
        if (isBound(r.kind)) {
            r.buttons = MessageButtons::Ok;
            r.icon = MessageIcon::Exclamation;
        }
    }

    d.rightPageSection = {"#RIGHTPAGEFOUND#", "#ENDRIGHTPAGEFOUND#"};
    const char* const gathering[] = {
        "MOVIETITLE", "DIRECTOR", "ACTORS", "GENRE", "SUBGENRE", "RATING", "COMMENTS", "PLOT",
        "RUNTIME", "COUNTRY", "YEAR", "LANGUAGE", "TAGLINE", "MOVIEID", "POSTER", "PRODUCER",
        "WRITER", "REGION", "EDITION", "SCREENDVD", "AUDIODVD", "PHOTOGRAPHER", "STUDIO",
        "MPAA", "MUSIC", "DISTRIBUTOR", "OFFICIALWEB", "CUSTOMINFO", "UPC", "AWARDS", "SEASON"};
    // Each name yields a pair of markers, for example "#PLOT#" and "#ENDPLOT#". The four sections
    // given a trailing field are those whose fields end each value with a slash or a comma, so
    // that the last one can be taken off when the section ends. A new field written with Slash or
    // List needs a line here too, or its text keeps the final separator.
    for (const char* name : gathering) {
        SectionMarkers m{QByteArray("#") + name + "#", QByteArray("#END") + name + "#"};
        if (qstrcmp(name, "DIRECTOR") == 0) m.trailingField = fieldIndex("#TAKEDIRECTOR#");
        if (qstrcmp(name, "ACTORS") == 0) m.trailingField = fieldIndex("#TAKEACTOR#");
        if (qstrcmp(name, "GENRE") == 0) m.trailingField = fieldIndex("#TAKEGENRE#");
        if (qstrcmp(name, "SUBGENRE") == 0) m.trailingField = fieldIndex("#TAKESUBGENRE#");
        d.gatheringSections.push_back(m);
    }
    d.candidateSection = {"#CREATEMOVIELIST#", "#ENDCREATEMOVIELIST#"};
    d.readsHeaderKeys = false;
    d.missingLabelShowsJumpLine = false;
    // These four switches are set only for this dialect; Sonavelle leaves them at their defaults.
    d.findNeedsCursor = true;
    d.badConditionAbandons = true;
    d.argumentEndsAtOnError = true;
    d.closedPageReadsSilently = true;
    return d;
}

}  // namespace

// The local static is built on the first call, and C++ guarantees that this happens once even with
// several threads. As the object is constant and lives until the program ends, references and
// pointers from rule() and entryFor() stay valid when taken from it.
const Dialect& Dialect::sonavelle() {
    static const Dialect dialect = makeSonavelle();
    return dialect;
}

const Dialect& Dialect::quillpad() {
    static const Dialect dialect = makeQuillpad();
    return dialect;
}

}  // namespace sv
