#pragma once
// The edited comment of the song edit window, written back into the song's ID3v2 tag. The
// library's Comment holds the texts of all the song's comment frames joined, one after another
// (as the tag's Comment property joins them): rippers' player data (volume normalisation,
// gapless playback) in frames with a description, and plain comments (no description), one per
// language, say. The user edits that join; the write-back changes one plain frame at most:
//
// - When the box still holds every other frame's text in its place and only one plain frame's
//   text changed, that frame gets its new text (its language and description kept). Where an
//   edit fits more than one plain frame (a line added between two), the earlier one gets it.
// - Otherwise (the box replaced or cleared as a whole, lines of several frames changed) the
//   frames whose texts still stand whole at the start and at the end of the box stay, and what
//   is left between them goes to the first plain frame among the others.
// - An empty text removes that one frame; so does its line removed from the box.
// - Described frames are player data, not the user's comment: their bytes are never changed
//   from the box, and their texts are copied into no other frame. A text left where only such
//   frames stood becomes a new plain frame.
//
// Every other comment frame keeps its bytes. Line ends count as equal whatever their form (the
// box gives its own); the text written keeps the box's.

#include "tags/cMP3ID3v2.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sv {

struct CommentChange {
    std::size_t frame = 0;  // index into the frames; their count for a new plain frame
    std::string text;       // its new text; empty: the frame is removed
};

// The change an edited join makes: which frame gets which text; none when the edit leaves every
// frame as it is.
std::optional<CommentChange> commentChange(const std::vector<cMP3ID3v2::CommentFrame>& frames,
                                           const std::string& edited);

// Applies the edited comment to the tag's comment frames as above (the file changes with Update).
void writeCommentBack(cMP3ID3v2& tag, const std::string& edited);

}  // namespace sv
