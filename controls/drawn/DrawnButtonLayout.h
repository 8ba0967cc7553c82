#pragma once
// Where the drawn button's caption and picture go: the usable span of each shape, the room a
// picture beside, above or below the caption takes, the caption's measured size in the
// button's font, the three alignments, and the stretched and fitted picture sizes.

namespace sv {

struct DrawnButtonState;

class DrawnButtonLayout {
public:
    // Sets CaptionRect and PictureRect. rebuild (in/out): the picture copy is rebuilt at the
    // picture rectangle's size when it is true on entry or the size calls for it.
    static void layout(DrawnButtonState& s, bool& rebuild);
};

}  // namespace sv
