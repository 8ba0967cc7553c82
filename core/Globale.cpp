/*
 * Keeps the shared state in a function-local static, built on the first call; a reset assigns over
 * it, so references already held stay valid.
 */
#include "core/Globale.h"

namespace sv {

Globale& globale() {
    static Globale state;
    return state;
}

void resetGlobale() { globale() = Globale{}; }

}  // namespace sv
