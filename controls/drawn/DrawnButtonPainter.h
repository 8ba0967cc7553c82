#pragma once
// The eight looks of the drawn button (ButtonStyle 0 to 7), one painter each. The six bevel
// styles share one frame driven by a table row per style (ring colours by look index and
// the rule that turns the face routine's look index into the row's column); the two rounded
// styles have their own rows of ring colours. A painter draws the whole face into the back
// buffer and reports whether anything was drawn and the outline colour of shaped windows.

#include "controls/drawn/DrawnButtonFace.h"

#include <functional>

namespace sv {

struct DrawnButtonState;
class DrawnButtonCanvas;

class DrawnButtonPainter {
public:
    struct Outcome {
        int result = 0;             // 0 nothing drawn, 1 face drawn, >1 the region may be outlined
        std::int64_t outline = -1;  // Colours(12)
    };

    DrawnButtonPainter(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::function<bool()> nudge = {});

    // Runs the painter of the state's style; a style outside 0..7 draws nothing.
    Outcome paint();

    struct BevelRow;

private:
    using Colours = DrawnButtonFace::Colours;
    using Points = DrawnButtonFace::Points;
    Outcome paintBevel(const BevelRow& row);
    Outcome paintStyle2();
    Outcome paintStyle7();
    void requestOutline(Outcome& out, Colours& colours) const;

    DrawnButtonState& s_;
    DrawnButtonCanvas& c_;
    DrawnButtonFace face_;
};

}  // namespace sv
