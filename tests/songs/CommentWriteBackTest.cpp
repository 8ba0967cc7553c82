// What an edited comment makes of a song's comment frames: frames as rippers and taggers leave
// them (player data under a description before or after the plain comments, comments in two
// languages, a comment described "ID3v1 Comment", no comment at all), edited as users do.
// Every result is checked for what makes the tag valid and honest: at most one frame for a
// language and description, and the frames' join holding the box's lines.

#include "songs/CommentWriteBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using sv::cMP3ID3v2;
using sv::commentFrames;
using Frames = std::vector<cMP3ID3v2::CommentFrame>;

const std::string kNorm = "00000A2B 00000B3C 00003F2A";
const std::string kSmpb = "00000000 00000210 000007B8";
const std::string kEnglish = "A fine song";
const std::string kGerman = "Ein sch\xC3\xB6nes Lied";

// The texts joined with a line end, as the box shows them.
std::string lines(std::initializer_list<std::string> texts, const std::string& lineEnd = "\n") {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : lineEnd) + t;
    return out;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    std::string line;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out.push_back(line);
            line.clear();
        } else {
            line += s[i];
        }
    }
    out.push_back(line);
    return out;
}

// The frames after the write: "language|description|text" each, in order; "=N" for frame N
// kept as it was.
std::vector<std::string> result(const Frames& before, const std::vector<cMP3ID3v2::CommentFrameWrite>& writes) {
    std::vector<std::string> out;
    for (const auto& w : writes) {
        if (w.number != 0 && !w.text) {
            out.push_back("=" + std::to_string(w.number));
            continue;
        }
        const auto old = std::find_if(before.begin(), before.end(), [&](const auto& f) { return f.number == w.number; });
        const std::string language = w.number ? old->language : w.language;
        const std::string description = w.number ? old->description : w.description;
        out.push_back(language + "|" + description + "|" + w.text.value_or(""));
    }
    return out;
}

// The frames as SetCommentFrames leaves them after the writes, numbered anew.
Frames applied(const Frames& before, const std::vector<cMP3ID3v2::CommentFrameWrite>& writes) {
    Frames out;
    for (const auto& w : writes) {
        cMP3ID3v2::CommentFrame f;
        if (w.number != 0) f = *std::find_if(before.begin(), before.end(), [&](const auto& o) { return o.number == w.number; });
        else f.language = w.language, f.description = w.description;
        if (w.text) f.text = *w.text;
        f.number = std::int32_t(out.size() + 1);
        out.push_back(f);
    }
    return out;
}

// The lines the tag reads: its frames' texts joined as the Comment property joins them.
std::vector<std::string> joined(const Frames& frames) {
    std::string join;
    for (const auto& f : frames) join += (join.empty() ? "" : "\r\n") + f.text;
    return split(join);
}

