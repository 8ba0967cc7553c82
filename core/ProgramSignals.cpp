/*
 * Makes the whole process ignore SIGXFSZ, from the call onwards.
 */
#include "core/ProgramSignals.h"

#include <csignal>

namespace sv {

void setProgramSignals() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace sv
