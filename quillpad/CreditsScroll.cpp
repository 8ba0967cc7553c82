/*
 * Each tick shifts endTop_ and moved_ by equal amounts, keeping their sum constant.
 */
#include "quillpad/CreditsScroll.h"

#include <algorithm>

namespace sv {

bool CreditsScroll::tick() {
    if (finished()) return false;
    const int step = std::min(kStep, endTop_ - kStop);
    endTop_ -= step;
    moved_ += step;
    return true;
}

}  // namespace sv
