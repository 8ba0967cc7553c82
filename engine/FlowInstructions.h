#pragma once
// Control flow inside a section: the conditional block, the loop, the jump to a label and the
// right-page test. Blocks run their lines through the dispatcher.

#include "engine/Dialect.h"

namespace sv {

class Interpreter;

class FlowInstructions {
public:
    static void run(Interpreter& ip, Op op);
};

}  // namespace sv
