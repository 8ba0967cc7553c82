/*
 * Holds the one shared state, created on the first call.
 */
#include "webimport/WebImportState.h"

namespace sv {

WebImportState& webImportState() {
    static WebImportState state;
    return state;
}

}  // namespace sv
