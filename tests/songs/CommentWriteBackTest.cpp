// Which comment frame an edited comment stands for: the join of four frames as a ripper leaves
// them (two with player data under a description, two plain comments), edited as users do.

#include "songs/CommentWriteBack.h"

#include <gtest/gtest.h>

namespace {

using sv::cMP3ID3v2;
using sv::commentChange;

const std::string kNorm = " 00000A2B 00000B3C 00003F2A";
const std::string kSmpb = " 00000000 00000210 000007B8";
const std::string kEnglish = "A fine song";
const std::string kGerman = "Ein sch\xC3\xB6nes Lied";

std::vector<cMP3ID3v2::CommentFrame> ripped() {
    return {{1, "iTunNORM", kNorm}, {2, "iTunSMPB", kSmpb}, {3, "", kEnglish}, {4, "", kGerman}};
}

// The texts joined with a line end, as the box shows them.
std::string lines(std::initializer_list<std::string> texts, const std::string& lineEnd = "\n") {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : lineEnd) + t;
    return out;
}

constexpr int kNone = -1;  // nothing to write

TEST(CommentWriteBack, AnEditGoesToTheOnePlainFrameItChanged) {
    using Frames = std::vector<cMP3ID3v2::CommentFrame>;
    const Frames four = ripped();
    const Frames none;
    const Frames one{{1, "", "Com 23"}};
    const Frames dataOnly{{1, "iTunNORM", kNorm}};
    const Frames dataLast{{1, "", kEnglish}, {2, "", kGerman}, {3, "iTunNORM", kNorm}, {4, "iTunSMPB", kSmpb}};
    const Frames emptyFirst{{1, "", ""}, {2, "", "second"}};
    const struct {
        const char* what;
        const Frames& frames;
        std::string edited;
        int frame;  // the index of the frame written; the count of frames for a new one
        std::string text;
    } cases[] = {
        {"unchanged, as the import joined it", four, lines({kNorm, kSmpb, kEnglish, kGerman}, "\r\n"), kNone, ""},
        {"unchanged, with the box's line ends", four, lines({kNorm, kSmpb, kEnglish, kGerman}), kNone, ""},
        {"text added at the end", four, lines({kNorm, kSmpb, kEnglish, kGerman + " edited"}), 3, kGerman + " edited"},
        {"the English line changed", four, lines({kNorm, kSmpb, "A finer song", kGerman}), 2, "A finer song"},
        {"a second English line, its own line end kept", four,
         lines({kNorm, kSmpb, kEnglish, "more", kGerman}, "\r\n"), 2, kEnglish + "\r\nmore"},
        {"a line added between player data and a comment", four, lines({kNorm, kSmpb, "new", kEnglish, kGerman}),
         2, "new\n" + kEnglish},
        {"the English line removed", four, lines({kNorm, kSmpb, kGerman}), 2, ""},
        {"the German line removed", four, lines({kNorm, kSmpb, kEnglish}), 3, ""},
        {"the box cleared", four, "", 2, ""},
        {"the box replaced", four, "My comment", 2, "My comment"},
        {"player data removed", four, lines({kSmpb, kEnglish, kGerman}), kNone, ""},
        {"player data changed alone", four, lines({kNorm + "1", kSmpb, kEnglish, kGerman}), 4, "1"},
        {"player data and comments changed at once", four, lines({"x", kSmpb, "y", kGerman}), 2, "x\ny"},
        {"text added at the end, after player data", dataLast, lines({kEnglish, kGerman, kNorm, kSmpb + " edited"}), 4,
         " edited"},
        {"one comment edited", one, "Com 24", 0, "Com 24"},
        {"one comment cleared", one, "", 0, ""},
        {"no frame, a comment typed", none, "New", 0, "New"},
        {"no frame, nothing typed", none, "", kNone, ""},
        {"player data replaced by a comment", dataOnly, "Mine", 1, "Mine"},
        {"player data cleared", dataOnly, "", kNone, ""},
        {"an empty first frame, the second edited", emptyFirst, "second!", 1, "second!"},
        {"an empty first frame given a text", emptyFirst, "first\nsecond", 0, "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto change = commentChange(c.frames, c.edited);
        ASSERT_EQ(change.has_value(), c.frame != kNone);
        if (!change) continue;
        EXPECT_EQ(int(change->frame), c.frame);
        EXPECT_EQ(change->text, c.text);
    }
}

}  // namespace