// Whether some order of the frames reads those lines.
bool readsInSomeOrder(const Frames& frames, const std::vector<std::string>& lines) {
    std::vector<std::size_t> order(frames.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    do {
        Frames permuted;
        for (std::size_t k : order) permuted.push_back(frames[k]);
        if (joined(permuted) == lines) return true;
    } while (std::next_permutation(order.begin(), order.end()));
    return false;
}

using R = std::vector<std::string>;
const R kUnchanged{"unchanged"};

TEST(CommentWriteBack, TheBoxsLinesGoIntoTheFramesTheyCameFromOrAPlainOne) {
    const Frames ripped{{1, "eng", "iTunNORM", kNorm}, {2, "eng", "iTunSMPB", kSmpb}, {3, "eng", "", kEnglish},
                        {4, "deu", "", kGerman}};
    const Frames dataLast{{1, "eng", "", kEnglish}, {2, "deu", "", kGerman}, {3, "eng", "iTunNORM", kNorm},
                          {4, "eng", "iTunSMPB", kSmpb}};
    const Frames beside{{1, "eng", "iTunNORM", kNorm}, {2, "eng", "", kEnglish}, {3, "eng", "iTunSMPB", kSmpb}};
    const Frames twoLanguages{{1, "eng", "", kEnglish}, {2, "deu", "", kGerman}};
    const Frames v1Copy{{1, "eng", "", "Great track"}, {2, "eng", "ID3v1 Comment", "Great track"}};
    const Frames v1Only{{1, "eng", "ID3v1 Comment", "Great track"}, {2, "eng", "iTunNORM", kNorm}};
    const Frames dataOnly{{1, "eng", "iTunNORM", kNorm}, {2, "eng", "iTunSMPB", kSmpb}};
    const Frames none;
    const Frames one{{1, "eng", "", "Com 23"}};
    const Frames twoLines{{1, "eng", "", "first\r\nsecond\r\nthird"}};
    const Frames emptyFirst{{1, "eng", "", ""}, {2, "deu", "", "second"}};
    const Frames doubled{{1, "eng", "", "one"}, {2, "eng", "", "two"}};
    const Frames split2{{1, "eng", "", "first\r\nthird"}, {2, "deu", "", "second"}};
    const Frames sharedLine{{1, "eng", "", "x\r\ny"}, {2, "deu", "", "x"}};
    const struct {
        const char* what;
        const Frames& frames;
        std::string edited;
        R frames_after;
    } cases[] = {
        {"unchanged, as the import joined it", ripped, lines({kNorm, kSmpb, kEnglish, kGerman}, "\r\n"), kUnchanged},
        {"unchanged, with the box's line ends", ripped, lines({kNorm, kSmpb, kEnglish, kGerman}), kUnchanged},
        {"text added at the end", ripped, lines({kNorm, kSmpb, kEnglish, kGerman + " edited"}),
         {"=1", "=2", "=3", "deu||" + kGerman + " edited"}},
        {"the English line changed", ripped, lines({kNorm, kSmpb, "A finer song", kGerman}),
         {"=1", "=2", "eng||A finer song", "=4"}},
        {"a line added to the English comment, its line end kept", ripped,
         lines({kNorm, kSmpb, kEnglish, "more", kGerman}, "\r\n"), {"=1", "=2", "eng||" + kEnglish + "\r\nmore", "=4"}},
        {"a line added between player data and a comment", ripped, lines({kNorm, kSmpb, "new", kEnglish, kGerman}),
         {"=1", "=2", "eng||new\n" + kEnglish, "=4"}},
        {"a line added before everything", ripped, lines({"new", kNorm, kSmpb, kEnglish, kGerman}),
         {"eng||new\n" + kEnglish, "=1", "=2", "=4"}},
        {"a line typed between the two lines of player data: the English comment keeps its line", ripped,
         lines({kNorm, "My note", kSmpb, kEnglish, kGerman}), {"=1", "eng||My note\n" + kEnglish, "=2", "=4"}},
        {"a line added after the player data that ends the join", dataLast,
         lines({kEnglish, kGerman, kNorm, kSmpb, "new"}), {"eng||" + kEnglish + "\nnew", "=2", "=3", "=4"}},
        {"a line added between the plain comment and the player data beside it", beside,
         lines({kNorm, kEnglish, "new", kSmpb}), {"=1", "eng||" + kEnglish + "\nnew", "=3"}},
        {"a line added after the player data beside the plain comment", beside, lines({kNorm, kEnglish, kSmpb, "new"}),
         {"=1", "eng||" + kEnglish + "\nnew", "=3"}},
        {"the English line removed", ripped, lines({kNorm, kSmpb, kGerman}), {"=1", "=2", "=4"}},
        {"player data removed", ripped, lines({kSmpb, kEnglish, kGerman}), {"=2", "=3", "=4"}},
        {"player data changed: the line leaves it for the plain comment", ripped,
         lines({kNorm + "1", kSmpb, kEnglish, kGerman}), {"eng||" + kNorm + "1\n" + kEnglish, "=2", "=4"}},
        {"player data and comments changed at once", ripped, lines({"x", kSmpb, "y", kGerman}),
         {"eng||x\ny", "=2", "=4"}},
        {"the box cleared", ripped, "", {}},
        {"the box replaced", ripped, "My comment", {"eng||My comment"}},
        {"two languages swapped", twoLanguages, lines({kGerman, kEnglish}), {"=2", "=1"}},
        {"two languages swapped, one edited: the edited line joins the line it now follows", twoLanguages,
         lines({kGerman, kEnglish + "!"}), {"deu||" + kGerman + "\n" + kEnglish + "!"}},
        {"player data moved last", ripped, lines({kSmpb, kEnglish, kGerman, kNorm}), {"=2", "=3", "=4", "=1"}},
        {"the \"ID3v1 Comment\" copy edited", v1Copy, lines({"Great track", "Great track!"}),
         {"eng||Great track\nGreat track!"}},
        {"the plain one beside the \"ID3v1 Comment\" copy edited", v1Copy, lines({"Great track!", "Great track"}),
         {"eng||Great track!", "=2"}},
        {"an \"ID3v1 Comment\" edited where no plain frame is", v1Only, lines({"Great track!", kNorm}),
         {"eng||Great track!", "=2"}},
        {"a comment typed after player data alone", dataOnly, lines({kNorm, kSmpb, "Mine"}), {"=1", "=2", "eng||Mine"}},
        {"player data replaced by a comment", dataOnly, "Mine", {"eng||Mine"}},
        {"player data cleared", dataOnly, "", {}},
        {"no frame, a comment typed", none, "New", {"eng||New"}},
        {"no frame, two lines typed", none, "New\r\nline", {"eng||New\r\nline"}},
        {"no frame, nothing typed", none, "", kUnchanged},
        {"one comment edited", one, "Com 24", {"eng||Com 24"}},
        {"one comment cleared", one, "", {}},
        {"the middle line of a comment edited", twoLines, "first\nSECOND\nthird", {"eng||first\nSECOND\nthird"}},
        {"an empty first frame, the second edited: the empty one goes", emptyFirst, "second!", {"deu||second!"}},
        {"an empty first frame, a line typed before the second", emptyFirst, "first\nsecond",
         {"deu||first\nsecond"}},
        {"an empty first frame, the box cleared", emptyFirst, "", {}},
        {"a frame's line moved between the lines of another: each stays in its frame", split2, "first\nsecond\nthird",
         kUnchanged},
        {"a line of one text in two frames: the frames put in the order that reads the box", sharedLine, "x\nx\ny",
         {"=2", "=1"}},
        {"two frames of one language and description, one edited: made one", doubled, "one\ntwo!",
         {"eng||one\ntwo!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto writes = commentFrames(c.frames, c.edited);
        if (c.frames_after == kUnchanged) {
            EXPECT_FALSE(writes.has_value());
            continue;
        }
        ASSERT_TRUE(writes.has_value());
        EXPECT_EQ(result(c.frames, *writes), c.frames_after);

        // Whatever the edit: one frame for each language and description, and the box's lines
        // all there, each once, in the frames.
        std::set<std::pair<std::string, std::string>> keys;
        std::multiset<std::string> written;
        for (const auto& w : *writes) {
            const auto old = std::find_if(c.frames.begin(), c.frames.end(), [&](const auto& f) { return f.number == w.number; });
            const bool added = w.number == 0;
            EXPECT_TRUE(keys.emplace(added ? w.language : old->language, added ? w.description : old->description).second);
            for (const std::string& l : split(w.text ? *w.text : old->text)) written.insert(l);
        }
        const std::vector<std::string> typed = split(c.edited);
        EXPECT_EQ(written, std::multiset<std::string>(typed.begin(), typed.end()));
        // The same box written again changes nothing.
        const Frames after = applied(c.frames, *writes);
        EXPECT_FALSE(commentFrames(after, c.edited).has_value());
    }
}

// Frame sets as taggers could leave them (one to five frames: plain and described, in three
// languages, two frames of one language and description now and then, empty texts, texts of
// several lines, lines repeated within and across frames), each edited as users do (lines
// typed, changed, removed, moved, the box cleared), with a fixed seed. Whatever the frames and
// the edit: a second write of the same box changes nothing; the box's lines are all in the tag,
// each once; text never goes into a frame with a description; one frame for each language and
// description; and where the frames written can be ordered so that the tag reads the box's
// lines in the box's order, they are.
TEST(CommentWriteBack, ASecondWriteOfTheSameBoxChangesNothingForAnyFrames) {
    std::mt19937 random(20261218);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    const std::vector<std::string> languages{"eng", "deu", "fra"};
    const std::vector<std::string> descriptions{"", "", "", "iTunNORM", "iTunSMPB"};
    const std::vector<std::string> texts{"a", "b", "c", "a b", ""};
    int unorderable = 0, cases = 0;
    for (int n = 0; n < 20000; ++n) {
        Frames frames;
        const std::size_t count = 1 + pick(5);
        for (std::size_t f = 0; f < count; ++f) {
            std::string text;
            const std::size_t lineCount = pick(4);
            for (std::size_t l = 0; l < lineCount; ++l) text += (l ? (pick(2) ? "\r\n" : "\n") : "") + texts[pick(texts.size())];
            frames.push_back({std::int32_t(f + 1), languages[pick(3)], descriptions[pick(descriptions.size())], text});
        }
        std::vector<std::string> box = joined(frames);
        const std::size_t edits = 1 + pick(3);
        for (std::size_t e = 0; e < edits; ++e) {
            const std::string typed = pick(3) ? "new" + std::to_string(pick(3)) : texts[pick(texts.size())];
            switch (box.empty() ? 0 : pick(6)) {
            case 0: box.insert(box.begin() + std::ptrdiff_t(pick(box.size() + 1)), typed); break;
            case 1: box[pick(box.size())] = typed; break;
            case 2: box.erase(box.begin() + std::ptrdiff_t(pick(box.size()))); break;
            case 3: std::swap(box[pick(box.size())], box[pick(box.size())]); break;
            case 4: {
                const std::string moved = box[pick(box.size())];
                box.erase(std::find(box.begin(), box.end(), moved));
                box.insert(box.begin() + std::ptrdiff_t(pick(box.size() + 1)), moved);
                break;
            }
            default: if (pick(10) == 0) box.clear(); break;
            }
        }
        std::string edited;
        for (std::size_t l = 0; l < box.size(); ++l) edited += (l ? "\n" : "") + box[l];
        const std::vector<std::string> boxLines = split(edited);
        const auto writes = commentFrames(frames, edited);
        const auto visible = [](std::string t) {
            for (std::size_t at; (at = t.find_first_of("\r\n")) != std::string::npos;)
                t.replace(at, 1, t[at] == '\r' ? "\\r" : "\\n");
            return "\"" + t + "\"";
        };
        std::string what;
        for (const auto& f : frames) what += f.language + "|" + f.description + "|" + visible(f.text) + " ";
        SCOPED_TRACE("frames " + what + "box " + visible(edited));
        if (!writes) {
            // Frames left as they are read the box in its order, or could not be put so.
            std::set<std::pair<std::string, std::string>> keys;
            for (const auto& f : frames) keys.emplace(f.language, f.description);
            if (keys.size() == frames.size()) EXPECT_TRUE(joined(frames) == boxLines || !readsInSomeOrder(frames, boxLines));
            continue;
        }
        ++cases;
        const Frames after = applied(frames, *writes);

        EXPECT_FALSE(commentFrames(after, edited).has_value());
        std::multiset<std::string> lines;
        std::set<std::pair<std::string, std::string>> keys;
        for (const auto& f : after) {
            const std::vector<std::string> own = f.text.empty() ? std::vector<std::string>{""} : split(f.text);
            lines.insert(own.begin(), own.end());
            EXPECT_TRUE(keys.emplace(f.language, f.description).second);
            if (f.description.empty()) continue;
            const auto old = std::find_if(frames.begin(), frames.end(), [&](const auto& o) {
                return o.language == f.language && o.description == f.description;
            });
            ASSERT_NE(old, frames.end());
            std::multiset<std::string> had;
            for (const auto& o : frames)
                if (o.language == f.language && o.description == f.description)
                    for (const std::string& l : o.text.empty() ? std::vector<std::string>{""} : split(o.text))
                        had.insert(l);
            const std::multiset<std::string> kept(own.begin(), own.end());
            EXPECT_TRUE(std::includes(had.begin(), had.end(), kept.begin(), kept.end()));
        }
        EXPECT_EQ(lines, std::multiset<std::string>(boxLines.begin(), boxLines.end()));

        if (joined(after) == boxLines) continue;
        EXPECT_FALSE(readsInSomeOrder(after, boxLines));
        ++unorderable;
    }
    // The generator reaches the cases the rules are about.
    EXPECT_GT(cases, 10000);
    EXPECT_GT(unorderable, 100);
}

}  // namespace
