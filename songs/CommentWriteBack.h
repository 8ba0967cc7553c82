#pragma once
// The edited comment of the song edit window, written back into the song's ID3v2 tag. The
// library's Comment holds the texts of all the song's comment frames joined, one after another,
// each on lines of its own (as the tag's Comment property joins them): rippers' player data
// (volume normalisation, gapless playback) in frames with a description, plain comments (no
// description), one per language, say. The user edits that join; the write-back gives the tag
// the box's lines, line by line:
//
// - A line still in the box stays in its frame. A frame all of whose lines still stand in the
//   box, in their order and side by side, keeps its bytes, also where the box moved it (lines
//   swapped).
// - The frames follow the box's order: each stands where its first line stands. Where every
//   frame's lines stand side by side in the box, the tag so reads the box's lines in the box's
//   order; where they cannot (a line typed between two lines of player data goes into a plain
//   frame elsewhere), each line still stays in its frame.
// - A line typed or changed goes into a plain frame: the one whose line it replaced, else the
//   plain frame it was added after, else the one it was added before, else the first plain
//   frame of the tag (the one other programs show as the song's comment). A song with no plain
//   frame gets one, in the language of the frames it replaced or stands beside. Text never goes
//   into a frame with a description: a described frame's line the user changed leaves that
//   frame, and the frame goes when no line of it is left.
// - A frame with no line left in the box is removed; the box cleared removes every frame. So is
//   an empty frame the join skipped (one before all others): it would stand before the comment
//   other programs show and hide it.
// - Frames that already hold the box's lines (each line in one frame, each frame's lines in the
//   box's order, one for each language and description) keep their bytes: they are put in an
//   order that reads the box's lines in the box's order where one does, and otherwise left as
//   they are when they stand in the order of their first lines. So a second write of the same
//   box changes nothing.
// - The tag never holds two frames of one language and description (the format allows one, and
//   other programs show only the first): frames that would are made one, their lines together.
//
// So the tag then reads back with the lines the library holds. Line ends count as equal
// whatever their form (the box gives its own); a changed frame's text keeps the box's.

#include "tags/cMP3ID3v2.h"

#include <optional>
#include <string>
#include <vector>

namespace sv {

// What the comment frames become for an edited join, in the order they are written; none when
// the edit leaves every frame as it is.
std::optional<std::vector<cMP3ID3v2::CommentFrameWrite>> commentFrames(
    const std::vector<cMP3ID3v2::CommentFrame>& frames, const std::string& edited);

// Applies the edited comment to the tag's comment frames as above (the file changes with Update).
void writeCommentBack(cMP3ID3v2& tag, const std::string& edited);

}  // namespace sv
